// The class check: which answer is taken, what is no program, one check per core and a stop that
// ends them at once, the exports' guard against formulas; then a class of five checked through the
// real compiler, with its table, its CSV byte for byte and its HTML escaped.

#include "ClassAnswers.h"
#include "ClassResults.h"
#include "check/Cases.h"
#include "check/ClassCheck.h"
#include "check/Compiler.h"
#include "check/ProcessChecker.h"
#include "package/LessonPackage.h"
#include "platform/Windows1251.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using check::AnswerOutcome;

namespace {

// Finishes each check a moment after it starts: accepted on every case unless the source says
// "broken". Counts how many run at once.
class QuickChecker final : public check::Checker {
public:
    using check::Checker::Checker;
    static inline int running = 0;
    static inline int mostAtOnce = 0;
    static inline int starts = 0;
    static inline int stops = 0;

    void start(const QString& source, const QList<check::Case>& cases) override
    {
        ++starts;
        mostAtOnce = std::max(mostAtOnce, ++running);
        m_running = true;
        QTimer::singleShot(5, this, [this, source, cases] {
            if (!m_running)
                return;
            m_running = false;
            --running;
            check::Report report;
            report.compiler = u"g++"_s;
            report.compiled = !source.contains(u"broken"_s);
            if (!report.compiled)
                report.diagnostics << check::Diagnostic{3, 5, check::DiagnosticKind::Error, u"expected ';'"_s,
                                                        u"Липсва „;“."_s};
            else
                for (const check::Case& c : cases) {
                    check::CaseResult result;
                    result.shown = c.shown;
                    report.cases << result;
                }
            Q_EMIT finished(report);
        });
    }
    void stop() override
    {
        ++stops;
        if (m_running)
            --running;
        m_running = false;
    }
    bool isRunning() const override { return m_running; }

private:
    bool m_running = false;
};

QList<check::Case> twoCases(int)
{
    return {check::Case{u"1"_s, u"1"_s, true, {}}, check::Case{u"2"_s, u"2"_s, false, {}}};
}

check::ClassAnswer answer(const QString& student, int task, const QString& source)
{
    return {student, task, source, check::AnswerOrigin::Record};
}

const QString Program = u"int main() { return 0; }"_s;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The answers record the player writes for one task's answer.
QByteArray record(int task, const QString& text)
{
    return platform::cp1251::encode(u"Има въведен текст по следните задачи:\r\nЗадача  %1\r\n%2\r\n"_s.arg(task).arg(
                                        QString(text).replace(u"\n"_s, u"\r\n"_s)))
        .bytes;
}

}  // namespace

class TestClassCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void hasProgram_data();
    void hasProgram();
    void csvField_data();
    void csvField();
    void newerFileIsTaken();
    void onePerCoreNoProgramNeverCompiled();
    void stopEndsEveryCheckAtOnce();
    void classOfFiveThroughTheCompiler();
    void limitsSetLaterApplyToTheNextCheck();
};

void TestClassCheck::hasProgram_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("program");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << u"  \n\t \r\n"_s << false;
    QTest::newRow("a sentence") << u"не знам как се прави"_s << false;
    QTest::newRow("function without main") << u"int f(int a) { return a; }"_s << false;
    QTest::newRow("main in a comment") << u"// int main() {}\nint f();"_s << false;
    QTest::newRow("main in a block comment") << u"/* main() */ int x;"_s << false;
    QTest::newRow("main in a string") << u"const char* s = \"main()\";"_s << false;
    QTest::newRow("domain( is not main(") << u"int domain(int);"_s << false;
    QTest::newRow("plain main") << Program << true;
    QTest::newRow("main with spaces") << u"int main ( void )\n{\n}"_s << true;
    QTest::newRow("main after a comment") << u"/* x */ int main(){}"_s << true;
    QTest::newRow("broken program with main") << u"int main() { int a }"_s << true;
}

void TestClassCheck::hasProgram()
{
    QFETCH(QString, source);
    QFETCH(bool, program);
    QCOMPARE(check::hasProgram(source), program);
}

void TestClassCheck::csvField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << u"Ана"_s << u"Ана"_s;
    QTest::newRow("ratio") << u"5/6"_s << u"5/6"_s;
    QTest::newRow("separator") << u"а;б"_s << u"\"а;б\""_s;
    QTest::newRow("quote") << u"а\"б"_s << u"\"а\"\"б\""_s;
    QTest::newRow("line end") << u"а\r\nб"_s << u"\"а\r\nб\""_s;
    QTest::newRow("formula") << u"=SUM(1)"_s << u"\"'=SUM(1)\""_s;
    QTest::newRow("formula with quote") << u"=HYPERLINK(\"x\")"_s << u"\"'=HYPERLINK(\"\"x\"\")\""_s;
    QTest::newRow("plus") << u"+1"_s << u"\"'+1\""_s;
    QTest::newRow("minus") << u"-2+3"_s << u"\"'-2+3\""_s;
    QTest::newRow("at") << u"@SUM(A1)"_s << u"\"'@SUM(A1)\""_s;
    QTest::newRow("tab") << u"\t=1"_s << u"\"'\t=1\""_s;
    QTest::newRow("cr") << u"\r=1"_s << u"\"'\r=1\""_s;
    QTest::newRow("formula sign later") << u"a=1"_s << u"a=1"_s;
}

void TestClassCheck::csvField()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(setup::csvField(field), written);
}

void TestClassCheck::newerFileIsTaken()
{
    setup::Student student;
    student.name = u"Ана"_s;
    student.recordFile = u"otgovori.funkcii@example.org"_s;
    student.recordModified = QDateTime::fromSecsSinceEpoch(2000);
    student.answers = {{1, u"record 1"_s}, {2, u"record 2"_s}};
    setup::TaskFile older{u"FUNC96_01.TXT"_s, 6, false, u"file 1"_s, u"file 1"_s, QDateTime::fromSecsSinceEpoch(1000)};
    setup::TaskFile newer{u"FUNC96_02.TXT"_s, 6, false, u"file 2"_s, u"file 2"_s, QDateTime::fromSecsSinceEpoch(3000)};
    setup::TaskFile only{u"FUNC96_03.TXT"_s, 6, false, u"file 3"_s, u"file 3"_s, QDateTime::fromSecsSinceEpoch(1)};
    student.files = {{1, {older}}, {2, {newer}}, {3, {only}}};

    const auto one = setup::answerToCheck(student, 1);
    QVERIFY(one);
    QCOMPARE(one->origin, check::AnswerOrigin::Record);
    QCOMPARE(one->source, u"record 1"_s);
    const auto two = setup::answerToCheck(student, 2);
    QCOMPARE(two->origin, check::AnswerOrigin::File);
    QCOMPARE(two->source, u"file 2"_s);
    const auto three = setup::answerToCheck(student, 3);
    QCOMPARE(three->origin, check::AnswerOrigin::File);
    QCOMPARE(three->source, u"file 3"_s);
    QVERIFY(!setup::answerToCheck(student, 4));
}

void TestClassCheck::onePerCoreNoProgramNeverCompiled()
{
    QuickChecker::running = QuickChecker::mostAtOnce = QuickChecker::starts = QuickChecker::stops = 0;
    check::ClassCheckOptions options;
    options.jobs = 2;
    options.casesOf = twoCases;
    check::ClassCheck run([](QObject* parent) { return new QuickChecker(parent); }, options);
    QList<check::ClassAnswer> answers;
    for (int s = 0; s < 5; ++s)
        answers << answer(u"ученик %1"_s.arg(s), 1, Program);
    answers << answer(u"празен"_s, 1, u" "_s) << answer(u"без main"_s, 2, u"int f();"_s)
            << answer(u"счупен"_s, 3, u"int main() { broken }"_s);

    QSignalSpy progressed(&run, &check::ClassCheck::progressed);
    QSignalSpy finished(&run, &check::ClassCheck::finished);
    run.start(answers);
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(QuickChecker::starts, 6);  // the two without a program never reach a checker
    QCOMPARE(QuickChecker::mostAtOnce, 2);
    QCOMPARE(progressed.size(), answers.size());
    QCOMPARE(progressed.last().at(0).toInt(), answers.size());
    QCOMPARE(run.doneCount(), answers.size());

    const QList<AnswerOutcome>& outcomes = run.outcomes();
    QCOMPARE(check::outcomeCell(outcomes.at(0)), u"2/2 ✓"_s);
    QCOMPARE(outcomes.at(5).kind, AnswerOutcome::Kind::NoProgram);
    QCOMPARE(check::outcomeCell(outcomes.at(5)), u"няма програма"_s);
    QCOMPARE(outcomes.at(6).compileKey(), u"none"_s);
    QVERIFY(outcomes.at(7).compileError());
    QCOMPARE(check::outcomeCell(outcomes.at(7)), u"✗ компилация"_s);
    // The detail names the first error's line and explains it.
    const QString detail = check::outcomeDetail(outcomes.at(7));
    QVERIFY2(detail.contains(u"Ред 3, колона 5: expected ';'"_s), qPrintable(detail));
    QVERIFY(detail.contains(u"Липсва „;“."_s));

    // The results by student and task, as the JSON of lesson-check --class.
    const setup::ClassResults results = setup::resultsOf(run);
    QCOMPARE(results.value(u"счупен"_s).value(3).outcome.compileKey(), u"error"_s);
    QCOMPARE(setup::checkCellOf(outcomes.at(0)).tone, setup::CheckCell::Tone::Accepted);
    QCOMPARE(setup::checkCellOf(outcomes.at(5)).tone, setup::CheckCell::Tone::None);
    QCOMPARE(setup::checkCellOf(outcomes.at(7)).tone, setup::CheckCell::Tone::Failed);
}

void TestClassCheck::stopEndsEveryCheckAtOnce()
{
    QuickChecker::running = QuickChecker::mostAtOnce = QuickChecker::starts = QuickChecker::stops = 0;
    check::ClassCheckOptions options;
    options.jobs = 3;
    options.casesOf = twoCases;
    check::ClassCheck run([](QObject* parent) { return new QuickChecker(parent); }, options);
    QList<check::ClassAnswer> answers;
    for (int s = 0; s < 10; ++s)
        answers << answer(u"ученик %1"_s.arg(s), 1, Program);
    QSignalSpy progressed(&run, &check::ClassCheck::progressed);
    QSignalSpy finished(&run, &check::ClassCheck::finished);
    run.start(answers);
    QCOMPARE(QuickChecker::running, 3);
    run.stop();
    QCOMPARE(QuickChecker::running, 0);
    QVERIFY(!run.isRunning());
    QTest::qWait(50);
    QCOMPARE(QuickChecker::starts, 3);
    QCOMPARE(progressed.size(), 0);
    QCOMPARE(finished.size(), 0);
}

void TestClassCheck::classOfFiveThroughTheCompiler()
{
    if (!check::findCompiler())
        QSKIP("no C++ compiler on this computer (g++ or clang++): the class cannot be checked");

    const QString good = u"#include <iostream>\nusing namespace std;\nint main()\n{\n    long long a, b;\n"
                         u"    cin >> a >> b;\n    cout << (a > b ? a : b) << endl;\n}"_s;
    const QString broken = u"#include <iostream>\nint main()\n{\n    int a\n    std::cin >> a;\n}"_s;
    const QString endless = u"int main()\n{\n    for (;;) {}\n}"_s;
    const QString recordName = u"otgovori.funkcii@example.org"_s;
    const QString brokenName = u"Борис <i>&amp;"_s;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    for (const QString& name : {u"Ана"_s, brokenName, u"Вера"_s, u"Гошо"_s, u"=SUM(1)"_s})
        QVERIFY(folder.mkdir(name));
    writeFile(folder.filePath(u"Ана/"_s + recordName), record(1, good));
    writeFile(folder.filePath(brokenName + u'/' + recordName), record(1, broken));
    writeFile(folder.filePath(u"Вера/"_s + recordName), record(1, endless));
    writeFile(folder.filePath(u"Гошо/FUNC96_01.TXT"_s), QByteArray());
    writeFile(folder.filePath(u"=SUM(1)/"_s + recordName), record(1, good));
    // The shortest time per case keeps the endless loop short.
    writeFile(folder.filePath(u"FUNC96.CHK"_s), "cpu = 1\n");

    const setup::LessonFiles lesson = setup::lessonFilesOf(package::LessonPackage::shipped());
    const setup::ClassAnswers answers = setup::readClass(dir.path(), lesson);
    const check::CheckSettingsFile settings = setup::classCheckSettings(dir.path(), lesson.identifier);
    QCOMPARE(settings.settings.cpuSeconds, 1);
    QTemporaryDir cache;
    check::ClassCheck run(
        [&](QObject* parent) {
            check::CheckerOptions options;
            options.limits = settings.settings.limits();
            options.cacheDirectory = cache.path();
            options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Off;
            return new check::ProcessChecker(options, parent);
        },
        {});
    QSignalSpy finished(&run, &check::ClassCheck::finished);
    run.start(setup::answersToCheck(answers));
    QVERIFY(finished.wait(180000));

    const setup::ClassResults results = setup::resultsOf(run);
    const int n = int(check::taskCases(1).size());
    QVERIFY(n > 0);
    const auto cell = [&](const QString& student) {
        return check::outcomeCell(results.value(student).value(1).outcome);
    };
    QCOMPARE(cell(u"Ана"_s), u"%1/%1 ✓"_s.arg(n));
    QCOMPARE(cell(brokenName), u"✗ компилация"_s);
    QCOMPARE(cell(u"Вера"_s), u"0/%1"_s.arg(n));
    QCOMPARE(cell(u"Гошо"_s), u"няма програма"_s);
    QCOMPARE(cell(u"=SUM(1)"_s), u"%1/%1 ✓"_s.arg(n));
    for (const check::CaseResult& c : results.value(u"Вера"_s).value(1).outcome.report.cases)
        QCOMPARE(c.verdict, check::Verdict::TimeLimit);
    const QString brokenDetail = check::outcomeDetail(results.value(brokenName).value(1).outcome);
    QVERIFY2(brokenDetail.contains(u"Ред 5"_s) || brokenDetail.contains(u"Ред 4"_s), qPrintable(brokenDetail));

    // The JSON of lesson-check --class.
    const QJsonObject json = setup::classResultsJson(answers, results);
    const QJsonArray students = json.value(u"students"_s).toArray();
    QCOMPARE(students.size(), 5);
    QCOMPARE(students.at(0).toObject().value(u"name"_s).toString(), u"=SUM(1)"_s);
    const QJsonObject gosho = students.at(4).toObject().value(u"tasks"_s).toObject().value(u"1"_s).toObject();
    QCOMPARE(gosho,
             (QJsonObject{{u"source"_s, u"file"_s}, {u"compile"_s, u"none"_s}, {u"accepted"_s, 0}, {u"cases"_s, 0}}));
    QVERIFY(!students.at(1).toObject().value(u"tasks"_s).toObject().contains(u"2"_s));

    // The CSV byte for byte: the formula-like name as text, the check beside each task.
    const setup::CheckCells cells = setup::checkCellsOf(results);
    // The record holds each line end as CR LF.
    const auto stored = [](const QString& text) { return text.size() + text.count(u'\n'); };
    QString header = u"Ученик;Бележки"_s;
    QString empty;
    for (int t = 1; t <= lesson.tasks; ++t) {
        header += u";Задача %1;Проверка %1"_s.arg(t);
        if (t > 1)
            empty += u";;"_s;
    }
    const QString noRecord = u"В Гошо/ няма запис на отговорите (otgovori.funkcii@example.org): урокът го пише, "
                             u"когато ученикът излезе от него."_s;
    const QString expected = header + u"\r\n"_s + u"\"'=SUM(1)\";;%1 зн.;%2/%2 ✓"_s.arg(stored(good)).arg(n) + empty
                             + u"\r\n"_s + u"Ана;;%1 зн.;%2/%2 ✓"_s.arg(stored(good)).arg(n) + empty + u"\r\n\""_s
                             + brokenName + u"\";;%1 зн.;✗ компилация"_s.arg(stored(broken)) + empty + u"\r\n"_s
                             + u"Вера;;%1 зн.;0/%2"_s.arg(stored(endless)).arg(n) + empty + u"\r\n"_s + u"Гошо;"_s
                             + noRecord + u";файл;няма програма"_s + empty + u"\r\n"_s;
    QCOMPARE(setup::toCsv(answers, cells), QByteArray("\xEF\xBB\xBF") + expected.toUtf8());

    // The HTML: every student text escaped, each result in words and in colour.
    const QString html = setup::toHtml(answers, u"7б <клас>"_s, cells);
    QVERIFY(!html.contains(u"<i>"_s));
    QVERIFY(html.contains(u"Борис &lt;i&gt;&amp;amp;"_s));
    QVERIFY(!html.contains(u"<iostream>"_s));
    QVERIFY(html.contains(u"#include &lt;iostream&gt;"_s));
    QVERIFY(html.contains(u"(a &gt; b ? a : b)"_s));
    QVERIFY(html.contains(u"7б &lt;клас&gt;"_s));
    QVERIFY(html.contains(u"<td class=\"ok\">"_s));
    QVERIFY(html.contains(u"<td class=\"bad\">"_s));
    QVERIFY(html.contains(u"✗ компилация"_s));
}

void TestClassCheck::limitsSetLaterApplyToTheNextCheck()
{
    if (!check::findCompiler())
        QSKIP("no C++ compiler on this computer (g++ or clang++): nothing can be checked");
    // 100 MiB fits the default limit, not the smallest one a teacher can set.
    const QString hungry = u"#include <iostream>\n#include <vector>\nint main()\n{\n"
                           u"    std::vector<char> v(100 << 20, 1);\n    long long a, b;\n    std::cin >> a >> b;\n"
                           u"    std::cout << (a > b ? a : b) + v[12345] - 1 << '\\n';\n}"_s;
    QTemporaryDir cache;
    check::CheckerOptions options;
    options.cacheDirectory = cache.path();
    options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Off;
    check::ProcessChecker checker(options);
    const auto checkOnce = [&] {
        QSignalSpy finished(&checker, &check::Checker::finished);
        checker.start(hungry, check::taskCases(1).mid(0, 1));
        [&] { QVERIFY(finished.wait(60000)); }();
        return finished.isEmpty() ? check::Report{} : finished.first().first().value<check::Report>();
    };
    const check::Report roomy = checkOnce();
    QVERIFY2(roomy.allAccepted(), qPrintable(roomy.summary()));

    check::CheckSettings tight;
    tight.memoryMiB = check::CheckSettings::MinMemoryMiB;
    checker.setLimits(tight.limits());
    const check::Report cramped = checkOnce();
    QVERIFY(cramped.compiled);
    QCOMPARE(cramped.cases.size(), 1);
    QCOMPARE(cramped.cases.first().verdict, check::Verdict::MemoryLimit);
}

QTEST_GUILESS_MAIN(TestClassCheck)
#include "tst_classcheck.moc"
