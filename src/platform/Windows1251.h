#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

// The Cyrillic Windows code page of every text file the lesson reads or writes. Our own table,
// so that encoding never depends on which codecs the Qt build happens to carry.
namespace platform::cp1251 {

// True when the character has a code in the code page.
bool canEncode(QChar c);

struct Encoded {
    QByteArray bytes;
    // Index in the source text of the first character the code page cannot hold, or -1. When it
    // is set, `bytes` is empty: nothing is ever written with a silently substituted character.
    qsizetype firstUnencodable = -1;
    bool ok() const { return firstUnencodable < 0; }
};

Encoded encode(QStringView text);

// Control characters never go into a file: every one below U+0020 except tab, LF and CR, DEL,
// and U+0080..U+009F. They are invisible where they were typed or pasted and mean nothing to a
// reader of the file.
bool isDroppedControl(char32_t codePoint);
QString withoutControlCharacters(QStringView text);

// What goes into a file in place of a character the code page cannot hold, chosen so that a
// teacher reading the file still understands it: "<=" for ≤, "^2" for ², "-" for a minus sign
// or a dash, and "?" for a character with no better stand-in. One table for every file.
QString standInFor(char32_t codePoint);

// The characters (whole code points) of a text that the code page cannot hold, each once, in
// order of first appearance. Dropped control characters are not counted.
QList<char32_t> unencodableCharacters(QStringView text);

// The text with every character the code page cannot hold replaced by its stand-in; characters
// the code page holds (Cyrillic, Latin, « », „ “, –, …) are kept as they are.
QString withStandIns(QStringView text);

// Byte 0x98, the one code the page leaves unassigned, decodes to U+FFFD.
QString decode(QByteArrayView bytes);

// The character of one code (as the configuration file's short text stores it).
QChar decodeByte(unsigned char byte);

}  // namespace platform::cp1251
