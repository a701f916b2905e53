#include "package/LessonPackage.h"
#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

using namespace package;
using namespace Qt::StringLiterals;

// The tasks of the shipped lesson: every author's solution is compiled with the machine's C++
// compiler as a school's compiler would (C++17, warnings as errors) and must print the task's
// "Изход:" text for its "Пример:" input, and the expected output for each of the edge inputs kept
// with the task in content/checks (the bounds of the condition included).
namespace {

constexpr int kLastTask = 35;
constexpr int kCompileTimeoutMs = 120'000;
constexpr int kRunTimeoutMs = 10'000;

const QString kExample = u"Пример:"_s;
const QString kOutput = u"Изход:"_s;

// An item of Redowe_L read as a line number; -1 when it is not a whole number.
int lineNumber(const LessonPackage& package, int list, int task)
{
    const double value = platform::readNumber(package.item(holder::Redowe_L, list, task));
    if (value < 0 || value != std::trunc(value))
        return -1;
    return static_cast<int>(value);
}

// The first line of the condition and the first line of the solution of a task.
int firstConditionLine(const LessonPackage& package, int task)
{
    return lineNumber(package, 1, task);
}

int firstSolutionLine(const LessonPackage& package, int task)
{
    return lineNumber(package, 2, task);
}

bool hasSolution(const LessonPackage& package, int task)
{
    const int first = firstSolutionLine(package, task);
    return first >= 0 && package.list(holder::Uslowie_L, task).size() > first;
}

// The remainders (after the prefix, trimmed) of the condition lines that begin with `prefix`.
QStringList conditionFields(const LessonPackage& package, int task, const QString& prefix)
{
    const QStringList& lines = package.list(holder::Uslowie_L, task);
    const qsizetype from = firstConditionLine(package, task);
    const qsizetype to = std::min<qsizetype>(firstSolutionLine(package, task), lines.size());
    QStringList fields;
    for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i) {
        if (lines.at(i).startsWith(prefix))
            fields << lines.at(i).sliced(prefix.size()).trimmed();
    }
    return fields;
}

QString solutionSource(const LessonPackage& package, int task)
{
    return package.list(holder::Uslowie_L, task).sliced(firstSolutionLine(package, task)).join(u'\n');
}

struct Check {
    QString input;
    QString output;
};

// The edge inputs of a task and what the solution must print for them; empty when the file is
// missing or malformed (the tests below require at least a few).
QList<Check> edgeChecks(int task)
{
    QFile file(QStringLiteral(LESSON_CHECKS_DIR "/%1.json").arg(task, 2, 10, QChar(u'0')));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Check> checks;
    const QJsonArray cases = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : cases) {
        const QJsonObject object = value.toObject();
        checks.append({object.value(u"input"_s).toString(), object.value(u"output"_s).toString()});
    }
    return checks;
}

QString findCompiler()
{
    for (const QString& name : {u"c++"_s, u"g++"_s}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return {};
}

}  // namespace

class TestSolutions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void lessonTasksHaveSolutions_data();
    void lessonTasksHaveSolutions();
    void conditionHasOneExampleAndOneOutput_data();
    void conditionHasOneExampleAndOneOutput();
    void linesAreInTheCodePage_data();
    void linesAreInTheCodePage();
    void solutionDefinesAndCallsAFunction_data();
    void solutionDefinesAndCallsAFunction();
    void solutionHasEdgeChecks_data();
    void solutionHasEdgeChecks();
    void solutionPrintsTheExpectedOutputs_data();
    void solutionPrintsTheExpectedOutputs();

private:
    // Rows: one per task whose list is not empty, or one per task with a solution.
    void addTaskRows(bool solutionsOnly);

    LessonPackage m_package;
    QString m_compiler;
};

void TestSolutions::initTestCase()
{
    m_package = LessonPackage::shipped();
    m_compiler = findCompiler();
}

void TestSolutions::addTaskRows(bool solutionsOnly)
{
    QTest::addColumn<int>("task");
    for (int t = 1; t <= kLastTask; ++t) {
        const bool wanted = solutionsOnly ? hasSolution(m_package, t) : !m_package.list(holder::Uslowie_L, t).isEmpty();
        if (wanted)
            QTest::addRow("task %d", t) << t;
    }
}

void TestSolutions::lessonTasksHaveSolutions_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<bool>("solved");
    for (int t = 1; t <= 20; ++t)
        QTest::addRow("task %d", t) << t << (t != 2);
}

// Every task of the lesson comes with its author's solution, except task 2, which is left to
// the pupils.
void TestSolutions::lessonTasksHaveSolutions()
{
    QFETCH(int, task);
    QFETCH(bool, solved);
    QVERIFY(firstSolutionLine(m_package, task) > firstConditionLine(m_package, task));
    QCOMPARE(hasSolution(m_package, task), solved);
}

void TestSolutions::conditionHasOneExampleAndOneOutput_data()
{
    addTaskRows(false);
}

void TestSolutions::conditionHasOneExampleAndOneOutput()
{
    QFETCH(int, task);
    const QStringList examples = conditionFields(m_package, task, kExample);
    const QStringList outputs = conditionFields(m_package, task, kOutput);
    QCOMPARE(examples.size(), 1);
    QCOMPARE(outputs.size(), 1);
    QVERIFY2(!examples.first().isEmpty(), "the example input is empty");
    QVERIFY2(!outputs.first().isEmpty(), "the expected output is empty");
}

void TestSolutions::linesAreInTheCodePage_data()
{
    addTaskRows(false);
}

void TestSolutions::linesAreInTheCodePage()
{
    QFETCH(int, task);
    const QStringList& lines = m_package.list(holder::Uslowie_L, task);
    QVERIFY(!lines.isEmpty());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        for (qsizetype at = 0; at < line.size(); ++at) {
            if (!platform::cp1251::canEncode(line.at(at)))
                QFAIL(qPrintable(u"line %1, position %2: U+%3 is not in Windows-1251"_s.arg(i).arg(at).arg(
                    line.at(at).unicode(), 4, 16, QChar(u'0'))));
        }
    }
}

void TestSolutions::solutionDefinesAndCallsAFunction_data()
{
    addTaskRows(true);
}

// This is a lesson on functions: each solution defines a function of its own besides main (a
// definition starts at the left margin and is not a declaration) and uses it: calls it, or hands
// it to another function as an argument. Comments do not count as uses.
void TestSolutions::solutionDefinesAndCallsAFunction()
{
    QFETCH(int, task);
    static const QRegularExpression comment(u"//[^\n]*"_s);
    const QString source = solutionSource(m_package, task).remove(comment);
    static const QRegularExpression definition(
        u"^[A-Za-z_][\\w:<>]*(?:\\s+[\\w:<>]+)*[\\s&*]+([A-Za-z_]\\w*)\\s*\\([^;]*\\)\\s*$"_s,
        QRegularExpression::MultilineOption);
    QStringList defined;
    for (auto it = definition.globalMatch(source); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (name != u"main"_s)
            defined << name;
    }
    QVERIFY2(!defined.isEmpty(), "no function besides main");
    for (const QString& name : std::as_const(defined)) {
        const QRegularExpression call(u"\\b%1\\s*[(,)]"_s.arg(name));
        qsizetype uses = 0;
        for (auto it = call.globalMatch(source); it.hasNext(); it.next())
            ++uses;
        QVERIFY2(uses >= 2, qPrintable(u"%1 is never called"_s.arg(name)));
    }
}

void TestSolutions::solutionHasEdgeChecks_data()
{
    addTaskRows(true);
}

// Every solution comes with a few edge inputs of its own, each with the output it must give.
void TestSolutions::solutionHasEdgeChecks()
{
    QFETCH(int, task);
    const QList<Check> checks = edgeChecks(task);
    QVERIFY2(checks.size() >= 3, qPrintable(u"%1 edge checks"_s.arg(checks.size())));
    for (const Check& check : checks)
        QVERIFY2(!check.input.trimmed().isEmpty(), "an edge check without input");
}

void TestSolutions::solutionPrintsTheExpectedOutputs_data()
{
    addTaskRows(true);
}

void TestSolutions::solutionPrintsTheExpectedOutputs()
{
    QFETCH(int, task);
    if (m_compiler.isEmpty())
        QSKIP("No C++ compiler (c++ or g++) on the PATH: the solutions are not compiled. "
              "Install one (e.g. build-essential) to run this check.");

    // The first case is the condition's example (tst_statements holds them equal); it is run
    // from the condition itself, so that a solution is tried on what the pupils read.
    const QStringList examples = conditionFields(m_package, task, kExample);
    const QStringList outputs = conditionFields(m_package, task, kOutput);
    QCOMPARE(examples.size(), 1);
    QCOMPARE(outputs.size(), 1);
    QList<Check> checks = edgeChecks(task);
    QVERIFY(!checks.isEmpty());
    checks.first() = {examples.first(), outputs.first()};

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"solution"_s);

    QProcess compiler;
    compiler.start(m_compiler, {u"-std=c++17"_s, u"-O1"_s, u"-Wall"_s, u"-Wextra"_s, u"-Werror"_s, u"-x"_s, u"c++"_s,
                                u"-"_s, u"-o"_s, program});
    QVERIFY2(compiler.waitForStarted(), qPrintable(compiler.errorString()));
    compiler.write(solutionSource(m_package, task).toUtf8());
    compiler.closeWriteChannel();
    if (!compiler.waitForFinished(kCompileTimeoutMs)) {
        compiler.kill();
        compiler.waitForFinished();
        QFAIL("the compiler did not finish in time");
    }
    QVERIFY2(compiler.exitStatus() == QProcess::NormalExit && compiler.exitCode() == 0,
             qPrintable(QString::fromUtf8(compiler.readAllStandardError())));

    for (const Check& check : checks) {
        QProcess run;
        run.start(program, {});
        QVERIFY2(run.waitForStarted(), qPrintable(run.errorString()));
        run.write((check.input + u'\n').toUtf8());
        run.closeWriteChannel();
        if (!run.waitForFinished(kRunTimeoutMs)) {
            run.kill();
            run.waitForFinished();
            QFAIL(qPrintable(u"the solution did not finish in time for \"%1\""_s.arg(check.input.left(60))));
        }
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QVERIFY2(run.exitCode() == 0,
                 qPrintable(u"exit code %1 for \"%2\""_s.arg(run.exitCode()).arg(check.input.left(60))));
        // simplified() trims and collapses every inner run of whitespace to one blank.
        const QString printed = QString::fromUtf8(run.readAllStandardOutput()).simplified();
        QVERIFY2(printed == check.output.simplified(),
                 qPrintable(u"input \"%1\": printed \"%2\", expected \"%3\""_s.arg(
                     check.input.left(60), printed.left(80), check.output.simplified().left(80))));
    }
}

QTEST_GUILESS_MAIN(TestSolutions)
#include "tst_solutions.moc"
