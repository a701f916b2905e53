#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "platform/Windows1251.h"

#include <QTest>

#include <cerrno>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
Q_DECLARE_METATYPE(QList<platform::MessageButton>)
namespace h = package::holder;

namespace {

const QString ConditionHeading = u"Условие на задачата:\r\n"_s;
const QString AnswerHeading = u"Представено решение:\r\n"_s;

QByteArray cp1251(const QString& text)
{
    const auto encoded = platform::cp1251::encode(text);
    Q_ASSERT(encoded.ok());
    return encoded.bytes;
}

}  // namespace

class TestSaving : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answerOnlyThenConditionAndAnswerReplacesTheFile();
    void fileNameCarriesTheTaskNumberInTwoDigits_data();
    void fileNameCarriesTheTaskNumberInTwoDigits();
    void authorsSolutionSavesTheSolutionBox_data();
    void authorsSolutionSavesTheSolutionBox();
    void emptyAnswer_data();
    void emptyAnswer();
    void firstSaveEnablesALockedTaskList();
    void failedWriteTellsTheStudentAndKeepsWhatWasThere_data();
    void failedWriteTellsTheStudentAndKeepsWhatWasThere();
    void charactersTheFileCannotHoldAreAskedAbout_data();
    void charactersTheFileCannotHoldAreAskedAbout();
    void noTaskOfferedLocksTheAnswerAndSaving();
    void savingSaysWhatItSaved();
    void anUnansweredTaskSavesAndKeepsNoBlank();

private:
    static std::unique_ptr<LessonFixture> opened(const ConfigBuilder& config)
    {
        auto f = startWithConfiguration(config);
        f->lesson().mnu_Wyprosi().userChose();
        return f;
    }
    static ConfigBuilder plain() { return std::move(ConfigBuilder().slot(31, 0)); }
    static void choose(LessonFixture& f, int task)
    {
        if (task == f.tasks().Current_Task)
            return;
        f.messages.enqueue(MessageButton::Yes);
        f.tasks().List_Un(1).userSelect(task - 1);
        QCOMPARE(f.tasks().Current_Task, task);
    }
};

void TestSaving::answerOnlyThenConditionAndAnswerReplacesTheFile()
{
    auto f = opened(plain());
    auto& tasks = f->tasks();
    choose(*f, 7);
    const QString answer = u"Отговор: int main() {\r\n    return 0;\r\n}"_s;
    tasks.Text_Un(0).userEdited(answer);

    tasks.mnu_ZapReshen(2).userChose();
    QCOMPARE(tasks.Save_File_Name, u"FUNC96_07.TXT"_s);
    QCOMPARE(f->directory.files(), (QStringList{u"FUNC96.UFG"_s, u"FUNC96_07.TXT"_s}));
    QCOMPARE(f->directory.fileBytes(u"FUNC96_07.TXT"_s), cp1251(answer));

    tasks.mnu_ZapReshen(1).userChose();
    const QString condition = tasks.Text_Un(2).text();
    // The condition as shown starts with a line break and ends padded with an empty line, so the
    // answer's heading starts a line of its own.
    QVERIFY(condition.startsWith(u"\r\n"_s));
    QVERIFY(condition.endsWith(u"\r\n"_s));
    QCOMPARE(f->directory.files(), (QStringList{u"FUNC96.UFG"_s, u"FUNC96_07.TXT"_s}));
    QCOMPARE(f->directory.fileBytes(u"FUNC96_07.TXT"_s), cp1251(ConditionHeading + condition + AnswerHeading + answer));
    QCOMPARE(f->messages.requests().size(), 1);  // only the question when leaving task 1
}

void TestSaving::fileNameCarriesTheTaskNumberInTwoDigits_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("name");
    QTest::newRow("first task") << 1 << u"FUNC96_01.TXT"_s;
    QTest::newRow("one digit") << 9 << u"FUNC96_09.TXT"_s;
    QTest::newRow("two digits") << 12 << u"FUNC96_12.TXT"_s;
    QTest::newRow("last task") << 20 << u"FUNC96_20.TXT"_s;
}

void TestSaving::fileNameCarriesTheTaskNumberInTwoDigits()
{
    QFETCH(int, task);
    QFETCH(QString, name);
    auto f = opened(std::move(plain().offered(20)));
    choose(*f, task);
    f->tasks().Text_Un(0).userEdited(u"x"_s);
    f->tasks().mnu_ZapReshen(2).userChose();
    QCOMPARE(f->directory.files(), (QStringList{u"FUNC96.UFG"_s, name}));
    QCOMPARE(f->directory.fileBytes(name), QByteArray("x"));
}

void TestSaving::authorsSolutionSavesTheSolutionBox_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("solutions");  // slot 6
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QString>("expected");  // "empty", "solution" or "refused"
    QTest::newRow("before the time is over") << 3 << 1 << 50 << u"empty"_s;
    QTest::newRow("time over, solution released") << 3 << 1 << 210 << u"solution"_s;
    QTest::newRow("time over, solution refused") << 3 << 0 << 210 << u"refused"_s;
}

void TestSaving::authorsSolutionSavesTheSolutionBox()
{
    QFETCH(int, task);
    QFETCH(int, solutions);
    QFETCH(int, ticks);
    QFETCH(QString, expected);
    // A budget of 20 s for the task.
    auto f = opened(std::move(plain().slot(6, std::int16_t(solutions)).entry(4, task - 1, 20)));
    choose(*f, task);
    for (int i = 0; i < ticks; ++i)
        f->tasks().Timer_n().tick();

    f->tasks().mnu_ZapReshen(3).userChose();
    const QString name = u"FUNC96_0"_s + QString::number(task) + u".TXT"_s;
    QVERIFY(f->directory.exists(name));
    QByteArray want;
    if (expected == u"solution"_s) {
        const package::LessonPackage& pkg = f->session->package();
        const QStringList& lines = pkg.list(h::Uslowie_L, task);
        QString solution;
        for (int j = pkg.item(h::Redowe_L, 2, task).toInt(); j < lines.size(); ++j)
            solution += u"\r\n"_s + lines.at(j);
        QVERIFY(!solution.isEmpty());
        want = cp1251(solution);
    } else if (expected == u"refused"_s) {
        want = cp1251(tasks::TasksWindow::SolutionRefused);
    }
    QCOMPARE(f->directory.fileBytes(name), want);
}

void TestSaving::emptyAnswer_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("answer only") << 2;
    QTest::newRow("condition and answer") << 1;
}

void TestSaving::emptyAnswer()
{
    QFETCH(int, kind);
    auto f = opened(plain());
    auto& tasks = f->tasks();
    // The task shown at the first opening keeps the empty text the answer field had.
    QVERIFY(tasks.Text_Un(0).text().isEmpty());
    tasks.mnu_ZapReshen(kind).userChose();
    QVERIFY(f->directory.exists(u"FUNC96_01.TXT"_s));
    const QByteArray bytes = f->directory.fileBytes(u"FUNC96_01.TXT"_s);
    if (kind == 2) {
        QCOMPARE(bytes, QByteArray());
    } else {
        QVERIFY(bytes.startsWith(cp1251(ConditionHeading + u"\r\n"_s)));
        QVERIFY(bytes.endsWith(cp1251(u"\r\n"_s + AnswerHeading)));
    }
}

void TestSaving::firstSaveEnablesALockedTaskList()
{
    auto f = opened(std::move(plain().slot(1, 0)));
    auto& tasks = f->tasks();
    QVERIFY(!tasks.List_Un(1).isEnabled());
    tasks.List_Un(1).userSelect(4);
    QCOMPARE(tasks.Current_Task, 1);

    tasks.mnu_ZapReshen(3).userChose();
    QVERIFY(tasks.List_Un(1).isEnabled());
    choose(*f, 5);
    QCOMPARE(tasks.List_Un(1).listIndex(), 4);

    // It stays enabled: going back to the lesson and returning changes nothing.
    tasks.mnu_IzhodN().userChose();
    f->lesson().mnu_Wyprosi().userChose();
    QVERIFY(tasks.List_Un(1).isEnabled());
}

void TestSaving::failedWriteTellsTheStudentAndKeepsWhatWasThere_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("savedBefore");
    QTest::addColumn<QString>("words");  // what the box says failed
    const int failed = int(platform::WriteStatus::Failed);
    QTest::newRow("full disk") << failed << ENOSPC << u"отговор"_s << false << u"няма свободно място"_s;
    QTest::newRow("locked folder, earlier save kept")
        << failed << EACCES << u"втори вариант"_s << true << u"няма права за запис"_s;
    QTest::newRow("read-only medium") << failed << EROFS << u"отговор"_s << false << u"само за четене"_s;
    QTest::newRow("folder under the file's name")
        << int(platform::WriteStatus::NotAFile) << EISDIR << u"отговор"_s << false << u"има папка"_s;
    QTest::newRow("an error without words of its own")
        << failed << EXDEV << u"отговор"_s << false << u"системна грешка %1"_s.arg(EXDEV);
}

void TestSaving::failedWriteTellsTheStudentAndKeepsWhatWasThere()
{
    QFETCH(int, status);
    QFETCH(int, error);
    QFETCH(QString, answer);
    QFETCH(bool, savedBefore);
    QFETCH(QString, words);
    auto f = opened(plain());
    auto& tasks = f->tasks();
    const QString name = u"FUNC96_01.TXT"_s;
    if (savedBefore) {
        tasks.Text_Un(0).userEdited(u"първи вариант"_s);
        tasks.mnu_ZapReshen(2).userChose();
        QVERIFY(f->directory.exists(name));
    }
    f->directory.failWrites(platform::WriteStatus(status), error);
    tasks.Text_Un(0).userEdited(answer);
    QVERIFY(f->messages.requests().isEmpty());

    tasks.mnu_ZapReshen(2).userChose();
    QCOMPARE(f->messages.requests().size(), 1);
    const platform::MessageRequest& shown = f->messages.requests().last();
    QVERIFY(shown.text.startsWith(u"4\r\nЗадачата не можа да бъде записана във файл!\r\n"_s));
    QVERIFY2(shown.text.contains(words), qPrintable(shown.text));
    // A locked folder is not a character problem.
    QVERIFY(!shown.text.contains(u"знак"_s));
    QCOMPARE(int(shown.buttons), int(platform::MessageButtons::Ok));
    QCOMPARE(int(shown.icon), int(platform::MessageIcon::Critical));
    if (savedBefore)
        QCOMPARE(f->directory.fileBytes(name), cp1251(u"първи вариант"_s));
    else
        QVERIFY(!f->directory.exists(name));
    QCOMPARE(tasks.Text_Un(0).text(), answer);  // the work stays on screen
}

void TestSaving::charactersTheFileCannotHoldAreAskedAbout_data()
{
    QTest::addColumn<QList<MessageButton>>("answers");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes: written with stand-ins") << QList<MessageButton>{MessageButton::Yes} << true;
    QTest::newRow("no: nothing written") << QList<MessageButton>{MessageButton::No} << false;
    QTest::newRow("closed: nothing written") << QList<MessageButton>{MessageButton::Closed} << false;
}

void TestSaving::charactersTheFileCannotHoldAreAskedAbout()
{
    QFETCH(QList<MessageButton>, answers);
    QFETCH(bool, written);
    auto f = opened(plain());
    auto& tasks = f->tasks();
    const QString name = u"FUNC96_01.TXT"_s;
    tasks.Text_Un(0).userEdited(u"по-рано"_s);
    tasks.mnu_ZapReshen(2).userChose();
    // Pasted text may carry a NUL or an escape; they never reach the file and ask nothing.
    const QString answer = u"a ≤ b · c, 10²"_s + QChar(0) + u" → ‟x‟ 😀"_s + QChar(0x1B);
    tasks.Text_Un(0).userEdited(answer);
    for (MessageButton button : answers)
        f->messages.enqueue(button);
    tasks.mnu_ZapReshen(2).userChose();

    QCOMPARE(f->messages.requests().size(), 1);
    const platform::MessageRequest& asked = f->messages.requests().last();
    QVERIFY(asked.text.startsWith(u"5\r\n"_s));
    QVERIFY2(asked.text.contains(u"≤ → <=, ² → ^2, → → ->, ‟ → \", 😀 → ?"_s), qPrintable(asked.text));
    QCOMPARE(int(asked.buttons), int(platform::MessageButtons::YesNo));
    QCOMPARE(int(asked.defaultButton), int(MessageButton::No));
    // The middle dot is one the code page holds: it stays as typed.
    QCOMPARE(f->directory.fileBytes(name), written ? cp1251(u"a <= b · c, 10^2 -> \"x\" ?"_s) : cp1251(u"по-рано"_s));
    QCOMPARE(tasks.Text_Un(0).text(), answer);
}

void TestSaving::noTaskOfferedLocksTheAnswerAndSaving()
{
    auto f = startWithConfiguration(plain().offered(0).slot(14, 1));
    auto& tasks = f->tasks();
    QCOMPARE(tasks.List_Un(1).count(), 0);
    QVERIFY(tasks.Text_Un(0).isLocked());
    QVERIFY(!tasks.zap_resheshenie().isEnabled());
    f->lesson().mnu_Wyprosi().userChose();
    const QString before = tasks.Text_Un(0).text();
    tasks.Text_Un(0).userEdited(u"изгубен текст"_s);
    QCOMPARE(tasks.Text_Un(0).text(), before);
    QVERIFY(!tasks.zap_resheshenie().isAvailable());

    // More tasks are offered: saving opens, and the answer field opens with the chosen task.
    tasks.mnu_All_zadachi().userChose();
    QVERIFY(tasks.List_Un(1).count() > 0);
    QVERIFY(tasks.zap_resheshenie().isEnabled());
    tasks.List_Un(1).userSelect(0);
    QVERIFY(!tasks.Text_Un(0).isLocked());
}

void TestSaving::savingSaysWhatItSaved()
{
    auto f = opened(plain());
    auto& tasks = f->tasks();
    choose(*f, 7);
    QVERIFY(tasks.statusLine().caption().isEmpty());
    tasks.Text_Un(0).userEdited(u"x"_s);
    tasks.mnu_ZapReshen(2).userChose();
    QCOMPARE(tasks.statusLine().caption(), u"Записано: FUNC96_07.TXT"_s);
    QVERIFY(tasks.statusTimer().isEnabled());
    QVERIFY(tasks.statusLine().isVisible());
    QVERIFY(tasks.statusLine().isLive());

    // It goes after its few seconds (one tick of its timer), and the timer with it.
    tasks.statusTimer().tick();
    QVERIFY(tasks.statusLine().caption().isEmpty());
    QVERIFY(!tasks.statusTimer().isEnabled());

    // A failed save says nothing of saving: the student is asked as before.
    f->directory.failWrites(platform::WriteStatus::Failed, EACCES);
    tasks.mnu_ZapReshen(2).userChose();
    QVERIFY(tasks.statusLine().caption().isEmpty());
    QCOMPARE(f->messages.requests().size(), 2);
}

void TestSaving::anUnansweredTaskSavesAndKeepsNoBlank()
{
    auto f = opened(plain());
    auto& tasks = f->tasks();
    // The store holds a single blank for a task never answered; it is not the student's text.
    QCOMPARE(tasks.List_Un(3).item(7), u" "_s);
    choose(*f, 7);
    QCOMPARE(tasks.Text_Un(0).text(), QString());
    tasks.mnu_ZapReshen(2).userChose();
    QCOMPARE(f->directory.fileBytes(u"FUNC96_07.TXT"_s), QByteArray());
    tasks.mnu_ZapReshen(1).userChose();
    QVERIFY(f->directory.fileBytes(u"FUNC96_07.TXT"_s).endsWith(cp1251(AnswerHeading)));

    // Back in the lesson the store holds what the field held: nothing.
    tasks.mnu_IzhodN().userChose();
    QCOMPARE(tasks.List_Un(3).item(7), QString());
    QVERIFY(!f->lesson().answersRecordText().contains(u"Задача  7"_s));
}

QTEST_GUILESS_MAIN(TestSaving)
#include "tst_saving.moc"
