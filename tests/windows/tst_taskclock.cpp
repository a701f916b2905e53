#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "package/ConfigDescription.h"
#include "ConfigModel.h"
#include "package/ConfigFile.h"

#include <QTest>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
namespace h = package::holder;

// Navigation sequences through both windows with the clocks stepped as the event loop would step
// them, each ending in what the student sees of the task: which task is shown, its time left, the
// answer field's lock and the hint and solution boxes.
//
// Steps: "open" (Задачи/Речник), "back" (Връщане към урока), "step N" (N clock ticks of 100 ms
// for every running clock), "read N" (from now on, N ticks pass while each question is open),
// "click T answers..." (the student clicks task T and answers the questions in order),
// "chooser" (Ниво/Вид на задачи), "pick T answers..." (the level entry of task T in the
// chooser), "type TEXT" (the answer field's text becomes TEXT), "level T L" (the teacher gave
// task T level L; before the window first opens).
class TestTaskClock : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void navigation_data();
    void navigation();
    void hintComesWhenTheTeacherIsTold_data();
    void hintComesWhenTheTeacherIsTold();

private:
    // Task 1: 60 s. Task 2: 40 s. Task 3: 10 s, hint after 5 s. Task 4: level 2, 300 s.
    // Task 5: level 2, 10 s. Every other task: level 1, 600 s. Every part of the lesson open.
    static ConfigBuilder lessonConfig()
    {
        ConfigBuilder config;
        config.slot(31, 0)
            .entry(4, 0, 60)
            .entry(4, 1, 40)
            .entry(4, 2, 10)
            .entry(2, 3, 2)
            .entry(4, 3, 30)
            .entry(2, 4, 2)
            .entry(4, 4, 1);
        return config;
    }
};

void TestTaskClock::navigation_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("task");
    QTest::addColumn<double>("timeLeft");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("hint");      // "none" or "hint"
    QTest::addColumn<QString>("solution");  // "none", "solution" or "refused"
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("questions");

    // The task shown when the window first opens keeps the answer field's empty text; a task
    // never shown before gets its stored single blank.
    // An unanswered task shows an empty field, whatever its store holds.
    const QString first;
    const QString never;

    // No task takes another's time.
    QTest::newRow("1: another task after a return starts from its own budget")
        << QStringList{u"open"_s, u"click 3 Yes"_s, u"step 50"_s, u"back"_s, u"open"_s, u"click 2 Yes"_s} << 2 << 40.0
        << false << u"none"_s << u"none"_s << never << 2;
    QTest::newRow("1: the task below a spent task is not spent with it")
        << QStringList{u"open"_s, u"click 3 Yes"_s, u"step 110"_s, u"back"_s, u"open"_s, u"click 2 Yes"_s, u"step 1"_s}
        << 2 << 39.9 << false << u"none"_s << u"none"_s << never << 2;
    QTest::newRow("1: the shown task clicked after a return keeps its clock")
        << QStringList{u"open"_s, u"click 3 Yes"_s, u"step 30"_s, u"back"_s, u"open"_s, u"click 3"_s, u"step 1"_s} << 3
        << 6.9 << false << u"none"_s << u"none"_s << never << 1;
    QTest::newRow("1: the first task clicked after opening keeps its clock")
        << QStringList{u"open"_s, u"step 50"_s, u"click 1"_s} << 1 << 55.0 << false << u"none"_s << u"none"_s << first
        << 0;

    // The task clock stops while any question is open.
    QTest::newRow("2: a harder task taken after a long look at the warning has its whole budget")
        << QStringList{u"read 100"_s, u"open"_s, u"click 3 Yes"_s, u"step 50"_s, u"click 4 Yes Yes"_s} << 4 << 300.0
        << false << u"none"_s << u"none"_s << never << 3;
    QTest::newRow("2: a harder task declined after a long look leaves the task's time as it was")
        << QStringList{u"read 100"_s, u"open"_s, u"click 3 Yes"_s, u"step 50"_s, u"click 4 Yes No"_s} << 3 << 5.0
        << false << u"hint"_s << u"none"_s << never << 3;

    // A "No" restores the task being worked on exactly as it was, with no second question.
    QTest::newRow("3: no to leaving keeps the answer and the hint on screen")
        << QStringList{u"open"_s, u"click 3 Yes"_s, u"step 50"_s, u"type x = 1;"_s, u"click 2 No"_s} << 3 << 5.0
        << false << u"hint"_s << u"none"_s << u"x = 1;"_s << 2;
    QTest::newRow("3: no to a harder task leaves a spent harder task locked")
        << QStringList{u"open"_s, u"click 5 Yes Yes"_s, u"step 110"_s, u"click 4 Yes No"_s} << 5 << 0.0 << true
        << u"none"_s << u"solution"_s << never << 4;
    QTest::newRow("3: no to a harder task while on a running harder task")
        << QStringList{u"open"_s, u"click 4 Yes Yes"_s, u"step 10"_s, u"click 5 Yes No"_s} << 4 << 299.0 << false
        << u"none"_s << u"none"_s << never << 4;
    QTest::newRow("3: no after a choice in the chooser keeps the clock")
        << QStringList{u"open"_s, u"step 50"_s, u"chooser"_s, u"pick 3 No"_s} << 1 << 55.0 << false << u"hint"_s
        << u"none"_s << first << 1;

    // The task the window selects by itself is shown without the difficulty question.
    QTest::newRow("4: the first task of a raised level opens without a question")
        << QStringList{u"level 1 2"_s, u"open"_s} << 1 << 600.0 << false << u"none"_s << u"none"_s << first << 0;

    // The chooser acts only beside the tasks window.
    QTest::newRow("5: the chooser closes with the window and does nothing from the lesson")
        << QStringList{u"open"_s, u"step 50"_s, u"chooser"_s, u"back"_s, u"pick 3"_s, u"step 100"_s, u"open"_s} << 1
        << 55.0 << false << u"hint"_s << u"none"_s << first << 0;
    QTest::newRow("5: choosing the shown task in the chooser keeps its clock")
        << QStringList{u"open"_s, u"step 50"_s, u"chooser"_s, u"pick 1"_s} << 1 << 55.0 << false << u"none"_s
        << u"none"_s << first << 0;
}

void TestTaskClock::navigation()
{
    QFETCH(QStringList, steps);
    QFETCH(int, task);
    QFETCH(double, timeLeft);
    QFETCH(bool, locked);
    QFETCH(QString, hint);
    QFETCH(QString, solution);
    QFETCH(QString, answer);
    QFETCH(int, questions);

    auto f = startWithConfiguration(lessonConfig());
    QVERIFY(f->messages.requests().isEmpty());
    auto& lesson = f->lesson();
    auto& tasks = f->tasks();
    auto& chooser = f->chooser();
    const package::LessonPackage& pkg = f->session->package();

    // The event loop ticks every enabled timer; `tick` does nothing for a disabled one.
    auto stepClocks = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            lesson.Timer1().tick();
            tasks.Timer_n().tick();
        }
    };
    int readTicks = 0;
    bool clockRanDuringQuestion = false;
    f->messages.whileOpen = [&](const platform::MessageRequest&) {
        clockRanDuringQuestion = clockRanDuringQuestion || tasks.Timer_n().isEnabled();
        stepClocks(readTicks);
    };
    auto enqueueAnswers = [&](const QStringList& words) {
        for (qsizetype i = 2; i < words.size(); ++i)
            f->messages.enqueue(words.at(i) == u"Yes"_s ? MessageButton::Yes : MessageButton::No);
    };

    for (const QString& step : std::as_const(steps)) {
        const QStringList words = step.split(u' ');
        const QString& verb = words.first();
        if (verb == u"open"_s) {
            lesson.mnu_Wyprosi().userChose();
        } else if (verb == u"back"_s) {
            tasks.mnu_IzhodN().userChose();
        } else if (verb == u"step"_s) {
            stepClocks(words.at(1).toInt());
        } else if (verb == u"read"_s) {
            readTicks = words.at(1).toInt();
        } else if (verb == u"click"_s) {
            enqueueAnswers(words);
            tasks.List_Un(1).userSelect(words.at(1).toInt() - 1);
        } else if (verb == u"chooser"_s) {
            tasks.mnu_Tip_Wid().userChose();
        } else if (verb == u"pick"_s) {
            enqueueAnswers(words);
            chooser.Wremena(3).userSelect(words.at(1).toInt() - 1);
        } else if (verb == u"type"_s) {
            tasks.Text_Un(0).userEdited(step.mid(5));
        } else if (verb == u"level"_s) {
            f->session->package().list(h::Wremena, 4)[words.at(1).toInt()] = words.at(2);
        } else {
            QFAIL(qPrintable(u"unknown step: "_s + step));
        }
        // Whatever happened, the task clock runs only while the tasks window shows, and the
        // chooser is on screen only beside it.
        QVERIFY2(tasks.Timer_n().isEnabled() == tasks.form().isVisible(), qPrintable(step));
        QVERIFY2(!chooser.form().isVisible() || tasks.form().isVisible(), qPrintable(step));
    }

    // The shown task: selected, current and its condition on screen.
    QCOMPARE(tasks.List_Un(1).listIndex(), task - 1);
    QCOMPARE(tasks.Current_Task, task);
    const QStringList& lines = pkg.list(h::Uslowie_L, task);
    const int firstCondition = pkg.item(h::Redowe_L, 1, task).toInt();
    const int firstSolution = pkg.item(h::Redowe_L, 2, task).toInt();
    QString condition;
    for (int j = firstCondition; j < firstSolution; ++j)
        condition += u"\r\n"_s + lines.value(j);
    QCOMPARE(tasks.Text_Un(2).text(), condition);

    // A spent clock may stop a tick below zero; what is left is nothing.
    const double left = std::max(tasks.Task_Time_Left, 0.0);
    QVERIFY2(std::abs(left - timeLeft) < 1e-6, qPrintable(u"time left %1, expected %2"_s.arg(left).arg(timeLeft)));
    QCOMPARE(tasks.Text_Un(0).isLocked(), locked);
    QCOMPARE(tasks.Text_Un(0).text(), answer);

    QCOMPARE(tasks.Text_Un(4).text(),
             hint == u"hint"_s ? tasks::TasksWindow::HintNotice + u"\r\n\r\n"_s + lines.value(0) : QString());
    QString solutionText;
    if (solution == u"solution"_s) {
        for (qsizetype j = firstSolution; j < lines.size(); ++j)
            solutionText += u"\r\n"_s + lines.at(j);
        QVERIFY(!solutionText.isEmpty());
    } else if (solution == u"refused"_s) {
        solutionText = tasks::TasksWindow::SolutionRefused;
    }
    QCOMPARE(tasks.Text_Un(3).text(), solutionText);

    QCOMPARE(f->messages.requests().size(), questions);
    QCOMPARE(f->messages.pendingAnswers(), 0);
    QVERIFY(!clockRanDuringQuestion);
}

// The hint of a task comes after m × H seconds of its own clock, which starts at m × B, for every
// level; the teacher's setup program shows the teacher that same time for the same values.
void TestTaskClock::hintComesWhenTheTeacherIsTold_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("hint");
    QTest::addColumn<int>("budget");
    QTest::addColumn<qint64>("multiplier");

    QTest::newRow("level 1") << 1 << 86 << 3000 << qint64(1);
    QTest::newRow("level 2") << 2 << 86 << 3000 << qint64(10);
    QTest::newRow("level 2, hint near the budget") << 2 << 59 << 60 << qint64(10);
    QTest::newRow("level 3") << 3 << 7 << 20 << qint64(1000);
}

void TestTaskClock::hintComesWhenTheTeacherIsTold()
{
    QFETCH(int, level);
    QFETCH(int, hint);
    QFETCH(int, budget);
    QFETCH(qint64, multiplier);

    // The file the teacher saves from the setup program, task 1 (the task the window opens on).
    setup::ConfigModel model;
    model.applyPreset(setup::Preset::AllOpen);
    model.setLevel(1, level);
    model.setHint(1, hint);
    model.setBudget(1, budget);
    QCOMPARE(model.effectiveHint(1), multiplier * hint);
    QCOMPARE(model.effectiveBudget(1), multiplier * budget);
    const std::optional<QByteArray> bytes = lessonconfig::encode(model.description());
    QVERIFY(bytes);

    auto f = std::make_unique<LessonFixture>();
    f->directory.putFile(package::config::fileNameFor(f->session->package().item(h::Spi_GR, 2, 0)), *bytes);
    f->session->start();
    QVERIFY(f->messages.requests().isEmpty());
    auto& tasks = f->tasks();
    f->lesson().mnu_Wyprosi().userChose();
    QCOMPARE(tasks.answerFieldTask(), 1);
    QCOMPARE(tasks.Task_Time_Left, double(model.effectiveBudget(1)));

    // The hint comes once more than (m × H − 1) seconds have passed: at m × H − 0.9 s.
    const qint64 expectedTicks = 10 * model.effectiveHint(1) - 9;
    qint64 ticks = 0;
    while (tasks.Text_Un(4).text().isEmpty() && ticks <= expectedTicks) {
        tasks.Timer_n().tick();
        ++ticks;
    }
    QCOMPARE(ticks, expectedTicks);
    QVERIFY(tasks.Text_Un(4).text().startsWith(tasks::TasksWindow::HintNotice));
    QVERIFY(!tasks.Text_Un(0).isLocked());
    QVERIFY(tasks.Task_Time_Left > 0);
}

QTEST_GUILESS_MAIN(TestTaskClock)
#include "tst_taskclock.moc"
