// "Провери всички" in the class view, offscreen, through the real compiler: each cell in words and
// in colour, its detail, the exports with the check; "Спри" ends every check at once.

#include "setupui/SetupWindow.h"
#include "support/FindWidget.h"

#include "check/Compiler.h"
#include "platform/Windows1251.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using testsupport::byName;

// Writes one student's answer file in Windows-1251 with CRLF line ends: a fixed header line, a
// "Задача N" line with the task number, then the text with each "\n" turned into "\r\n". The text
// is copied into a QString first because replace() changes its string in place and the parameter
// is const. If the open fails, QVERIFY marks the test failed and returns from this helper only, so
// the caller goes on.
void writeRecord(const QString& path, int task, const QString& text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(
        platform::cp1251::encode(u"Има въведен текст по следните задачи:\r\nЗадача  %1\r\n%2\r\n"_s.arg(task).arg(
                                     QString(text).replace(u"\n"_s, u"\r\n"_s)))
            .bytes);
}

// Processes whose parent is this test, directly or further down.
int descendants()
{
    // Maps each numeric /proc entry's pid to its parent pid. A process that ends between the
    // listing and the open is skipped by the failed open.
    QMap<int, int> parentOf;
    for (const QString& entry : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
        bool number = false;
        const int pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name sits in parentheses and may itself hold spaces or ')', so the fields
        // are taken after the last ')' and the ") " that follows it. Field 0 is then the state and
        // field 1 the parent pid: "123 (g++ x) S 45 ..." gives "S", "45".
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            parentOf.insert(pid, fields.at(1).toInt());
    }
    int count = 0;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        // Walks up the chain of parents until pid 1, or 0 for a parent not in the map. The process
        // is counted once if this test's own pid appears anywhere on its chain.
        for (int p = it.value(); p > 1; p = parentOf.value(p, 0)) {
            if (p == int(::getpid())) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The same record file name is used under every student's folder.
const QString RecordName = u"otgovori.funkcii@example.org"_s;

}  // namespace

class TestClassCheckView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void checkAllShowsWordsColoursAndDetail();
    void stopEndsEveryCheckAtOnce();

private:
    // Lives as long as the test object, so the cache path set in initTestCase stays valid for both
    // tests.
    QTemporaryDir m_cache;
};

void TestClassCheckView::initTestCase()
{
    // The check's cache of this run only, so that nothing is answered from an earlier one.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_cache.path()));
    // The environment is set before any window exists. Without a compiler both tests are skipped
    // rather than failed.
    if (!check::findCompiler())
        QSKIP("no C++ compiler on this computer (g++ or clang++): nothing can be checked");
}

void TestClassCheckView::checkAllShowsWordsColoursAndDetail()
{
    QTemporaryDir lesson;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    for (const QString& name : {u"Ана"_s, u"Борис"_s, u"Вера"_s})
        QVERIFY(folder.mkdir(name));
    // Three students: one program that prints the larger of two numbers, one missing the ';' after
    // "int a" on its fourth line, and one with prose and no program. The checks below take table
    // rows 0, 1 and 2 to be these three in this order.
    writeRecord(folder.filePath(u"Ана/"_s + RecordName), 1,
                u"#include <iostream>\nint main()\n{\n    long long a, b;\n    std::cin >> a >> b;\n"
                u"    std::cout << (a > b ? a : b) << '\\n';\n}"_s);
    writeRecord(folder.filePath(u"Борис/"_s + RecordName), 1,
                u"#include <iostream>\nint main()\n{\n    int a\n    std::cin >> a;\n}"_s);
    writeRecord(folder.filePath(u"Вера/"_s + RecordName), 1, u"не знам как се прави"_s);
    // The lesson's own limits, which the students' check has too.
    QFile limits(QDir(lesson.path()).filePath(u"FUNC96.CHK"_s));
    QVERIFY(limits.open(QIODevice::WriteOnly));
    limits.write("cpu = 3\nmemory = 128\n");
    limits.close();

    setupui::SetupWindow window(lesson.path());
    window.openClass(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* checkAll = byName<QAbstractButton>(window, u"Провери всички"_s);
    auto* stop = byName<QAbstractButton>(window, u"Спри"_s);
    auto* progress = byName<QProgressBar>(window, u"Проверени отговори"_s);
    auto* table = byName<QTableWidget>(window, u"Отговори на класа"_s);
    QVERIFY(checkAll && stop && progress && table);
    QVERIFY(!stop->isEnabled());

    QTest::mouseClick(checkAll, Qt::LeftButton);
    // The check may already be over when this line runs, so Stop is either enabled or the check
    // has ended.
    QVERIFY(stop->isEnabled() || !window.isCheckingClass());
    // Up to two minutes for compiling and running all three records.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isCheckingClass(), 120000);
    QCOMPARE(progress->maximum(), 3);
    QCOMPARE(progress->value(), 3);
    QCOMPARE(progress->text(), u"3 от 3"_s);
    QVERIFY(!stop->isEnabled());
    QVERIFY(checkAll->isEnabled());
    // The end says what the verdicts were measured with, and where that was set.
    const QString status = window.findChild<QLabel*>(u"checkStatus"_s)->text();
    QVERIFY2(status.contains(u"3 с процесорно време и 128 MiB памет"_s), qPrintable(status));
    QVERIFY2(status.contains(QDir::toNativeSeparators(lesson.path())), qPrintable(status));

    // Column 1 holds each record's check result.
    const QTableWidgetItem* good = table->item(0, 1);
    const QTableWidgetItem* broken = table->item(1, 1);
    const QTableWidgetItem* none = table->item(2, 1);
    QVERIFY2(good->text().endsWith(u"✓"_s), qPrintable(good->text()));
    QVERIFY2(broken->text().endsWith(u"✗ компилация"_s), qPrintable(broken->text()));
    QVERIFY2(none->text().endsWith(u"няма програма"_s), qPrintable(none->text()));
    // Three colours, and each cell says its result to a screen reader in words.
    QVERIFY(good->background().color() != broken->background().color());
    QVERIFY(good->background().color() != none->background().color());
    QVERIFY(broken->background().color() != none->background().color());
    QVERIFY(broken->data(Qt::AccessibleTextRole).toString().contains(u"✗ компилация"_s));
    // In grey the three still differ in their words, whatever their shades.
    QCOMPARE(QSet<QString>(
                 {good->text().section(u"│"_s, 1), broken->text().section(u"│"_s, 1), none->text().section(u"│"_s, 1)})
                 .size(),
             3);

    // The compile error's detail: its line and the explanation in Bulgarian.
    table->setCurrentCell(1, 1);
    const QString detail = byName<QPlainTextEdit>(window, u"Текст на отговора"_s)->toPlainText();
    QVERIFY2(detail.startsWith(u"Проверка: ✗ компилация"_s), qPrintable(detail));
    QVERIFY2(detail.contains(u"Ред 4"_s) || detail.contains(u"Ред 5"_s), qPrintable(detail));
    QVERIFY2(detail.contains(u"„;“"_s) || detail.contains(u"точка и запетая"_s), qPrintable(detail));

    // The exports carry the check.
    QTest::mouseClick(byName<QAbstractButton>(window, u"Запази CSV"_s), Qt::LeftButton);
    // The CSV is written into the class folder under a fixed name.
    QFile csv(dir.filePath(u"отговори.csv"_s));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QString csvText = QString::fromUtf8(csv.readAll());
    QVERIFY(csvText.contains(u";Задача 1;Проверка 1;"_s));
    QVERIFY(csvText.contains(u";✗ компилация;"_s));
    QTest::mouseClick(byName<QAbstractButton>(window, u"Запази HTML"_s), Qt::LeftButton);
    QFile html(dir.filePath(u"отговори.html"_s));
    QVERIFY(html.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(html.readAll()).contains(u"<td class=\"bad\">"_s));
}

void TestClassCheckView::stopEndsEveryCheckAtOnce()
{
    QTemporaryDir lesson;
    QTemporaryDir dir;
    const QDir folder(dir.path());
    // Six records, each an endless loop, so every check is still running when Stop is clicked.
    for (int s = 1; s <= 6; ++s) {
        const QString name = u"ученик %1"_s.arg(s);
        QVERIFY(folder.mkdir(name));
        // A different program each, so that none is answered from another's check.
        writeRecord(folder.filePath(name + u'/' + RecordName), 1,
                    u"int main()\n{\n    volatile int x = %1;\n    for (;;) { ++x; }\n}"_s.arg(s));
    }
    setupui::SetupWindow window(lesson.path());
    window.openClass(dir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(byName<QAbstractButton>(window, u"Провери всички"_s), Qt::LeftButton);
    // Checking is already under way right after the click.
    QVERIFY(window.isCheckingClass());
    // Until the programs run.
    QTRY_VERIFY_WITH_TIMEOUT(descendants() > 0, 30000);
    QTest::qWait(300);

    QTest::mouseClick(byName<QAbstractButton>(window, u"Спри"_s), Qt::LeftButton);
    // The checking state clears right after the click. Within two seconds no descendant process is
    // left.
    QVERIFY(!window.isCheckingClass());
    QTRY_COMPARE_WITH_TIMEOUT(descendants(), 0, 2000);
    auto* progress = byName<QProgressBar>(window, u"Проверени отговори"_s);
    // Fewer than six results show that the stop cut the run short.
    QVERIFY(progress->value() < 6);
    const QString status = window.findChild<QLabel*>(u"checkStatus"_s)->text();
    QVERIFY2(status.startsWith(u"Проверката е спряна"_s), qPrintable(status));
}

QTEST_MAIN(TestClassCheckView)
#include "tst_classcheckview.moc"
