/*
 * Checks how leaving the lesson ends the program and writes the record of answers. Each test
 * starts a fixture, queues in order the buttons its message boxes will receive, and then chooses
 * Izhod or closes the lesson window. The end of the program surfaces as a TerminationRequested
 * exception, and the terminator counts it. The record is a Windows-1251 file named by an Adresi
 * item of the package. Whether it is written depends on slots 12 and 31, the drive type, and the
 * write results the fixture's directory is set to give.
 */
#include "support/LessonFixture.h"

#include "platform/Windows1251.h"

#include <QTest>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
// Registers the button list so that QFETCH can carry it as a column.
Q_DECLARE_METATYPE(QList<platform::MessageButton>)
namespace h = package::holder;

class TestLeaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answeringNoKeepsTheLesson();
    void recordListsTheAnswersLongerThanFive();
    void recordNeedsSlot12AndALocalDrive_data();
    void recordNeedsSlot12AndALocalDrive();
    void slot31ChoosesTheAddress();
    void leavingPaths_data();
    void leavingPaths();
    void closingTheWindowIsLeaving();

private:
    static std::unique_ptr<LessonFixture> started(const QList<int>& off) { return startLesson(off); }
    static void leave(LessonFixture& f, forms::MenuItem* via = nullptr);
};

// Queues Yes for the exit question, then leaves through the given menu item or by closing the
// lesson window. The test passes only if that ends the program; returning normally fails the test.
void TestLeaving::leave(LessonFixture& f, forms::MenuItem* via)
{
    f.messages.enqueue(MessageButton::Yes);
    try {
        if (via)
            via->userChose();
        else
            f.lesson().form().userRequestedClose();
    } catch (const testsupport::TerminationRequested&) {
        return;
    }
    QFAIL("the program did not end");
}

void TestLeaving::answeringNoKeepsTheLesson()
{
    auto f = started({});
    // Neither No nor a closed box counts as agreeing to leave.
    for (MessageButton answer : {MessageButton::No, MessageButton::Closed}) {
        f->messages.enqueue(answer);
        f->lesson().Izhod().userChose();
    }
    // Nothing ended, no file was written and the lesson timer still runs.
    QCOMPARE(f->terminator.requests(), 0);
    QCOMPARE(f->messages.requests().last().text, u"Желаете ли изход от урока?"_s);
    QVERIFY(f->directory.files().isEmpty());
    QVERIFY(f->lesson().Timer1().isEnabled());
}

void TestLeaving::recordListsTheAnswersLongerThanFive()
{
    auto f = started({31});
    auto& answers = f->tasks().List_Un(3);
    answers.setItem(2, u"int main() {}"_s);
    answers.setItem(5, u"12345"_s);           // five characters: left out
    answers.setItem(7, u"ред 1\r\nред 2"_s);  // keeps its own line breaks
    answers.setItem(9, u"123456"_s);
    answers.setItem(30, u"after the last task"_s);  // beyond the lesson's tasks
    leave(*f, &f->lesson().Izhod());

    QCOMPARE(f->terminator.requests(), 1);
    // Each listed answer is headed by its task number after two spaces, and every line ends in
    // CRLF. Tasks 5 and 30 are absent.
    const QString expected = u"Има въведен текст по следните задачи:\r\n"
                             u"Задача  2\r\nint main() {}\r\n"
                             u"Задача  7\r\nред 1\r\nред 2\r\n"
                             u"Задача  9\r\n123456\r\n"_s;
    const QString name = f->session->package().item(h::Adresi, 0, 1);
    QCOMPARE(f->directory.files(), QStringList{name});
    // The bytes are compared after Windows-1251 encoding.
    QCOMPARE(f->directory.fileBytes(name), platform::cp1251::encode(expected).bytes);
}

void TestLeaving::recordNeedsSlot12AndALocalDrive_data()
{
    QTest::addColumn<bool>("slot12");
    QTest::addColumn<int>("drive");
    QTest::addColumn<bool>("written");
    // In the rows given, only drive types 1 and 2 with slot 12 on produce a file. Leaving ends the
    // program in every row.
    QTest::newRow("fixed") << true << 2 << true;
    QTest::newRow("removable") << true << 1 << true;
    QTest::newRow("network") << true << 3 << false;
    QTest::newRow("optical") << true << 4 << false;
    QTest::newRow("RAM disk") << true << 5 << false;
    QTest::newRow("unknown") << true << 0 << false;
    QTest::newRow("slot 12 off") << false << 2 << false;
}

void TestLeaving::recordNeedsSlot12AndALocalDrive()
{
    QFETCH(bool, slot12);
    QFETCH(int, drive);
    QFETCH(bool, written);
    package::LessonPackage pkg = package::LessonPackage::shipped();
    setRegister(pkg, registerWithSlotsOff(slot12 ? QList<int>{} : QList<int>{12}));
    LessonFixture f(std::move(pkg));
    f.directory.setDriveType(platform::DriveType(drive));
    f.session->start();
    leave(f, &f.lesson().Izhod());
    QCOMPARE(f.directory.files().size(), written ? 1 : 0);
    QCOMPARE(f.terminator.requests(), 1);
}

void TestLeaving::slot31ChoosesTheAddress()
{
    QStringList names;
    // The first run has no slots off, the second has slot 31 off.
    for (const QList<int>& off : {QList<int>{}, QList<int>{31}}) {
        auto f = started(off);
        leave(*f, &f->lesson().Izhod());
        names << f->directory.files();
    }
    const package::LessonPackage pkg = package::LessonPackage::shipped();
    // With no slot off the record goes to item(Adresi, 0, 0). With slot 31 off it goes to
    // item(Adresi, 0, 1).
    QCOMPARE(names, (QStringList{pkg.item(h::Adresi, 0, 0), pkg.item(h::Adresi, 0, 1)}));
    QVERIFY(names.at(0) != names.at(1));
}

void TestLeaving::leavingPaths_data()
{
    QTest::addColumn<QString>("answer");  // the answer of task 4
    QTest::addColumn<int>("failStatus");  // WriteStatus of the failing writes
    QTest::addColumn<int>("failError");
    QTest::addColumn<int>("failTimes");                // 0: the disk takes every write
    QTest::addColumn<QList<MessageButton>>("script");  // after "Yes" to leaving; then the defaults
    QTest::addColumn<QStringList>("boxes");            // how each box shown after the first begins
    QTest::addColumn<QString>("shownWords");           // in the last box
    QTest::addColumn<bool>("ends");
    QTest::addColumn<QString>("record");  // the answer as the record holds it; empty: no record

    using B = MessageButton;
    // Most failing rows use Failed. The folder row uses NotAFile.
    const int failed = int(platform::WriteStatus::Failed);
    const QString plain = u"обикновен отговор"_s;
    const QString odd = u"x ≤ y; λ² − 1 → «край»"_s;
    // The answer holds characters the record's encoding lacks. Yes accepts the replaced text, so
    // the record holds it. No, or closing the box, returns to the lesson with no record.
    QTest::newRow("stand-ins accepted") << odd << 0 << 0 << 0 << QList<B>{B::Yes} << QStringList{u"5\r\n"_s}
                                        << u"Задача  4: ≤ → <=, λ → ?, ² → ^2, − → -, → → ->"_s << true
                                        << u"x <= y; ?^2 - 1 -> «край»"_s;
    QTest::newRow("stand-ins declined") << odd << 0 << 0 << 0 << QList<B>{B::No} << QStringList{u"5\r\n"_s}
                                        << u"λ → ?"_s << false << QString();
    QTest::newRow("stand-in question closed")
        << odd << 0 << 0 << 0 << QList<B>{B::Closed} << QStringList{u"5\r\n"_s} << QString() << false << QString();
    // A failTimes of 1 makes only the first write fail, so Retry writes the record.
    QTest::newRow("full disk, then a retry that works")
        << plain << failed << ENOSPC << 1 << QList<B>{B::Retry} << QStringList{u"4\r\n"_s} << u"няма свободно място"_s
        << true << plain;
    QTest::newRow("locked folder, back to the lesson")
        << plain << failed << EACCES << -1 << QList<B>{B::Back} << QStringList{u"4\r\n"_s} << u"няма права за запис"_s
        << false << QString();
    QTest::newRow("read-only medium, box closed")
        << plain << failed << EROFS << -1 << QList<B>{B::Closed} << QStringList{u"4\r\n"_s} << u"само за четене"_s
        << false << QString();
    QTest::newRow("folder in the record's place, leave without it")
        << plain << int(platform::WriteStatus::NotAFile) << EISDIR << -1 << QList<B>{B::Leave}
        << QStringList{u"4\r\n"_s} << u"има папка"_s << true << QString();
    // A failTimes of −1 makes every write fail here. Two Retries each bring the failure box back,
    // and Leave ends without a record. With the exit question that is four boxes.
    QTest::newRow("retries until the student leaves")
        << plain << failed << EIO << -1 << QList<B>{B::Retry, B::Retry, B::Leave}
        << QStringList{u"4\r\n"_s, u"4\r\n"_s, u"4\r\n"_s} << u"входно-изходна"_s << true << QString();
    // No button is left for the failure box, so its default applies and the lesson resumes.
    QTest::newRow("stand-ins, then a full disk, then back")
        << odd << failed << ENOSPC << -1 << QList<B>{B::Yes} << QStringList{u"5\r\n"_s, u"4\r\n"_s}
        << u"няма свободно място"_s << false << QString();
}

void TestLeaving::leavingPaths()
{
    QFETCH(QString, answer);
    QFETCH(int, failStatus);
    QFETCH(int, failError);
    QFETCH(int, failTimes);
    QFETCH(QList<MessageButton>, script);
    QFETCH(QStringList, boxes);
    QFETCH(QString, shownWords);
    QFETCH(bool, ends);
    QFETCH(QString, record);

    auto f = started({31});
    // One second of running gives Point_Time a value to compare after a return.
    runSeconds(f->lesson(), 1);
    // Sets the task 4 answer and captures the whole list, to compare after a return.
    const QStringList answersBefore = [&] {
        f->tasks().List_Un(3).setItem(4, answer);
        return f->tasks().List_Un(3).items();
    }();
    const auto clockBefore = f->lesson().Point_Time;
    if (failTimes != 0)
        f->directory.failWrites(platform::WriteStatus(failStatus), failError, failTimes);

    // Only the boxes shown from here on are checked.
    const qsizetype earlier = f->messages.requests().size();
    f->messages.enqueue(MessageButton::Yes);
    for (MessageButton button : script)
        f->messages.enqueue(button);
    bool ended = false;
    try {
        f->lesson().Izhod().userChose();
    } catch (const testsupport::TerminationRequested&) {
        ended = true;
    }

    QCOMPARE(ended, ends);
    QCOMPARE(f->terminator.requests(), ends ? 1 : 0);
    // Every queued answer was used, so no row depends on a leftover button.
    QCOMPARE(f->messages.pendingAnswers(), 0);
    const QList<platform::MessageRequest> shown = f->messages.requests().mid(earlier);
    // The extra one is the exit question.
    QCOMPARE(shown.size(), boxes.size() + 1);
    QCOMPARE(shown.first().text, u"Желаете ли изход от урока?"_s);
    for (qsizetype i = 0; i < boxes.size(); ++i)
        QVERIFY2(shown.at(i + 1).text.startsWith(boxes.at(i)), qPrintable(shown.at(i + 1).text));
    // An empty shownWords, as in the closed-question row, matches any text.
    QVERIFY2(shown.last().text.contains(shownWords), qPrintable(shown.last().text));
    // Every question about the record defaults to the way back.
    for (qsizetype i = 1; i < shown.size(); ++i)
        QVERIFY(shown.at(i).defaultButton == MessageButton::No || shown.at(i).defaultButton == MessageButton::Back);

    const QString name = f->session->package().item(h::Adresi, 0, 1);
    if (record.isEmpty()) {
        QVERIFY(f->directory.files().isEmpty());
    } else {
        // The expected record is the header, the task 4 heading, the answer and a final CRLF.
        const QString expected = u"Има въведен текст по следните задачи:\r\nЗадача  4\r\n"_s + record + u"\r\n"_s;
        QCOMPARE(f->directory.fileBytes(name), platform::cp1251::encode(expected).bytes);
    }
    if (!ends) {
        // Back in the lesson, with everything as it was: the answers, the clock and its timer.
        QCOMPARE(f->tasks().List_Un(3).items(), answersBefore);
        QVERIFY(f->lesson().Point_Time == clockBefore);
        QVERIFY(f->lesson().Timer1().isEnabled());
        QVERIFY(f->lesson().form().isVisible());
        // And leaving still works, once the disk takes the record.
        f->directory.failWrites(platform::WriteStatus::Ok, 0, 0);
        f->messages.enqueue(MessageButton::Yes);
        f->messages.enqueue(MessageButton::Yes);
        try {
            f->lesson().Izhod().userChose();
            QFAIL("the program did not end");
        } catch (const testsupport::TerminationRequested&) {
        }
        // The successful leave wrote exactly one file, under the slot 31 address.
        QCOMPARE(f->directory.files(), QStringList{name});
    }
}

void TestLeaving::closingTheWindowIsLeaving()
{
    auto f = started({});
    // Closing the window takes the same path: the same question, and with no slots off a written
    // record.
    leave(*f);
    QCOMPARE(f->messages.requests().last().text, u"Желаете ли изход от урока?"_s);
    QCOMPARE(f->directory.files().size(), 1);
}

QTEST_GUILESS_MAIN(TestLeaving)
#include "tst_leaving.moc"
