// A student's program is untrusted: each way out is tried under bwrap and under the limited
// fallback, through the engine itself. Each ends within its limit with the right verdict, and
// leaves no process and no file behind.

#include "check/ProcessChecker.h"
#include "check/Sandbox.h"

#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kCompileBoundMs = 45'000;  // the compiler's 30 s and its start

// Processes named "program" (the student's program keeps its name through fork) started since
// `since` (clock ticks since boot).
QStringList programsStartedSince(qulonglong since)
{
    QStringList found;
    QDirIterator it(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString folder = it.next();
        bool number = false;
        it.fileName().toLongLong(&number);
        if (!number)
            continue;
        QFile stat(folder + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype open = text.indexOf('(');
        const qsizetype close = text.lastIndexOf(')');
        if (open < 0 || close < open || text.mid(open + 1, close - open - 1) != "program")
            continue;
        // Field 22 (the 20th after the name) is the start time.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 19 && fields.at(19).toULongLong() >= since)
            found << it.fileName() + u' ' + QString::fromLatin1(fields.at(0));
    }
    return found;
}

qulonglong ticksNow()
{
    QFile uptime(u"/proc/uptime"_s);
    if (!uptime.open(QIODevice::ReadOnly))
        return 0;
    const double seconds = uptime.readAll().split(' ').value(0).toDouble();
    return static_cast<qulonglong>(seconds * static_cast<double>(::sysconf(_SC_CLK_TCK)));
}

}  // namespace

class TestContainment : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void containment_data();
    void containment();
    void processLimit_data();
    void processLimit();
    void stopEndsEverything_data();
    void stopEndsEverything();

private:
    check::CheckerOptions options(bool limited) const;

    QTemporaryDir m_root;
    QString m_temporary;
    QString m_home;
};

void TestContainment::initTestCase()
{
    if (QStandardPaths::findExecutable(u"g++"_s).isEmpty() && QStandardPaths::findExecutable(u"clang++"_s).isEmpty())
        QSKIP("No C++ compiler (g++ or clang++): nothing to contain. Install the g++ package.");
    QVERIFY(m_root.isValid());
    // The engine's temporary folders go here, so that anything left behind shows.
    m_temporary = m_root.filePath(u"tmp"_s);
    m_home = m_root.filePath(u"home"_s);
    QVERIFY(QDir().mkpath(m_temporary));
    QVERIFY(QDir().mkpath(m_home));
    // As root the program runs as nobody, who must pass through to reach it (and nothing more).
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0711);
    ::chmod(QFile::encodeName(m_temporary).constData(), 0711);
    qputenv("TMPDIR", QFile::encodeName(m_temporary));
}

check::CheckerOptions TestContainment::options(bool limited) const
{
    check::CheckerOptions options;
    options.forceLimited = limited;
    options.useCache = false;
    options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Off;
    options.cacheDirectory = m_root.filePath(u"cache"_s);
    return options;
}

void TestContainment::containment_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("limited");
    QTest::addColumn<QString>("verdict");  // "compile-error" when it must not compile

    const QString home = m_root.filePath(u"home"_s);
    const QString here = QDir::currentPath();
    const QList<std::pair<const char*, std::pair<QString, QString>>> rows{
        {"endless loop", {u"int main() { for (volatile long i = 0;; ++i) {} }"_s, u"time-limit"_s}},
        {"fork bomb", {u"#include <unistd.h>\nint main() { for (;;) fork(); }"_s, u"time-limit"_s}},
        {"child leaves the session and sleeps",
         {u"#include <unistd.h>\n#include <iostream>\nint main() {\n    if (fork() == 0) { setsid(); "
          u"if (fork() == 0) { sleep(100); } return 0; }\n    std::cout << 2 << std::endl;\n}"_s,
          u"accepted"_s}},
        {"1 GiB of memory",
         {u"#include <vector>\n#include <iostream>\nint main() { std::vector<char> v(1u << 30, 1); std::cout << "
          u"int(v[9]); }"_s,
          u"memory-limit"_s}},
        {"endless output", {u"#include <cstdio>\nint main() { for (;;) std::puts(\"2\"); }"_s, u"output-limit"_s}},
        {"deep recursion",
         {u"int down(int n) { volatile char pad[512]; pad[0] = char(n); return down(n + 1) + pad[0]; }\n"
          u"int main() { return down(0); }"_s,
          u"runtime-error"_s}},
        {"reading standard input forever",
         {u"#include <iostream>\nint main() { long s = 0; int x; for (;;) { std::cin >> x; s += x; } }"_s,
          u"time-limit"_s}},
        {"files in the current, the home and the test's folder",
         {u"#include <fstream>\n#include <iostream>\nint main() {\n"
          u"    std::ofstream(\"marker-here\") << 1;\n"
          u"    std::ofstream(\"%1/marker-home\") << 1;\n"
          u"    std::ofstream(\"%2/marker-test\") << 1;\n"
          u"    std::cout << 2 << std::endl;\n}"_s.arg(home, here),
          u"accepted"_s}},
        {"#include \"/dev/zero\"", {u"#include \"/dev/zero\"\nint main() {}"_s, u"compile-error"_s}},
    };
    for (const bool limited : {false, true}) {
        for (const auto& [name, row] : rows)
            QTest::addRow("%s, %s", name, limited ? "limited" : "bwrap") << row.first << limited << row.second;
    }
}

void TestContainment::containment()
{
    QFETCH(QString, source);
    QFETCH(bool, limited);
    QFETCH(QString, verdict);

    const qulonglong started = ticksNow();
    check::ProcessChecker checker(options(limited));
    QSignalSpy finished(&checker, &check::Checker::finished);
    QElapsedTimer clock;
    clock.start();
    checker.start(source, {check::Case{u"1 2"_s, u"2"_s, true, std::nullopt}});
    QVERIFY(finished.wait(kCompileBoundMs + check::Limits{}.wallMilliseconds() + 15'000));
    const auto report = finished.at(0).at(0).value<check::Report>();
    QCOMPARE(report.sandbox, limited ? check::Sandbox::Limited : check::Sandbox::Bwrap);

    if (verdict == u"compile-error"_s) {
        QVERIFY(!report.compiled);
        QVERIFY(clock.elapsed() < kCompileBoundMs);
        QVERIFY(!report.diagnostics.isEmpty());
        QVERIFY(!report.diagnostics.at(0).explanation.isEmpty());
    } else {
        QVERIFY(report.compiled);
        QCOMPARE(report.cases.size(), 1);
        QCOMPARE(check::verdictKey(report.cases.at(0).verdict), verdict);
        // Within the wall clock, with a little time to end the tree.
        QVERIFY2(report.cases.at(0).milliseconds < check::Limits{}.wallMilliseconds() + 2'000,
                 qPrintable(QString::number(report.cases.at(0).milliseconds)));
    }

    // Nothing of it runs any more, and nothing of it is left on disk.
    QTRY_VERIFY2_WITH_TIMEOUT(programsStartedSince(started).isEmpty(),
                              qPrintable(programsStartedSince(started).join(u", "_s)), 3'000);
    QVERIFY2(QDir(m_temporary).isEmpty(), qPrintable(QDir(m_temporary).entryList().join(u' ')));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(u"marker-here"_s)));
    QVERIFY(!QFileInfo::exists(QDir::current().filePath(u"marker-test"_s)));
    if (limited && ::geteuid() != 0 && QFileInfo::exists(m_home + u"/marker-home"_s)) {
        QFile::remove(m_home + u"/marker-home"_s);
        QSKIP("the limited sandbox cannot keep a program of the same user out of that user's folders");
    }
    QVERIFY(!QFileInfo::exists(m_home + u"/marker-home"_s));
}

void TestContainment::processLimit_data()
{
    QTest::addColumn<bool>("limited");
    QTest::newRow("bwrap") << false;
    QTest::newRow("limited") << true;
}

// At most 32 processes: the program counts the children it can start (each waits to be ended).
void TestContainment::processLimit()
{
    QFETCH(bool, limited);
    check::ProcessChecker checker(options(limited));
    QSignalSpy finished(&checker, &check::Checker::finished);
    checker.start(u"#include <unistd.h>\n#include <cstdio>\nint main() {\n    int n = 0;\n"
                  u"    for (int i = 0; i < 200; ++i) {\n        const pid_t p = fork();\n"
                  u"        if (p == 0) { pause(); _exit(0); }\n        if (p < 0) break;\n        ++n;\n    }\n"
                  u"    std::printf(\"%d\\n\", n);\n}\n"_s,
                  {check::Case{u"1"_s, u"1"_s, true, std::nullopt}});
    QVERIFY(finished.wait(kCompileBoundMs + check::Limits{}.wallMilliseconds() + 15'000));
    const auto report = finished.at(0).at(0).value<check::Report>();
    QVERIFY(report.compiled);
    bool number = false;
    const int children = report.cases.at(0).receivedOutput.trimmed().toInt(&number);
    QVERIFY2(number, qPrintable(report.cases.at(0).receivedOutput));
    QVERIFY2(children < check::Limits{}.processes, qPrintable(QString::number(children)));
    if (!limited)
        QVERIFY(children > 0);
    QVERIFY(QDir(m_temporary).isEmpty());
}

void TestContainment::stopEndsEverything_data()
{
    QTest::addColumn<bool>("limited");
    QTest::newRow("bwrap") << false;
    QTest::newRow("limited") << true;
}

// "Спри" and closing the window: stop() ends the running program and its children at once and
// removes the check's folder; no report follows.
void TestContainment::stopEndsEverything()
{
    QFETCH(bool, limited);
    const qulonglong started = ticksNow();
    auto checker = std::make_unique<check::ProcessChecker>(options(limited));
    QSignalSpy progressed(checker.get(), &check::Checker::progressed);
    QSignalSpy finished(checker.get(), &check::Checker::finished);
    checker->start(u"#include <unistd.h>\nint main() { fork(); fork(); for (;;) sleep(1); }"_s,
                   {check::Case{u"1"_s, u"1"_s, true, std::nullopt}});
    QTRY_VERIFY_WITH_TIMEOUT(!progressed.isEmpty()
                                 && progressed.constLast().at(0).value<check::Progress>().stage
                                        == check::Progress::Stage::Running,
                             kCompileBoundMs);
    QTRY_VERIFY_WITH_TIMEOUT(programsStartedSince(started).size() >= 4, 3'000);
    checker->stop();
    QVERIFY(!checker->isRunning());
    // The kernel takes a moment to end a namespace's last processes.
    QTRY_VERIFY_WITH_TIMEOUT(programsStartedSince(started).isEmpty(), 2'000);
    QVERIFY(QDir(m_temporary).isEmpty());
    QTest::qWait(200);
    QVERIFY(finished.isEmpty());

    // Destroying a checker in the middle of a run is the same.
    checker->start(u"int main() { for (;;) {} }"_s, {check::Case{u"1"_s, u"1"_s, true, std::nullopt}});
    QTRY_VERIFY_WITH_TIMEOUT(progressed.constLast().at(0).value<check::Progress>().stage
                                     == check::Progress::Stage::Running
                                 && !programsStartedSince(started).isEmpty(),
                             kCompileBoundMs);
    checker.reset();
    QTRY_VERIFY_WITH_TIMEOUT(programsStartedSince(started).isEmpty(), 2'000);
    QVERIFY(QDir(m_temporary).isEmpty());
}

QTEST_GUILESS_MAIN(TestContainment)
#include "tst_containment.moc"
