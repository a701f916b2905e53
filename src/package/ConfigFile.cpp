#include "ConfigFile.h"

#include "LessonPackage.h"

#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QtEndian>

using namespace Qt::Literals::StringLiterals;

namespace package::config {

Record parseRecord(QByteArrayView bytes)
{
    Q_ASSERT(bytes.size() == RecordSize);
    Record record;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    for (int i = 0; i < EntryCount; ++i)
        record.entries[static_cast<size_t>(i)] = qFromLittleEndian<std::int16_t>(data + 2 * i);
    record.count = qFromLittleEndian<std::int32_t>(data + 80);
    record.shortLength = data[84];
    for (int i = 0; i < ShortTextCapacity; ++i)
        record.shortBytes[static_cast<size_t>(i)] = data[85 + i];
    return record;
}

QByteArray serializeRecord(const Record& record)
{
    QByteArray bytes(RecordSize, '\0');
    auto* data = reinterpret_cast<uchar*>(bytes.data());
    for (int i = 0; i < EntryCount; ++i)
        qToLittleEndian<std::int16_t>(record.entries[static_cast<size_t>(i)], data + 2 * i);
    qToLittleEndian<std::int32_t>(record.count, data + 80);
    data[84] = record.shortLength;
    for (int i = 0; i < ShortTextCapacity; ++i)
        data[85 + i] = record.shortBytes[static_cast<size_t>(i)];
    return bytes;
}

std::uint8_t keyByte(int position)
{
    return static_cast<std::uint8_t>((position + ScrambleAddend) % ScrambleModulus);
}

std::optional<QString> unscrambleShortText(const Record& record)
{
    if (record.shortLength > ShortTextCapacity)
        return std::nullopt;
    QString text;
    for (int i = 1; i <= record.shortLength; ++i) {
        const auto byte = static_cast<unsigned char>(record.shortBytes[static_cast<size_t>(i - 1)] ^ keyByte(i));
        text.append(platform::cp1251::decodeByte(byte));
    }
    return text;
}

bool scrambleShortText(Record& record, const QString& text)
{
    const auto encoded = platform::cp1251::encode(text);
    if (!encoded.ok() || encoded.bytes.size() > ShortTextCapacity)
        return false;
    record.shortBytes = {};
    record.shortLength = static_cast<std::uint8_t>(encoded.bytes.size());
    for (int i = 1; i <= encoded.bytes.size(); ++i) {
        record.shortBytes[static_cast<size_t>(i - 1)] =
            static_cast<std::uint8_t>(static_cast<std::uint8_t>(encoded.bytes.at(i - 1)) ^ keyByte(i));
    }
    return true;
}

QString fileNameFor(const QString& lessonIdentifier)
{
    return lessonIdentifier + u".UFG"_s;
}

double readingBudget(qsizetype characters, int perHundred)
{
    return static_cast<double>(characters) * perHundred / 100.0 + 2;
}

LessonShape shapeOf(const LessonPackage& package)
{
    namespace h = holder;
    LessonShape shape;
    shape.identifier = package.item(h::Spi_GR, 2, 0);
    shape.taskNumbers = static_cast<int>(package.list(h::Uslowie_L, 0).size() - 1);
    for (qsizetype i = 1; i < package.list(h::Plan_Sorel, 0).size(); ++i)
        shape.pointTextSizes.append(package.text(h::Podtochki, static_cast<int>(i)).size());
    return shape;
}

static Check outOfRange(const QString& identifier, const QString& detail)
{
    return {Verdict::OutOfRange, identifier, detail};
}

Check checkContents(const QByteArray& contents, const LessonShape& lesson)
{
    if (contents.size() != FileSize)
        return {Verdict::WrongSize, {}, {}};
    std::array<Record, RecordCount + 1> records;
    for (int r = 1; r <= RecordCount; ++r)
        records[static_cast<size_t>(r)] =
            parseRecord(QByteArrayView(contents).sliced((r - 1) * RecordSize, RecordSize));

    const auto identifier = unscrambleShortText(records[4]);
    if (!identifier)
        return {Verdict::DamagedShortText, {}, {}};
    if (*identifier != lesson.identifier)
        return {Verdict::OtherLesson, *identifier, {}};

    // Values a teacher's tool never writes: taking them would give a wrong lesson, so the whole
    // file is refused and the lesson stays as shipped.
    const std::int32_t kept = records[1].count;
    if (kept < 0)
        return outOfRange(*identifier, u"запис 1: отрицателен брой запазени задачи (%1)"_s.arg(kept));
    const int tasks = std::min(kept, lesson.taskNumbers);
    const std::int32_t offered = records[2].count;
    if (offered < 0 || offered > tasks) {
        return outOfRange(*identifier, u"запис 2: предложени задачи %1, а запазените са %2"_s.arg(offered).arg(tasks));
    }
    const std::pair<int, const char16_t*> perTask[] = {
        {2, u"ниво на задача"}, {3, u"време за упътване на задача"}, {4, u"време за решаване на задача"}};
    for (const auto& [r, what] : perTask) {
        for (int i = 0; i < std::min(tasks, EntryCount); ++i) {
            const int value = records[static_cast<size_t>(r)].entries[static_cast<size_t>(i)];
            if (value < 0) {
                return outOfRange(
                    *identifier,
                    u"запис %1: %2 %3 е отрицателно (%4)"_s.arg(r).arg(QString::fromUtf16(what)).arg(i + 1).arg(value));
            }
        }
    }
    const auto points = static_cast<int>(std::min<qsizetype>(lesson.pointTextSizes.size(), EntryCount));
    for (int i = 0; i < points; ++i) {
        const int speed = records[5].entries[static_cast<size_t>(i)];
        const double budget = readingBudget(lesson.pointTextSizes.at(i), speed);
        if (speed < 0 || platform::roundHalfEven(budget) > MaxClockSeconds) {
            return outOfRange(
                *identifier,
                u"запис 5: време за четене на точка %1 (%2 с на 100 знака) не се побира в часовника"_s.arg(i + 1).arg(
                    speed));
        }
    }
    return {Verdict::Accepted, *identifier, {}};
}

int messageFor(Verdict verdict)
{
    switch (verdict) {
    case Verdict::Accepted:
        return 0;
    case Verdict::Missing:
    case Verdict::OtherLesson:
        return 1;
    case Verdict::WrongSize:
    case Verdict::Unreadable:
    case Verdict::DamagedShortText:
    case Verdict::OutOfRange:
        return 3;
    }
    return 3;
}

}  // namespace package::config
