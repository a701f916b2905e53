#include "ConfigModel.h"

#include "lesson/Session.h"
#include "package/Slots.h"
#include "platform/Directory.h"
#include "platform/MessageBoxes.h"
#include "platform/Numbers.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace Qt::Literals::StringLiterals;
namespace config = package::config;
namespace h = package::holder;

namespace setup {

namespace {

constexpr int ScrambledSlot = package::slotNumber(package::Slot::TaskTextsScrambled);

size_t at(int n)
{
    return static_cast<size_t>(n - 1);
}

std::int16_t clamp16(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

// A folder seen through the player's eyes, read-only: the player's startup reads its
// configuration here and must never change a file of the folder while it is only checked.
class ReadOnlyFolder final : public platform::Directory {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_dir(folder) {}
    bool exists(const QString& name) const override
    {
        return platform::isPlainFileName(name) && QFileInfo(m_dir.filePath(name)).isFile();
    }
    qint64 length(const QString& name) const override
    {
        return exists(name) ? QFileInfo(m_dir.filePath(name)).size() : -1;
    }
    std::optional<QByteArray> read(const QString& name) const override
    {
        if (!exists(name))
            return std::nullopt;
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.read(config::FileSize + 1);
    }
    using platform::Directory::writeText;
    platform::WriteResult writeText(const QString&, const QString&, platform::TextEncoding) override
    {
        return {platform::WriteStatus::Failed, {}, -1};
    }
    bool remove(const QString&) override { return false; }
    void clearSpecialAttributes(const QString&) override {}
    platform::DriveType driveType() const override { return platform::DriveType::Fixed; }

private:
    QDir m_dir;
};

class RecordedMessages final : public platform::MessageBoxes {
public:
    platform::MessageButton ask(const platform::MessageRequest& request) override
    {
        texts << QString(request.text).replace(u"\r\n"_s, u" "_s).simplified();
        return request.buttons == platform::MessageButtons::YesNo ? platform::MessageButton::No
                                                                  : platform::MessageButton::Ok;
    }
    QStringList texts;
};

class NoExit final : public platform::Terminator {
public:
    [[noreturn]] void terminateNow() override { std::abort(); }
};

class NoFonts final : public platform::ScreenFonts {
public:
    QStringList families() const override { return {u"Sans"_s}; }
};

}  // namespace

QString presetTitle(Preset preset)
{
    switch (preset) {
    case Preset::AllOpen:
        return u"Всичко отворено"_s;
    case Preset::Shipped:
        return u"Като в доставения урок"_s;
    case Preset::Exam:
        return u"Изпит: без подсказки и решения"_s;
    }
    return {};
}

QString presetDescription(Preset preset)
{
    switch (preset) {
    case Preset::AllOpen:
        return u"Отваря всички части на урока; задачите, времената и точките остават, каквито са."_s;
    case Preset::Shipped:
        return u"Връща всички стойности, както идват с урока: настройки, задачи, времена, точки, версия и дата."_s;
    case Preset::Exam:
        return u"Отваря урока, но упътванията не идват с времето и решенията на автора не се показват – освен "
               u"решението на задача 1: урокът винаги го показва, когато времето ѝ изтече."_s;
    }
    return {};
}

int levelMultiplier(int levelEntry)
{
    // The player keeps the entry's last digit (the remainder with the entry's sign).
    const int level = levelEntry % 10;
    if (level <= 1)
        return 1;
    return level <= 2 ? 10 : 1000;
}

QString minutesSeconds(qint64 seconds)
{
    const qint64 magnitude = seconds < 0 ? -seconds : seconds;
    const QString text = u"%1 мин %2 с"_s.arg(magnitude / 60).arg(magnitude % 60, 2, 10, QChar(u'0'));
    return seconds < 0 ? u"-"_s + text : text;
}

QString clockTimeText(qint64 seconds)
{
    return seconds > LongestLesson ? NoRealLimit : minutesSeconds(seconds);
}

namespace {

// The settings whose package sentence names other settings by number, in the teacher's words.
QString sentenceOfOwn(package::Slot slot)
{
    using package::Slot;
    switch (slot) {
    case Slot::InfoStandardsAndProgress:
        return u"Отваря „Държавни образователни изисквания“ и показва лентата на напредъка; заедно с "
               u"настройката за „Цел на урока“ отваря и целта."_s;
    case Slot::InfoDuration:
        return u"Отваря „Продължителност на урока“; заедно с „Необходими пособия“ отваря и "
               u"„Междупредметни връзки“."_s;
    case Slot::InfoInnerLinks:
        return u"Отваря „Цел на урока“, ако са отворени и „Държавни образователни изисквания“, и "
               u"„Вътрешно предметни връзки“, ако е отворен и „Ход на урока“."_s;
    case Slot::InfoAids:
        return u"Отваря „Необходими пособия“; заедно с „Продължителност на урока“ отваря и "
               u"„Междупредметни връзки“."_s;
    case Slot::InfoCourse:
        return u"Отваря „Ход на урока“; заедно с настройката за „Цел на урока“ отваря и "
               u"„Вътрешно предметни връзки“."_s;
    case Slot::TaskTextsScrambled:
        return u"Текстовете на задачите са кодирани. В този урок не са: включена, тази настройка прави "
               u"всяко условие, упътване и решение нечетимо."_s;
    default:
        return package::slotMeaning(slot);
    }
}

}  // namespace

QString settingSentence(int n)
{
    Q_ASSERT(n >= 1 && n <= lessonconfig::Entries);
    const package::Slot slot = package::slotAt(n);
    if (package::slotGroup(slot) == package::SlotGroup::Unused)
        return u"Резервна настройка %1: урокът не я чете."_s.arg(n);
    return sentenceOfOwn(slot);
}

bool ConfigModel::settingActsHere(int n) const
{
    const package::Slot slot = package::slotAt(n);
    // Slot 31 acts, but in a lesson whose task texts are plain only to spoil them.
    if (n == ScrambledSlot)
        return m_lesson.shape.taskTextsScrambled;
    return package::slotGroup(slot) != package::SlotGroup::Unused;
}

QString idleSettingsTitle()
{
    return u"Без действие в този урок"_s;
}

FieldValue readWhole(const QString& typed, qint64 lowest, qint64 highest)
{
    FieldValue out;
    const QString text = typed.trimmed();
    static const QRegularExpression whole(u"^[-−]?[0-9]{1,12}$"_s);
    const auto refuse = [&] {
        out.refusal =
            u"„%1“ не е прието: трябва да е цяло число от %2 до %3"_s.arg(typed.trimmed()).arg(lowest).arg(highest);
        return out;
    };
    if (!whole.match(text).hasMatch())
        return refuse();
    QString digits = text;
    digits.replace(u'−', u'-');
    out.value = digits.toLongLong();
    if (out.value < lowest || out.value > highest)
        return refuse();
    out.ok = true;
    return out;
}

FieldValue readVersion(const QString& typed)
{
    FieldValue out;
    static const QRegularExpression number(u"^([0-9]{1,3})(?:[.,]([0-9]{1,2}))?$"_s);
    const auto match = number.match(typed.trimmed());
    if (!match.hasMatch()) {
        out.refusal = u"„%1“ не е прието: версията е число от 0 до 999,99 с най-много два знака след запетаята"_s.arg(
            typed.trimmed());
        return out;
    }
    const QString fraction = match.captured(2).leftJustified(2, u'0');
    out.value = match.captured(1).toLongLong() * 100 + fraction.toLongLong();
    out.ok = true;
    return out;
}

std::optional<QDate> storedDate(qint32 stored)
{
    if (stored < 10000101 || stored > 99991231)
        return std::nullopt;
    const QDate date(stored / 10000, stored / 100 % 100, stored % 100);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

qint32 storedNumber(const QDate& date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

ConfigModel::ConfigModel(package::LessonPackage package)
    : m_package(std::move(package)),
      m_lesson(lessonconfig::lessonOf(m_package)),
      m_description(m_lesson.shipped)
{
}

bool ConfigModel::slot(int n) const
{
    return m_description.slots[at(n)] % 2 == 1;
}

bool ConfigModel::slotAllowed(int n, bool on) const
{
    return !(on && n == ScrambledSlot && !m_lesson.shape.taskTextsScrambled);
}

bool ConfigModel::setSlot(int n, bool on)
{
    Q_ASSERT(n >= 1 && n <= lessonconfig::Entries);
    if (!slotAllowed(n, on))
        return false;
    m_description.slots[at(n)] = on ? 1 : 0;
    return true;
}

void ConfigModel::applyPreset(Preset preset)
{
    // Every field is shown afresh from the values, so nothing refused stays on screen.
    m_refused.clear();
    // The check as the lesson ships it, but for an exam: there a failing case shows only its
    // verdict, so the cases cannot be read off the results.
    m_check = check::CheckSettings{};
    if (preset == Preset::Exam)
        m_check.cases = check::CaseDetail::Verdict;
    if (preset == Preset::Shipped) {
        m_description = m_lesson.shipped;
        return;
    }
    for (int n = 1; n <= lessonconfig::Entries; ++n) {
        const package::Slot slot = package::slotAt(n);
        // Unused slots and slot 31 say nothing about what is open; they keep their values.
        if (package::slotGroup(slot) == package::SlotGroup::Unused || n == ScrambledSlot)
            continue;
        m_description.slots[at(n)] = 1;
    }
    if (preset == Preset::Exam) {
        m_description.slots[at(package::slotNumber(package::Slot::HintsByTime))] = 0;
        m_description.slots[at(package::slotNumber(package::Slot::AuthorSolutions))] = 0;
    }
}

int ConfigModel::taskCount() const
{
    return std::min(m_lesson.shape.taskNumbers, lessonconfig::Entries);
}

QString ConfigModel::taskTitle(int t) const
{
    const QStringList& lines = m_package.list(h::Uslowie_L, t);
    const int first = static_cast<int>(platform::readNumber(m_package.item(h::Redowe_L, 1, t)));
    const int solution = static_cast<int>(platform::readNumber(m_package.item(h::Redowe_L, 2, t)));
    for (int i = std::max(first, 0); i < std::min<qsizetype>(solution, lines.size()); ++i) {
        const QString line = lines.at(i).simplified();
        if (!line.isEmpty())
            return line;
    }
    return u"Задача %1"_s.arg(t);
}

QString ConfigModel::taskKind(int t) const
{
    return m_package.item(h::Wremena, 6, t).trimmed();
}

void ConfigModel::setLevel(int t, int level)
{
    m_description.levels[at(t)] = clamp16(level);
}

void ConfigModel::setHint(int t, int seconds)
{
    m_description.hints[at(t)] = clamp16(seconds);
}

void ConfigModel::setBudget(int t, int seconds)
{
    m_description.budgets[at(t)] = clamp16(seconds);
}

int ConfigModel::level(int t) const
{
    return m_description.levels[at(t)];
}

int ConfigModel::hint(int t) const
{
    return m_description.hints[at(t)];
}

int ConfigModel::budget(int t) const
{
    return m_description.budgets[at(t)];
}

qint64 ConfigModel::effectiveHint(int t) const
{
    return qint64(levelMultiplier(level(t))) * hint(t);
}

qint64 ConfigModel::effectiveBudget(int t) const
{
    return qint64(levelMultiplier(level(t))) * budget(t);
}

bool ConfigModel::solutionShown(int t) const
{
    return t == 1 || slot(package::slotNumber(package::Slot::AuthorSolutions));
}

void ConfigModel::refuseField(const QString& field, const QString& refusal, const QString& typed)
{
    m_refused.insert(field, {refusal, typed});
}

std::optional<QString> ConfigModel::refusedText(const QString& field) const
{
    const auto it = m_refused.constFind(field);
    if (it == m_refused.cend())
        return std::nullopt;
    return it->typed;
}

void ConfigModel::clearField(const QString& field)
{
    m_refused.remove(field);
}

QStringList ConfigModel::refusals() const
{
    QStringList out;
    for (auto it = m_refused.cbegin(); it != m_refused.cend(); ++it)
        out << it.key() + u": "_s + it->refusal;
    return out;
}

int ConfigModel::pointCount() const
{
    return static_cast<int>(std::min<qsizetype>(m_lesson.shape.pointTextSizes.size(), lessonconfig::Entries));
}

QString ConfigModel::pointTitle(int p) const
{
    // Plan entries carry a three-digit sort number before the title.
    QString title = m_package.item(h::Plan_Sorel, 0, p);
    if (title.size() > 4 && title.at(3) == u' ')
        title.remove(0, 4);
    return title.trimmed();
}

qsizetype ConfigModel::pointCharacters(int p) const
{
    return m_lesson.shape.pointTextSizes.value(p - 1);
}

void ConfigModel::setReading(int p, int perHundred)
{
    m_description.reading[at(p)] = clamp16(perHundred);
}

int ConfigModel::reading(int p) const
{
    return m_description.reading[at(p)];
}

double ConfigModel::readingBudget(int p) const
{
    return config::readingBudget(pointCharacters(p), reading(p));
}

int ConfigModel::readingSeconds(int p) const
{
    return static_cast<int>(platform::roundHalfEven(readingBudget(p)));
}

QString ConfigModel::verdict() const
{
    // A refused field leaves behind a number the teacher no longer sees: judging it would tell
    // something untrue about the lesson.
    if (!m_refused.isEmpty())
        return u"Какво ще направи урокът, ще се каже, когато непоправеното е поправено."_s;
    const auto bytes = lessonconfig::encode(m_description);
    if (!bytes)
        return u"Идентификаторът „%1“ не се побира във файла."_s.arg(m_description.lesson);
    return lessonconfig::verdictText(config::checkContents(*bytes, m_lesson.shape), *bytes, m_lesson);
}

bool ConfigModel::acceptable() const
{
    const auto bytes = lessonconfig::encode(m_description);
    return bytes && config::checkContents(*bytes, m_lesson.shape).verdict == config::Verdict::Accepted
           && warnings().isEmpty() && m_refused.isEmpty();
}

namespace {

QString scrambledInTeachersWords()
{
    return u"включена е настройката „Текстовете на задачите са кодирани“, а в този урок те не са: всяко условие, "
           u"упътване и решение би станало нечетимо; изключете я"_s;
}

}  // namespace

QStringList ConfigModel::warnings() const
{
    QStringList out;
    if (lessonconfig::scrambledTextsProblem(m_description, m_lesson))
        out << scrambledInTeachersWords();
    return out;
}

QString ConfigModel::fileName() const
{
    return config::fileNameFor(m_lesson.shape.identifier);
}

QString ConfigModel::checkFileName() const
{
    return check::checkSettingsFileName(m_lesson.shape.identifier);
}

Opened openFolder(ConfigModel& model, const QString& folder)
{
    Opened opened;
    const QString path = QDir(folder).filePath(model.fileName());
    const QFileInfo info(path);
    const lessonconfig::Lesson& lesson = model.lesson();
    model.setDescription(lesson.shipped);
    opened.check = check::readCheckSettings(platform::LocalDirectory(folder), lesson.shape.identifier);
    model.setCheckSettings(opened.check.settings);
    if (!info.exists()) {
        opened.verdict = u"В папката още няма настройки на урока: ако файлът липсва, урокът се отваря заключен. "
                         u"Показани са стойностите на доставения урок; запишете ги, за да отворите урока."_s;
        return opened;
    }
    opened.present = true;
    QFile file(path);
    // A file far larger than a configuration is not read whole: its size alone decides.
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        opened.verdict = u"Настройките на урока в папката не могат да се прочетат (%1). "_s.arg(file.errorString())
                         + lessonconfig::verdictText({config::Verdict::Unreadable, {}, {}}, {}, lesson);
        return opened;
    }
    const QByteArray bytes = file.read(config::FileSize + 1);
    const config::Check check = config::checkContents(bytes, lesson.shape);
    if (check.verdict == config::Verdict::WrongSize && info.size() > config::FileSize) {
        // Only the size is told; the file itself may be of any size and is not read whole.
        opened.verdict = u"Урокът ще откаже този файл и ще се отвори заключен: файлът има %1 байта, а трябва да "
                         u"има %2."_s.arg(info.size())
                             .arg(config::FileSize);
    } else {
        opened.verdict = lessonconfig::verdictText(check, bytes, lesson);
    }
    opened.accepted = check.verdict == config::Verdict::Accepted;
    if (bytes.size() == config::FileSize) {
        const lessonconfig::Decoded decoded = lessonconfig::decode(bytes);
        if (opened.accepted)
            model.setDescription(decoded.description);
        if (lessonconfig::scrambledTextsProblem(decoded.description, lesson))
            opened.verdict += u" Внимание: "_s + scrambledInTeachersWords() + u'.';
    }
    if (!opened.accepted)
        opened.verdict += u" Показани са стойностите на доставения урок."_s;
    return opened;
}

Saved saveFolder(const ConfigModel& model, const QString& folder)
{
    Saved saved;
    if (!model.acceptable()) {
        QStringList why = model.refusals() + model.warnings();
        if (why.isEmpty())
            why << model.verdict();
        saved.message = u"Файлът не е записан: "_s + why.join(u' ');
        return saved;
    }
    const QByteArray bytes = *lessonconfig::encode(model.description());
    const QString path = QDir(folder).filePath(model.fileName());
    if (const auto error = lessonconfig::writeFileReplacing(path, bytes)) {
        saved.message = u"Файлът не е записан: "_s + *error;
        return saved;
    }
    // The check's settings beside it, written the same way and read back with the player's reader.
    platform::LocalDirectory lessonFolder(folder);
    const platform::WriteResult checkWritten = lessonFolder.writeText(
        model.checkFileName(), check::checkSettingsText(model.checkSettings()), platform::TextEncoding::Utf8);
    if (!checkWritten.ok()) {
        saved.message = u"Настройките на урока са записани, но тези на проверката (%1) не са: %2"_s.arg(
            model.checkFileName(), checkWritten.error != 0 ? QString::fromLocal8Bit(std::strerror(checkWritten.error))
                                                           : u"под това име има нещо, което не е файл"_s);
        return saved;
    }
    const check::CheckSettingsFile checkBack = check::readCheckSettings(lessonFolder, model.lesson().shape.identifier);
    if (checkBack.refused() || checkBack.settings != model.checkSettings()) {
        saved.message = u"Настройките на проверката са записани, но урокът ги чете иначе: %1"_s.arg(checkBack.report());
        return saved;
    }
    const ReadBack back = readBackWithPlayer(folder, model.description());
    if (!back.accepted) {
        saved.message = u"Настройките са записани в %1, но урокът не ги приема: %2"_s.arg(
            QDir::toNativeSeparators(folder), back.messages.join(u' '));
        return saved;
    }
    if (!back.differences.isEmpty()) {
        saved.message = u"Настройките са записани в %1, но урокът ги чете иначе: %2"_s.arg(
            QDir::toNativeSeparators(folder), back.differences.join(u"; "_s));
        return saved;
    }
    saved.ok = true;
    saved.message = u"Настройките са записани в %1. Урокът ги прочете и приложи всички стойности."_s.arg(
        QDir::toNativeSeparators(folder));
    return saved;
}

ReadBack readBackWithPlayer(const QString& folder, const Description& expected, const package::LessonPackage& package)
{
    ReadBack back;
    ReadOnlyFolder directory(folder);
    RecordedMessages messages;
    NoExit terminator;
    NoFonts fonts;
    lesson::Session session(package, directory, messages, terminator, fonts);
    session.start();
    back.messages = messages.texts;
    back.accepted = messages.texts.isEmpty();
    if (!back.accepted)
        return back;

    const lesson::LessonWindow& lessonWindow = session.lessonWindow();
    QStringList& diff = back.differences;
    for (int n = 1; n <= lessonconfig::Entries; ++n) {
        const int flag = expected.slots[at(n)] % 2 == 1 ? 1 : 0;
        if (lessonWindow.Read_Setting(package::slotAt(n)) != flag
            || session.tasksWindow().Read_Task_Setting(package::slotAt(n)) != flag)
            diff << u"„%1“"_s.arg(settingSentence(n));
    }
    const package::LessonPackage& applied = session.package();
    const config::LessonShape shape = config::shapeOf(package);
    const int kept = std::min(expected.kept, shape.taskNumbers);
    if (applied.list(h::Uslowie_L, 0).size() - 1 != kept)
        diff << u"запазени задачи"_s;
    if (applied.item(h::Uslowie_L, 0, 0) != QString::number(expected.offered))
        diff << u"предлагани задачи"_s;
    for (int t = 1; t <= std::min(kept, lessonconfig::Entries); ++t) {
        if (applied.item(h::Wremena, 4, t) != QString::number(expected.levels[at(t)] % 10))
            diff << u"ниво на задача %1"_s.arg(t);
        if (applied.item(h::Wremena, 0, t) != QString::number(expected.hints[at(t)]))
            diff << u"упътване на задача %1"_s.arg(t);
        if (applied.item(h::Wremena, 1, t) != QString::number(expected.budgets[at(t)]))
            diff << u"време на задача %1"_s.arg(t);
    }
    for (int p = 1; p <= std::min<int>(static_cast<int>(shape.pointTextSizes.size()), lessonconfig::Entries); ++p) {
        const double budget = config::readingBudget(shape.pointTextSizes.at(p - 1), expected.reading[at(p)]);
        if (applied.item(h::Wremena, 2, p) != platform::writePlain(budget))
            diff << u"четене на точка %1"_s.arg(p);
    }
    return back;
}

}  // namespace setup
