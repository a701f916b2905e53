#pragma once

#include "package/ConfigFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

namespace package {
class LessonPackage;
}

// The teacher's description of a configuration file: plain UTF-8 text of "key = value" lines
// with "#" comments, read and written by lesson-config. It names every value the lesson reads
// from the file; whatever it leaves out takes the shipped value.
namespace lessonconfig {

inline constexpr int Entries = package::config::EntryCount;
// Seconds of reading per 100 characters of a plan point when the description names none.
inline constexpr std::int16_t DefaultReading = 10;

using Entry = std::array<std::int16_t, Entries>;

struct Description {
    QString lesson;            // record 4's short text
    std::int32_t version = 0;  // hundredths: record 3's count
    std::int32_t date = 0;     // record 4's count
    std::int32_t kept = 0;     // record 1's count
    std::int32_t offered = 0;  // record 2's count
    Entry slots{};             // record 1, slot n at index n - 1
    Entry levels{};            // record 2, task t at index t - 1
    Entry hints{};             // record 3
    Entry budgets{};           // record 4
    Entry reading{};           // record 5, plan point p at index p - 1
    friend bool operator==(const Description&, const Description&) = default;
};

// The lesson the tool writes for: how the program judges a file, and the shipped values.
struct Lesson {
    package::config::LessonShape shape;
    Description shipped;
};

// Taken from the package exactly as the program takes it at startup, so that the tool and the
// program judge every file alike.
Lesson lessonOf(const package::LessonPackage& package);

// Why the description's slot 31 would spoil this lesson (it says the task texts are stored
// scrambled when they are plain); nothing when it is fine.
std::optional<QString> scrambledTextsProblem(const Description& description, const Lesson& lesson);

// What slot n (1..40) opens, in one line.
QString slotMeaning(int n);

struct ParseError {
    int line = 0;  // 1-based; 0 for the text as a whole
    QString message;
};

struct Parsed {
    Description description;
    QList<ParseError> errors;
    QHash<QString, int> keyLines;  // "tasks offered", "task 3", ... -> the line that set it
    bool ok() const { return errors.isEmpty(); }
};

// Reads a description over `defaults`. Every line that cannot be taken gives an error; the
// description is then not to be written.
Parsed parseDescription(QByteArrayView utf8, const Description& defaults);

// The 600 bytes of the file; nothing when the identifier does not fit the short text.
std::optional<QByteArray> encode(const Description& description);

struct Decoded {
    Description description;
    bool identifierReadable = true;  // false when the short text's stored length is above 15
    int storedLength = 0;            // of the short text, as stored
    // Stored values no description carries (they are written as 0), one remark each.
    QStringList outside;
};

// Reads a file of exactly 600 bytes.
Decoded decode(const QByteArray& file);

// The description of a file's contents, every value line included; the remarks and the
// verdict are comments, so the text can be read back with parseDescription.
QString describe(const Decoded& decoded, const Lesson& lesson);

// A description with every value at its shipped value, each explained.
QString templateText(const Lesson& lesson);

// Whether the program would take the file, or why it would refuse it, in one paragraph.
QString verdictText(const package::config::Check& check, const QByteArray& file, const Lesson& lesson);

// `show`: the description of the file, then the verdict. For a file of the wrong size only the
// verdict.
struct Shown {
    QString text;
    package::config::Check check;
};
Shown show(const QByteArray& file, const QString& fileName, const Lesson& lesson);

// `write`: the file's bytes when the description can be taken and the program would accept
// the file (judged for the description's own identifier), otherwise the reasons, one per line.
struct Written {
    QByteArray bytes;
    QStringList errors;    // "ред N: ..." lines; nothing is written when any is present
    QStringList warnings;  // written all the same
    QString lesson;        // the identifier written, which names the file by default
};
Written write(QByteArrayView descriptionUtf8, const Lesson& lesson);

// Replaces or creates the file at `path` with `bytes`: written whole under a fresh name beside
// it and renamed into place. Refuses anything but a regular file under that name. Returns an
// error text, or nothing on success.
std::optional<QString> writeFileReplacing(const QString& path, const QByteArray& bytes);

}  // namespace lessonconfig
