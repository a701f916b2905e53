// "Провери" under the real Qt view with the real check: the student's keys go to the real widgets,
// the program is compiled and run by the engine, and the results are read from the widgets.

#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "check/Cases.h"
#include "check/ProcessChecker.h"
#include "package/ConfigFile.h"
#include "qtui/QtDesktop.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;

namespace {

// Task 1 asks for the greater of two numbers; this one returns the smaller.
const QString WrongProgram = u"#include <iostream>\n"
                             u"using namespace std;\n"
                             u"int maxOfTwo(int a, int b)\n"
                             u"{\n"
                             u"    if (a > b)\n"
                             u"        return b;\n"
                             u"    return a;\n"
                             u"}\n"
                             u"int main()\n"
                             u"{\n"
                             u"    int x, y;\n"
                             u"    cin >> x >> y;\n"
                             u"    cout << maxOfTwo(x, y) << endl;\n"
                             u"    return 0;\n"
                             u"}\n"_s;

// A compile, a run per case and the check's own waits, with room for a slow sanitizer build.
constexpr int CheckTimeoutMs = 120000;

// The lesson with the real checker, adopted by the Qt desktop before it starts, as the program
// does it. The desktop goes first: it must not outlive the forms it draws.
struct CheckedLesson {
    explicit CheckedLesson(const QString& cacheDirectory)
        : checker(options(cacheDirectory)),
          session(package::LessonPackage::shipped(), directory, messages, terminator, fonts, checker)
    {
        directory.putFile(package::config::fileNameFor(session.package().item(h::Spi_GR, 2, 0)),
                          ConfigBuilder().slot(31, 0).bytes());
        for (forms::Form* form : session.forms())
            desktop.adopt(*form);
        session.start();
    }

    static check::CheckerOptions options(const QString& cacheDirectory)
    {
        check::CheckerOptions options;
        options.cacheDirectory = cacheDirectory;
        return options;
    }

    template <typename Widget>
    Widget* widget(const forms::Control& control) const
    {
        return qobject_cast<Widget*>(desktop.widgetOf(control));
    }

    testsupport::MemoryDirectory directory;
    testsupport::ScriptedMessageBoxes messages;
    testsupport::RecordingTerminator terminator;
    FakeScreenFonts fonts;
    check::ProcessChecker checker;
    lesson::Session session;
    qtui::QtDesktop desktop;
};

QStringList rowsOf(const QListWidget& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i)
        rows << list.item(i)->text();
    return rows;
}

}  // namespace

class TestCheckView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wrongAnswerShowsTheLineThenTheFixAllCases();
};

void TestCheckView::initTestCase()
{
    if (QStandardPaths::findExecutable(u"g++"_s).isEmpty() && QStandardPaths::findExecutable(u"clang++"_s).isEmpty())
        QSKIP("no C++ compiler (g++ or clang++) on this machine: apt-get install g++, or run script/deps");
}

void TestCheckView::wrongAnswerShowsTheLineThenTheFixAllCases()
{
    QTemporaryDir cache;
    QVERIFY(cache.isValid());
    CheckedLesson run(cache.path());
    tasks::TasksWindow& tasks = run.session.tasksWindow();
    tasks::CheckResultsWindow& results = run.session.checkResultsWindow();

    run.desktop.actionOf(run.session.lessonWindow().mnu_Wyprosi())->trigger();
    QWidget* tasksWindow = run.desktop.windowOf(tasks.form());
    QVERIFY(tasksWindow && tasksWindow->isVisible());
    QCOMPARE(tasks.Current_Task, 1);
    QApplication::setActiveWindow(tasksWindow);
    QVERIFY(QTest::qWaitForWindowActive(tasksWindow));

    auto* answer = run.widget<QPlainTextEdit>(tasks.Text_Un(0));
    QVERIFY(answer);
    answer->setFocus();
    answer->setPlainText(WrongProgram);
    const int64_t timeBefore = static_cast<int64_t>(tasks.Task_Time_Left * 10);

    // F5 from the answer field.
    QTest::keyClick(answer, Qt::Key_F5);
    auto* status = run.widget<QLabel>(tasks.checkStatus());
    QVERIFY(status);
    QVERIFY(status->text() == u"Компилиране…"_s || status->text().startsWith(u"Пример"_s));
    QTRY_VERIFY_WITH_TIMEOUT(results.form().isVisible(), CheckTimeoutMs);

    QWidget* resultsWindow = run.desktop.windowOf(results.form());
    auto* summary = run.widget<QLabel>(results.summaryLabel());
    auto* rows = run.widget<QListWidget>(results.rowList());
    auto* details = run.widget<QPlainTextEdit>(results.detailBox());
    QVERIFY(resultsWindow && summary && rows && details);
    const auto caseCount = static_cast<int>(check::taskCases(1).size());
    QVERIFY(caseCount >= 3);
    // The statement's example 17 42 is answered 17: not every case is right, and the window opens
    // on the first one that is not, with its first differing line.
    QVERIFY2(summary->text().startsWith(u"Вярно: "_s) && summary->text().endsWith(u" от %1 примера"_s.arg(caseCount))
                 && summary->text() != u"Вярно: %1 от %1 примера"_s.arg(caseCount),
             qPrintable(summary->text()));
    QVERIFY(resultsWindow->windowTitle().endsWith(summary->text()));
    // Every part of the window is named for a screen reader, and the keyboard starts on the rows.
    for (QWidget* part : {static_cast<QWidget*>(summary), static_cast<QWidget*>(rows), static_cast<QWidget*>(details)})
        QVERIFY2(!part->accessibleName().isEmpty() && !part->accessibleDescription().isEmpty(),
                 qPrintable(part->objectName()));
    QCOMPARE(QApplication::focusWidget(), rows);
    QCOMPARE(rows->count(), caseCount);
    QVERIFY2(rows->currentItem() && rows->currentItem()->text().contains(u"Грешен отговор, разлика на ред 1"_s),
             qPrintable(rowsOf(*rows).join(u" | "_s)));
    QVERIFY2(details->toPlainText().contains(u"Очаквано: "_s) && details->toPlainText().contains(u"Получено: "_s),
             qPrintable(details->toPlainText()));
    // The check took a copy: the field and the clock's run are the student's.
    QCOMPARE(tasks.Text_Un(0).text(), QString(WrongProgram).replace(u"\n"_s, u"\r\n"_s));
    QVERIFY(static_cast<int64_t>(tasks.Task_Time_Left * 10) <= timeBefore);

    // Back to the task with Escape, the fix typed over the wrong line, and F5 again.
    QApplication::setActiveWindow(resultsWindow);
    QVERIFY(QTest::qWaitForWindowActive(resultsWindow));
    QTest::keyClick(rows, Qt::Key_Escape);
    QTRY_VERIFY(!results.form().isVisible());
    QApplication::setActiveWindow(tasksWindow);
    QVERIFY(QTest::qWaitForWindowActive(tasksWindow));
    tasks.Text_Un(0).markLine(6);
    QTest::keyClicks(answer, u"        return a;"_s);
    tasks.Text_Un(0).markLine(7);
    QTest::keyClicks(answer, u"    return b;"_s);
    QVERIFY(tasks.Text_Un(0).text().contains(u"return a;\r\n    return b;"_s));
    QTest::keyClick(answer, Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(results.form().isVisible(), CheckTimeoutMs);
    QCOMPARE(summary->text(), u"Вярно: %1 от %1 примера"_s.arg(caseCount));
    QCOMPARE(rows->count(), caseCount);
    for (const QString& row : rowsOf(*rows))
        QVERIFY2(row.endsWith(u": Вярно"_s), qPrintable(row));
    QVERIFY(run.directory.files().size() == 1);  // only the configuration: the check wrote nothing there
}

QTEST_MAIN(TestCheckView)
#include "tst_checkview.moc"
