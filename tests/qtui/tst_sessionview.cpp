// A whole lesson run under the real Qt view, as the program wires them: the student's clicks and
// keys go to the real widgets, the questions to scripted message boxes, and what the student
// reads is taken from the real widgets, never from the model.

#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "package/ConfigFile.h"
#include "qtui/QtDesktop.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
namespace h = package::holder;

class TestSessionView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void declinedHarderTaskLeavesTheShownTaskOnScreen();
};

namespace {

const QString LeaveTask = u"Да премина ли към друга задача?"_s;
const QString HarderTask = u"Задачата е с повишена трудност! \r\nСмятате ли, че ще се справите?"_s;

// A lesson adopted by the Qt desktop before it starts, exactly as the program does it. The
// desktop is destroyed first: it must not outlive the forms it draws.
struct ViewedLesson {
    explicit ViewedLesson(const ConfigBuilder& config)
    {
        lesson.directory.putFile(package::config::fileNameFor(lesson.session->package().item(h::Spi_GR, 2, 0)),
                                 config.bytes());
        for (forms::Form* form : lesson.session->forms())
            desktop.adopt(*form);
        lesson.session->start();
    }

    template <typename Widget>
    Widget* widget(const forms::Control& control) const
    {
        return qobject_cast<Widget*>(desktop.widgetOf(control));
    }

    LessonFixture lesson;
    qtui::QtDesktop desktop;
};

// The condition of task `t` as its text box shows it: the package's lines of the condition, each
// on a line of its own after an empty first line.
QString conditionOnScreen(const package::LessonPackage& pkg, int t)
{
    const QStringList& lines = pkg.list(h::Uslowie_L, t);
    const int first = pkg.item(h::Redowe_L, 1, t).toInt();
    const int end = pkg.item(h::Redowe_L, 2, t).toInt();
    QString text;
    for (int j = first; j < end; ++j)
        text += u'\n' + lines.value(j);
    return text;
}

// A real left click in the middle of the list's row, on its viewport as the mouse delivers it.
void clickRow(QListWidget& list, int row)
{
    QListWidgetItem* item = list.item(row);
    QVERIFY(item);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(item).center());
}

void tick(tasks::TasksWindow& tasks, int times)
{
    for (int i = 0; i < times; ++i)
        tasks.Timer_n().tick();
}

QList<int> selectedRows(const QListWidget& list)
{
    QList<int> rows;
    for (const QListWidgetItem* item : list.selectedItems())
        rows << list.row(item);
    return rows;
}

}  // namespace

void TestSessionView::declinedHarderTaskLeavesTheShownTaskOnScreen()
{
    // Unscrambled lines, the warning about harder tasks on, task 4 at level 2 (ten times its
    // 600 s budget), every other task at level 1.
    ViewedLesson run(std::move(ConfigBuilder().slot(31, 0).slot(25, 1).entry(2, 3, 2)));
    LessonFixture& f = run.lesson;
    const package::LessonPackage& pkg = f.session->package();
    tasks::TasksWindow& tasks = f.tasks();

    // The student opens the tasks from the lesson window's menu.
    QAction* openTasks = run.desktop.actionOf(f.lesson().mnu_Wyprosi());
    QVERIFY(openTasks);
    QVERIFY(openTasks->isEnabled());
    openTasks->trigger();
    QWidget* tasksWindow = run.desktop.windowOf(tasks.form());
    QVERIFY(tasksWindow);
    QVERIFY(tasksWindow->isVisible());
    QVERIFY(!run.desktop.windowOf(f.lesson().form())->isVisible());

    auto* list = run.widget<QListWidget>(tasks.List_Un(1));
    auto* condition = run.widget<QPlainTextEdit>(tasks.Text_Un(2));
    auto* answer = run.widget<QPlainTextEdit>(tasks.Text_Un(0));
    auto* clock = run.widget<QLabel>(tasks.Chasownik_Label(0));
    QVERIFY(list && condition && answer && clock);
    QVERIFY(list->count() >= 4);
    QCOMPARE(selectedRows(*list), QList<int>{0});
    QCOMPARE(condition->toPlainText(), conditionOnScreen(pkg, 1));

    // Work on task 1: an answer typed with real keys, half a second of its clock (ticks are
    // played by hand and kept off whole seconds, so no real time or rounding enters).
    answer->setFocus();
    QTest::keyClicks(answer, u"x = 5;"_s);
    tick(tasks, 5);
    QCOMPARE(clock->text(), u"599"_s);
    QVERIFY(f.messages.requests().isEmpty());

    // A click on task 4: yes, leave task 1; no, not the harder one.
    f.messages.enqueue(MessageButton::Yes);
    f.messages.enqueue(MessageButton::No);
    clickRow(*list, 3);
    QCOMPARE(f.messages.requests().size(), 2);
    QCOMPARE(f.messages.requests().at(0).text, LeaveTask);
    QCOMPARE(f.messages.requests().at(1).text, HarderTask);
    QCOMPARE(f.messages.pendingAnswers(), 0);
    // The screen still shows task 1 as it was: its row, condition, answer and clock.
    QCOMPARE(selectedRows(*list), QList<int>{0});
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(condition->toPlainText(), conditionOnScreen(pkg, 1));
    QCOMPARE(answer->toPlainText(), u"x = 5;"_s);
    QCOMPARE(clock->text(), u"599"_s);
    tick(tasks, 10);
    QCOMPARE(clock->text(), u"598"_s);  // task 1's clock runs on

    // The same click once more, answered yes twice: task 4 is shown with a fresh clock.
    f.messages.enqueue(MessageButton::Yes);
    f.messages.enqueue(MessageButton::Yes);
    clickRow(*list, 3);
    QCOMPARE(f.messages.requests().size(), 4);
    QCOMPARE(f.messages.requests().at(3).text, HarderTask);
    QCOMPARE(f.messages.pendingAnswers(), 0);
    QCOMPARE(selectedRows(*list), QList<int>{3});
    QCOMPARE(condition->toPlainText(), conditionOnScreen(pkg, 4));
    QVERIFY(conditionOnScreen(pkg, 4) != conditionOnScreen(pkg, 1));
    QCOMPARE(answer->toPlainText(), QString());  // never answered: empty, not the stored blank
    QVERIFY(clock->text().isEmpty());
    tick(tasks, 5);
    QCOMPARE(clock->text(), u"5999"_s);

    // Back on task 1 the typed answer returns.
    f.messages.enqueue(MessageButton::Yes);
    clickRow(*list, 0);
    QCOMPARE(f.messages.requests().size(), 5);
    QCOMPARE(selectedRows(*list), QList<int>{0});
    QCOMPARE(condition->toPlainText(), conditionOnScreen(pkg, 1));
    QCOMPARE(answer->toPlainText(), u"x = 5;"_s);
}

QTEST_MAIN(TestSessionView)
#include "tst_sessionview.moc"
