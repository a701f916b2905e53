// "Провери" in the tasks window, driven with a scripted checker and the stepped task clock.

#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "check/Cases.h"
#include "check/CheckSettings.h"
#include "package/ConfigFile.h"

#include <QTest>

#include <csignal>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
namespace h = package::holder;

namespace {

const QString Program = u"#include <iostream>\r\nint main()\r\n{\r\n    int a, b;\r\n    std::cin >> a >> b\r\n"
                        u"    std::cout << a + b;\r\n}"_s;

check::CaseResult caseResult(check::Verdict verdict, bool shown = false)
{
    check::CaseResult result;
    result.verdict = verdict;
    result.shown = shown;
    result.input = u"2 3"_s;
    result.expectedOutput = u"5\n"_s;
    result.receivedOutput = verdict == check::Verdict::Accepted ? u"5\n"_s : u"5 1\n"_s;
    if (verdict == check::Verdict::WrongAnswer) {
        result.line = 1;
        result.expected = u"5"_s;
        result.received = u"5 1"_s;
    }
    return result;
}

// The statement's example accepted, a hidden case accepted, a hidden case wrong.
check::Report runReport()
{
    check::Report report;
    report.compiler = u"g++"_s;
    report.compiled = true;
    report.cases = {caseResult(check::Verdict::Accepted, true), caseResult(check::Verdict::Accepted),
                    caseResult(check::Verdict::WrongAnswer)};
    report.diagnostics = {
        {7, 5, check::DiagnosticKind::Warning, u"unused variable 'c'"_s, u"Променливата не се използва."_s}};
    return report;
}

check::Report compileErrorReport()
{
    check::Report report;
    report.compiler = u"g++"_s;
    report.compiled = false;
    report.diagnostics = {
        {5, 23, check::DiagnosticKind::Error, u"expected ';' before 'std'"_s, u"Липсва точка и запетая."_s},
        {6, 5, check::DiagnosticKind::Note, u"some note"_s, QString()},
        {2, 1, check::DiagnosticKind::Warning, u"a warning"_s, QString()},
    };
    return report;
}

}  // namespace

class TestCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void offeredWhileATaskIsShown();
    void progressRunsBesideTheClockAndTyping();
    void resultsShowEveryCaseAndTheDifference();
    void compileErrorsMarkTheirLine();
    void checkChangesNoAnswerClockRecordOrFile();
    void everyWayOutStopsTheCheck_data();
    void everyWayOutStopsTheCheck();
    void noCompilerAndLimitedProtectionAreSaid_data();
    void noCompilerAndLimitedProtectionAreSaid();
    void aNewCheckReplacesTheRunningOne();
    void teachersSettingsShapeTheCheck_data();
    void teachersSettingsShapeTheCheck();

private:
    static ConfigBuilder plain() { return std::move(ConfigBuilder().slot(31, 0)); }
    // The tasks window open on task `task` with `answer` typed.
    static std::unique_ptr<LessonFixture> typed(int task, const QString& answer)
    {
        auto f = startWithConfiguration(plain());
        f->lesson().mnu_Wyprosi().userChose();
        if (task != f->tasks().Current_Task) {
            f->messages.enqueue(MessageButton::Yes);
            f->tasks().List_Un(1).userSelect(task - 1);
        }
        f->tasks().Text_Un(0).userEdited(answer);
        return f;
    }
    static void tick(tasks::TasksWindow& tasks, int times)
    {
        for (int i = 0; i < times; ++i)
            tasks.Timer_n().tick();
    }
};

void TestCheck::offeredWhileATaskIsShown()
{
    // No task offered: nothing to check, also once the window is open.
    auto none = startWithConfiguration(plain().offered(0).slot(14, 1));
    QVERIFY(!none->tasks().checkEntry().isEnabled());
    none->lesson().mnu_Wyprosi().userChose();
    QVERIFY(!none->tasks().checkEntry().isEnabled());
    none->tasks().checkEntry().userChose();
    QCOMPARE(none->checker.startCount(), 0);
    // Tasks offered and one chosen: it can be checked.
    none->tasks().mnu_All_zadachi().userChose();
    none->tasks().List_Un(1).userSelect(0);
    QVERIFY(none->tasks().checkEntry().isAvailable());
    QVERIFY(none->results().againEntry().isEnabled());
    QVERIFY(!none->tasks().stopCheckEntry().isEnabled());

    // The shown task's keys, on the menu beside "Запис".
    auto f = typed(1, Program);
    forms::MenuItem& entry = f->tasks().checkEntry();
    QVERIFY(entry.isAvailable());
    QCOMPARE(entry.caption(), u"Провери"_s);
    QCOMPARE(entry.shortcuts().value(0), u"F5"_s);
    QVERIFY(entry.shortcuts().contains(u"Ctrl+Return"_s));
    const auto& bar = f->tasks().form().menuBar();
    const auto saving = std::find_if(bar.begin(), bar.end(),
                                     [&](const auto& item) { return item.get() == &f->tasks().zap_resheshenie(); });
    QVERIFY(saving + 1 != bar.end() && (saving + 1)->get() == &entry);
}

void TestCheck::progressRunsBesideTheClockAndTyping()
{
    auto f = typed(3, Program);
    auto& tasks = f->tasks();
    tick(tasks, 5);
    const double before = tasks.Task_Time_Left;

    tasks.checkEntry().userChose();
    QCOMPARE(f->checker.startCount(), 1);
    // A copy of the text as it stood, with plain line ends, on task 3's own cases.
    QCOMPARE(f->checker.lastSource(), QString(Program).replace(u"\r\n"_s, u"\n"_s));
    const QList<check::Case> cases = check::taskCases(3);
    QVERIFY(!cases.isEmpty());
    QCOMPARE(f->checker.lastCases().size(), cases.size());
    QCOMPARE(f->checker.lastCases().last().input, cases.last().input);
    QCOMPARE(tasks.checkStatus().caption(), u"Компилиране…"_s);
    QVERIFY(tasks.stopCheckEntry().isEnabled());
    QVERIFY(tasks.isChecking());

    // The clock runs on and the answer takes typing while the check runs.
    tick(tasks, 20);
    QCOMPARE(tasks.Task_Time_Left, before - 2);
    QVERIFY(tasks.Timer_n().isEnabled());
    tasks.Text_Un(0).userEdited(Program + u"\r\n// още"_s);
    QCOMPARE(tasks.Text_Un(0).text(), Program + u"\r\n// още"_s);

    check::Progress progress;
    progress.stage = check::Progress::Stage::Running;
    progress.caseIndex = 2;
    progress.caseCount = 6;
    f->checker.sendProgress(progress);
    QCOMPARE(tasks.checkStatus().caption(), u"Пример 2 от 6…"_s);
    QVERIFY(tasks.checkStatus().isLive());  // a screen reader says each change
    QVERIFY(!f->results().form().isVisible());

    f->checker.finish(runReport());
    QCOMPARE(tasks.checkStatus().caption(), u"Вярно: 2 от 3 примера"_s);
    QVERIFY(!tasks.isChecking());
    QVERIFY(!tasks.stopCheckEntry().isEnabled());
    QVERIFY(f->results().form().isVisible());
    // What was typed meanwhile stays; the check changed nothing of it.
    QCOMPARE(tasks.Text_Un(0).text(), Program + u"\r\n// още"_s);
}

void TestCheck::resultsShowEveryCaseAndTheDifference()
{
    auto f = typed(3, Program);
    f->tasks().checkEntry().userChose();
    f->checker.finish(runReport());
    auto& results = f->results();

    // The summary first: its own line and the window's caption, which a screen reader reads first.
    QCOMPARE(results.summaryLabel().caption(), u"Вярно: 2 от 3 примера"_s);
    QCOMPARE(results.form().caption(), u"Проверка на програмата: Вярно: 2 от 3 примера"_s);
    QVERIFY(results.noteLabel().caption().isEmpty());
    QCOMPARE(results.rowList().items(),
             (QStringList{u"Пример 1 (от условието): Вярно"_s, u"Пример 2: Вярно"_s,
                          u"Пример 3: Грешен отговор, разлика на ред 1"_s,
                          u"Предупреждение, ред 7, колона 5: Променливата не се използва."_s}));
    QVERIFY(results.rowList().tabIndex() < results.detailBox().tabIndex());
    QVERIFY(results.detailBox().isLocked());

    // Opened on the case that went wrong: the first difference, spaces and line end shown, then
    // the whole case.
    QCOMPARE(results.rowList().listIndex(), 2);
    const QString wrong = results.detailBox().text();
    QVERIFY2(wrong.contains(u"Очаквано: 5↵\r\nПолучено: 5·1↵"_s), qPrintable(wrong));
    QVERIFY(wrong.contains(u"Вход:\r\n2 3"_s));
    QVERIFY(wrong.contains(u"Получен изход:\r\n5 1"_s));
    QCOMPARE(wrong.count(u'\n'), wrong.count(u"\r\n"_s));

    // The statement's example is shown in full although accepted; a hidden accepted case is not.
    results.rowList().userSelect(0);
    QVERIFY(results.detailBox().text().contains(u"Очакван изход:\r\n5"_s));
    results.rowList().userSelect(1);
    QVERIFY(results.detailBox().text().startsWith(u"Пример 2: Вярно"_s));
    QVERIFY(!results.detailBox().text().contains(u"Вход:"_s));

    // Enter on a case goes on to its details, not to the answer field.
    results.rowList().userActivate(2);
    QCOMPARE(f->tasks().Text_Un(0).markedLine(), 0);
}

void TestCheck::compileErrorsMarkTheirLine()
{
    auto f = typed(3, Program);
    auto& tasks = f->tasks();
    auto& results = f->results();
    tasks.checkEntry().userChose();
    f->checker.finish(compileErrorReport());

    QCOMPARE(results.summaryLabel().caption(), check::compileErrorWord());
    // Errors first, then what the compiler only warns or notes.
    QCOMPARE(results.rowList().items(),
             (QStringList{u"Грешка, ред 5, колона 23: Липсва точка и запетая."_s,
                          u"Бележка, ред 6, колона 5: some note"_s, u"Предупреждение, ред 2, колона 1: a warning"_s}));
    // Opened on the first error, already marked in the answer field; its details keep the
    // compiler's own words beside the explanation.
    QCOMPARE(results.rowList().listIndex(), 0);
    QCOMPARE(tasks.Text_Un(0).markedLine(), 5);
    QVERIFY(results.detailBox().text().contains(u"Липсва точка и запетая."_s));
    QVERIFY(results.detailBox().text().contains(u"expected ';' before 'std'"_s));

    results.rowList().userSelect(2);
    QCOMPARE(tasks.Text_Un(0).markedLine(), 2);
    results.rowList().userActivate(0);
    QCOMPARE(tasks.Text_Un(0).markedLine(), 5);
    QVERIFY(tasks.form().isVisible());
    QVERIFY(results.form().isVisible());

    // "Затвори" goes back to the task; the answer is as typed.
    results.closeEntry().userChose();
    QVERIFY(!results.form().isVisible());
    QCOMPARE(tasks.Text_Un(0).text(), Program);
}

void TestCheck::checkChangesNoAnswerClockRecordOrFile()
{
    // Two runs alike but for the check: the clocks, the answers and the files come out the same.
    auto checked = typed(3, Program);
    auto plainRun = typed(3, Program);
    const QStringList filesBefore = checked->directory.files();
    checked->tasks().checkEntry().userChose();
    for (auto* f : {checked.get(), plainRun.get()}) {
        tick(f->tasks(), 35);
        runSeconds(f->lesson(), 2);
    }
    checked->checker.finish(compileErrorReport());
    checked->results().rowList().userActivate(0);
    checked->tasks().checkEntry().userChose();
    checked->checker.finish(runReport());
    for (auto* f : {checked.get(), plainRun.get()})
        tick(f->tasks(), 12);

    QCOMPARE(checked->tasks().Text_Un(0).text(), plainRun->tasks().Text_Un(0).text());
    QCOMPARE(checked->tasks().Task_Time_Left, plainRun->tasks().Task_Time_Left);
    QCOMPARE(checked->tasks().Hint_Threshold, plainRun->tasks().Hint_Threshold);
    QCOMPARE(checked->tasks().Text_Un(4).text(), plainRun->tasks().Text_Un(4).text());
    QCOMPARE(checked->tasks().List_Un(3).items(), plainRun->tasks().List_Un(3).items());
    QCOMPARE(checked->lesson().Timer1().isEnabled(), plainRun->lesson().Timer1().isEnabled());
    QCOMPARE(checked->tasks().Chasownik_Label(0).caption(), plainRun->tasks().Chasownik_Label(0).caption());
    QCOMPARE(checked->directory.files(), filesBefore);
    QCOMPARE(checked->session->package().list(h::Wremena, 1), plainRun->session->package().list(h::Wremena, 1));

    // Going back to the lesson keeps the same answer in the store.
    for (auto* f : {checked.get(), plainRun.get()})
        f->tasks().mnu_IzhodN().userChose();
    QCOMPARE(checked->tasks().List_Un(3).items(), plainRun->tasks().List_Un(3).items());
    QCOMPARE(checked->lesson().taskTimeLeftAtReturn(), plainRun->lesson().taskTimeLeftAtReturn());
}

void TestCheck::everyWayOutStopsTheCheck_data()
{
    QTest::addColumn<QString>("way");
    // Whether the results window stays open.
    QTest::addColumn<bool>("resultsStay");
    QTest::newRow("Спри in the tasks window") << u"stop"_s << true;
    QTest::newRow("Спри in the results window") << u"results stop"_s << true;
    QTest::newRow("back to the lesson") << u"back"_s << false;
    QTest::newRow("closing the tasks window") << u"close"_s << false;
    QTest::newRow("another task") << u"task"_s << false;
    QTest::newRow("leaving the program") << u"leave"_s << true;
}

void TestCheck::everyWayOutStopsTheCheck()
{
    QFETCH(QString, way);
    QFETCH(bool, resultsStay);
    auto f = typed(3, Program);
    auto& tasks = f->tasks();
    auto& results = f->results();
    // A results window is open from an earlier check while the next one runs.
    tasks.checkEntry().userChose();
    f->checker.finish(runReport());
    tasks.checkEntry().userChose();
    QVERIFY(results.stopEntry().isEnabled());
    QCOMPARE(results.summaryLabel().caption(), u"Компилиране…"_s);
    QVERIFY(results.rowList().items().isEmpty());

    if (way == u"stop") {
        tasks.stopCheckEntry().userChose();
    } else if (way == u"results stop") {
        results.stopEntry().userChose();
    } else if (way == u"back") {
        tasks.mnu_IzhodN().userChose();
    } else if (way == u"close") {
        tasks.form().userRequestedClose();
    } else if (way == u"task") {
        f->messages.enqueue(MessageButton::Yes);
        tasks.List_Un(1).userSelect(0);
        QCOMPARE(tasks.Current_Task, 1);
    } else {
        f->messages.enqueue(MessageButton::Yes);
        bool ended = false;
        try {
            f->lesson().Izhod().userChose();
        } catch (const testsupport::TerminationRequested&) {
            ended = true;
        }
        QVERIFY(ended);
    }
    QCOMPARE(f->checker.stopCount(), 1);
    QVERIFY(!f->checker.isRunning());
    if (way == u"leave")
        return;  // the program ends here: what its windows would show no longer matters
    QVERIFY(!tasks.isChecking());
    QVERIFY(!tasks.stopCheckEntry().isEnabled());
    QVERIFY(!results.stopEntry().isEnabled());
    QCOMPARE(results.form().isVisible(), resultsStay);
    if (resultsStay) {
        QCOMPARE(results.summaryLabel().caption(), u"Проверката е спряна."_s);
        QCOMPARE(tasks.checkStatus().caption(), u"Проверката е спряна."_s);
    }
    // A report that still came would find nobody waiting for it.
    f->checker.finish(runReport());
    QVERIFY(results.rowList().items().isEmpty());
}

void TestCheck::noCompilerAndLimitedProtectionAreSaid_data()
{
    QTest::addColumn<bool>("compiler");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("note");
    QTest::newRow("no compiler") << false << u"Няма компилатор за C++: инсталирайте пакета g++."_s
                                 << u"Урокът продължава и без проверка."_s;
    QTest::newRow("limited protection") << true << u"Вярно: 1 от 1 примера"_s << u"ограничена защита"_s;
}

void TestCheck::noCompilerAndLimitedProtectionAreSaid()
{
    QFETCH(bool, compiler);
    QFETCH(QString, summary);
    QFETCH(QString, note);
    auto f = typed(3, Program);
    check::Report report;
    if (compiler) {
        report.compiler = u"g++"_s;
        report.compiled = true;
        report.sandbox = check::Sandbox::Limited;
        report.cases = {caseResult(check::Verdict::Accepted, true)};
    } else {
        report.problem = summary;
    }
    f->tasks().checkEntry().userChose();
    f->checker.finish(report);
    QCOMPARE(f->results().summaryLabel().caption(), summary);
    QCOMPARE(f->results().noteLabel().caption(), note);
    QCOMPARE(f->tasks().checkStatus().caption(), summary);
    // The lesson goes on: the answer field still takes typing, the next check can start.
    QVERIFY(!f->tasks().Text_Un(0).isLocked());
    QVERIFY(f->tasks().checkEntry().isAvailable());
}

void TestCheck::aNewCheckReplacesTheRunningOne()
{
    auto f = typed(3, Program);
    f->tasks().checkEntry().userChose();
    f->tasks().Text_Un(0).userEdited(u"int main() {}"_s);
    f->results().againEntry().userChose();
    QCOMPARE(f->checker.startCount(), 2);
    QCOMPARE(f->checker.stopCount(), 1);
    QCOMPARE(f->checker.lastSource(), u"int main() {}"_s);
    QVERIFY(f->tasks().isChecking());
}

void TestCheck::teachersSettingsShapeTheCheck_data()
{
    QTest::addColumn<QByteArray>("file");  // empty: no settings file
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("hiddenDetail");
    QTest::addColumn<bool>("notice");
    QTest::addColumn<int>("cpuSeconds");
    QTest::addColumn<int>("memoryMiB");

    QTest::newRow("no file: the defaults") << QByteArray() << true << true << false << 2 << 256;
    QTest::newRow("verdict only, more time and memory")
        << QByteArray("cases = verdict\r\ncpu = 5\r\nmemory = 512\r\n") << true << false << false << 5 << 512;
    QTest::newRow("check off") << QByteArray("check = off\n") << false << true << false << 2 << 256;
    QTest::newRow("refused: the defaults, said once")
        << QByteArray("cases = verdict\ncpu = 11\n") << true << true << true << 2 << 256;
}

void TestCheck::teachersSettingsShapeTheCheck()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, offered);
    QFETCH(bool, hiddenDetail);
    QFETCH(bool, notice);
    QFETCH(int, cpuSeconds);
    QFETCH(int, memoryMiB);

    LessonFixture f;
    const QString lesson = f.session->package().item(h::Spi_GR, 2, 0);
    f.directory.putFile(package::config::fileNameFor(lesson), plain().bytes());
    if (!file.isEmpty())
        f.directory.putFile(check::checkSettingsFileName(lesson), file);
    f.session->start();
    f.lesson().mnu_Wyprosi().userChose();
    f.tasks().Text_Un(0).userEdited(Program);

    QCOMPARE(f.tasks().checkEntry().isVisible(), offered);
    QCOMPARE(f.tasks().checkEntry().isEnabled(), offered);
    QCOMPARE(f.checker.limits().cpuSeconds, cpuSeconds);
    QCOMPARE(f.checker.limits().memoryMiB, memoryMiB);
    f.tasks().checkEntry().userChose();
    if (!offered) {
        // Not even its shortcut starts a check the teacher has turned off.
        QCOMPARE(f.checker.startCount(), 0);
        return;
    }
    f.checker.finish(runReport());
    auto& results = f.results();

    // The failing hidden case: its verdict always, its data only when the teacher allows it.
    results.rowList().userSelect(2);
    QVERIFY(results.rowList().items().at(2).startsWith(u"Пример 3: Грешен отговор"_s));
    QCOMPARE(results.rowList().items().at(2).contains(u"разлика на ред"_s), hiddenDetail);
    QCOMPARE(results.detailBox().text().contains(u"Вход:"_s), hiddenDetail);
    QCOMPARE(results.detailBox().text().contains(u"5·1"_s), hiddenDetail);
    // The statement's example is shown in full whatever the choice.
    results.rowList().userSelect(0);
    QVERIFY(results.detailBox().text().contains(u"Очакван изход:\r\n5"_s));

    // A refused settings file is said with the first report, and only then.
    QCOMPARE(!results.noteLabel().caption().isEmpty(), notice);
    if (notice)
        QVERIFY(results.noteLabel().caption().contains(check::checkSettingsFileName(lesson)));
    f.tasks().checkEntry().userChose();
    f.checker.finish(runReport());
    QVERIFY(results.noteLabel().caption().isEmpty());
}

QTEST_GUILESS_MAIN(TestCheck)
#include "tst_check.moc"
