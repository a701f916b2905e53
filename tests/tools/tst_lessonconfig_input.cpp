// What lesson-config agrees to read: regular files of a sane size, or standard input read no
// further than the same limit. Anything else is refused at once, before a byte is read.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString errors;
    bool finished = false;
};

// A hang guard, not a speed goal: a refused FIFO must not block the tool at all.
Run runTool(const QStringList& arguments, const QString& folder, const QString& standardInput = {})
{
    QProcess process;
    process.setWorkingDirectory(folder);
    if (!standardInput.isEmpty())
        process.setStandardInputFile(standardInput);
    process.start(QStringLiteral(LESSON_CONFIG_TOOL), arguments);
    Run run;
    run.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestLessonConfigInput : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void onlyRegularFilesOfASaneSizeAreRead_data();
    void onlyRegularFilesOfASaneSizeAreRead();
};

void TestLessonConfigInput::onlyRegularFilesOfASaneSizeAreRead_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("input");  // a name in the test folder, or an absolute path
    QTest::addColumn<bool>("viaStandardInput");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");

    QTest::newRow("show a FIFO") << u"show"_s << u"fifo"_s << false << 2 << u"именуван канал (FIFO)"_s;
    QTest::newRow("write from a FIFO") << u"write"_s << u"fifo"_s << false << 2 << u"именуван канал (FIFO)"_s;
    QTest::newRow("show /dev/zero") << u"show"_s << u"/dev/zero"_s << false << 2 << u"устройство"_s;
    QTest::newRow("write from /dev/zero") << u"write"_s << u"/dev/zero"_s << false << 2 << u"устройство"_s;
    QTest::newRow("show a folder") << u"show"_s << u"folder"_s << false << 2 << u"папка"_s;
    QTest::newRow("show a file larger than a configuration")
        << u"show"_s << u"602.UFG"_s << false << 2 << u"по-голям от 601 байта"_s;
    QTest::newRow("show /dev/zero as standard input")
        << u"show"_s << u"/dev/zero"_s << true << 2 << u"по-голям от 601 байта"_s;
    QTest::newRow("description over 1 MiB")
        << u"write"_s << u"huge.txt"_s << false << 2 << u"по-голям от 1048576 байта"_s;
    QTest::newRow("description over 1 MiB as standard input")
        << u"write"_s << u"huge.txt"_s << true << 2 << u"по-голям от 1048576 байта"_s;
    // One byte over the configuration's size is still read: the verdict names the size.
    QTest::newRow("show a file one byte too long") << u"show"_s << u"601.UFG"_s << false << 1 << QString();
    QTest::newRow("description of exactly 1 MiB") << u"write"_s << u"limit.txt"_s << false << 0 << QString();
}

void TestLessonConfigInput::onlyRegularFilesOfASaneSizeAreRead()
{
    QFETCH(QString, command);
    QFETCH(QString, input);
    QFETCH(bool, viaStandardInput);
    QFETCH(int, exitCode);
    QFETCH(QString, says);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir dir(folder.path());
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(u"fifo"_s)).constData(), 0644), 0);
    QVERIFY(dir.mkdir(u"folder"_s));
    QVERIFY(writeBytes(dir.filePath(u"602.UFG"_s), QByteArray(602, '\0')));
    QVERIFY(writeBytes(dir.filePath(u"601.UFG"_s), QByteArray(601, '\0')));
    QVERIFY(writeBytes(dir.filePath(u"huge.txt"_s), QByteArray(1024 * 1024 + 1, '#')));
    // A comment line padded to exactly the limit, then a setting.
    QByteArray limit = "open = all\n#";
    limit += QByteArray(1024 * 1024 - limit.size() - 1, '#') + '\n';
    QCOMPARE(limit.size(), 1024 * 1024);
    QVERIFY(writeBytes(dir.filePath(u"limit.txt"_s), limit));

    const QString path = input.startsWith(u'/') ? input : dir.filePath(input);
    const Run run =
        viaStandardInput ? runTool({command, u"-"_s}, folder.path(), path) : runTool({command, path}, folder.path());
    QVERIFY2(run.finished, "lesson-config did not end");
    QCOMPARE(run.exitCode, exitCode);
    if (!says.isEmpty())
        QVERIFY2(run.errors.contains(says), qPrintable(run.errors));
}

QTEST_GUILESS_MAIN(TestLessonConfigInput)
#include "tst_lessonconfig_input.moc"
