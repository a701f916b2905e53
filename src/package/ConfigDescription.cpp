#include "ConfigDescription.h"

#include "package/LessonPackage.h"
#include "package/Slots.h"
#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;
namespace config = package::config;
namespace h = package::holder;

namespace lessonconfig {

namespace {

constexpr qint64 Int16Min = std::numeric_limits<std::int16_t>::min();
constexpr qint64 Int16Max = std::numeric_limits<std::int16_t>::max();
constexpr qint64 Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr qint64 Int32Max = std::numeric_limits<std::int32_t>::max();

std::int32_t whole32(double value)
{
    return static_cast<std::int32_t>(std::clamp(platform::roundHalfEven(value), double(Int32Min), double(Int32Max)));
}

std::int16_t shippedEntry(const package::LessonPackage& package, int holder, int item)
{
    const double value = platform::roundHalfEven(platform::readNumber(package.item(h::Wremena, holder, item)));
    return static_cast<std::int16_t>(std::clamp(value, double(Int16Min), double(Int16Max)));
}

// ---- reading ----------------------------------------------------------------------------

// The line up to its comment: the first '#' outside a quoted value.
QString withoutComment(const QString& line)
{
    bool quoted = false;
    bool escaped = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (escaped) {
            escaped = false;
        } else if (quoted && c == u'\\') {
            escaped = true;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'#' && !quoted) {
            return line.left(i);
        }
    }
    return line;
}

QString rangeText(qint64 min, qint64 max)
{
    if (min == Int16Min && max == Int16Max)
        return u"16-битовия обхват (от -32768 до 32767)"_s;
    if (min == Int32Min && max == Int32Max)
        return u"32-битовия обхват (от -2147483648 до 2147483647)"_s;
    return u"обхвата от %1 до %2"_s.arg(min).arg(max);
}

// A whole number within [min, max], or the reason it is not one.
std::optional<qint64> readInteger(const QString& text, qint64 min, qint64 max, QString& error)
{
    static const QRegularExpression integer(u"^[+-]?[0-9]+$"_s);
    if (!integer.match(text).hasMatch()) {
        error = u"„%1“ не е цяло число"_s.arg(text);
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = QStringView(text).mid(text.startsWith(u'+') ? 1 : 0).toLongLong(&ok);
    if (!ok || value < min || value > max) {
        error = u"%1 е извън %2"_s.arg(text, rangeText(min, max));
        return std::nullopt;
    }
    return value;
}

// A version such as "0.96" in hundredths, the third decimal rounding half away from zero.
std::optional<std::int32_t> readVersion(const QString& text, QString& error)
{
    static const QRegularExpression decimal(u"^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"_s);
    const auto match = decimal.match(text);
    const QString whole = match.captured(2);
    const QString fraction = match.captured(3);
    if (!match.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) {
        error = u"„%1“ не е число като 0.96"_s.arg(text);
        return std::nullopt;
    }
    const QString digits = whole.isEmpty() ? u"0"_s : whole;
    bool ok = digits.size() <= 12;
    qint64 hundredths = ok ? digits.toLongLong(&ok) * 100 : 0;
    hundredths += QStringView(fraction.leftJustified(2, u'0')).left(2).toInt();
    if (fraction.size() > 2 && fraction.at(2) >= u'5')
        ++hundredths;
    if (match.captured(1) == u"-")
        hundredths = -hundredths;
    if (!ok || hundredths < Int32Min || hundredths > Int32Max) {
        error = u"версия %1 не се побира във файла (пази се ×100 в 32 бита)"_s.arg(text);
        return std::nullopt;
    }
    return static_cast<std::int32_t>(hundredths);
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// A lesson identifier: as written, or in double quotes with \" \\ and \xHH escapes.
std::optional<QString> readIdentifier(const QString& text, QString& error)
{
    QString identifier;
    if (text.startsWith(u'"')) {
        qsizetype i = 1;
        bool closed = false;
        for (; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == u'"') {
                closed = true;
                ++i;
                break;
            }
            if (c != u'\\') {
                identifier += c;
                continue;
            }
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (next == u'"' || next == u'\\') {
                identifier += next;
                ++i;
            } else if (next == u'x' && i + 3 < text.size()) {
                bool ok = isHexDigit(text.at(i + 2)) && isHexDigit(text.at(i + 3));
                const uint code = ok ? QStringView(text).mid(i + 2, 2).toUInt(&ok, 16) : 0;
                if (!ok) {
                    error = u"непознат знак след „\\“ в кавичките"_s;
                    return std::nullopt;
                }
                identifier += QChar(static_cast<char16_t>(code));
                i += 3;
            } else {
                error = u"непознат знак след „\\“ в кавичките"_s;
                return std::nullopt;
            }
        }
        if (!closed) {
            error = u"кавичките не са затворени"_s;
            return std::nullopt;
        }
        if (i != text.size()) {
            error = u"след затварящите кавички има още текст"_s;
            return std::nullopt;
        }
    } else {
        identifier = text;
    }
    const auto encoded = platform::cp1251::encode(identifier);
    if (!encoded.ok()) {
        error = u"идентификаторът съдържа знака „%1“, който кодовата таблица Windows-1251 няма"_s.arg(
            identifier.at(encoded.firstUnencodable));
        return std::nullopt;
    }
    if (encoded.bytes.size() > config::ShortTextCapacity) {
        error = u"идентификаторът „%1“ има %2 знака, а във файла се побират %3"_s.arg(identifier)
                    .arg(encoded.bytes.size())
                    .arg(config::ShortTextCapacity);
        return std::nullopt;
    }
    return identifier;
}

// ---- writing ----------------------------------------------------------------------------

int effectiveFlag(std::int16_t entry)
{
    // The lesson stores entry % 2 with the dividend's sign and reads "-1" as 0.
    return entry % 2 == 1 ? 1 : 0;
}

QString quotedIfNeeded(const QString& identifier)
{
    bool plain = !identifier.isEmpty() && !identifier.front().isSpace() && !identifier.back().isSpace();
    for (const QChar c : identifier) {
        if (c == u'#' || c == u'"' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7F)
            plain = false;
    }
    if (plain)
        return identifier;
    QString out = u"\""_s;
    for (const QChar c : identifier) {
        if (c == u'"' || c == u'\\')
            out += u'\\' + QString(c);
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += u"\\x%1"_s.arg(c.unicode(), 2, 16, QChar(u'0'));
        else
            out += c;
    }
    return out + u'"';
}

QString versionText(std::int32_t hundredths)
{
    const qint64 magnitude = hundredths < 0 ? -qint64(hundredths) : qint64(hundredths);
    QString text = QString::number(magnitude / 100);
    if (magnitude % 100 != 0) {
        QString fraction = u"%1"_s.arg(magnitude % 100, 2, 10, QChar(u'0'));
        if (fraction.endsWith(u'0'))
            fraction.chop(1);
        text += u'.' + fraction;
    }
    return hundredths < 0 ? u'-' + text : text;
}

// "slot 1 = 0" and its remark, the remarks lined up.
QString withRemark(const QString& line, const QString& remark)
{
    return line.leftJustified(14) + u"# "_s + remark;
}

QString taskLine(const Description& d, int t)
{
    const auto i = static_cast<size_t>(t - 1);
    return u"task %1 = level %2, hint %3, budget %4"_s.arg(t).arg(d.levels[i]).arg(d.hints[i]).arg(d.budgets[i]);
}

QString valueLines(const Description& d, const Lesson& lesson, bool identifierReadable, int storedLength,
                   bool explained)
{
    const int tasks = std::min(lesson.shape.taskNumbers, Entries);
    const int points = static_cast<int>(std::min<qsizetype>(lesson.shape.pointTextSizes.size(), Entries));
    QStringList out;
    auto help = [&](const QString& text) {
        if (explained)
            out << text;
    };

    help(u"# Урокът, за който е файлът: програмата приема само файл със своя идентификатор."_s);
    if (identifierReadable)
        out << u"lesson = "_s + quotedIfNeeded(d.lesson);
    else
        out << u"# lesson: не може да се прочете (записана дължина %1, а най-много %2)"_s.arg(storedLength)
                   .arg(config::ShortTextCapacity);
    help(u"# Версията в заглавието на урока (във файла се пази ×100)."_s);
    out << u"version = "_s + versionText(d.version);
    help(u"# Датата в заглавието, след версията."_s);
    out << u"date = %1"_s.arg(d.date);
    help(u"# Колко от задачите на урока остават (първите N) и колко от тях са в списъка със задачите;"_s);
    help(u"# останалите запазени се отварят с „Допълнително“. Урокът има %1 задачи."_s.arg(lesson.shape.taskNumbers));
    out << u"tasks kept = %1"_s.arg(d.kept);
    out << u"tasks offered = %1"_s.arg(d.offered);

    out << QString();
    help(u"# Слотове 1..40: 1 отваря, 0 затваря. „open = all“ отваря всички (за демонстрация) освен слот 31,"_s);
    help(u"# който казва как са записани текстовете на задачите; слот, зададен изрично, надделява над него."_s);
    help(u"# Редовете по-долу са бележки с доставените стойности, така че добавеният ред „open = all“ действа;"_s);
    help(u"# махнете „# “ пред ред, за да зададете слота изрично."_s);
    // In the template a slot line is only a remark: an explicit line would outvote "open = all".
    const QString slotPrefix = explained ? u"# "_s : QString();
    for (int n = 1; n <= Entries; ++n) {
        out << withRemark(slotPrefix + u"slot %1 = %2"_s.arg(n).arg(effectiveFlag(d.slots[static_cast<size_t>(n - 1)])),
                          slotMeaning(n));
    }

    out << QString();
    help(u"# Задачи: ниво (урокът пази последната му цифра), секунди до упътването, секунди за решаване."_s);
    help(u"# Пропусната част остава каквато е в урока; задачите след %1-ата нямат действие и се записват с 0."_s.arg(
        tasks));
    for (int t = 1; t <= Entries; ++t) {
        const auto i = static_cast<size_t>(t - 1);
        if (t <= tasks || d.levels[i] != 0 || d.hints[i] != 0 || d.budgets[i] != 0)
            out << taskLine(d, t);
    }

    out << QString();
    help(u"# Точки от плана: секунди за четене на всеки 100 знака от текста на точката; към тях се добавят 2 с."_s);
    help(u"# Пропусната точка получава %1; точките след %2-ата нямат действие и се записват с 0."_s.arg(DefaultReading)
             .arg(points));
    for (int p = 1; p <= Entries; ++p) {
        const std::int16_t speed = d.reading[static_cast<size_t>(p - 1)];
        if (p <= points || speed != 0)
            out << u"point %1 = reading %2"_s.arg(p).arg(speed);
    }
    return out.join(u'\n') + u'\n';
}

// ---- parsing a whole description ---------------------------------------------------------

struct Parser {
    Description d;
    QList<ParseError> errors;
    QHash<QString, int> seen;  // key -> line that set it
    std::array<bool, Entries> slotSet{};
    bool openAll = false;
    int line = 0;

    void fail(const QString& message) { errors.append({line, message}); }

    // False when the key was given before.
    bool first(const QString& key)
    {
        const auto it = seen.constFind(key);
        if (it != seen.cend()) {
            fail(u"„%1“ вече е зададен на ред %2"_s.arg(key).arg(*it));
            return false;
        }
        seen.insert(key, line);
        return true;
    }

    std::optional<qint64> integer(const QString& text, qint64 min, qint64 max)
    {
        QString error;
        const auto value = readInteger(text, min, max, error);
        if (!value)
            fail(error);
        return value;
    }

    // The number after "slot", "task" or "point", 1..40.
    std::optional<int> number(const QString& kind, const QString& text)
    {
        static const QRegularExpression digits(u"^[0-9]+$"_s);
        bool ok = digits.match(text).hasMatch();
        const int n = ok ? text.toInt(&ok) : 0;
        if (!ok || n < 1 || n > Entries) {
            fail(u"няма %1 „%2“: номерата са от 1 до %3"_s.arg(kind, text).arg(Entries));
            return std::nullopt;
        }
        return n;
    }

    void take(const QString& rawKey, const QString& value)
    {
        const QString key = rawKey.simplified().toLower();
        static const QRegularExpression numbered(u"^(slot|task|point) (\\S+)$"_s);
        const auto match = numbered.match(key);
        if (key == u"lesson") {
            if (!first(key))
                return;
            QString error;
            if (const auto identifier = readIdentifier(value, error))
                d.lesson = *identifier;
            else
                fail(error);
        } else if (key == u"version") {
            if (!first(key))
                return;
            QString error;
            if (const auto version = readVersion(value, error))
                d.version = *version;
            else
                fail(error);
        } else if (key == u"date" || key == u"tasks kept" || key == u"tasks offered") {
            if (!first(key))
                return;
            if (const auto v = integer(value, Int32Min, Int32Max)) {
                const auto v32 = static_cast<std::int32_t>(*v);
                (key == u"date" ? d.date : key == u"tasks kept" ? d.kept : d.offered) = v32;
            }
        } else if (key == u"open") {
            if (!first(key))
                return;
            if (value.toLower() == u"all")
                openAll = true;
            else
                fail(u"„open“ приема само „all“ (отваря всички слотове), а не „%1“"_s.arg(value));
        } else if (match.hasMatch()) {
            const QString kind = match.captured(1);
            const auto n = number(kind, match.captured(2));
            if (!n || !first(u"%1 %2"_s.arg(kind).arg(*n)))
                return;
            const auto i = static_cast<size_t>(*n - 1);
            if (kind == u"slot")
                takeSlot(i, value);
            else if (kind == u"task")
                takeTask(i, value);
            else
                takePoint(i, value);
        } else {
            fail(u"непознат ключ „%1“"_s.arg(rawKey.trimmed()));
        }
    }

    void takeSlot(size_t i, const QString& value)
    {
        if (value != u"0" && value != u"1") {
            fail(u"слот %1 може да бъде само 0 или 1, а не „%2“"_s.arg(i + 1).arg(value));
            return;
        }
        d.slots[i] = value == u"1" ? 1 : 0;
        slotSet[i] = true;
    }

    void takeTask(size_t i, const QString& value)
    {
        static const QRegularExpression part(u"^(level|hint|budget)\\s+(\\S+)$"_s,
                                             QRegularExpression::CaseInsensitiveOption);
        QStringList given;
        for (const QString& rawPart : value.split(u',')) {
            const QString text = rawPart.trimmed();
            const auto match = part.match(text);
            if (!match.hasMatch()) {
                fail(u"задача %1: „%2“ не е „level N“, „hint N“ или „budget N“"_s.arg(i + 1).arg(text));
                continue;
            }
            const QString name = match.captured(1).toLower();
            if (given.contains(name)) {
                fail(u"задача %1: „%2“ е дадено два пъти"_s.arg(i + 1).arg(name));
                continue;
            }
            given << name;
            if (const auto v = integer(match.captured(2), Int16Min, Int16Max)) {
                Entry& entries = name == u"level" ? d.levels : name == u"hint" ? d.hints : d.budgets;
                entries[i] = static_cast<std::int16_t>(*v);
            }
        }
    }

    void takePoint(size_t i, const QString& value)
    {
        static const QRegularExpression reading(u"^reading\\s+(\\S+)$"_s, QRegularExpression::CaseInsensitiveOption);
        const auto match = reading.match(value);
        if (!match.hasMatch()) {
            fail(u"точка %1: „%2“ не е „reading N“"_s.arg(i + 1).arg(value));
            return;
        }
        if (const auto v = integer(match.captured(1), Int16Min, Int16Max))
            d.reading[i] = static_cast<std::int16_t>(*v);
    }
};

// Why the lesson would refuse the values of a description, named by the line that set the
// value, in the order the lesson checks them; nothing when it would take them.
std::optional<ParseError> refusalOf(const Parsed& parsed, const Lesson& lesson)
{
    const Description& d = parsed.description;
    auto at = [&](const QString& key, const QString& message) {
        return ParseError{parsed.keyLines.value(key, 0), message};
    };
    if (d.kept < 0)
        return at(u"tasks kept"_s,
                  u"tasks kept = %1: броят на запазените задачи не може да е отрицателен"_s.arg(d.kept));
    const int tasks = std::min(d.kept, lesson.shape.taskNumbers);
    if (d.offered < 0 || d.offered > tasks) {
        QString message =
            u"tasks offered = %1: предлагат се от 0 до %2 задачи (запазените)"_s.arg(d.offered).arg(tasks);
        if (!parsed.keyLines.contains(u"tasks offered"_s))
            message += u"; без „tasks offered“ се предлагат %1"_s.arg(d.offered);
        return at(parsed.keyLines.contains(u"tasks offered"_s) ? u"tasks offered"_s : u"tasks kept"_s, message);
    }
    const std::pair<const Entry*, const char16_t*> perTask[] = {
        {&d.levels, u"level"}, {&d.hints, u"hint"}, {&d.budgets, u"budget"}};
    for (const auto& [entries, name] : perTask) {
        for (int t = 1; t <= std::min(tasks, Entries); ++t) {
            const std::int16_t value = (*entries)[static_cast<size_t>(t - 1)];
            if (value < 0) {
                return at(u"task %1"_s.arg(t), u"задача %1: %2 %3 е отрицателно, а урокът ползва тази задача"_s.arg(t)
                                                   .arg(QString::fromUtf16(name))
                                                   .arg(value));
            }
        }
    }
    const auto points = static_cast<int>(std::min<qsizetype>(lesson.shape.pointTextSizes.size(), Entries));
    for (int p = 1; p <= points; ++p) {
        const std::int16_t speed = d.reading[static_cast<size_t>(p - 1)];
        const qsizetype characters = lesson.shape.pointTextSizes.at(p - 1);
        if (speed < 0) {
            return at(u"point %1"_s.arg(p), u"точка %1: reading %2 е отрицателно"_s.arg(p).arg(speed));
        }
        const double budget = config::readingBudget(characters, speed);
        if (platform::roundHalfEven(budget) > config::MaxClockSeconds) {
            return at(u"point %1"_s.arg(p),
                      u"точка %1: reading %2 дава %3 с за нейните %4 знака, а часовникът стига до %5 с"_s.arg(p)
                          .arg(speed)
                          .arg(platform::writePlain(budget))
                          .arg(characters)
                          .arg(config::MaxClockSeconds));
        }
    }
    return std::nullopt;
}

QString checkedIdentifierText(const QString& identifier)
{
    return identifier.isEmpty() ? u"празен идентификатор"_s : u"„%1“"_s.arg(identifier);
}

}  // namespace

std::optional<QString> scrambledTextsProblem(const Description& description, const Lesson& lesson)
{
    const int n = package::slotNumber(package::Slot::TaskTextsScrambled);
    if (lesson.shape.taskTextsScrambled || effectiveFlag(description.slots[static_cast<size_t>(n - 1)]) != 1)
        return std::nullopt;
    return u"слот %1 = 1 казва, че текстовете на задачите са кодирани, а в този урок те са некодирани: "
           u"всяко условие, упътване и решение би станало нечетимо; оставете слот %1 = 0"_s.arg(n);
}

Lesson lessonOf(const package::LessonPackage& package)
{
    Lesson lesson;
    lesson.shape = config::shapeOf(package);
    const config::LessonShape& shape = lesson.shape;

    Description& d = lesson.shipped;
    d.lesson = shape.identifier;
    d.version = whole32(platform::readNumber(package.item(h::List_Ur, 3, 3)));
    // The shipped date carries separators ("2009/10/28"); the file holds its digits as a number.
    QString digits;
    for (const QChar c : package.item(h::List_Ur, 3, 10)) {
        if (c >= u'0' && c <= u'9')
            digits += c;
    }
    d.date = whole32(platform::readNumber(digits));
    d.kept = shape.taskNumbers;
    d.offered = whole32(platform::readNumber(package.item(h::Uslowie_L, 0, 0)));
    for (int t = 1; t <= std::min(shape.taskNumbers, Entries); ++t) {
        const auto i = static_cast<size_t>(t - 1);
        d.levels[i] = shippedEntry(package, 4, t);
        d.hints[i] = shippedEntry(package, 0, t);
        d.budgets[i] = shippedEntry(package, 1, t);
    }
    for (qsizetype p = 0; p < std::min<qsizetype>(shape.pointTextSizes.size(), Entries); ++p)
        d.reading[static_cast<size_t>(p)] = DefaultReading;
    return lesson;
}

QString slotMeaning(int n)
{
    Q_ASSERT(n >= 1 && n <= Entries);
    return package::slotMeaning(package::slotAt(n));
}

Parsed parseDescription(QByteArrayView utf8, const Description& defaults)
{
    Parser parser;
    parser.d = defaults;
    const QList<QByteArrayView> lines = [&] {
        QList<QByteArrayView> out;
        qsizetype start = 0;
        for (qsizetype i = 0; i <= utf8.size(); ++i) {
            if (i == utf8.size() || utf8.at(i) == '\n') {
                out.append(utf8.sliced(start, i - start));
                start = i + 1;
            }
        }
        return out;
    }();
    for (const QByteArrayView bytes : lines) {
        ++parser.line;
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = decoder(bytes);
        if (decoder.hasError()) {
            parser.fail(u"редът не е текст в UTF-8"_s);
            continue;
        }
        if (parser.line == 1 && text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        if (text.endsWith(u'\r'))
            text.chop(1);
        const QString content = withoutComment(text).trimmed();
        if (content.isEmpty())
            continue;
        const qsizetype equals = content.indexOf(u'=');
        if (equals < 0) {
            parser.fail(u"очаква се „ключ = стойност“"_s);
            continue;
        }
        const QString key = content.left(equals).trimmed();
        const QString value = content.mid(equals + 1).trimmed();
        if (key.isEmpty() || value.isEmpty()) {
            parser.fail(key.isEmpty() ? u"липсва ключ преди „=“"_s : u"„%1“ е без стойност"_s.arg(key));
            continue;
        }
        parser.take(key, value);
    }
    if (parser.openAll) {
        // Slot 31 opens nothing: it says how the task texts are stored, so "all" leaves it be.
        constexpr auto scrambled = static_cast<size_t>(package::slotNumber(package::Slot::TaskTextsScrambled) - 1);
        for (size_t i = 0; i < size_t(Entries); ++i) {
            if (!parser.slotSet[i] && i != scrambled)
                parser.d.slots[i] = 1;
        }
    }
    return {parser.d, parser.errors, parser.seen};
}

std::optional<QByteArray> encode(const Description& d)
{
    std::array<config::Record, config::RecordCount + 1> records{};
    records[1].entries = d.slots;
    records[1].count = d.kept;
    records[2].entries = d.levels;
    records[2].count = d.offered;
    records[3].entries = d.hints;
    records[3].count = d.version;
    records[4].entries = d.budgets;
    records[4].count = d.date;
    if (!config::scrambleShortText(records[4], d.lesson))
        return std::nullopt;
    records[5].entries = d.reading;
    QByteArray bytes;
    for (int r = 1; r <= config::RecordCount; ++r)
        bytes += config::serializeRecord(records[static_cast<size_t>(r)]);
    return bytes;
}

Decoded decode(const QByteArray& file)
{
    Q_ASSERT(file.size() == config::FileSize);
    std::array<config::Record, config::RecordCount + 1> r{};
    for (int i = 1; i <= config::RecordCount; ++i)
        r[static_cast<size_t>(i)] =
            config::parseRecord(QByteArrayView(file).sliced((i - 1) * config::RecordSize, config::RecordSize));

    Decoded out;
    Description& d = out.description;
    d.slots = r[1].entries;
    d.kept = r[1].count;
    d.levels = r[2].entries;
    d.offered = r[2].count;
    d.hints = r[3].entries;
    d.version = r[3].count;
    d.budgets = r[4].entries;
    d.date = r[4].count;
    d.reading = r[5].entries;
    out.storedLength = r[4].shortLength;
    const auto identifier = config::unscrambleShortText(r[4]);
    out.identifierReadable = identifier.has_value();
    d.lesson = identifier.value_or(QString());

    for (int n = 1; n <= Entries; ++n) {
        const std::int16_t entry = d.slots[static_cast<size_t>(n - 1)];
        if (entry != 0 && entry != 1) {
            out.outside << u"слот %1 е записан като %2; урокът го чете като %3"_s.arg(n).arg(entry).arg(
                effectiveFlag(entry));
        }
    }
    for (int i : {1, 2, 3, 5, 6}) {
        const auto& record = r[static_cast<size_t>(i)];
        const bool any =
            record.shortLength != 0
            || std::any_of(record.shortBytes.begin(), record.shortBytes.end(), [](auto b) { return b != 0; });
        if (any)
            out.outside << u"запис %1 носи кратък текст, който урокът не чете"_s.arg(i);
    }
    if (identifier) {
        for (int i = r[4].shortLength; i < config::ShortTextCapacity; ++i) {
            if (r[4].shortBytes[static_cast<size_t>(i)] != 0) {
                out.outside << u"запис 4 носи байтове след идентификатора"_s;
                break;
            }
        }
    }
    if (r[5].count != 0)
        out.outside << u"запис 5 носи брой %1, който урокът не чете"_s.arg(r[5].count);
    if (r[6].count != 0 || std::any_of(r[6].entries.begin(), r[6].entries.end(), [](auto e) { return e != 0; }))
        out.outside << u"запис 6 носи стойности, които урокът не чете"_s;
    return out;
}

QString describe(const Decoded& decoded, const Lesson& lesson)
{
    QString text = valueLines(decoded.description, lesson, decoded.identifierReadable, decoded.storedLength, false);
    if (!decoded.outside.isEmpty()) {
        text += u"\n# Във файла има и стойности извън описанието; write ги записва като 0:\n"_s;
        for (const QString& remark : decoded.outside)
            text += u"#   "_s + remark + u'\n';
    }
    return text;
}

QString templateText(const Lesson& lesson)
{
    const QString file = config::fileNameFor(lesson.shape.identifier);
    QString text;
    text += u"# Описание на конфигурационния файл на урока „%1“.\n"_s.arg(lesson.shape.identifier);
    const QString writing = u"lesson-config write ОПИСАНИЕ.txt"_s;
    const QString showing = u"lesson-config show "_s + file;
    const qsizetype width = std::max(writing.size(), showing.size()) + 3;
    text += u"#   %1записва %2 в текущата папка\n"_s.arg(writing.leftJustified(width), file);
    text += u"#   %1показва файла и дали урокът ще го приеме\n"_s.arg(showing.leftJustified(width));
    text += u"# Всеки ред е „ключ = стойност“; след „#“ следва бележка. Пропуснат ключ получава\n"_s;
    text += u"# стойността, с която урокът се доставя; тук всички са на тези стойности.\n"_s;
    text += u"# Числата на слотовете, задачите и точките са от -32768 до 32767.\n\n"_s;
    return text + valueLines(lesson.shipped, lesson, true, 0, true);
}

QString verdictText(const config::Check& check, const QByteArray& file, const Lesson& lesson)
{
    if (check.verdict == config::Verdict::Accepted)
        return u"Урокът ще приеме този файл."_s;
    QString reason;
    switch (check.verdict) {
    case config::Verdict::WrongSize:
        reason = u"файлът има %1 байта, а трябва да има %2"_s.arg(file.size()).arg(config::FileSize);
        break;
    case config::Verdict::DamagedShortText:
        reason = u"идентификаторът на урока е повреден (записана дължина %1, а най-много %2)"_s
                     .arg(config::parseRecord(QByteArrayView(file).sliced(3 * config::RecordSize, config::RecordSize))
                              .shortLength)
                     .arg(config::ShortTextCapacity);
        break;
    case config::Verdict::OtherLesson:
        reason = u"файлът е за друг урок (%1), а този урок е „%2“"_s.arg(checkedIdentifierText(check.identifier),
                                                                         lesson.shape.identifier);
        break;
    case config::Verdict::OutOfRange:
        reason = check.detail;
        break;
    case config::Verdict::Missing:
        reason = u"файлът липсва"_s;
        break;
    case config::Verdict::Unreadable:
        reason = u"файлът не може да се прочете"_s;
        break;
    case config::Verdict::Accepted:
        break;
    }
    // Said as what the teacher will see, not by the message's number.
    return u"Урокът ще откаже този файл и ще се отвори заключен: %1."_s.arg(reason);
}

Shown show(const QByteArray& file, const QString& fileName, const Lesson& lesson)
{
    Shown shown;
    shown.check = config::checkContents(file, lesson.shape);
    QString& text = shown.text;
    text = u"# %1: настройките на урока, както ги чете програмата.\n"_s.arg(fileName);
    if (file.size() == config::FileSize)
        text += describe(decode(file), lesson);
    text += u"\n# "_s + verdictText(shown.check, file, lesson) + u'\n';
    if (file.size() == config::FileSize) {
        if (const auto problem = scrambledTextsProblem(decode(file).description, lesson))
            text += u"# Внимание: "_s + *problem + u'\n';
    }
    const QString expected = config::fileNameFor(lesson.shape.identifier);
    if (QFileInfo(fileName).fileName() != expected)
        text += u"# Урокът търси файла под името %1 в папката, от която е пуснат.\n"_s.arg(expected);
    return shown;
}

Written write(QByteArrayView descriptionUtf8, const Lesson& lesson)
{
    Written out;
    const Parsed parsed = parseDescription(descriptionUtf8, lesson.shipped);
    for (const ParseError& error : parsed.errors)
        out.errors << (error.line > 0 ? u"ред %1: %2"_s.arg(error.line).arg(error.message) : error.message);
    if (!parsed.ok())
        return out;
    const Description& d = parsed.description;
    if (const auto problem = scrambledTextsProblem(d, lesson)) {
        const int line =
            parsed.keyLines.value(u"slot %1"_s.arg(package::slotNumber(package::Slot::TaskTextsScrambled)), 0);
        out.errors << (line > 0 ? u"ред %1: %2"_s.arg(line).arg(*problem) : *problem);
        return out;
    }
    const auto bytes = encode(d);
    if (!bytes) {
        out.errors << u"идентификаторът „%1“ не се побира във файла"_s.arg(d.lesson);
        return out;
    }
    // Judged for the description's own identifier, so that a file for another lesson is still
    // checked against the values this lesson can take.
    config::LessonShape shape = lesson.shape;
    shape.identifier = d.lesson;
    const config::Check check = config::checkContents(*bytes, shape);
    if (check.verdict != config::Verdict::Accepted) {
        // The lesson's own check decides; the explanation only names the line to change.
        const auto refusal = refusalOf(parsed, lesson);
        QString reason = refusal ? refusal->message : check.detail;
        if (refusal && refusal->line > 0)
            reason = u"ред %1: %2"_s.arg(refusal->line).arg(reason);
        out.errors << u"урокът би отказал такъв файл: "_s + reason;
        return out;
    }
    if (d.lesson != lesson.shape.identifier) {
        out.warnings
            << u"този урок е „%1“ и приема само файл за себе си; файл за %2 ще откаже и ще се отвори заключен"_s.arg(
                   lesson.shape.identifier, checkedIdentifierText(d.lesson));
    }
    out.bytes = *bytes;
    out.lesson = d.lesson;
    return out;
}

std::optional<QString> writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(path);
    auto failure = [&](const QString& what) {
        return std::optional<QString>(u"%1: %2 (%3)"_s.arg(path, what, QString::fromLocal8Bit(std::strerror(errno))));
    };

    // lstat, so that a link planted under the name is refused rather than written through.
    struct stat old {};
    bool replacing = false;
    if (::lstat(target.constData(), &old) == 0) {
        if (!S_ISREG(old.st_mode))
            return u"%1: не е обикновен файл; не го заменям"_s.arg(path);
        replacing = true;
    } else if (errno != ENOENT) {
        return failure(u"не може да се провери"_s);
    }

    // A fresh name beside the target, created exclusively and without following links.
    QString directory = QFileInfo(path).path();
    if (!directory.endsWith(u'/'))
        directory += u'/';
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(
            directory + u".lesson-config-%1.tmp"_s.arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0')));
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return failure(u"не може да се създаде временен файл до него"_s);
    }
    if (fd < 0)
        return failure(u"не може да се създаде временен файл до него"_s);

    bool written = true;
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (written && left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        if (written) {
            data += n;
            left -= n;
        }
    }
    // A replaced file keeps its permissions; a new one gets the user's usual ones (umask).
    if (written && replacing)
        written = ::fchmod(fd, old.st_mode & 0777) == 0;
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        const auto error = failure(u"не може да се запише"_s);
        ::unlink(temporary.constData());
        return error;
    }
    const int dirFd = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return std::nullopt;
}

}  // namespace lessonconfig
