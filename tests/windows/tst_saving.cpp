#include "ConfigBuilder.h"
#include "LessonFixture.h"

#include "platform/Windows1251.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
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
    QCOMPARE(f->directory.fileBytes(u"FUNC96_07.TXT"_s),
             cp1251(ConditionHeading + condition + AnswerHeading + answer));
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
    QTest::addColumn<bool>("diskFails");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("savedBefore");
    QTest::newRow("disk refuses the file") << true << u"отговор"_s << false;
    QTest::newRow("letter outside the code page") << false << u"λ = 2 * x"_s << false;
    QTest::newRow("earlier save survives a refused one") << false << u"Σ е сума"_s << true;
}

void TestSaving::failedWriteTellsTheStudentAndKeepsWhatWasThere()
{
    QFETCH(bool, diskFails);
    QFETCH(QString, answer);
    QFETCH(bool, savedBefore);
    auto f = opened(plain());
    auto& tasks = f->tasks();
    const QString name = u"FUNC96_01.TXT"_s;
    if (savedBefore) {
        tasks.Text_Un(0).userEdited(u"първи вариант"_s);
        tasks.mnu_ZapReshen(2).userChose();
        QVERIFY(f->directory.exists(name));
    }
    f->directory.setWritesFail(diskFails);
    tasks.Text_Un(0).userEdited(answer);
    QVERIFY(f->messages.requests().isEmpty());

    tasks.mnu_ZapReshen(2).userChose();
    QCOMPARE(f->messages.requests().size(), 1);
    const platform::MessageRequest& shown = f->messages.requests().last();
    QVERIFY(shown.text.startsWith(u"4\r\nЗадачата не можа да бъде записана във файл!"_s));
    QCOMPARE(int(shown.buttons), int(platform::MessageButtons::Ok));
    QCOMPARE(int(shown.icon), int(platform::MessageIcon::Critical));
    if (savedBefore)
        QCOMPARE(f->directory.fileBytes(name), cp1251(u"първи вариант"_s));
    else
        QVERIFY(!f->directory.exists(name));
    QCOMPARE(tasks.Text_Un(0).text(), answer);  // the work stays on screen
}

QTEST_GUILESS_MAIN(TestSaving)
#include "tst_saving.moc"
