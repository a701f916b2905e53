#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// Byte 0x98, the one code the page leaves unassigned, decodes to U+FFFD.
QString decode(QByteArrayView bytes);

// The character of one code (as the configuration file's short text stores it).
QChar decodeByte(unsigned char byte);

}  // namespace platform::cp1251
