#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "lesson/PictureWindow.h"

#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
namespace h = package::holder;

class TestTasks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openingShowsTheFirstTaskAndSwapsTheClocks();
    void taskTwoShowsItsConditionPaddedWithEmptyLines();
    void clockReleasesHintThenLocksAndShowsTheSolution_data();
    void clockReleasesHintThenLocksAndShowsTheSolution();
    void noHintByTimeWithSlot5Off();
    void levelMultipliesTheBudget_data();
    void levelMultipliesTheBudget();
    void clockShowsTheWholeSecondsLeft_data();
    void clockShowsTheWholeSecondsLeft();
    void movingToAnotherTaskAsksAndKeepsAnswersApart();
    void harderTaskIsWarnedAbout();
    void returningKeepsTheAnswerAndSwapsTheClocksBack();
    void moreTasksListsEveryTaskNumber();
    void chooserSelectsTheTaskByItsEntry();
    void termShowsItsDefinitionAndPicture();
    void pictureOpensFullSizeOnlyWhenItDoesNotFit();
    void scrambledLinesAreShownPlain();

private:
    static std::unique_ptr<LessonFixture> started(const ConfigBuilder& config,
                                                  package::LessonPackage pkg = package::LessonPackage::shipped())
    {
        return startWithConfiguration(config, std::move(pkg));
    }
    static void open(LessonFixture& f) { f.lesson().mnu_Wyprosi().userChose(); }
    static void tick(LessonFixture& f, int n)
    {
        for (int i = 0; i < n; ++i)
            f.tasks().Timer_n().tick();
    }
    static ConfigBuilder plain() { return std::move(ConfigBuilder().slot(31, 0)); }
};

void TestTasks::openingShowsTheFirstTaskAndSwapsTheClocks()
{
    auto f = started(plain());
    QVERIFY(f->messages.requests().isEmpty());
    open(*f);
    auto& tasks = f->tasks();
    QVERIFY(tasks.form().isVisible());
    QVERIFY(!f->lesson().form().isVisible());
    QVERIFY(!f->lesson().Timer1().isEnabled());
    QVERIFY(tasks.Timer_n().isEnabled());
    QCOMPARE(tasks.List_Un(1).listIndex(), 0);
    QCOMPARE(tasks.Current_Task, 1);
    QCOMPARE(f->lesson().runningTaskMarker(), 1);  // the shown task's number
    const QStringList& lines = f->session->package().list(h::Uslowie_L, 1);
    QString condition;
    for (int j = 2; j < 11; ++j)
        condition += u"\r\n"_s + lines.value(j);
    QCOMPARE(tasks.Text_Un(2).text(), condition);
    QCOMPARE(tasks.Task_Time_Left, 600.0);
    QVERIFY(f->messages.requests().isEmpty());

    // A later visit shows the task that was left, without asking anything.
    tasks.mnu_IzhodN().userChose();
    open(*f);
    QCOMPARE(tasks.List_Un(1).listIndex(), 0);
    QVERIFY(f->messages.requests().isEmpty());
}

void TestTasks::taskTwoShowsItsConditionPaddedWithEmptyLines()
{
    auto f = started(plain());
    open(*f);
    f->messages.enqueue(MessageButton::Yes);
    f->tasks().List_Un(1).userSelect(1);
    QCOMPARE(
        f->tasks().Text_Un(2).text(),
        u"\r\nДа се състави програма, която извежда с думи въведена от клавиатурата цифра. \r\nПример: 5\r\nИзход: пет"
        u"\r\n\r\n\r\n\r\n\r\n\r\n"_s);
    // Never shown before: the stored single blank is no answer, so the field starts empty.
    QCOMPARE(f->tasks().Text_Un(0).text(), QString());
}

void TestTasks::clockReleasesHintThenLocksAndShowsTheSolution_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<int>("solutions");
    QTest::addColumn<bool>("solutionShown");
    QTest::newRow("task 1 always gets its solution") << 1 << 0 << true;
    QTest::newRow("solutions allowed") << 3 << 1 << true;
    QTest::newRow("solutions refused") << 3 << 0 << false;
}

void TestTasks::clockReleasesHintThenLocksAndShowsTheSolution()
{
    QFETCH(int, task);
    QFETCH(int, solutions);
    QFETCH(bool, solutionShown);
    // Budget 20 s and hint time 5 s for the task, level 1.
    auto f = started(std::move(plain().slot(6, std::int16_t(solutions)).entry(3, task - 1, 5).entry(4, task - 1, 20)));
    open(*f);
    auto& tasks = f->tasks();
    if (task != 1) {
        f->messages.enqueue(MessageButton::Yes);
        tasks.List_Un(1).userSelect(task - 1);
    }
    QCOMPARE(tasks.Task_Time_Left, 20.0);
    tick(*f, 1);
    QCOMPARE(tasks.Chasownik_Label(0).caption(), u"19"_s);
    tick(*f, 33);  // 3.4 s: the hint comes once more than 4 s have passed
    QVERIFY(tasks.Text_Un(4).text().isEmpty());
    tick(*f, 11);
    const QString hint = f->session->package().item(h::Uslowie_L, task, 0);
    QCOMPARE(tasks.Text_Un(4).text(), tasks::TasksWindow::HintNotice + u"\r\n\r\n"_s + hint);
    QCOMPARE(f->session->package().item(h::Wremena, 0, task), u"0"_s);
    QVERIFY(!tasks.Text_Un(0).isLocked());

    tick(*f, 200);
    QVERIFY(tasks.Text_Un(0).isLocked());
    QCOMPARE(f->session->package().item(h::Wremena, 1, task), u"0"_s);
    const QStringList& lines = f->session->package().list(h::Uslowie_L, task);
    QString solution;
    for (int j = 11; j < lines.size(); ++j)
        solution += u"\r\n"_s + lines.at(j);
    QCOMPARE(tasks.Text_Un(3).text(), solutionShown ? solution : tasks::TasksWindow::SolutionRefused);
    QCOMPARE(tasks.Picture_Mode, solutionShown ? 2 : 1);
    const QString label = tasks.Chasownik_Label(0).caption();
    tick(*f, 10);
    QCOMPARE(tasks.Chasownik_Label(0).caption(), label);  // idle while the solution box holds text

    // Showing the task again empties the box; the next tick fills it again the same way.
    tasks.List_Un(1).userSelect(task - 1);
    QVERIFY(tasks.Text_Un(3).text().isEmpty());
    QVERIFY(tasks.Text_Un(0).isLocked());
    tick(*f, 1);
    QCOMPARE(tasks.Text_Un(3).text(), solutionShown ? solution : tasks::TasksWindow::SolutionRefused);
}

void TestTasks::noHintByTimeWithSlot5Off()
{
    auto f = started(std::move(plain().slot(5, 0).entry(3, 0, 5).entry(4, 0, 20)));
    open(*f);
    tick(*f, 150);
    QVERIFY(f->tasks().Text_Un(4).text().isEmpty());
    QVERIFY(!f->tasks().Text_Un(0).isLocked());
}

void TestTasks::levelMultipliesTheBudget_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("seconds");
    QTest::newRow("level 1") << 1 << 30.0;
    QTest::newRow("level 2") << 2 << 300.0;
    QTest::newRow("level 3") << 3 << 30000.0;
}

void TestTasks::levelMultipliesTheBudget()
{
    QFETCH(int, level);
    QFETCH(double, seconds);
    // No warning about harder tasks here: declining it would leave the first task unshown.
    auto f = started(std::move(plain().slot(25, 0).entry(2, 0, std::int16_t(level)).entry(4, 0, 30)));
    open(*f);
    QCOMPARE(f->tasks().Task_Time_Left, seconds);
    tick(*f, 1);
    QCOMPARE(f->tasks().Chasownik_Label(0).caption(), QString::number(int(seconds) - 1));
}

void TestTasks::clockShowsTheWholeSecondsLeft_data()
{
    QTest::addColumn<int>("ticks");
    QTest::newRow("1 s") << 10;
    QTest::newRow("10 s") << 100;
    QTest::newRow("100 s") << 1000;
    QTest::newRow("599 s") << 5990;
    QTest::newRow("599.9 s") << 5999;
}

// Ten ticks are one second: after k whole seconds of a 600 s budget the clock reads 600 - k, and
// the time spent is k, however many tenths were taken off on the way.
void TestTasks::clockShowsTheWholeSecondsLeft()
{
    QFETCH(int, ticks);
    auto f = started(std::move(plain().slot(25, 0).slot(5, 0).entry(2, 0, 1).entry(4, 0, 600)));
    open(*f);
    auto& tasks = f->tasks();
    tick(*f, ticks);
    QCOMPARE(tasks.Chasownik_Label(0).caption(), QString::number(600 - (ticks + 9) / 10));
    QCOMPARE(tasks.Text_Un(5).text(), platform::writePlain(ticks / 10.0));
    QVERIFY(!tasks.Text_Un(0).isLocked());
    // The budget is spent after exactly 6000 ticks; the tick after that locks the answer.
    tick(*f, 6000 - ticks);
    QCOMPARE(tasks.Chasownik_Label(0).caption(), u"0"_s);
    QVERIFY(!tasks.Text_Un(0).isLocked());
    tick(*f, 1);
    QVERIFY(tasks.Text_Un(0).isLocked());
}

void TestTasks::movingToAnotherTaskAsksAndKeepsAnswersApart()
{
    auto f = started(plain());
    open(*f);
    auto& tasks = f->tasks();
    tasks.List_Un(1).userSelect(0);  // the opened task clicked: no question, its clock runs on
    tasks.Text_Un(0).userEdited(u"отговор на задача 1"_s);
    tick(*f, 30);
    const double left = tasks.Task_Time_Left;

    f->messages.enqueue(MessageButton::No);
    tasks.List_Un(1).userSelect(2);
    QCOMPARE(f->messages.requests().last().text, u"Да премина ли към друга задача?"_s);
    QCOMPARE(tasks.List_Un(1).listIndex(), 0);
    QCOMPARE(tasks.Current_Task, 1);
    QCOMPARE(tasks.Text_Un(0).text(), u"отговор на задача 1"_s);
    QCOMPARE(tasks.Task_Time_Left, left);  // the clock runs on
    QVERIFY(tasks.Timer_n().isEnabled());

    f->messages.enqueue(MessageButton::Yes);
    tasks.List_Un(1).userSelect(2);
    QCOMPARE(tasks.Current_Task, 3);
    QCOMPARE(tasks.List_Un(3).item(1), u"отговор на задача 1"_s);
    QCOMPARE(tasks.Text_Un(0).text(), QString());
    QCOMPARE(tasks.Task_Time_Left, 600.0);  // another task starts afresh

    // Clicking the task already shown asks nothing and keeps its clock.
    const qsizetype asked = f->messages.requests().size();
    tick(*f, 5);
    tasks.List_Un(1).userSelect(2);
    QCOMPARE(f->messages.requests().size(), asked);
    QCOMPARE(tasks.Task_Time_Left, 599.5);

    // Back to task 1: its answer comes back.
    f->messages.enqueue(MessageButton::Yes);
    tasks.List_Un(1).userSelect(0);
    QCOMPARE(tasks.Text_Un(0).text(), u"отговор на задача 1"_s);
}

void TestTasks::harderTaskIsWarnedAbout()
{
    auto f = started(std::move(plain().slot(25, 1).entry(2, 3, 3)));  // task 4 at level 3
    open(*f);
    auto& tasks = f->tasks();
    f->messages.enqueue(MessageButton::Yes);  // leave task 1
    f->messages.enqueue(MessageButton::No);   // not the harder one
    tasks.List_Un(1).userSelect(3);
    QCOMPARE(f->messages.requests().size(), 2);
    QCOMPARE(f->messages.requests().last().text,
             u"Задачата е с повишена трудност! \r\nСмятате ли, че ще се справите?"_s);
    QCOMPARE(tasks.Current_Task, 1);
    QCOMPARE(tasks.List_Un(1).listIndex(), 0);

    f->messages.enqueue(MessageButton::Yes);
    f->messages.enqueue(MessageButton::Yes);
    tasks.List_Un(1).userSelect(3);
    QCOMPARE(tasks.Current_Task, 4);

    // Clicking the harder task already being worked on warns about nothing: it is no new choice.
    const qsizetype before = f->messages.requests().size();
    tasks.List_Un(1).userSelect(3);
    QCOMPARE(f->messages.requests().size(), before);
    QCOMPARE(tasks.Current_Task, 4);
}

void TestTasks::returningKeepsTheAnswerAndSwapsTheClocksBack()
{
    auto f = started(plain());
    open(*f);
    auto& tasks = f->tasks();
    f->messages.enqueue(MessageButton::Yes);
    tasks.List_Un(1).userSelect(2);
    tasks.Text_Un(0).userEdited(u"int main() { return 0; }"_s);
    tick(*f, 12);
    tasks.mnu_IzhodN().userChose();

    QCOMPARE(tasks.List_Un(3).item(3), u"int main() { return 0; }"_s);
    QCOMPARE(f->lesson().runningTaskMarker(), 3);
    QCOMPARE(f->lesson().taskTimeLeftAtReturn(), tasks.Task_Time_Left);
    QVERIFY(!tasks.Timer_n().isEnabled());
    QVERIFY(f->lesson().Timer1().isEnabled());
    QVERIFY(f->lesson().form().isVisible());
    QVERIFY(!tasks.form().isVisible());

    open(*f);
    QCOMPARE(tasks.Text_Un(0).text(), u"int main() { return 0; }"_s);
    QVERIFY(!tasks.Text_Un(0).isLocked());
}

void TestTasks::moreTasksListsEveryTaskNumber()
{
    auto f = started(std::move(plain().kept(20).offered(10)));
    auto& tasks = f->tasks();
    QCOMPARE(tasks.List_Un(1).count(), 10);
    QCOMPARE(tasks.mnu_All_zadachi().caption(), u"+ 10 задачи"_s);
    open(*f);
    f->messages.enqueue(MessageButton::Yes);
    tasks.List_Un(1).userSelect(4);
    tasks.mnu_All_zadachi().userChose();
    QCOMPARE(tasks.List_Un(1).items(), f->session->package().list(h::Uslowie_L, 0).mid(1));
    QCOMPARE(tasks.List_Un(1).listIndex(), 4);
    QCOMPARE(tasks.Current_Task, 5);
    QVERIFY(!tasks.mnu_All_zadachi().isEnabled());
    QCOMPARE(tasks.mnu_All_zadachi().caption(), u"+0 задачи"_s);
}

void TestTasks::chooserSelectsTheTaskByItsEntry()
{
    auto f = started(std::move(plain().offered(20)));
    open(*f);
    auto& tasks = f->tasks();
    tasks.mnu_Tip_Wid().userChose();
    auto& chooser = f->chooser();
    QVERIFY(chooser.form().isVisible());
    QCOMPARE(chooser.Wremena(3).count(), 20);
    QCOMPARE(chooser.Wremena(3).item(0), u"Сложност 1 за задача 1"_s);
    QCOMPARE(chooser.Wremena(5).item(0), f->session->package().item(h::Wremena, 6, 1) + u" за задача 1"_s);
    QCOMPARE(chooser.Wremena(3).listIndex(), -1);

    f->messages.enqueue(MessageButton::Yes);
    chooser.Wremena(3).userSelect(11);
    QVERIFY(!chooser.form().isVisible());
    QCOMPARE(chooser.Wremena(5).listIndex(), -1);
    QCOMPARE(tasks.List_Un(1).listIndex(), 11);
    QCOMPARE(tasks.Current_Task, 12);

    // Choosing the task being worked on asks nothing and keeps its clock, as a click on it does.
    tick(*f, 20);
    const qsizetype asked = f->messages.requests().size();
    tasks.mnu_Tip_Wid().userChose();
    chooser.Wremena(3).userSelect(11);
    QCOMPARE(f->messages.requests().size(), asked);
    QCOMPARE(tasks.Task_Time_Left, 598.0);
}

void TestTasks::termShowsItsDefinitionAndPicture()
{
    auto f = started(plain());
    open(*f);
    const package::LessonPackage& pkg = f->session->package();
    auto& terms = f->tasks().List_Un(0);
    for (int row = 0; row < terms.count(); ++row) {
        terms.userSelect(row);
        const int i = int(pkg.list(h::glos_All, 0).indexOf(terms.item(row)));
        QCOMPARE(f->tasks().Chosen_Term, i);
        QCOMPARE(f->tasks().Text_Un(1).text(), pkg.text(h::Glos, i));
        QCOMPARE(f->lesson().lastChosenTerm(), row);
        const int picture = pkg.item(h::Spi_GR, 0, i).toInt();
        QCOMPARE(f->tasks().Picture_Un(0).picture(),
                 picture > 0 ? pkg.picture(h::Grafika_G, picture).source : pkg.picture(h::Grafika_W, 1).source);
    }
}

void TestTasks::pictureOpensFullSizeOnlyWhenItDoesNotFit()
{
    auto f = started(plain());
    open(*f);
    const package::LessonPackage& pkg = f->session->package();
    auto& terms = f->tasks().List_Un(0);
    auto& window = f->session->pictureWindow();
    auto rowOf = [&](int pictureNumber) {
        for (int row = 0; row < terms.count(); ++row) {
            const auto i = pkg.list(h::glos_All, 0).indexOf(terms.item(row));
            if (pkg.item(h::Spi_GR, 0, int(i)).toInt() == pictureNumber)
                return row;
        }
        return -1;
    };
    for (int number : {0, 3, 17}) {
        const int row = rowOf(number);
        QVERIFY2(row >= 0, "the shipped glossary uses pictures 0, 3 and 17");
        terms.userSelect(row);
        f->tasks().Picture_Un(0).userClicked();
        const QSize natural = lesson::PictureWindow::naturalSize(pkg.picture(h::Grafika_G, number));
        const bool fits = number == 0
                          || (natural.width() < f->tasks().Picture_Un(0).width()
                              && natural.height() < f->tasks().Picture_Un(0).height());
        QCOMPARE(window.form().isVisible(), !fits);
        if (!fits) {
            QCOMPARE(window.Grafika_G(0).picture(), pkg.picture(h::Grafika_G, number).source);
            QCOMPARE(window.form().clientWidth(), natural.width() + 100);
            QCOMPARE(window.form().clientHeight(), natural.height() + 150);
            QCOMPARE(f->tasks().Full_View_Picture, double(number));
        }
        window.form().hide();
    }
}

// The package's scrambling, the other way round: what the unscrambling undoes.
static QString scrambled(const QString& line)
{
    QString out;
    int k = 0;
    for (const QChar c : line) {
        k = (k + 1) % tasks::ScrambleCycle;
        const auto byte = static_cast<unsigned char>(platform::cp1251::encode(QStringView(&c, 1)).bytes.at(0));
        out.append(platform::cp1251::decodeByte(static_cast<unsigned char>(byte ^ (k + tasks::ScrambleOffset))));
    }
    std::reverse(out.begin(), out.end());
    return u"#"_s + out;
}

void TestTasks::scrambledLinesAreShownPlain()
{
    package::LessonPackage pkg = package::LessonPackage::shipped();
    QStringList& lines = pkg.list(h::Uslowie_L, 1);
    const QStringList plainLines = lines;
    for (QString& line : lines)
        line = line.isEmpty() ? line : scrambled(line);
    lines[1] = scrambled(plainLines.at(0));  // the hint moves to line 1
    auto f = started(std::move(ConfigBuilder().slot(31, 1).entry(3, 0, 1).entry(4, 0, 20)), std::move(pkg));
    open(*f);
    QString condition;
    for (int j = 2; j < 11; ++j)
        condition += u"\r\n"_s + plainLines.value(j);
    QCOMPARE(f->tasks().Text_Un(2).text(), condition);
    tick(*f, 210);
    QVERIFY(f->tasks().Text_Un(4).text().endsWith(plainLines.at(0)));
    QVERIFY(f->tasks().Text_Un(3).text().endsWith(plainLines.last()));
}

QTEST_GUILESS_MAIN(TestTasks)
#include "tst_tasks.moc"
