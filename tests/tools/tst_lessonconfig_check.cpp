// lesson-config and the check's settings file, run as a program: `show` reports every row of the
// reader's table exactly as the player reads it; `template` documents the keys and `write` of the
// template writes both files, which the player then takes.

#include "CheckSettingsRows.h"
#include "check/CheckSettings.h"
#include "platform/Directory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int status = -1;
    QString out;
    QString err;
};

Run runTool(const QStringList& arguments, const QString& folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.start(QStringLiteral(LESSON_CONFIG_TOOL), arguments);
    Run run;
    if (!tool.waitForFinished(20000)) {
        tool.kill();
        return run;
    }
    run.status = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The key lines `show` prints after the check's remarks.
check::CheckSettings shownSettings(const QString& out)
{
    // The marker's own line is the report; the key lines follow among remarks.
    const QString part = out.section(u"# Проверка на програмите: "_s, 1).section(u'\n', 1);
    QByteArray keys;
    for (const QString& line : part.split(u'\n')) {
        if (!line.startsWith(u'#'))
            keys += line.toUtf8() + '\n';
    }
    return check::parseCheckSettings(keys).settings;
}

}  // namespace

class TestLessonConfigCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showAgreesWithThePlayer_data();
    void showAgreesWithThePlayer();
    void templateWritesBothFiles();
    void writeRefusesABadCheckLine();

private:
    QTemporaryDir m_lesson;  // a configuration file the lesson accepts
};

void TestLessonConfigCheck::initTestCase()
{
    QVERIFY(m_lesson.isValid());
    const Run templ = runTool({u"template"_s}, m_lesson.path());
    QCOMPARE(templ.status, 0);
    writeBytes(m_lesson.filePath(u"description.txt"_s), templ.out.toUtf8());
    QCOMPARE(runTool({u"write"_s, u"description.txt"_s}, m_lesson.path()).status, 0);
}

void TestLessonConfigCheck::showAgreesWithThePlayer_data()
{
    addCheckSettingsRows();
}

void TestLessonConfigCheck::showAgreesWithThePlayer()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    QFETCH(check::CheckSettings, expected);
    QFETCH(int, problemLine);

    QTemporaryDir dir;
    QVERIFY(QFile::copy(m_lesson.filePath(u"FUNC96.UFG"_s), dir.filePath(u"FUNC96.UFG"_s)));
    writeBytes(dir.filePath(u"FUNC96.CHK"_s), bytes);
    const check::CheckSettingsFile player = check::readCheckSettings(platform::LocalDirectory(dir.path()), u"FUNC96"_s);
    QCOMPARE(int(player.state), state);

    const Run shown = runTool({u"show"_s, u"FUNC96.UFG"_s}, dir.path());
    QCOMPARE(shown.status, 0);
    // The same verdict, the same line named, the same values in force.
    QVERIFY2(shown.out.contains(player.report().replace(u"\n"_s, u"\n# "_s)), qPrintable(shown.out));
    if (problemLine > 0)
        QVERIFY2(shown.out.contains(u"ред %1: "_s.arg(problemLine)), qPrintable(shown.out));
    QCOMPARE(shownSettings(shown.out), player.settings);
    QCOMPARE(player.settings, expected);
}

void TestLessonConfigCheck::templateWritesBothFiles()
{
    const Run templ = runTool({u"template"_s}, m_lesson.path());
    for (const QString& key : {u"check = on"_s, u"cases = all"_s, u"cpu = 2"_s, u"memory = 256"_s})
        QVERIFY2(templ.out.contains(u'\n' + key + u'\n'), qPrintable(key));
    QVERIFY(templ.out.contains(u"cpu = 1..10"_s));
    QVERIFY(templ.out.contains(u"memory = 64..1024"_s));

    // The teacher changes two of the check's keys and writes.
    QTemporaryDir dir;
    QString description = templ.out;
    description.replace(u"\ncases = all\n"_s, u"\ncases = verdict\n"_s).replace(u"\ncpu = 2\n"_s, u"\ncpu = 5\n"_s);
    writeBytes(dir.filePath(u"7b.txt"_s), description.toUtf8());
    const Run written = runTool({u"write"_s, u"7b.txt"_s}, dir.path());
    QCOMPARE(written.status, 0);
    QVERIFY2(written.out.contains(u"FUNC96.CHK"_s), qPrintable(written.out));
    QVERIFY(QFileInfo::exists(dir.filePath(u"FUNC96.UFG"_s)));

    const check::CheckSettingsFile read = check::readCheckSettings(platform::LocalDirectory(dir.path()), u"FUNC96"_s);
    QCOMPARE(int(read.state), int(check::CheckSettingsFile::State::Applied));
    QCOMPARE(read.settings, settings(true, check::CaseDetail::Verdict, 5, 256));
    // CR LF as the lesson's files, but UTF-8: the teacher's editor shows its comment as written.
    QFile file(dir.filePath(u"FUNC96.CHK"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.contains("cpu = 5\r\n"));
    QVERIFY2(bytes.startsWith(u"# Проверка на програмите"_s.toUtf8()), bytes.constData());
}

void TestLessonConfigCheck::writeRefusesABadCheckLine()
{
    QTemporaryDir dir;
    writeBytes(dir.filePath(u"d.txt"_s), "# a description\nversion = 0.96\nmemory = 2048\n");
    const Run written = runTool({u"write"_s, u"d.txt"_s}, dir.path());
    QCOMPARE(written.status, 1);
    QVERIFY2(written.err.contains(u"ред 3: „memory“"_s), qPrintable(written.err));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"FUNC96.UFG"_s)));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"FUNC96.CHK"_s)));
}

QTEST_GUILESS_MAIN(TestLessonConfigCheck)
#include "tst_lessonconfig_check.moc"
