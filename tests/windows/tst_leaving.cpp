#include "LessonFixture.h"

#include "platform/Windows1251.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
namespace h = package::holder;

class TestLeaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answeringNoKeepsTheLesson();
    void recordListsTheAnswersLongerThanFive();
    void recordNeedsSlot12AndALocalDrive_data();
    void recordNeedsSlot12AndALocalDrive();
    void slot31ChoosesTheAddress();
    void recordThatCannotBeWrittenIsReported_data();
    void recordThatCannotBeWrittenIsReported();
    void closingTheWindowIsLeaving();

private:
    static std::unique_ptr<LessonFixture> started(const QList<int>& off) { return startLesson(off); }
    static void leave(LessonFixture& f, forms::MenuItem* via = nullptr);
};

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
    for (MessageButton answer : {MessageButton::No, MessageButton::Closed}) {
        f->messages.enqueue(answer);
        f->lesson().Izhod().userChose();
    }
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
    answers.setItem(5, u"12345"_s);                     // five characters: left out
    answers.setItem(7, u"ред 1\r\nред 2"_s);            // keeps its own line breaks
    answers.setItem(9, u"123456"_s);
    answers.setItem(30, u"after the last task"_s);  // beyond the lesson's tasks
    leave(*f, &f->lesson().Izhod());

    QCOMPARE(f->terminator.requests(), 1);
    const QString expected = u"Има въведен текст по следните задачи:\r\n"
                             u"Задача  2\r\nint main() {}\r\n"
                             u"Задача  7\r\nред 1\r\nред 2\r\n"
                             u"Задача  9\r\n123456\r\n"_s;
    const QString name = f->session->package().item(h::Adresi, 0, 1);
    QCOMPARE(f->directory.files(), QStringList{name});
    QCOMPARE(f->directory.fileBytes(name), platform::cp1251::encode(expected).bytes);
}

void TestLeaving::recordNeedsSlot12AndALocalDrive_data()
{
    QTest::addColumn<bool>("slot12");
    QTest::addColumn<int>("drive");
    QTest::addColumn<bool>("written");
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
    for (const QList<int>& off : {QList<int>{}, QList<int>{31}}) {
        auto f = started(off);
        leave(*f, &f->lesson().Izhod());
        names << f->directory.files();
    }
    const package::LessonPackage pkg = package::LessonPackage::shipped();
    QCOMPARE(names, (QStringList{pkg.item(h::Adresi, 0, 0), pkg.item(h::Adresi, 0, 1)}));
    QVERIFY(names.at(0) != names.at(1));
}

void TestLeaving::recordThatCannotBeWrittenIsReported_data()
{
    QTest::addColumn<bool>("diskFails");
    QTest::addColumn<QString>("answer");
    QTest::newRow("disk full") << true << u"обикновен отговор"_s;
    QTest::newRow("outside the code page") << false << u"λ = 5; // гръцка буква"_s;
}

void TestLeaving::recordThatCannotBeWrittenIsReported()
{
    QFETCH(bool, diskFails);
    QFETCH(QString, answer);
    auto f = started({});
    f->directory.setWritesFail(diskFails);
    f->tasks().List_Un(3).setItem(4, answer);
    leave(*f, &f->lesson().Izhod());
    QVERIFY(f->directory.files().isEmpty());
    QVERIFY(f->messages.requests().last().text.startsWith(u"4\r\n"_s));
    QCOMPARE(f->terminator.requests(), 1);
}

void TestLeaving::closingTheWindowIsLeaving()
{
    auto f = started({});
    leave(*f);
    QCOMPARE(f->messages.requests().last().text, u"Желаете ли изход от урока?"_s);
    QCOMPARE(f->directory.files().size(), 1);
}

QTEST_GUILESS_MAIN(TestLeaving)
#include "tst_leaving.moc"
