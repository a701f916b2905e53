#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// The teacher's configuration file: six records of 100 bytes, little-endian, bound to one lesson
// by its identifier in a scrambled short text. The program only reads it; the teacher's tool
// writes it. Both use this one description of the format.
namespace package {
class LessonPackage;
}

namespace package::config {

inline constexpr int RecordSize = 100;
inline constexpr int RecordCount = 6;
inline constexpr qint64 FileSize = RecordSize * RecordCount;
inline constexpr int EntryCount = 40;
inline constexpr int ShortTextCapacity = 15;
inline constexpr int MaxClockSeconds = 32767;  // the point clock counts in 16 bits

// The short text's key byte for position i (1-based) is (i + addend) modulo modulus. Not a
// secret: it only keeps the identifier from being edited by hand.
inline constexpr int ScrambleAddend = 53;
inline constexpr int ScrambleModulus = 251;

struct Record {
    std::array<std::int16_t, EntryCount> entries{};
    std::int32_t count = 0;
    std::uint8_t shortLength = 0;  // as stored; more than 15 is a damaged record
    std::array<std::uint8_t, ShortTextCapacity> shortBytes{};
    friend bool operator==(const Record&, const Record&) = default;
};

// `bytes` must hold exactly one record.
Record parseRecord(QByteArrayView bytes);
QByteArray serializeRecord(const Record& record);

std::uint8_t keyByte(int position);
// The short text, unscrambled; nothing when its stored length is above 15.
std::optional<QString> unscrambleShortText(const Record& record);
// Stores `text` scrambled; false when it is longer than 15 characters or holds a character the
// code page cannot hold.
bool scrambleShortText(Record& record, const QString& text);

// The file of a lesson: its identifier followed by ".UFG".
QString fileNameFor(const QString& lessonIdentifier);

// Reading budget of a plan point: `perHundred` seconds for every 100 characters, plus 2.
double readingBudget(qsizetype characters, int perHundred);

// Why a file would be refused, in the order the program checks. Accepted means the program
// applies it.
enum class Verdict {
    Accepted,
    Missing,           // message 1
    WrongSize,         // message 3
    Unreadable,        // message 3
    DamagedShortText,  // message 3: a short text longer than 15 characters
    OtherLesson,       // message 1: the identifier names another lesson
    OutOfRange,        // message 3: a count or entry the lesson cannot take
};

struct Check {
    Verdict verdict = Verdict::Accepted;
    QString identifier;  // the unscrambled identifier, once it could be read
    QString detail;      // for OutOfRange: which value, in the teacher's words
};

// What the lesson needs to know to judge a file's values.
struct LessonShape {
    QString identifier;
    int taskNumbers = 0;              // task numbers the package ships
    QList<qsizetype> pointTextSizes;  // characters of each plan point's text, by storage index
    // Whether the task texts are stored scrambled, which settings slot 31 announces. This
    // lesson's are plain: slot 31 on would make every condition, hint and solution unreadable.
    bool taskTextsScrambled = false;
};

// The shape of a package as it stands (before a configuration has trimmed it).
LessonShape shapeOf(const LessonPackage& package);

// Judges a whole file's contents (the caller has found it present and readable).
Check checkContents(const QByteArray& contents, const LessonShape& lesson);

// The message the program shows for a verdict (1 or 3), 0 for Accepted.
int messageFor(Verdict verdict);

}  // namespace package::config
