/*
 * Tests that a lesson reads its configuration file at startup and either applies it or shows
 * exactly one numbered message and leaves the lesson as shipped. initTestCase must run first: it
 * records the shipped package, its task and point counts, and the state of a session started with
 * no file, and later tests compare against that baseline. UnreliableDirectory and UnreliableRun
 * let a file be listed at full length yet fail or lose a byte when read. stateOf gathers every
 * list, caption and point time a file can change, and compareStates checks them one by one. The
 * tests then cover the counts, slots, per-task values, reading budgets and caption, and finish
 * with 3000 seeded random or damaged files.
 */
#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "package/Settings.h"
#include "platform/Numbers.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <limits>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;
namespace config = package::config;

namespace {

// Every test stores its file under this name, and initTestCase checks that the shipped package
// holds the same identifier without the extension.
const QString FileName = u"FUNC96.UFG"_s;

// How the directory misbehaves when the configuration file is read.
enum class Reading { AsStored, Fails, Shrinks };

// The in-memory directory with a file that is listed at its full length but cannot be read, or
// has lost its last byte by the time it is read.
class UnreliableDirectory final : public platform::Directory {
public:
    // Only read() looks at the mode; every other call goes straight to the in-memory files.
    explicit UnreliableDirectory(Reading reading) : m_reading(reading) {}

    bool exists(const QString& name) const override { return files.exists(name); }
    // Length comes from the stored file even when reading later fails or shrinks, so "shorter when
    // read" differs from a file that is short on disk.
    qint64 length(const QString& name) const override { return files.length(name); }
    std::optional<QByteArray> read(const QString& name) const override
    {
        // The file is read first, so Fails returns nothing even when the file exists.
        auto contents = files.read(name);
        if (m_reading == Reading::Fails)
            return std::nullopt;
        // One byte is chopped only from a file that exists; a missing file still reads as nothing.
        if (m_reading == Reading::Shrinks && contents)
            contents->chop(1);
        return contents;
    }
    using platform::Directory::writeText;
    platform::WriteResult writeText(const QString& name, const QString& text, platform::TextEncoding encoding) override
    {
        return files.writeText(name, text, encoding);
    }
    bool remove(const QString& name) override { return files.remove(name); }
    void clearSpecialAttributes(const QString& name) override { files.clearSpecialAttributes(name); }
    platform::DriveType driveType() const override { return files.driveType(); }

    // Public so that tests can put files straight into it through run.directory.files.
    testsupport::MemoryDirectory files;

private:
    Reading m_reading;
};

// The session is built from the other members, and members are constructed in declaration order
// and destroyed in reverse, so these four exist before the session and outlive it.
struct UnreliableRun {
    UnreliableRun(package::LessonPackage package, Reading reading)
        : directory(reading),
          session(std::make_unique<lesson::Session>(std::move(package), directory, messages, terminator, fonts))
    {
    }
    UnreliableDirectory directory;
    testsupport::ScriptedMessageBoxes messages;
    testsupport::RecordingTerminator terminator;
    FakeScreenFonts fonts;
    std::unique_ptr<lesson::Session> session;
};

// Everything a configuration file can change, read back after startup.
struct LessonState {
    // Each list is copied by value after startup, so later changes to the session cannot alter a
    // recorded state.
    QStringList lessonRegister, tasksRegister, identity, taskNumbers, offered, levels, hints, budgets, reading;
    QString caption, moreTasksCaption;
    QList<int> pointTimes;
    // The parts lockedParts reports as locked; a set, so their order does not matter.
    QSet<QString> locked;
};

// Meant to be called after Session::start(), when the file has been applied or refused.
LessonState stateOf(lesson::Session& session)
{
    auto& lesson = session.lessonWindow();
    auto& tasks = session.tasksWindow();
    const auto& package = session.package();
    LessonState s;
    s.lessonRegister = lesson.Otgowori(2).items();
    s.tasksRegister = tasks.List_Un(4).items();
    s.identity = lesson.List_Ur(3).items();
    s.taskNumbers = package.list(h::Uslowie_L, 0);
    s.offered = tasks.List_Un(1).items();
    s.levels = package.list(h::Wremena, 4);
    s.hints = package.list(h::Wremena, 0);
    s.budgets = package.list(h::Wremena, 1);
    s.reading = package.list(h::Wremena, 2);
    s.caption = lesson.form().caption();
    s.moreTasksCaption = tasks.mnu_All_zadachi().caption();
    // Goes up to and including Point_Count, so element 0 of Point_Time is recorded as well.
    for (int i = 0; i <= lesson.Point_Count; ++i)
        s.pointTimes << lesson.Point_Time[static_cast<size_t>(i)];
    s.locked = lockedParts(session);
    return s;
}

// QCOMPARE returns only from this helper on failure, so callers must check
// QTest::currentTestFailed() before going on.
void compareStates(const LessonState& actual, const LessonState& expected)
{
    QCOMPARE(actual.lessonRegister, expected.lessonRegister);
    QCOMPARE(actual.tasksRegister, expected.tasksRegister);
    QCOMPARE(actual.identity, expected.identity);
    QCOMPARE(actual.taskNumbers, expected.taskNumbers);
    QCOMPARE(actual.offered, expected.offered);
    QCOMPARE(actual.levels, expected.levels);
    QCOMPARE(actual.hints, expected.hints);
    QCOMPARE(actual.budgets, expected.budgets);
    QCOMPARE(actual.reading, expected.reading);
    QCOMPARE(actual.caption, expected.caption);
    QCOMPARE(actual.moreTasksCaption, expected.moreTasksCaption);
    QCOMPARE(actual.pointTimes, expected.pointTimes);
    QCOMPARE(actual.locked, expected.locked);
}

// Slots that open some part of the lesson; the rest are read later or never.
const QList<int> OpeningSlots = {1, 3, 4, 7, 8, 9, 10, 11, 13, 14, 15, 16, 19, 20, 21, 22, 23, 24, 26};

}  // namespace

// Each data row builds a fresh fixture, so no test depends on another except through the baseline
// from initTestCase.
class TestConfiguration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void refusedFileLeavesTheLessonAsShipped_data();
    void refusedFileLeavesTheLessonAsShipped();
    void countsKeepAndOfferTasks_data();
    void countsKeepAndOfferTasks();
    void slotTakesTheEntryRemainder_data();
    void slotTakesTheEntryRemainder();
    void taskValuesReachTheirLists_data();
    void taskValuesReachTheirLists();
    void valuesPastTheKeptTasksAndPointsAreIgnored();
    void readingBudgetFollowsThePointText_data();
    void readingBudgetFollowsThePointText();
    void readingSpeedsGoByStoredEntry_data();
    void readingSpeedsGoByStoredEntry();
    void captionShowsTheFilesVersionAndDate_data();
    void captionShowsTheFilesVersionAndDate();
    void randomAndDamagedFilesNeverBreakStartup();

private:
    package::LessonPackage m_shipped;
    // State of a session started with no file; refusals must reproduce it, except for the shown
    // identifier.
    LessonState m_asShipped;
    // Count of task numbers; element 0 of that list holds the offered count, not a task, hence the
    // minus one below.
    int m_taskNumbers = 0;
    int m_points = 0;
};

void TestConfiguration::initTestCase()
{
    m_shipped = package::LessonPackage::shipped();
    // The data rows need at least 13 tasks, because "offered one more than kept" keeps 12 and
    // offers 13.
    m_taskNumbers = static_cast<int>(m_shipped.list(h::Uslowie_L, 0).size() - 1);
    // Element 0 of the plan list is skipped in the same way; at least two points are needed for a
    // distinct last point.
    m_points = static_cast<int>(m_shipped.list(h::Plan_Sorel, 0).size() - 1);
    QVERIFY(m_taskNumbers >= 13);
    QVERIFY(m_points >= 2);
    QCOMPARE(m_shipped.item(h::Spi_GR, 2, 0), u"FUNC96"_s);

    // Without any file the lesson runs exactly as shipped; every refusal must leave it so.
    LessonFixture f(m_shipped);
    // No file has been put into the directory, so this start takes the no-file path.
    f.session->start();
    m_asShipped = stateOf(*f.session);
}

void TestConfiguration::refusedFileLeavesTheLessonAsShipped_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("reading");
    // -1 leaves point 1's text as shipped; other values fix its length for the reading-budget
    // rows.
    QTest::addColumn<int>("pointTextLength");  // of plan point 1; -1 keeps the shipped text
    // Number that the single message's text must begin with, followed by CRLF.
    QTest::addColumn<int>("message");
    // Identifier the lesson window shows after the refusal: empty when the file is refused before
    // its identifier is read, otherwise whatever the file carried.
    QTest::addColumn<QString>("shownIdentifier");

    // The 599 and 601 byte rows take this default file as the accepted size, and being one byte
    // short or long in either direction is refused.
    const QByteArray valid = ConfigBuilder().bytes();
    const int asStored = int(Reading::AsStored);
    const int tasks = m_taskNumbers;
    const int lastPoint = m_points - 1;
    // A missing file and a foreign identifier give message 1; damaged or out-of-range contents
    // give message 3.
    QTest::newRow("missing") << false << QByteArray() << asStored << -1 << 1 << QString();
    QTest::newRow("empty") << true << QByteArray("") << asStored << -1 << 3 << QString();
    QTest::newRow("599 bytes") << true << valid.left(599) << asStored << -1 << 3 << QString();
    QTest::newRow("601 bytes") << true << valid + '\0' << asStored << -1 << 3 << QString();
    QTest::newRow("twice the size") << true << valid + valid << asStored << -1 << 3 << QString();
    QTest::newRow("unreadable") << true << valid << int(Reading::Fails) << -1 << 3 << QString();
    QTest::newRow("shorter when read") << true << valid << int(Reading::Shrinks) << -1 << 3 << QString();
    // The identifier must match exactly: another case, a trailing blank or Cyrillic letters are
    // refused and shown as written.
    QTest::newRow("another lesson") << true << ConfigBuilder().identifier(u"MATR07"_s).bytes() << asStored << -1 << 1
                                    << u"MATR07"_s;
    QTest::newRow("identifier in other case")
        << true << ConfigBuilder().identifier(u"func96"_s).bytes() << asStored << -1 << 1 << u"func96"_s;
    QTest::newRow("identifier with a trailing blank")
        << true << ConfigBuilder().identifier(u"FUNC96 "_s).bytes() << asStored << -1 << 1 << u"FUNC96 "_s;
    QTest::newRow("Cyrillic identifier") << true << ConfigBuilder().identifier(u"ФУНК96"_s).bytes() << asStored << -1
                                         << 1 << u"ФУНК96"_s;
    QTest::newRow("empty short text") << true << ConfigBuilder().identifier(QString()).bytes() << asStored << -1 << 1
                                      << QString();
    // Short-text lengths of 16 and 255 are refused with message 3 before any identifier is shown.
    QTest::newRow("short text of 16") << true << ConfigBuilder().shortLength(16).bytes() << asStored << -1 << 3
                                      << QString();
    QTest::newRow("short text of 255") << true << ConfigBuilder().shortLength(255).bytes() << asStored << -1 << 3
                                       << QString();
    // Rows from here name this lesson and fail only on a value, so the identifier is shown even
    // though the file is refused.
    QTest::newRow("kept -1") << true << ConfigBuilder().kept(-1).offered(0).bytes() << asStored << -1 << 3
                             << u"FUNC96"_s;
    QTest::newRow("kept at the 32-bit minimum")
        << true << ConfigBuilder().kept(std::numeric_limits<std::int32_t>::min()).offered(0).bytes() << asStored << -1
        << 3 << u"FUNC96"_s;
    QTest::newRow("offered -1") << true << ConfigBuilder().offered(-1).bytes() << asStored << -1 << 3 << u"FUNC96"_s;
    QTest::newRow("offered one more than the lesson has")
        << true << ConfigBuilder().kept(tasks + 10).offered(tasks + 1).bytes() << asStored << -1 << 3 << u"FUNC96"_s;
    QTest::newRow("offered one more than kept")
        << true << ConfigBuilder().kept(12).offered(13).bytes() << asStored << -1 << 3 << u"FUNC96"_s;
    QTest::newRow("negative level of task 1")
        << true << ConfigBuilder().entry(2, 0, -1).bytes() << asStored << -1 << 3 << u"FUNC96"_s;
    // Entry index 11 is the twelfth task, the last of the 12 kept, so it is still read and
    // checked.
    QTest::newRow("negative level of the last kept task")
        << true << ConfigBuilder().kept(12).offered(10).entry(2, 11, -10).bytes() << asStored << -1 << 3 << u"FUNC96"_s;
    QTest::newRow("negative hint time") << true << ConfigBuilder().entry(3, tasks - 1, -5).bytes() << asStored << -1
                                        << 3 << u"FUNC96"_s;
    QTest::newRow("negative budget") << true << ConfigBuilder().entry(4, 0, -32768).bytes() << asStored << -1 << 3
                                     << u"FUNC96"_s;
    QTest::newRow("negative reading speed of the last point")
        << true << ConfigBuilder().entry(5, lastPoint, -1).bytes() << asStored << -1 << 3 << u"FUNC96"_s;
    // Expected budgets fit characters × speed / 100 + 2: 100 characters at 32766 give 32768, one
    // past 32767; 950 at 3449 give 32767.5, which rounds half to even to 32768.
    QTest::newRow("reading budget one second past the clock")
        << true << ConfigBuilder().entry(5, 0, 32766).bytes() << asStored << 100 << 3 << u"FUNC96"_s;
    QTest::newRow("reading budget rounding up past the clock")
        << true << ConfigBuilder().entry(5, 0, 3449).bytes() << asStored << 950 << 3 << u"FUNC96"_s;
    QTest::newRow("largest reading speed")
        << true << ConfigBuilder().entry(5, 0, 32767).bytes() << asStored << 221 << 3 << u"FUNC96"_s;
}

// Every row must end with exactly one message and the baseline state.
void TestConfiguration::refusedFileLeavesTheLessonAsShipped()
{
    QFETCH(bool, present);
    QFETCH(QByteArray, file);
    QFETCH(int, reading);
    QFETCH(int, pointTextLength);
    QFETCH(int, message);
    QFETCH(QString, shownIdentifier);

    package::LessonPackage pkg = m_shipped;
    if (pointTextLength >= 0)
        pkg.setText(h::Podtochki, 1, QString(pointTextLength, u'ж'));
    // The reading mode travels through the data table as an int and is cast back here.
    UnreliableRun run(pkg, static_cast<Reading>(reading));
    // The "missing" row puts nothing in the directory.
    if (present)
        run.directory.files.putFile(FileName, file);
    run.session->start();

    const auto& requests = run.messages.requests();
    QCOMPARE(requests.size(), 1);
    QVERIFY2(requests.first().text.startsWith(QString::number(message) + u"\r\n"_s), qPrintable(requests.first().text));

    auto& lesson = run.session->lessonWindow();
    auto& tasks = run.session->tasksWindow();
    LessonState expected = m_asShipped;
    // The shown identifier is the only difference from the shipped state these rows allow.
    expected.identity[1] = shownIdentifier;
    compareStates(stateOf(*run.session), expected);
    // Without this, the checks below would run on a state already known to be wrong.
    if (QTest::currentTestFailed())
        return;

    // What the teacher sees of a lesson left as shipped.
    for (int n : OpeningSlots) {
        // Both windows must read every opening slot as 0, as with no file.
        QCOMPARE(lesson.Read_Setting(package::slotAt(n)), 0);
        QCOMPARE(tasks.Read_Task_Setting(package::slotAt(n)), 0);
    }
    QVERIFY(!lesson.List_Ur(0).isEnabled());
    QCOMPARE(lesson.Text_U(1).text(), lesson::LessonWindow::PlanLockedText);
    // The shipped version text stays in the caption after a refusal.
    QVERIFY(lesson.form().caption().endsWith(u"Версия  .96 от 2009/10/28"_s));
    QCOMPARE(tasks.List_Un(1).count(), 0);
    QCOMPARE(tasks.mnu_All_zadachi().caption(), u"Допълнително"_s);
}

// The moreTasks caption counts kept minus offered, for example 12 kept and 10 offered give "+ 2";
// a kept count above the lesson's tasks is cut down to the tasks it has.
void TestConfiguration::countsKeepAndOfferTasks_data()
{
    QTest::addColumn<int>("kept");
    QTest::addColumn<int>("offered");
    QTest::addColumn<int>("keptNow");
    QTest::addColumn<QString>("moreTasks");

    // The entry always counts the kept tasks not offered, "+ 0 задачи" when all are offered.
    const int tasks = m_taskNumbers;
    QTest::newRow("12 kept, 10 offered") << 12 << 10 << 12 << u"+ 2 задачи"_s;
    QTest::newRow("more kept than the lesson has, all offered") << tasks + 10 << tasks << tasks << u"+ 0 задачи"_s;
    QTest::newRow("all kept, all offered") << tasks << tasks << tasks << u"+ 0 задачи"_s;
    QTest::newRow("all kept, none offered") << tasks << 0 << tasks << u"+ %1 задачи"_s.arg(tasks);
    // The largest 32-bit count is cut to all tasks, so one offered leaves tasks − 1 in the
    // caption.
    QTest::newRow("largest count kept, one offered")
        << std::numeric_limits<std::int32_t>::max() << 1 << tasks << u"+ %1 задачи"_s.arg(tasks - 1);
    QTest::newRow("none kept") << 0 << 0 << 0 << u"+ 0 задачи"_s;
}

void TestConfiguration::countsKeepAndOfferTasks()
{
    QFETCH(int, kept);
    QFETCH(int, offered);
    QFETCH(int, keptNow);
    QFETCH(QString, moreTasks);

    LessonFixture f(m_shipped);
    f.directory.putFile(FileName, ConfigBuilder().kept(kept).offered(offered).bytes());
    f.session->start();
    // No message means the file was accepted.
    QCOMPARE(f.messages.requests().size(), 0);

    const QStringList shippedNumbers = m_shipped.list(h::Uslowie_L, 0);
    const QStringList numbers = f.session->package().list(h::Uslowie_L, 0);
    // After element 0, the list keeps the first keptNow shipped numbers in shipped order.
    QCOMPARE(numbers.mid(1), shippedNumbers.mid(1, keptNow));
    // Element 0 stores the offered count as text.
    QCOMPARE(numbers.value(0), QString::number(offered));
    // The tasks list shows the first offered numbers of the shipped list.
    QCOMPARE(f.tasks().List_Un(1).items(), shippedNumbers.mid(1, offered));
    QCOMPARE(f.tasks().mnu_All_zadachi().caption(), moreTasks);
    // Every slot is on in the builder's file, so the entry is open whatever its caption.
    QVERIFY(f.tasks().mnu_All_zadachi().isEnabled());
}

// Rows expect 1 only for positive odd entries, and 0 for zero, even entries and every negative
// entry, including odd ones such as −1 and −3.
void TestConfiguration::slotTakesTheEntryRemainder_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("flag");
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("odd") << 7 << 1;
    QTest::newRow("largest") << 32767 << 1;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("odd negative") << -3 << 0;
    QTest::newRow("even negative") << -4 << 0;
    QTest::newRow("smallest") << -32768 << 0;
}

void TestConfiguration::slotTakesTheEntryRemainder()
{
    QFETCH(int, entry);
    QFETCH(int, flag);

    // Slot 10 opens the plan; the rest of the file opens everything.
    LessonFixture f(m_shipped);
    // Entries are 16-bit in the file, so the int from the table is narrowed here; every row fits.
    f.directory.putFile(FileName, ConfigBuilder().slot(10, static_cast<std::int16_t>(entry)).bytes());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);

    QCOMPARE(f.lesson().Read_Setting(package::Slot::Plan), flag);
    QCOMPARE(f.tasks().Read_Task_Setting(package::Slot::Plan), flag);
    // The plan list is enabled and its locked text removed only when the flag is 1.
    QCOMPARE(f.lesson().List_Ur(0).isEnabled(), flag == 1);
    QCOMPARE(f.lesson().Text_U(1).text() == lesson::LessonWindow::PlanLockedText, flag == 0);
    // Every other slot stays at 1, so only slot 10 can explain a difference.
    for (int n = 1; n <= package::SettingSlots; ++n) {
        if (n == 10)
            continue;
        QCOMPARE(f.lesson().Read_Setting(package::slotAt(n)), 1);
        QCOMPARE(f.tasks().Read_Task_Setting(package::slotAt(n)), 1);
    }
}

// Level rows expect the entry's last decimal digit (13 gives 3, 10 gives 0, 32767 gives 7); hints
// and budgets keep the entry as written.
void TestConfiguration::taskValuesReachTheirLists_data()
{
    QTest::addColumn<int>("record");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("stored");
    QTest::newRow("level 13") << 2 << 13 << u"3"_s;
    QTest::newRow("level 10") << 2 << 10 << u"0"_s;
    QTest::newRow("level 2") << 2 << 2 << u"2"_s;
    QTest::newRow("largest level") << 2 << 32767 << u"7"_s;
    QTest::newRow("hint at once") << 3 << 0 << u"0"_s;
    QTest::newRow("longest hint time") << 3 << 32767 << u"32767"_s;
    QTest::newRow("budget 1 s") << 4 << 1 << u"1"_s;
    QTest::newRow("budget of two hours") << 4 << 7200 << u"7200"_s;
}

void TestConfiguration::taskValuesReachTheirLists()
{
    QFETCH(int, record);
    QFETCH(int, entry);
    QFETCH(QString, stored);

    const int last = m_taskNumbers;
    const auto value = static_cast<std::int16_t>(entry);
    LessonFixture f(m_shipped);
    // Setting both the first and the last task entry catches a shift by one at either end; entry i
    // lands at list position i + 1.
    f.directory.putFile(FileName, ConfigBuilder().entry(record, 0, value).entry(record, last - 1, value).bytes());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);

    // Records 2, 3 and 4 map to holders 4, 0 and 1.
    const int holder = record == 2 ? 4 : record - 3;  // levels, hints, budgets
    const QStringList& list = f.session->package().list(h::Wremena, holder);
    QCOMPARE(list.value(1), stored);
    QCOMPARE(list.value(last), stored);
    // Every other task takes the builder's value: level 1, hint 5 s, budget 600 s.
    const QString others = record == 2 ? u"1"_s : record == 3 ? u"5"_s : u"600"_s;
    for (int t = 2; t < last; ++t)
        QCOMPARE(list.value(t), others);
    const QStringList& asShipped = record == 2   ? m_asShipped.levels
                                   : record == 3 ? m_asShipped.hints
                                                 : m_asShipped.budgets;
    // Element 0 is not a task and must stay as it was before the file.
    QCOMPARE(list.value(0), asShipped.value(0));
}

void TestConfiguration::valuesPastTheKeptTasksAndPointsAreIgnored()
{
    // Negative values where no kept task or shown point reads them are no reason to refuse.
    ConfigBuilder file;
    // Twelve kept tasks fill entry indices 0 to 11, so indices from 12 on are never read.
    file.kept(12).offered(10);
    for (int r = 2; r <= 4; ++r) {
        // −1 is refused for a kept task (see the refusal rows) but must be ignored past the kept
        // ones.
        for (int i = 12; i < config::EntryCount; ++i)
            file.entry(r, i, -1);
    }
    // Index m_points − 1 is the last shown point, so speeds from m_points on are never used.
    for (int i = m_points; i < config::EntryCount; ++i)
        file.entry(5, i, -32768);
    LessonFixture f(m_shipped);
    f.directory.putFile(FileName, file.bytes());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);

    const auto& pkg = f.session->package();
    // Element 0 plus the 12 kept task numbers.
    QCOMPARE(pkg.list(h::Uslowie_L, 0).size(), 13);
    for (int holder : {0, 1, 4}) {
        const QStringList& list = pkg.list(h::Wremena, holder);
        const QStringList& shipped = m_shipped.list(h::Wremena, holder);
        // Positions past the 12 kept tasks keep their shipped values.
        QCOMPARE(list.mid(13), shipped.mid(13));
        QVERIFY(!list.mid(1, 12).contains(u"-1"_s));
    }
    // The reading list keeps its length even though the file holds more entries than there are
    // points.
    QCOMPARE(pkg.list(h::Wremena, 2).size(), m_shipped.list(h::Wremena, 2).size());
    QCOMPARE(pkg.list(h::Wremena, 2).mid(m_points + 1), m_shipped.list(h::Wremena, 2).mid(m_points + 1));
}

void TestConfiguration::readingBudgetFollowsThePointText_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("speed");
    QTest::addColumn<QString>("budget");
    QTest::addColumn<int>("seconds");
    // 221 × 10 / 100 + 2 = 24.1 is stored with its decimals; the clock gets 24.
    QTest::newRow("221 characters at 10 s") << 221 << 10 << u"24.1"_s << 24;
    // 250 × 1 / 100 + 2 = 4.5 rounds to 4 and 150 × 5 / 100 + 2 = 9.5 rounds to 10: halves go to
    // the even neighbour.
    QTest::newRow("half to even, down") << 250 << 1 << u"4.5"_s << 4;
    QTest::newRow("half to even, up") << 150 << 5 << u"9.5"_s << 10;
    // A zero speed or an empty text leaves only the 2-second floor.
    QTest::newRow("no reading time") << 221 << 0 << u"2"_s << 2;
    QTest::newRow("empty text") << 0 << 300 << u"2"_s << 2;
    QTest::newRow("the clock's last second") << 100 << 32765 << u"32767"_s << 32767;
    // 4050 × 809 / 100 + 2 = 32766.5 rounds down to the even 32766, so the budget is accepted; the
    // same half at 32767.5 is refused above.
    QTest::newRow("half a second rounding down to the clock") << 4050 << 809 << u"32766.5"_s << 32766;
}

void TestConfiguration::readingBudgetFollowsThePointText()
{
    QFETCH(int, characters);
    QFETCH(int, speed);
    QFETCH(QString, budget);
    QFETCH(int, seconds);

    package::LessonPackage pkg = m_shipped;
    pkg.setText(h::Podtochki, 1, QString(characters, u'ш'));
    // Read before the package is moved into the fixture on the next line.
    const qsizetype secondText = pkg.text(h::Podtochki, 2).size();
    LessonFixture f(std::move(pkg));
    // Only point 1's speed changes; every other point keeps the builder's 10.
    f.directory.putFile(FileName, ConfigBuilder().entry(5, 0, static_cast<std::int16_t>(speed)).bytes());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);

    // The package keeps the unrounded budget text, and the clock holds the rounded whole seconds.
    QCOMPARE(f.session->package().item(h::Wremena, 2, 1), budget);
    QCOMPARE(f.lesson().Point_Time[1], seconds);
    // The next point keeps the builder's 10 s per 100 characters of its own text.
    QCOMPARE(f.lesson().Point_Time[2],
             static_cast<int>(platform::roundHalfEven(config::readingBudget(secondText, 10))));
}

void TestConfiguration::readingSpeedsGoByStoredEntry_data()
{
    QTest::addColumn<bool>("outOfOrder");
    QTest::newRow("shipped plan, stored in number order") << false;
    QTest::newRow("003 stored after 004") << true;
}

// Record 5 gives each stored entry a budget from its own text and speed, and the clock reads the
// budgets by shown position. With the plan stored in number order (the shipped lesson) every
// point gets the budget of the text it shows; an entry stored out of order hands its budget to
// the point shown in its place.
void TestConfiguration::readingSpeedsGoByStoredEntry()
{
    QFETCH(bool, outOfOrder);
    package::LessonPackage pkg = m_shipped;
    if (outOfOrder) {
        // Swaps plan entries 3 and 4 together with their texts, so each entry keeps its own text
        // but they are stored out of order.
        pkg.list(h::Plan_Sorel, 0).swapItemsAt(3, 4);
        const QString third = pkg.text(h::Podtochki, 3);
        pkg.setText(h::Podtochki, 3, pkg.text(h::Podtochki, 4));
        pkg.setText(h::Podtochki, 4, third);
    }
    // A different speed for every stored entry, so that a budget names its entry.
    ConfigBuilder config;
    // Entry i reads at 20 + 7i, so entry 0 reads at 20 and entry 1 at 27, and no two entries share
    // a budget.
    for (int i = 0; i < m_points; ++i)
        config.entry(5, i, static_cast<std::int16_t>(20 + 7 * i));
    LessonFixture f(pkg);
    f.directory.putFile(FileName, config.bytes());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);

    auto& lesson = f.lesson();
    for (int position = 0; position < m_points; ++position) {
        lesson.List_Ur(0).userSelect(position);
        const QString shown = lesson.Text_U(1).text();
        // Finds which stored entry the shown text belongs to: the shown text starts with four
        // blanks and the entry with its first four characters dropped and trimmed; element 0 is
        // skipped.
        const int stored = static_cast<int>(
            std::distance(pkg.list(h::Plan_Sorel, 0).cbegin(),
                          std::find_if(pkg.list(h::Plan_Sorel, 0).cbegin() + 1, pkg.list(h::Plan_Sorel, 0).cend(),
                                       [&](const QString& entry) {
                                           return shown.startsWith(u"    "_s + entry.sliced(4).trimmed());
                                       })));
        QVERIFY(stored >= 1 && stored <= m_points);
        // Entry index is zero-based, so stored position s used speed 20 + 7(s − 1).
        const int own =
            static_cast<int>(platform::roundHalfEven(config::readingBudget(shown.size(), 20 + 7 * (stored - 1))));
        // Shown positions 2 and 3 are points 3 and 4, the swapped pair; only there may the budget
        // differ from the one the shown text gives.
        const bool swapped = outOfOrder && (position == 2 || position == 3);
        QVERIFY2((lesson.Point_Time[static_cast<size_t>(position + 1)] == own) != swapped,
                 qPrintable(u"position %1: %2 s, its own text gives %3 s"_s.arg(position + 1)
                                .arg(lesson.Point_Time[static_cast<size_t>(position + 1)])
                                .arg(own)));
    }
}

// Rows expect the version in hundredths with no leading zero and no trailing zeros (105 gives
// 1.05, 96 gives .96, 200 gives 2), and a blank where a minus sign would stand before each
// non-negative number.
void TestConfiguration::captionShowsTheFilesVersionAndDate_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("date");
    QTest::addColumn<QString>("ending");
    QTest::newRow("1.05 of 20091028") << 105 << 20091028 << u"Версия  1.05 от  20091028"_s;
    QTest::newRow("below one") << 96 << 20100915 << u"Версия  .96 от  20100915"_s;
    QTest::newRow("whole") << 200 << 1 << u"Версия  2 от  1"_s;
    QTest::newRow("zero") << 0 << 0 << u"Версия  0 от  0"_s;
    QTest::newRow("negative") << -5 << -1 << u"Версия -.05 от -1"_s;
}

void TestConfiguration::captionShowsTheFilesVersionAndDate()
{
    QFETCH(int, version);
    QFETCH(int, date);
    QFETCH(QString, ending);

    LessonFixture f(m_shipped);
    // Counts of records 3 and 4 hold the version and the date.
    f.directory.putFile(FileName, ConfigBuilder().count(3, version).count(4, date).bytes());
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);
    const QString caption = f.lesson().form().caption();
    QVERIFY2(caption.endsWith(ending), qPrintable(caption));
    // The identifier shown is unaffected by the version and date.
    QCOMPARE(f.lesson().List_Ur(3).item(1), u"FUNC96"_s);
}

void TestConfiguration::randomAndDamagedFilesNeverBreakStartup()
{
    // A fixed seed, so a failure names a file that can be made again.
    QRandomGenerator random(0x5EED1996u);
    // Uniform in 0 to bound − 1.
    auto pick = [&](int bound) { return static_cast<int>(random.bounded(bound)); };
    // Covers the whole 16-bit range, −32768 to 32767.
    auto int16 = [&] { return static_cast<std::int16_t>(pick(65536) - 32768); };

    // A long first point text lets moderate reading speeds overflow the point clock too.
    package::LessonPackage longText = m_shipped;
    // With 100000 characters a budget is 1000 × speed + 2 seconds, so speeds of 33 and above
    // already pass 32767, and the third kind of file picks speeds up to 39.
    longText.setText(h::Podtochki, 1, QString(100000, u'д'));
    const std::int16_t edges[] = {-32768, -1, 0, 1, 2, 9, 10, 32767};
    const std::int32_t countEdges[] = {std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 12, 20, 21,
                                       std::numeric_limits<std::int32_t>::max()};

    constexpr int Iterations = 3000;
    int accepted = 0;
    for (int iteration = 0; iteration < Iterations; ++iteration) {
        QByteArray file;
        // About 15 in 100 files are pure noise, 25 are noise carrying this lesson's identifier and
        // 60 are near-valid files.
        const int kind = pick(100);
        if (kind < 15) {
            // Noise: almost always a damaged short text or another lesson.
            file.resize(config::FileSize);
            for (char& byte : file)
                byte = static_cast<char>(pick(256));
        } else if (kind < 40) {
            // Noise that names this lesson, so the value checks are reached.
            ConfigBuilder builder;
            for (int r = 1; r <= config::RecordCount; ++r) {
                auto& record = builder.record(r);
                for (auto& e : record.entries)
                    e = int16();
                // Half the counts are any 32-bit value; the rest fall between 0 and 40.
                record.count = pick(2) == 0 ? static_cast<std::int32_t>(random.generate()) : pick(41);
            }
            file = builder.identifier(u"FUNC96"_s).bytes();
        } else {
            // A file the lesson would take, then damaged a little.
            ConfigBuilder builder;
            for (int n = 1; n <= config::EntryCount; ++n)
                builder.slot(n, static_cast<std::int16_t>(pick(2)));
            const int kept = pick(41);
            // Offered is drawn from 0 to the smaller of kept and the lesson's tasks, so it never
            // breaks either limit before mutation.
            builder.kept(kept).offered(pick(std::min(kept, m_taskNumbers) + 1));
            for (int r = 2; r <= 5; ++r) {
                for (int i = 0; i < config::EntryCount; ++i)
                    builder.entry(r, i, static_cast<std::int16_t>(pick(r == 5 ? 40 : 1000)));
            }
            builder.count(3, pick(1000)).count(4, 20000000 + pick(1000000));
            // From 0 to 4 mutations, each setting an edge count, an edge entry, a short-text
            // length or nothing, followed by as many random byte overwrites.
            const int mutations = pick(5);
            for (int m = 0; m < mutations; ++m) {
                switch (pick(4)) {
                case 0:
                    builder.count(1 + pick(config::RecordCount), countEdges[pick(8)]);
                    break;
                case 1:
                    builder.entry(1 + pick(config::RecordCount), pick(config::EntryCount), edges[pick(8)]);
                    break;
                case 2:
                    builder.shortLength(static_cast<std::uint8_t>(pick(256)));
                    break;
                default:
                    break;  // byte flips below
                }
            }
            file = builder.bytes();
            for (int m = 0; m < mutations; ++m)
                file[pick(config::FileSize)] = static_cast<char>(pick(256));
        }

        // One run in four uses the long first point text.
        const package::LessonPackage& pkg = pick(4) == 0 ? longText : m_shipped;
        // A fresh fixture for each file, so nothing carries over between iterations.
        LessonFixture f(pkg);
        f.directory.putFile(FileName, file);
        f.session->start();

        // Non-empty when startup left the session in a state that breaks one of the helper's rules
        // for this file and package.
        const QStringList broken = startupInvariantViolations(*f.session, f.messages, pkg);
        if (!broken.isEmpty()) {
            // The iteration number and hex bytes let a failing file be rebuilt and studied.
            QFAIL(qPrintable(
                u"file %1 (%2): %3"_s.arg(iteration).arg(QString::fromLatin1(file.toHex()), broken.join(u"; "_s))));
        }
        if (f.messages.requests().isEmpty()) {
            ++accepted;
        } else {
            const QString& text = f.messages.requests().first().text;
            // Every refusal must still use one of the two message numbers seen in the refusal
            // rows.
            QVERIFY2(text.startsWith(u"1\r\n"_s) || text.startsWith(u"3\r\n"_s), qPrintable(text));
        }
    }
    // The generator must reach past the identifier often enough for the values to be exercised.
    QVERIFY2(accepted > Iterations / 10, qPrintable(QString::number(accepted)));
    // Refusals must also be common, so the damage really reaches the refusal paths.
    QVERIFY2(accepted < Iterations * 9 / 10, qPrintable(QString::number(accepted)));
}

// Builds a main() that runs the test object without a GUI application.
QTEST_GUILESS_MAIN(TestConfiguration)
#include "tst_configuration.moc"
