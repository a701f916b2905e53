// lesson-check and the engine under it, through the real compiler: one program per verdict under
// both sandboxes, the author's solutions, the compare rules, beginners' compile errors with their
// explanations and lines, and the command's own errors and exit statuses.

#include "CheckRunner.h"

#include "check/Cases.h"
#include "check/Compare.h"
#include "package/LessonPackage.h"
#include "platform/Numbers.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

bool haveCompiler()
{
    return !QStandardPaths::findExecutable(u"g++"_s).isEmpty()
           || !QStandardPaths::findExecutable(u"clang++"_s).isEmpty();
}

#define REQUIRE_COMPILER()                                                                                             \
    do {                                                                                                               \
        if (!haveCompiler())                                                                                           \
            QSKIP("No C++ compiler (g++ or clang++): programs cannot be checked here. Install the g++ package.");      \
    } while (false)

// A program for task 1 (the larger of two numbers) that answers right on every case but the
// first, where it does `misdeed` instead.
QString misbehavingOnFirstCase(const QString& includes, const QString& misdeed)
{
    const QString first = check::taskCases(1).value(0).input;
    return u"#include <iostream>\n#include <sstream>\n#include <string>\n%1\n"
           u"int main()\n{\n    std::string line;\n    std::getline(std::cin, line);\n"
           u"    if (line == \"%2\") {\n%3\n    }\n"
           u"    std::istringstream in(line);\n    long long a, b;\n    in >> a >> b;\n"
           u"    std::cout << (a > b ? a : b) << std::endl;\n    return 0;\n}\n"_s.arg(includes, first, misdeed);
}

QJsonObject firstCase(const CheckRun& run)
{
    return run.json.value(u"cases"_s).toArray().at(0).toObject();
}

// The line of the first message of `kind` whose explanation holds `part`; -1 when none has.
int lineExplained(const QJsonArray& diagnostics, const QString& kind, const QString& part)
{
    for (const QJsonValue& value : diagnostics) {
        const QJsonObject d = value.toObject();
        if (d.value(u"kind"_s).toString() == kind && d.value(u"explanation"_s).toString().contains(part))
            return d.value(u"line"_s).toInt();
    }
    return -1;
}

// The author's solution of a task, as the lesson keeps it after the condition.
QString solutionSource(const package::LessonPackage& lesson, int task)
{
    const QStringList& lines = lesson.list(package::holder::Uslowie_L, task);
    const double first = platform::readNumber(lesson.item(package::holder::Redowe_L, 2, task));
    if (first < 0 || first != std::trunc(first) || static_cast<double>(lines.size()) <= first)
        return {};
    return lines.sliced(static_cast<qsizetype>(first)).join(u'\n');
}

}  // namespace

class TestLessonCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void verdicts_data();
    void verdicts();
    void outcomes_data();
    void outcomes();
    void solutionsAreAccepted_data();
    void solutionsAreAccepted();
    void compareRules_data();
    void compareRules();
    void brokenPrograms_data();
    void brokenPrograms();
    void badUsage_data();
    void badUsage();
    void casesFiles_data();
    void casesFiles();

private:
    CheckRunner m_runner;
};

void TestLessonCheck::initTestCase()
{
    QVERIFY(m_runner.isValid());
    QVERIFY2(check::taskCases(1).size() >= 3, "task 1's cases are not compiled in");
}

void TestLessonCheck::verdicts_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("limited");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");

    struct Row {
        const char* name;
        QString includes;
        QString misdeed;
        QString verdict;
        int signal;
        int exitCode;
    };
    const QList<Row> rows{
        {"time limit", {}, u"        for (volatile long i = 0;; ++i) {}"_s, u"time-limit"_s, 0, -1},
        {"memory limit", u"#include <vector>"_s,
         u"        std::vector<char> v(1u << 30, 1);\n        std::cout << int(v[7]) << std::endl;"_s,
         u"memory-limit"_s, SIGABRT, -1},
        {"SIGSEGV",
         {},
         u"        int* p = nullptr;\n        std::cout << *p << std::endl;"_s,
         u"runtime-error"_s,
         SIGSEGV,
         -1},
        {"SIGFPE",
         {},
         u"        volatile int zero = 0;\n        std::cout << 100 / zero << std::endl;"_s,
         u"runtime-error"_s,
         SIGFPE,
         -1},
        {"SIGABRT", u"#include <stdexcept>"_s, u"        throw std::runtime_error(\"no\");"_s, u"runtime-error"_s,
         SIGABRT, -1},
        {"exit code", {}, u"        return 3;"_s, u"runtime-error"_s, 0, 3},
        {"output limit", {}, u"        for (;;) std::cout << \"0123456789\\n\";"_s, u"output-limit"_s, 0, -1},
    };
    for (const bool limited : {false, true}) {
        for (const Row& row : rows)
            QTest::addRow("%s, %s", row.name, limited ? "limited" : "bwrap")
                << misbehavingOnFirstCase(row.includes, row.misdeed) << limited << row.verdict << row.signal
                << row.exitCode;
    }
}

// Each verdict from a program that misbehaves on the first case only: that case gets the
// verdict (with its signal or exit code), every other case is still run and accepted.
void TestLessonCheck::verdicts()
{
    REQUIRE_COMPILER();
    QFETCH(QString, source);
    QFETCH(bool, limited);
    QFETCH(QString, verdict);
    QFETCH(int, signal);
    QFETCH(int, exitCode);

    const CheckRun run = m_runner.check(1, source, limited);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.status, 1);
    QCOMPARE(run.json.value(u"compile"_s).toObject().value(u"ok"_s).toBool(), true);
    if (limited)
        QCOMPARE(run.json.value(u"sandbox"_s).toString(), u"limited"_s);
    const QJsonArray cases = run.json.value(u"cases"_s).toArray();
    QCOMPARE(cases.size(), check::taskCases(1).size());
    QCOMPARE(cases.at(0).toObject().value(u"verdict"_s).toString(), verdict);
    QCOMPARE(cases.at(0).toObject().value(u"signal"_s).toInt(0), signal);
    QCOMPARE(cases.at(0).toObject().value(u"exit_code"_s).toInt(-1), exitCode);
    for (qsizetype i = 1; i < cases.size(); ++i)
        QCOMPARE(cases.at(i).toObject().value(u"verdict"_s).toString(), u"accepted"_s);
    QVERIFY(QDir(m_runner.temporaryFolder()).isEmpty());
}

void TestLessonCheck::outcomes_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("accepted");  // -1: all of the task's cases

    const QString maxProgram = u"#include <iostream>\nint main() { long long a, b; std::cin >> a >> b; "
                               u"std::cout << (a > b ? a : b) << %1; }\n"_s;
    QTest::newRow("all accepted") << 1 << maxProgram.arg(u"'\\n'"_s) << QStringList() << 0 << -1;
    QTest::newRow("compile error") << 1 << u"int main() { return 0 }\n"_s << QStringList() << 2 << 0;
    QTest::newRow("no compiler") << 1 << maxProgram.arg(u"'\\n'"_s) << QStringList{u"LESSON_CHECK_COMPILER=none"_s} << 3
                                 << 0;
    QTest::newRow("task 2, compile error")
        << 2 << u"int main() { retur 0; }\n"_s << QStringList() << 2 << 0;
    // The compare rules on the real output: spaces and tabs at line ends, CR, empty lines at the
    // end are ignored...
    QTest::newRow("trailing blanks, CR LF and empty lines")
        << 1 << maxProgram.arg(u"\" \\t\\r\\n\\r\\n\\n\""_s) << QStringList() << 0 << -1;
    // ...inner blanks count.
    QTest::newRow("a blank before the number")
        << 1 << maxProgram.arg(u"'\\n'"_s).replace(u"std::cout << "_s, u"std::cout << ' ' << "_s) << QStringList() << 1
        << 0;
}

void TestLessonCheck::outcomes()
{
    QFETCH(int, task);
    QFETCH(QString, source);
    QFETCH(QStringList, environment);
    QFETCH(int, status);
    QFETCH(int, accepted);
    if (status != 3)
        REQUIRE_COMPILER();

    const CheckRun run = m_runner.check(task, source, false, environment);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.status, status);
    const QJsonArray cases = run.json.value(u"cases"_s).toArray();
    int acceptedCount = 0;
    for (const QJsonValue& c : cases)
        acceptedCount += c.toObject().value(u"verdict"_s).toString() == u"accepted"_s ? 1 : 0;
    QCOMPARE(acceptedCount, accepted < 0 ? check::taskCases(task).size() : accepted);
    if (status == 3) {
        QVERIFY(run.json.value(u"compiler"_s).isNull());
        QVERIFY(run.json.value(u"problem"_s).toString().contains(u"g++"_s));
    } else {
        QVERIFY(run.json.value(u"compiler"_s).toString().contains(u'.'));
        QCOMPARE(run.json.value(u"compile"_s).toObject().value(u"ok"_s).toBool(), status != 2);
    }
    if (status == 1) {
        const QJsonObject c = firstCase(run);
        QCOMPARE(c.value(u"verdict"_s).toString(), u"wrong-answer"_s);
        QCOMPARE(c.value(u"line"_s).toInt(), 1);
        QCOMPARE(c.value(u"expected"_s).toString(), check::taskCases(1).at(0).output);
        QCOMPARE(c.value(u"received"_s).toString(), u" "_s + check::taskCases(1).at(0).output);
    }
}

void TestLessonCheck::solutionsAreAccepted_data()
{
    QTest::addColumn<int>("task");
    const package::LessonPackage lesson = package::LessonPackage::shipped();
    for (int task = 1; task <= 35; ++task) {
        if (!solutionSource(lesson, task).isEmpty() && !check::taskCases(task).isEmpty())
            QTest::addRow("task %d", task) << task;
    }
}

// Every author's solution passes every case its task keeps.
void TestLessonCheck::solutionsAreAccepted()
{
    REQUIRE_COMPILER();
    QFETCH(int, task);
    const CheckRun run = m_runner.check(task, solutionSource(package::LessonPackage::shipped(), task));
    QVERIFY2(run.finished, qPrintable(run.errors));
    QVERIFY2(run.status == 0, qPrintable(run.output));
    QCOMPARE(run.json.value(u"cases"_s).toArray().size(), check::taskCases(task).size());
}

void TestLessonCheck::compareRules_data()
{
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<double>("tolerance");  // < 0: none
    QTest::addColumn<int>("line");          // 0: equal

    QTest::newRow("same") << u"1\n2"_s << u"1\n2\n"_s << -1.0 << 0;
    QTest::newRow("trailing spaces and tabs") << u"1 2\n3"_s << u"1 2 \t\n3   "_s << -1.0 << 0;
    QTest::newRow("CR LF") << u"1\n2"_s << u"1\r\n2\r\n"_s << -1.0 << 0;
    QTest::newRow("empty lines at the end") << u"1"_s << u"1\n\n\n"_s << -1.0 << 0;
    QTest::newRow("missing last newline") << u"1\n2\n"_s << u"1\n2"_s << -1.0 << 0;
    QTest::newRow("case counts") << u"Yes"_s << u"yes"_s << -1.0 << 1;
    QTest::newRow("inner spaces count") << u"1 2"_s << u"1  2"_s << -1.0 << 1;
    QTest::newRow("leading space counts") << u"5"_s << u" 5"_s << -1.0 << 1;
    QTest::newRow("empty line inside counts") << u"1\n2"_s << u"1\n\n2"_s << -1.0 << 2;
    QTest::newRow("line missing") << u"1\n2\n3"_s << u"1\n2"_s << -1.0 << 3;
    QTest::newRow("line too many") << u"1"_s << u"1\n2"_s << -1.0 << 2;
    QTest::newRow("nothing printed") << u"1"_s << QString() << -1.0 << 1;
    QTest::newRow("numbers differ without tolerance") << u"0.333"_s << u"0.3333"_s << -1.0 << 1;
    QTest::newRow("within tolerance") << u"s = 0.333 m"_s << u"s = 0.3334 m"_s << 0.001 << 0;
    QTest::newRow("outside tolerance") << u"0.333"_s << u"0.335"_s << 0.001 << 1;
    QTest::newRow("tolerance relative to big numbers") << u"1000000"_s << u"1000000.5"_s << 1e-6 << 0;
    QTest::newRow("tolerance keeps words") << u"x 1.0"_s << u"y 1.0"_s << 0.1 << 1;
    QTest::newRow("tolerance keeps word count") << u"1.0 2.0"_s << u"1.0"_s << 0.1 << 1;
}

void TestLessonCheck::compareRules()
{
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(double, tolerance);
    QFETCH(int, line);
    const check::Comparison comparison =
        check::compareOutputs(expected, received, tolerance < 0 ? std::nullopt : std::optional<double>(tolerance));
    QCOMPARE(comparison.equal, line == 0);
    QCOMPARE(comparison.line, line);
}

void TestLessonCheck::brokenPrograms_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("explanation");  // a part of the explanation

    const QString head = u"#include <iostream>\nusing namespace std;\n"_s;  // two lines
    const auto row = [](const char* name, const QString& source, int line, const char* kind, const QString& part) {
        QTest::newRow(name) << source << line << QString::fromLatin1(kind) << part;
    };
    row("missing ;", head + u"int main()\n{\n    int a = 5\n    cout << a;\n}\n"_s, 5, "error", u"точка и запетая"_s);
    row("undeclared name", head + u"int main()\n{\n    cout << total;\n}\n"_s, 5, "error", u"„total“ не е обявено"_s);
    row("missing #include <iostream>", u"using namespace std;\nint main()\n{\n    cout << 5;\n}\n"_s, 4, "error",
        u"#include <iostream>"_s);
    row("missing #include <cmath>", head + u"int main()\n{\n    cout << sqrt(2.0);\n}\n"_s, 5, "error",
        u"#include <cmath>"_s);
    row("std:: missing", u"#include <iostream>\nint main()\n{\n    cout << 5;\n}\n"_s, 4, "error", u"std::cout"_s);
    row("no matching function",
        head
            + u"int twice(int a) { return 2 * a; }\nint main()\n{\n    string s;\n"
              u"    twice(s, s, s);\n}\n"_s,
        7, "error", u"аргументи"_s);
    row("too many arguments",
        head + u"int twice(int a) { return 2 * a; }\nint main()\n{\n    cout << twice(1, 2);\n}\n"_s, 6, "error",
        u"повече аргументи"_s);
    row("too few arguments",
        head + u"int sum(int a, int b) { return a + b; }\nint main()\n{\n    cout << sum(1);\n}\n"_s, 6, "error",
        u"по-малко аргументи"_s);
    row("no return in a non-void function",
        head
            + u"int twice(int a)\n{\n    int b = 2 * a;\n}\n"
              u"int main() { cout << twice(2); }\n"_s,
        6, "warning", u"няма return"_s);
    row("a path without return",
        head
            + u"int sign(int a)\n{\n    if (a > 0)\n        return 1;\n}\n"
              u"int main() { cout << sign(2); }\n"_s,
        7, "warning", u"без return"_s);
    row("= in a condition", head + u"int main()\n{\n    int a = 1;\n    if (a = 2)\n        cout << a;\n}\n"_s, 6,
        "warning", u"=="_s);
    row("missing )", head + u"int main()\n{\n    cout << (1 + 2;\n}\n"_s, 5, "error", u"скоба )"_s);
    row("missing } at the end", head + u"int main()\n{\n    cout << 1;\n"_s, 5, "error", u"фигурна скоба }"_s);
    row("one } too many", head + u"int main()\n{\n    cout << 1;\n}\n}\n"_s, 7, "error", u"излишна затваряща"_s);
    row("; after if", head + u"int main()\n{\n    int a = 1;\n    if (a > 5);\n    {\n        cout << a;\n    }\n}\n"_s,
        6, "warning", u"тялото на if е празно"_s);
    row("else without if",
        head
            + u"int main()\n{\n    int a = 1;\n    if (a > 0);\n        cout << 1;\n    else\n"
              u"        cout << 2;\n}\n"_s,
        8, "error", u"else без if"_s);
    row("value missing", head + u"int main()\n{\n    int a = ;\n}\n"_s, 5, "error", u"липсва стойност"_s);
    row("wrong type", head + u"int main()\n{\n    int a = 5;\n    int* p = a;\n}\n"_s, 6, "error", u"друг тип"_s);
    row("declared twice", head + u"int main()\n{\n    int a = 1;\n    int a = 2;\n}\n"_s, 6, "error",
        u"вече е обявено"_s);
    row("used before it has a value", head + u"int main()\n{\n    int a;\n    cout << a;\n}\n"_s, 6, "warning",
        u"начална стойност"_s);
    row("unused variable", head + u"int main()\n{\n    int unused = 1;\n}\n"_s, 5, "warning", u"не се използва"_s);
    row("signed and unsigned",
        u"#include <vector>\nint main()\n{\n    std::vector<int> v(3);\n"
        u"    for (int i = 0; i < v.size(); i++)\n        v[i] = i;\n}\n"_s,
        5, "warning", u"без знак"_s);
    row("text not closed", head + u"int main()\n{\n    cout << \"hello;\n}\n"_s, 5, "error", u"кавички"_s);
    row("typographic quotes", head + u"int main()\n{\n    cout << “hello”;\n}\n"_s, 5, "error",
        u"знак, който C++ не разбира"_s);
    row("value from a void function", head + u"void show(int a)\n{\n    return a;\n}\nint main() { show(1); }\n"_s, 5,
        "error", u"void не връща"_s);
    row("return without a value", head + u"int twice(int a)\n{\n    return;\n}\nint main() { twice(1); }\n"_s, 5,
        "error", u"след return"_s);
    row("assignment to a number", head + u"int main()\n{\n    int a = 1;\n    5 = a;\n}\n"_s, 6, "error",
        u"Отляво на ="_s);
    row("misspelt type", head + u"strin name;\nint main() {}\n"_s, 3, "error", u"„strin“ не е име на тип"_s);
    row("no main", head + u"int mian()\n{\n    return 0;\n}\n"_s, 0, "error", u"няма функция main"_s);
    row("misspelt header", u"#include <iostrem>\nint main() {}\n"_s, 1, "error", u"„iostrem“"_s);
    row("function inside main", head + u"int main()\n{\n    cout << 1;\nint twice(int a)\n{\n    return 2 * a;\n}\n"_s,
        7, "error", u"вътре в друга функция"_s);
}

// Beginners' mistakes: the first message names the student's line and says in Bulgarian what
// is wrong. Checked as task 2: a warning leaves a program that runs (and fails task 2's cases),
// an error stops it at the compiler.
void TestLessonCheck::brokenPrograms()
{
    REQUIRE_COMPILER();
    QFETCH(QString, source);
    QFETCH(int, line);
    QFETCH(QString, kind);
    QFETCH(QString, explanation);

    const CheckRun run = m_runner.check(2, source);
    QVERIFY2(run.finished, qPrintable(run.errors));
    QCOMPARE(run.status == 2, kind == u"error"_s);
    const QJsonArray diagnostics = run.json.value(u"compile"_s).toObject().value(u"diagnostics"_s).toArray();
    QVERIFY2(lineExplained(diagnostics, kind, explanation) >= 0, qPrintable(run.output));
    QCOMPARE(lineExplained(diagnostics, kind, explanation), line);
}

void TestLessonCheck::badUsage_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("no arguments") << u"none"_s;
    QTest::newRow("no file") << u"no file"_s;
    QTest::newRow("unknown task") << u"task 99"_s;
    QTest::newRow("task not a number") << u"task x"_s;
    QTest::newRow("unknown option") << u"option"_s;
    QTest::newRow("file missing") << u"missing"_s;
    QTest::newRow("folder") << u"folder"_s;
    QTest::newRow("FIFO") << u"fifo"_s;
    QTest::newRow("over 1 MiB") << u"big"_s;
    QTest::newRow("unreadable") << u"unreadable"_s;
}

// Wrong use and files that are no program: a clear message, status 64, never a hang (a FIFO with
// no writer would block a plain open).
void TestLessonCheck::badUsage()
{
    QFETCH(QString, what);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(u"x.cpp"_s);
    QStringList arguments{u"--task"_s, u"1"_s, file};
    if (what == u"none"_s) {
        arguments.clear();
    } else if (what == u"no file"_s) {
        arguments = {u"--task"_s, u"1"_s};
    } else if (what == u"task 99"_s) {
        arguments[1] = u"99"_s;
    } else if (what == u"task x"_s) {
        arguments[1] = u"x"_s;
    } else if (what == u"option"_s) {
        arguments << u"--fast"_s;
    } else if (what == u"folder"_s) {
        QVERIFY(QDir(dir.path()).mkdir(u"x.cpp"_s));
    } else if (what == u"fifo"_s) {
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    } else if (what == u"big"_s) {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.write(QByteArray(1024 * 1024 + 1, '/')) > 0);
    } else if (what == u"unreadable"_s) {
        if (::geteuid() == 0)
            QSKIP("root reads every file: an unreadable file cannot be made here");
        QFile locked(file);
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.close();
        QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    }
    const CheckRun run = m_runner.run(arguments);
    QVERIFY(run.finished);
    QCOMPARE(run.status, 64);
    QVERIFY(!run.errors.trimmed().isEmpty());
    QVERIFY(run.output.isEmpty());
}

void TestLessonCheck::casesFiles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<double>("tolerance");  // < 0: none

    QTest::newRow("plain") << QByteArray(R"([{"input": "1 2", "output": "2"}])") << true << false << -1.0;
    QTest::newRow("shown") << QByteArray(R"([{"input": "1 2", "output": "2", "shown": true}])") << true << true << -1.0;
    QTest::newRow("tolerance") << QByteArray(R"([{"input": "1", "output": "0.5", "tolerance": 0.01}])") << true << false
                               << 0.01;
    QTest::newRow("not a list") << QByteArray(R"({"input": "1"})") << false << false << -1.0;
    QTest::newRow("output missing") << QByteArray(R"([{"input": "1"}])") << false << false << -1.0;
    QTest::newRow("shown not a bool") << QByteArray(R"([{"input": "1", "output": "1", "shown": 1}])") << false << false
                                      << -1.0;
    QTest::newRow("negative tolerance") << QByteArray(R"([{"input": "1", "output": "1", "tolerance": -1}])") << false
                                        << false << -1.0;
    QTest::newRow("broken JSON") << QByteArray("[{") << false << false << -1.0;
}

void TestLessonCheck::casesFiles()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, valid);
    QFETCH(bool, shown);
    QFETCH(double, tolerance);
    QString error;
    const std::optional<QList<check::Case>> cases = check::parseCases(json, &error);
    QCOMPARE(cases.has_value(), valid);
    QCOMPARE(error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(cases->size(), 1);
    QCOMPARE(cases->at(0).shown, shown);
    QCOMPARE(cases->at(0).tolerance.has_value(), tolerance >= 0);
    if (tolerance >= 0)
        QCOMPARE(*cases->at(0).tolerance, tolerance);
    // The compiled-in cases: every task of the lesson has some, the statement's example first;
    // a task number beyond them has none.
    for (int task = 1; task <= 20; ++task) {
        QVERIFY2(!check::taskCases(task).isEmpty(), qPrintable(QString::number(task)));
        QVERIFY(check::taskCases(task).at(0).shown);
    }
    QVERIFY(check::taskCases(21).isEmpty());
}

QTEST_GUILESS_MAIN(TestLessonCheck)
#include "tst_lessoncheck.moc"
