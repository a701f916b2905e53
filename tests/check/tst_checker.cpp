// The real checker as the windows drive it: the order of its progress reports, its caches (a
// second check of an unchanged program, a changed case list), and the precompiled header built
// on prepare() in the cache folder only.

#include "check/ProcessChecker.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBoundMs = 90'000;

const QString kProgram = u"#include <iostream>\nint main() { long long a, b; std::cin >> a >> b; "
                         u"std::cout << a + b << '\\n'; }\n"_s;

QList<check::Case> sums()
{
    return {{u"1 2"_s, u"3"_s, true, std::nullopt},
            {u"5 5"_s, u"10"_s, false, std::nullopt},
            {u"-1 1"_s, u"0"_s, false, std::nullopt}};
}

}  // namespace

class TestChecker : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void progressInOrder();
    void unchangedProgramFromTheCache();
    void timeLimitKeptOnlyWhenTheProcessorTimeRanOut_data();
    void timeLimitKeptOnlyWhenTheProcessorTimeRanOut();
    void prepareBuildsTheHeaderInTheCache();

private:
    check::Report checkOnce(check::ProcessChecker& checker, const QString& source, const QList<check::Case>& cases,
                            QList<check::Progress>* progress = nullptr);
    QTemporaryDir m_root;
    check::CheckerOptions m_options;
};

void TestChecker::initTestCase()
{
    if (QStandardPaths::findExecutable(u"g++"_s).isEmpty() && QStandardPaths::findExecutable(u"clang++"_s).isEmpty())
        QSKIP("No C++ compiler (g++ or clang++): nothing to check with. Install the g++ package.");
    QVERIFY(m_root.isValid());
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0711);
    QVERIFY(QDir(m_root.path()).mkdir(u"tmp"_s));
    ::chmod(QFile::encodeName(m_root.filePath(u"tmp"_s)).constData(), 0711);
    qputenv("TMPDIR", QFile::encodeName(m_root.filePath(u"tmp"_s)));
    m_options.cacheDirectory = m_root.filePath(u"cache"_s);
    m_options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Off;
}

check::Report TestChecker::checkOnce(check::ProcessChecker& checker, const QString& source,
                                     const QList<check::Case>& cases, QList<check::Progress>* progress)
{
    QSignalSpy progressed(&checker, &check::Checker::progressed);
    QSignalSpy finished(&checker, &check::Checker::finished);
    checker.start(source, cases);
    // Nothing is reported from inside start().
    if (!finished.isEmpty() || !progressed.isEmpty())
        return {};
    if (!finished.wait(kBoundMs))
        return {};
    if (progress) {
        for (const QList<QVariant>& arguments : std::as_const(progressed))
            progress->append(arguments.at(0).value<check::Progress>());
    }
    return finished.at(0).at(0).value<check::Report>();
}

void TestChecker::progressInOrder()
{
    check::CheckerOptions options = m_options;
    options.useCache = false;
    check::ProcessChecker checker(options);
    QList<check::Progress> progress;
    const check::Report report = checkOnce(checker, kProgram, sums(), &progress);
    QVERIFY2(report.allAccepted(),
             qPrintable(report.summary() + u' ' + report.problem + u' '
                        + (report.diagnostics.isEmpty() ? QString() : report.diagnostics.at(0).message)));
    QCOMPARE(report.summary(), u"Вярно: 3 от 3 примера"_s);
    QCOMPARE(progress.size(), 4);
    QCOMPARE(progress.at(0).text(), u"Компилиране…"_s);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(progress.at(i).text(), u"Пример %1 от 3…"_s.arg(i));
    QVERIFY(report.cases.at(0).shown);
    QCOMPARE(report.cases.at(1).receivedOutput, u"10\n"_s);
    QVERIFY(!checker.isRunning());
}

void TestChecker::unchangedProgramFromTheCache()
{
    check::ProcessChecker checker(m_options);
    const check::Report first = checkOnce(checker, kProgram, sums());
    QVERIFY(first.allAccepted());
    QCOMPARE(QDir(m_options.cacheDirectory + u"/programs"_s).entryList(QDir::Files).size(), 2);  // program, messages
    QCOMPARE(QDir(m_options.cacheDirectory + u"/results"_s).entryList(QDir::Files).size(), 1);

    // The same program on the same cases: the same report, with nothing compiled or run.
    QList<check::Progress> progress;
    const check::Report again = checkOnce(checker, kProgram, sums(), &progress);
    QVERIFY(progress.isEmpty());
    QCOMPARE(again.acceptedCount(), 3);
    QCOMPARE(again.cases.at(2).receivedOutput, first.cases.at(2).receivedOutput);
    QCOMPARE(again.compiler, first.compiler);

    // Other cases: the compiled program is reused, the cases are run.
    QList<check::Case> changed = sums();
    changed[2].output = u"1"_s;
    const check::Report other = checkOnce(checker, kProgram, changed, &progress);
    QCOMPARE(progress.size(), 3);
    QCOMPARE(progress.at(0).stage, check::Progress::Stage::Running);
    QCOMPARE(other.acceptedCount(), 2);
    QCOMPARE(other.cases.at(2).verdict, check::Verdict::WrongAnswer);
    QVERIFY(QDir(m_root.filePath(u"tmp"_s)).isEmpty());
}

void TestChecker::timeLimitKeptOnlyWhenTheProcessorTimeRanOut_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("kept");
    // Used up its processor time: it does so on every check, so the report is kept.
    QTest::newRow("endless loop") << u"int main() { for (volatile long i = 0;; ++i) {} }"_s << true;
    // Ended by the wall clock, which a busy computer can reach first: checked again next time.
    QTest::newRow("sleeping") << u"#include <unistd.h>\nint main() { for (;;) sleep(60); }"_s << false;
}

void TestChecker::timeLimitKeptOnlyWhenTheProcessorTimeRanOut()
{
    QFETCH(QString, source);
    QFETCH(bool, kept);
    check::CheckerOptions options = m_options;
    options.cacheDirectory = m_root.filePath(u"cache-"_s + QString::fromLatin1(QTest::currentDataTag()));
    options.limits.cpuSeconds = 1;
    check::ProcessChecker checker(options);
    const QList<check::Case> one = sums().mid(0, 1);
    const check::Report first = checkOnce(checker, source, one);
    QVERIFY(first.compiled);
    QCOMPARE(first.cases.size(), 1);
    QCOMPARE(first.cases.first().verdict, check::Verdict::TimeLimit);

    QList<check::Progress> progress;
    const check::Report again = checkOnce(checker, source, one, &progress);
    QCOMPARE(again.cases.size(), 1);
    QCOMPARE(again.cases.first().verdict, check::Verdict::TimeLimit);
    // A kept report comes back with nothing run; otherwise the case is run again.
    QCOMPARE(progress.isEmpty(), kept);
}

void TestChecker::prepareBuildsTheHeaderInTheCache()
{
    if (QStandardPaths::findExecutable(u"g++"_s).isEmpty())
        QSKIP("the precompiled header is built with g++ only");
    const QStringList hereBefore = QDir::current().entryList();
    check::CheckerOptions options = m_options;
    options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Background;
    check::ProcessChecker checker(options);
    checker.prepare();
    const auto headers = [&] {
        QStringList found;
        QDirIterator it(options.cacheDirectory + u"/header"_s, {u"*.gch"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    QTRY_COMPARE_WITH_TIMEOUT(headers().size(), 1, kBoundMs);
    // A check of an <iostream> program compiles against it and is accepted.
    QVERIFY(checkOnce(checker, kProgram + u"// edited\n"_s, sums()).allAccepted());
    QCOMPARE(QDir::current().entryList(), hereBefore);
    QVERIFY(QDir(m_root.filePath(u"tmp"_s)).isEmpty());
}

QTEST_GUILESS_MAIN(TestChecker)
#include "tst_checker.moc"
