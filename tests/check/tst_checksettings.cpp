// The check's settings file <lesson>.CHK: every key at its bounds, every bad value, the file's
// size and kind; the same verdict from the text, from an in-memory folder, from a real folder and
// in the player's tasks window.

#include "CheckSettingsRows.h"
#include "check/CheckSettings.h"
#include "platform/Directory.h"
#include "support/LessonFixture.h"
#include "support/MemoryDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;
using check::CaseDetail;
using check::CheckSettings;
using check::CheckSettingsFile;
using State = check::CheckSettingsFile::State;

namespace {

const QString Lesson = u"FUNC96"_s;
const QString FileName = u"FUNC96.CHK"_s;

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

class TestCheckSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
    void defaultsAreTheEngineLimits();
    void writtenTextReadsBack();
    void missingFileGivesDefaults();
    void hugeFileIsRefusedUnread();
    void fifoIsRefusedWithoutWaiting();
    void folderUnderTheNameIsRefused();
    void playerReadsTheLessonFolder();
};

void TestCheckSettings::table_data()
{
    addCheckSettingsRows();
}

void TestCheckSettings::table()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    QFETCH(CheckSettings, expected);
    QFETCH(int, problemLine);
    QFETCH(QString, problemPart);

    // The same verdict from the text, from an in-memory folder and from a real one.
    QList<CheckSettingsFile> results{check::parseCheckSettings(bytes)};
    testsupport::MemoryDirectory memory;
    memory.putFile(FileName, bytes);
    results << check::readCheckSettings(memory, Lesson);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeBytes(dir.filePath(FileName), bytes);
    results << check::readCheckSettings(platform::LocalDirectory(dir.path()), Lesson);

    for (const CheckSettingsFile& file : std::as_const(results)) {
        QCOMPARE(int(file.state), state);
        QCOMPARE(file.settings, expected);
        if (problemLine < 0) {
            QVERIFY2(file.problems.isEmpty(), qPrintable(file.report()));
            QVERIFY(file.notice().isEmpty());
            continue;
        }
        QVERIFY(!file.problems.isEmpty());
        QCOMPARE(file.problems.first().line, problemLine);
        QVERIFY2(file.problems.first().message.contains(problemPart), qPrintable(file.problems.first().message));
        // The teacher's report names the line; the student's notice says the defaults are used.
        QVERIFY2(file.report().contains(u"ред %1: "_s.arg(problemLine)), qPrintable(file.report()));
        QVERIFY(file.notice().contains(u"стандартните"_s));
    }
}

void TestCheckSettings::defaultsAreTheEngineLimits()
{
    const CheckSettings d;
    const check::Limits engine;
    QCOMPARE(d.cpuSeconds, engine.cpuSeconds);
    QCOMPARE(d.memoryMiB, engine.memoryMiB);
    QVERIFY(d.check);
    QCOMPARE(d.cases, CaseDetail::All);

    const check::Limits limits = settings(true, CaseDetail::All, 5, 512).limits();
    QCOMPARE(limits.cpuSeconds, 5);
    QCOMPARE(limits.memoryMiB, 512);
    QCOMPARE(limits.wallMilliseconds(), 11000);
    QCOMPARE(limits.outputBytes, engine.outputBytes);
    QCOMPARE(limits.processes, engine.processes);
}

void TestCheckSettings::writtenTextReadsBack()
{
    // Written as every file of the lesson is (Windows-1251, CR LF) and read by the player's reader.
    for (const CheckSettings& s :
         {CheckSettings{}, settings(false, CaseDetail::Verdict, 1, 64), settings(true, CaseDetail::All, 10, 1024)}) {
        testsupport::MemoryDirectory folder;
        QVERIFY(folder.writeText(FileName, check::checkSettingsText(s)).ok());
        const CheckSettingsFile read = check::readCheckSettings(folder, Lesson);
        QCOMPARE(int(read.state), int(State::Applied));
        QCOMPARE(read.settings, s);
    }
    // The help is all comments: a file made of it is the defaults.
    const CheckSettingsFile help = check::parseCheckSettings(check::checkSettingsHelp().toUtf8());
    QCOMPARE(int(help.state), int(State::Applied));
    QCOMPARE(help.settings, CheckSettings{});
}

void TestCheckSettings::missingFileGivesDefaults()
{
    QTemporaryDir dir;
    const CheckSettingsFile file = check::readCheckSettings(platform::LocalDirectory(dir.path()), Lesson);
    QCOMPARE(int(file.state), int(State::Absent));
    QCOMPARE(file.settings, CheckSettings{});
    QVERIFY(file.notice().isEmpty());
    QCOMPARE(file.fileName, FileName);
    QVERIFY(file.report().contains(FileName));
}

void TestCheckSettings::hugeFileIsRefusedUnread()
{
    // Valid lines all the way, one byte over the limit: the size alone decides.
    QByteArray bytes;
    while (bytes.size() <= check::MaxSettingsFileSize)
        bytes += "# padding\n";
    bytes.truncate(check::MaxSettingsFileSize + 1);
    QByteArray fits = bytes.first(check::MaxSettingsFileSize);
    fits[fits.size() - 1] = '\n';

    QTemporaryDir dir;
    const platform::LocalDirectory folder(dir.path());
    writeBytes(dir.filePath(FileName), fits);
    QCOMPARE(int(check::readCheckSettings(folder, Lesson).state), int(State::Applied));
    writeBytes(dir.filePath(FileName), bytes);
    CheckSettingsFile file = check::readCheckSettings(folder, Lesson);
    QCOMPARE(int(file.state), int(State::Refused));
    QCOMPARE(file.problems.first().line, 0);
    QVERIFY(file.problems.first().message.contains(u"4096"_s));

    // A sparse gigabyte is refused as fast as a few kilobytes.
    QFile huge(dir.filePath(FileName));
    QVERIFY(huge.open(QIODevice::ReadWrite));
    QVERIFY(huge.resize(qint64(1) << 30));
    huge.close();
    file = check::readCheckSettings(folder, Lesson);
    QCOMPARE(int(file.state), int(State::Refused));
    QCOMPARE(file.settings, CheckSettings{});
}

void TestCheckSettings::fifoIsRefusedWithoutWaiting()
{
    // Nobody ever writes into the pipe: a reader that opened it for reading would wait for ever.
    QTemporaryDir dir;
    QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath(FileName)).constData(), 0600), 0);
    const CheckSettingsFile file = check::readCheckSettings(platform::LocalDirectory(dir.path()), Lesson);
    QCOMPARE(int(file.state), int(State::Refused));
    QCOMPARE(file.settings, CheckSettings{});
    QCOMPARE(file.problems.size(), 1);
    QCOMPARE(file.problems.first().line, 0);
    QVERIFY(file.problems.first().message.contains(u"обикновен файл"_s));
}

void TestCheckSettings::folderUnderTheNameIsRefused()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(FileName));
    const CheckSettingsFile file = check::readCheckSettings(platform::LocalDirectory(dir.path()), Lesson);
    QCOMPARE(int(file.state), int(State::Refused));
    QVERIFY(file.problems.first().message.contains(u"обикновен файл"_s));
}

void TestCheckSettings::playerReadsTheLessonFolder()
{
    // The tasks window reads the file of the lesson's own identifier once, as it loads.
    LessonFixture run;
    run.directory.putFile(FileName, "check = off\ncases = verdict\ncpu = 3\nmemory = 128\n"_ba);
    run.session->start();
    const CheckSettingsFile& read = run.tasks().checkSettings();
    QCOMPARE(int(read.state), int(State::Applied));
    QCOMPARE(read.settings, settings(false, CaseDetail::Verdict, 3, 128));

    LessonFixture refused;
    refused.directory.putFile(FileName, "cpu = 3\nmemory = 2048\n"_ba);
    refused.session->start();
    QVERIFY(refused.tasks().checkSettings().refused());
    QCOMPARE(refused.tasks().checkSettings().settings, CheckSettings{});
    QVERIFY(refused.tasks().checkSettings().notice().contains(FileName));
}

QTEST_GUILESS_MAIN(TestCheckSettings)
#include "tst_checksettings.moc"
