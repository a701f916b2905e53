#include "ConfigBuilder.h"

#include "LessonFixture.h"

#include "lesson/Session.h"
#include "package/LessonPackage.h"
#include "package/Settings.h"
#include "support/ScriptedMessageBoxes.h"

using namespace Qt::Literals::StringLiterals;
namespace config = package::config;
namespace h = package::holder;

ConfigBuilder::ConfigBuilder()
{
    const std::pair<int, std::int16_t> fills[] = {{1, 1}, {2, 1}, {3, 5}, {4, 600}, {5, 10}};
    for (const auto& [r, value] : fills)
        record(r).entries.fill(value);
    kept(20);
    offered(15);
    count(3, 96);
    count(4, 20091028);
    identifier(u"FUNC96"_s);
}

package::config::Record& ConfigBuilder::record(int r)
{
    Q_ASSERT(r >= 1 && r <= config::RecordCount);
    return m_records[static_cast<size_t>(r)];
}

ConfigBuilder& ConfigBuilder::slot(int n, std::int16_t value)
{
    return entry(1, n - 1, value);
}

ConfigBuilder& ConfigBuilder::allSlots(std::int16_t value)
{
    record(1).entries.fill(value);
    return *this;
}

ConfigBuilder& ConfigBuilder::entry(int r, int index, std::int16_t value)
{
    Q_ASSERT(index >= 0 && index < config::EntryCount);
    record(r).entries[static_cast<size_t>(index)] = value;
    return *this;
}

ConfigBuilder& ConfigBuilder::count(int r, std::int32_t value)
{
    record(r).count = value;
    return *this;
}

ConfigBuilder& ConfigBuilder::identifier(const QString& text)
{
    const bool stored = config::scrambleShortText(record(4), text);
    Q_ASSERT(stored);
    Q_UNUSED(stored);
    return *this;
}

ConfigBuilder& ConfigBuilder::shortLength(std::uint8_t length)
{
    record(4).shortLength = length;
    return *this;
}

QByteArray ConfigBuilder::bytes() const
{
    QByteArray out;
    for (int r = 1; r <= config::RecordCount; ++r)
        out += config::serializeRecord(m_records[static_cast<size_t>(r)]);
    return out;
}

QStringList startupInvariantViolations(lesson::Session& session, const testsupport::ScriptedMessageBoxes& messages,
                                       const package::LessonPackage& shipped)
{
    QStringList broken;
    auto& lesson = session.lessonWindow();
    auto& tasks = session.tasksWindow();

    const qsizetype shown = messages.requests().size();
    if (shown > 1)
        broken << u"%1 message boxes were shown"_s.arg(shown);
    const bool refused = shown == 1;

    const QStringList& lessonCopy = lesson.Otgowori(2).items();
    const QStringList& tasksCopy = tasks.List_Un(4).items();
    for (int n = 1; n <= package::SettingSlots; ++n) {
        const int inLesson = lesson.Read_Setting(package::slotAt(n));
        const int inTasks = tasks.Read_Task_Setting(package::slotAt(n));
        if (inLesson != 0 && inLesson != 1)
            broken << u"slot %1 reads %2 in the lesson window"_s.arg(n).arg(inLesson);
        if (inTasks != 0 && inTasks != 1)
            broken << u"slot %1 reads %2 in the tasks window"_s.arg(n).arg(inTasks);
        if (!refused && inLesson != inTasks)
            broken << u"slot %1 reads %2 and %3 in the two copies"_s.arg(n).arg(inLesson).arg(inTasks);
    }
    if (refused && lessonCopy != shipped.list(h::Otgowori, 2))
        broken << u"a refused file changed the lesson window's register"_s;
    if (refused && tasksCopy != shipped.list(h::List_Un, 4))
        broken << u"a refused file changed the tasks window's register"_s;

    const qsizetype shippedNumbers = shipped.list(h::Uslowie_L, 0).size();
    const qsizetype numbers = session.package().list(h::Uslowie_L, 0).size();
    if (numbers < 1 || numbers > shippedNumbers)
        broken << u"the task-number list holds %1 items"_s.arg(numbers);
    const int offered = tasks.List_Un(1).count();
    if (offered > numbers - 1)
        broken << u"%1 tasks offered of %2 kept"_s.arg(offered).arg(numbers - 1);

    for (int i = 1; i <= lesson.Point_Count; ++i) {
        if (lesson.Point_Time[static_cast<size_t>(i)] < 0)
            broken << u"point %1 has %2 s"_s.arg(i).arg(lesson.Point_Time[static_cast<size_t>(i)]);
    }
    return broken;
}

std::unique_ptr<LessonFixture> startWithConfiguration(const ConfigBuilder& config, package::LessonPackage pkg)
{
    auto f = std::make_unique<LessonFixture>(std::move(pkg));
    f->directory.putFile(package::config::fileNameFor(f->session->package().item(package::holder::Spi_GR, 2, 0)),
                         config.bytes());
    f->session->start();
    return f;
}
