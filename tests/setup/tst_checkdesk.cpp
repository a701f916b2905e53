// The check's settings on the teacher's desk: the presets set them, saving writes them beside the
// configuration and reads them back with the player's reader, opening names a refused line.

#include "ConfigModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using check::CaseDetail;
using check::CheckSettings;

class TestCheckDesk : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presetsSetTheCheck();
    void savedSettingsReadBackAsThePlayerReadsThem();
    void refusedFileIsNamedAndTheDefaultsShown();
};

void TestCheckDesk::presetsSetTheCheck()
{
    setup::ConfigModel model;
    CheckSettings changed;
    changed.cpuSeconds = 7;
    model.setCheckSettings(changed);
    model.applyPreset(setup::Preset::Exam);
    CheckSettings exam;
    exam.cases = CaseDetail::Verdict;
    QCOMPARE(model.checkSettings(), exam);
    for (const setup::Preset preset : {setup::Preset::AllOpen, setup::Preset::Shipped}) {
        model.setCheckSettings(changed);
        model.applyPreset(preset);
        QCOMPARE(model.checkSettings(), CheckSettings{});
    }
}

void TestCheckDesk::savedSettingsReadBackAsThePlayerReadsThem()
{
    setup::ConfigModel model;
    model.applyPreset(setup::Preset::AllOpen);
    CheckSettings settings;
    settings.check = false;
    settings.cases = CaseDetail::Verdict;
    settings.cpuSeconds = 10;
    settings.memoryMiB = 64;
    model.setCheckSettings(settings);
    QTemporaryDir dir;
    const setup::Saved saved = setup::saveFolder(model, dir.path());
    QVERIFY2(saved.ok, qPrintable(saved.message));

    setup::ConfigModel again;
    const setup::Opened opened = setup::openFolder(again, dir.path());
    QCOMPARE(int(opened.check.state), int(check::CheckSettingsFile::State::Applied));
    QCOMPARE(again.checkSettings(), settings);

    // A folder under the check's name: the configuration is written, the check's is refused in words.
    QTemporaryDir blocked;
    QVERIFY(QDir(blocked.path()).mkdir(u"FUNC96.CHK"_s));
    const setup::Saved refused = setup::saveFolder(model, blocked.path());
    QVERIFY(!refused.ok);
    QVERIFY2(refused.message.contains(u"FUNC96.CHK"_s), qPrintable(refused.message));
}

void TestCheckDesk::refusedFileIsNamedAndTheDefaultsShown()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"FUNC96.CHK"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("check = off\r\ncpu = 30\r\n");
    file.close();
    setup::ConfigModel model;
    const setup::Opened opened = setup::openFolder(model, dir.path());
    QVERIFY(opened.check.refused());
    QVERIFY2(opened.check.report().contains(u"ред 2: „cpu“"_s), qPrintable(opened.check.report()));
    QCOMPARE(model.checkSettings(), CheckSettings{});
}

QTEST_GUILESS_MAIN(TestCheckDesk)
#include "tst_checkdesk.moc"
