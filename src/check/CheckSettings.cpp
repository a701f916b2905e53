#include "check/CheckSettings.h"

#include "platform/Directory.h"

#include <QHash>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace check {

namespace {

constexpr QLatin1StringView KeyCheck("check");
constexpr QLatin1StringView KeyCases("cases");
constexpr QLatin1StringView KeyCpu("cpu");
constexpr QLatin1StringView KeyMemory("memory");

QString byteName(unsigned char byte)
{
    return u"0x"_s + QString::number(byte, 16).rightJustified(2, u'0').toUpper();
}

// A whole number within [low, high], or the problem with it.
std::optional<int> boundedNumber(const QString& key, const QString& value, int low, int high, QString& problem)
{
    QStringView digits = value;
    const bool negative = digits.startsWith(u'-');
    if (negative || digits.startsWith(u'+'))
        digits = digits.sliced(1);
    bool allDigits = !digits.isEmpty();
    for (const QChar c : digits)
        allDigits = allDigits && c >= u'0' && c <= u'9';
    if (!allDigits) {
        problem = u"„%1“ трябва да е цяло число от %2 до %3, а е „%4“"_s.arg(key).arg(low).arg(high).arg(value);
        return std::nullopt;
    }
    // Long runs of digits are out of range whatever they say; only short ones are converted.
    while (digits.size() > 1 && digits.startsWith(u'0'))
        digits = digits.sliced(1);
    const int number = digits.size() > 6 ? high + 1 : digits.toInt();
    if (negative || number < low || number > high) {
        problem = u"„%1“ е извън границите от %2 до %3: %4"_s.arg(key).arg(low).arg(high).arg(value);
        return std::nullopt;
    }
    return number;
}

}  // namespace

Limits CheckSettings::limits() const
{
    Limits limits;
    limits.cpuSeconds = cpuSeconds;
    limits.memoryMiB = memoryMiB;
    return limits;
}

QString SettingsProblem::text() const
{
    return line > 0 ? u"ред %1: %2"_s.arg(line).arg(message) : message;
}

QString CheckSettingsFile::notice() const
{
    if (!refused())
        return {};
    return u"Настройките на проверката от %1 не са приложени (%2); проверката е със стандартните настройки."_s.arg(
        fileName, problems.isEmpty() ? QString() : problems.first().text());
}

QString CheckSettingsFile::report() const
{
    switch (state) {
    case State::Absent:
        return u"%1 няма: проверката е със стандартните настройки."_s.arg(fileName);
    case State::Applied:
        return u"%1 се прилага."_s.arg(fileName);
    case State::Refused:
        break;
    }
    QStringList lines{u"%1 не се прилага; проверката е със стандартните настройки:"_s.arg(fileName)};
    for (const SettingsProblem& problem : problems)
        lines << u"  "_s + problem.text();
    return lines.join(u'\n');
}

QString checkSettingsFileName(const QString& lessonIdentifier)
{
    return lessonIdentifier + u".CHK"_s;
}

CheckSettingsFile parseCheckSettings(QByteArrayView bytes)
{
    CheckSettingsFile file;
    file.state = CheckSettingsFile::State::Applied;
    CheckSettings read;
    QHash<QString, int> seen;
    const auto fail = [&](int line, const QString& message) { file.problems.append({line, message}); };

    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    int lineNumber = 0;
    qsizetype start = 0;
    while (start <= bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = bytes.sliced(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.endsWith('\r'))
            line.chop(1);

        // Control bytes spoil the whole line; letters outside ASCII only a key or a value: a
        // comment may be written in any code page.
        const qsizetype hash = line.indexOf('#');
        const QByteArrayView content = hash < 0 ? line : line.first(hash);
        std::optional<QString> badByte;
        for (qsizetype i = 0; i < line.size() && !badByte; ++i) {
            const auto c = static_cast<unsigned char>(line.at(i));
            if ((c < 0x20 && c != '\t') || c == 0x7F)
                badByte = u"непозволен байт %1"_s.arg(byteName(c));
            else if (c >= 0x80 && i < content.size())
                badByte =
                    u"непозволен байт %1 извън коментар (ключовете и стойностите са с латински букви и цифри)"_s.arg(
                        byteName(c));
        }
        if (badByte) {
            fail(lineNumber, *badByte);
            continue;
        }
        const QString text = QString::fromLatin1(content).trimmed();
        if (text.isEmpty())
            continue;
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0) {
            fail(lineNumber, u"очаква се „ключ = стойност“"_s);
            continue;
        }
        const QString key = text.left(equals).trimmed().toLower();
        const QString value = text.mid(equals + 1).trimmed().toLower();
        if (key.isEmpty()) {
            fail(lineNumber, u"липсва ключ преди „=“"_s);
            continue;
        }
        if (key != KeyCheck && key != KeyCases && key != KeyCpu && key != KeyMemory) {
            fail(lineNumber, u"непознат ключ „%1“ (познати са check, cases, cpu и memory)"_s.arg(key));
            continue;
        }
        if (const auto earlier = seen.constFind(key); earlier != seen.constEnd()) {
            fail(lineNumber, u"„%1“ е зададен вече на ред %2"_s.arg(key).arg(*earlier));
            continue;
        }
        seen.insert(key, lineNumber);
        QString problem;
        if (key == KeyCheck) {
            if (value == u"on" || value == u"off")
                read.check = value == u"on";
            else
                problem = u"„check“ е on или off, а не „%1“"_s.arg(value);
        } else if (key == KeyCases) {
            if (value == u"all" || value == u"verdict")
                read.cases = value == u"all" ? CaseDetail::All : CaseDetail::Verdict;
            else
                problem = u"„cases“ е all или verdict, а не „%1“"_s.arg(value);
        } else if (key == KeyCpu) {
            if (const auto n =
                    boundedNumber(key, value, CheckSettings::MinCpuSeconds, CheckSettings::MaxCpuSeconds, problem))
                read.cpuSeconds = *n;
        } else if (const auto n =
                       boundedNumber(key, value, CheckSettings::MinMemoryMiB, CheckSettings::MaxMemoryMiB, problem)) {
            read.memoryMiB = *n;
        }
        if (!problem.isEmpty())
            fail(lineNumber, problem);
    }
    if (file.problems.isEmpty())
        file.settings = read;
    else
        file.state = CheckSettingsFile::State::Refused;
    return file;
}

CheckSettingsFile readCheckSettings(const platform::Directory& folder, const QString& lessonIdentifier)
{
    const QString name = checkSettingsFileName(lessonIdentifier);
    CheckSettingsFile file;
    file.fileName = name;
    const auto refuse = [&](const QString& message) {
        file.state = CheckSettingsFile::State::Refused;
        file.problems = {{0, message}};
        return file;
    };
    if (!platform::isPlainFileName(name) || !folder.exists(name)) {
        if (platform::isPlainFileName(name) && folder.hasEntry(name))
            return refuse(u"%1 не е обикновен файл (папка, канал или устройство)"_s.arg(name));
        return file;
    }
    // The size first, so that a huge file is never read.
    const qint64 length = folder.length(name);
    if (length > MaxSettingsFileSize)
        return refuse(u"%1 е по-голям от %2 байта"_s.arg(name).arg(MaxSettingsFileSize));
    const std::optional<QByteArray> bytes = folder.read(name);
    if (!bytes)
        return refuse(u"%1 не може да се прочете"_s.arg(name));
    if (bytes->size() > MaxSettingsFileSize)
        return refuse(u"%1 е по-голям от %2 байта"_s.arg(name).arg(MaxSettingsFileSize));
    CheckSettingsFile parsed = parseCheckSettings(*bytes);
    parsed.fileName = name;
    return parsed;
}

QString checkSettingsText(const CheckSettings& settings)
{
    return u"# Проверка на програмите: вижте lesson-config template\n"
           u"check = %1\n"
           u"cases = %2\n"
           u"cpu = %3\n"
           u"memory = %4\n"_s
               .arg(settings.check ? u"on"_s : u"off"_s, settings.cases == CaseDetail::All ? u"all"_s : u"verdict"_s)
               .arg(settings.cpuSeconds)
               .arg(settings.memoryMiB);
}

QString checkSettingsHelp()
{
    const CheckSettings defaults;
    return u"# Проверка на програмите (\"Провери\"). Записват се в отделен файл <урок>.CHK до\n"
           u"# конфигурационния файл. Без този файл важат стандартните стойности; файл с непознат\n"
           u"# ключ, стойност извън границите или непозволен байт не се прилага изобщо.\n"
           u"#   check = on | off          on: учениците имат \"Провери\"; off: няма го (%1)\n"
           u"#   cases = all | verdict     all: грешен пример показва вход, очакван и получен изход;\n"
           u"#                             verdict: само присъдата (примерът от условието - целият) (%2)\n"
           u"#   cpu = %3..%4                секунди процесорно време за пример (%5)\n"
           u"#   memory = %6..%7          MiB памет за програмата (%8)\n"
           u"check = %1\n"
           u"cases = %2\n"
           u"cpu = %5\n"
           u"memory = %8\n"_s
               .arg(defaults.check ? u"on"_s : u"off"_s, defaults.cases == CaseDetail::All ? u"all"_s : u"verdict"_s)
               .arg(CheckSettings::MinCpuSeconds)
               .arg(CheckSettings::MaxCpuSeconds)
               .arg(defaults.cpuSeconds)
               .arg(CheckSettings::MinMemoryMiB)
               .arg(CheckSettings::MaxMemoryMiB)
               .arg(defaults.memoryMiB);
}

DescriptionParts splitCheckLines(QByteArrayView description)
{
    DescriptionParts parts;
    qsizetype start = 0;
    while (start <= description.size()) {
        qsizetype end = description.indexOf('\n', start);
        const bool last = end < 0;
        if (last)
            end = description.size();
        const QByteArrayView line = description.sliced(start, end - start);
        start = end + 1;
        const qsizetype hash = line.indexOf('#');
        const QByteArrayView content = hash < 0 ? line : line.first(hash);
        const qsizetype equals = content.indexOf('=');
        const QByteArray key = equals < 0 ? QByteArray() : content.first(equals).trimmed().toByteArray().toLower();
        const bool isCheck =
            key == KeyCheck.latin1() || key == KeyCases.latin1() || key == KeyCpu.latin1() || key == KeyMemory.latin1();
        (isCheck ? parts.check : parts.configuration) += line;
        if (!last) {
            parts.check += '\n';
            parts.configuration += '\n';
        }
    }
    return parts;
}

}  // namespace check
