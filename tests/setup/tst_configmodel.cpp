/*
 * Tests setup::ConfigModel and the setup functions around it. The model holds a setup::Description
 * of a lesson's settings: slots, kept and offered task counts, a level, hint and budget per task,
 * a reading speed per point, a version and a date. saveFolder writes FUNC96.UFG and FUNC96.CHK
 * into a folder, openFolder reads a folder's file into a model and returns a verdict, and
 * readBackWithPlayer compares the written file with a description value by value. Each test makes
 * its own model and temporary folder, so no state passes between tests.
 */
#include "setup/ConfigModel.h"

#include "package/Slots.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
namespace config = package::config;
using setup::ConfigModel;

class TestConfigModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyFieldRoundTripsThroughTheFolder();
    void presets_data();
    void presets();
    void slot31StaysOffForPlainTaskTexts();
    void effectiveTimes_data();
    void effectiveTimes();
    void readingBudgetFollowsThePointText();
    void openingJudgesTheFile_data();
    void openingJudgesTheFile();
    void refusedValuesAreNotSaved();
    void failedSaveKeepsTheOldFileAndSaysWhy();
};

// Every field set to a value other than shipped, saved, opened again: the same description,
// and the player's own startup applies each value.
void TestConfigModel::everyFieldRoundTripsThroughTheFolder()
{
    ConfigModel model;
    // Every slot except 31 and the multiples of 3 is switched on. setSlot returns true for each
    // call here, including slot 31 set off.
    for (int n = 1; n <= package::SlotCount; ++n)
        QVERIFY(model.setSlot(n, n != 31 && n % 3 != 0));
    model.setKept(14);
    model.setOffered(9);
    // Values differ per task: task 2 gets level 2, hint 21 and budget 207. Across tasks, t % 4
    // covers levels 0 to 3.
    for (int t = 1; t <= model.taskCount(); ++t) {
        model.setLevel(t, t % 4);
        model.setHint(t, 10 * t + 1);
        model.setBudget(t, 100 * t + 7);
    }
    for (int p = 1; p <= model.pointCount(); ++p)
        model.setReading(p, 3 + p);
    model.setVersion(123);
    model.setDate(20240901);
    // Makes sure the round trip is not passing merely because the values are the shipped ones.
    QVERIFY(model.description() != model.lesson().shipped);

    QTemporaryDir dir;
    const setup::Saved saved = setup::saveFolder(model, dir.path());
    QVERIFY2(saved.ok, qPrintable(saved.message));
    QVERIFY(saved.message.contains(u"приложи всички стойности"_s));
    // Exactly these two files, hidden ones included, so a save leaves no temporary or backup file
    // behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{u"FUNC96.CHK"_s, u"FUNC96.UFG"_s}));
    // The check's settings in UTF-8, for the teacher's editor.
    QFile check(QDir(dir.path()).filePath(u"FUNC96.CHK"_s));
    QVERIFY(check.open(QIODevice::ReadOnly));
    QVERIFY(check.readAll().startsWith(u"# Проверка на програмите"_s.toUtf8()));

    ConfigModel again;
    const setup::Opened opened = setup::openFolder(again, dir.path());
    QVERIFY(opened.present);
    QVERIFY(opened.accepted);
    QCOMPARE(opened.verdict, u"Урокът ще приеме този файл."_s);
    QCOMPARE(again.description(), model.description());

    const setup::ReadBack back = setup::readBackWithPlayer(dir.path(), model.description());
    QVERIFY(back.accepted);
    QCOMPARE(back.differences, QStringList());
    // A description other than the file is told apart value by value.
    setup::Description other = model.description();
    // The arrays are 0-based: levels[2] is task 3 and slots[0] is slot 1. The expected list names
    // the slot first, then the level.
    other.levels[2] = 2;
    other.slots[0] = 0;
    QCOMPARE(setup::readBackWithPlayer(dir.path(), other).differences,
             (QStringList{u"„%1“"_s.arg(setup::settingSentence(1)), u"ниво на задача 3"_s}));
}

void TestConfigModel::presets_data()
{
    QTest::addColumn<setup::Preset>("preset");
    QTest::addColumn<QList<int>>("on");  // the slots on afterwards, from a model with every slot off
    QList<int> used;
    for (int n = 1; n <= package::SlotCount; ++n) {
        // Rows expect every slot outside the Unused group except 31 for "all open", the same
        // without slots 5 and 6 for "exam", and none on for "shipped".
        if (package::slotGroup(package::slotAt(n)) != package::SlotGroup::Unused && n != 31)
            used << n;
    }
    QList<int> exam = used;
    exam.removeAll(5);
    exam.removeAll(6);
    QTest::newRow("all open") << setup::Preset::AllOpen << used;
    QTest::newRow("exam") << setup::Preset::Exam << exam;
    QTest::newRow("shipped") << setup::Preset::Shipped << QList<int>{};
}

void TestConfigModel::presets()
{
    QFETCH(setup::Preset, preset);
    QFETCH(QList<int>, on);
    ConfigModel model;
    // The level and version are changed first, so the checks below can tell whether the preset
    // reset them.
    model.setLevel(3, 3);
    model.setVersion(500);
    model.applyPreset(preset);
    for (int n = 1; n <= package::SlotCount; ++n)
        QVERIFY2(model.slot(n) == on.contains(n), qPrintable(u"slot %1"_s.arg(n)));
    // Only "as shipped" touches anything but the slots.
    const bool shipped = preset == setup::Preset::Shipped;
    QCOMPARE(model.level(3), shipped ? model.lesson().shipped.levels[2] : 3);
    QCOMPARE(model.description().version, shipped ? model.lesson().shipped.version : 500);
    QVERIFY(model.acceptable());
}

void TestConfigModel::slot31StaysOffForPlainTaskTexts()
{
    ConfigModel model;
    // The model refuses to switch slot 31 on by either call, and the slot stays off.
    QVERIFY(!model.slotAllowed(31, true));
    QVERIFY(!model.setSlot(31, true));
    QVERIFY(!model.slot(31));

    // A file written elsewhere with slot 31 on: shown with a warning, can be switched off, and
    // is not saved as it stands.
    setup::Description spoiled = model.description();
    spoiled.slots[30] = 1;
    // setDescription takes the description as given, without the rule that setSlot enforces.
    model.setDescription(spoiled);
    QVERIFY(!model.acceptable());
    QCOMPARE(model.warnings().size(), 1);
    QVERIFY(model.warnings().first().startsWith(u"включена е настройката „Текстовете на задачите са кодирани“"_s));
    QTemporaryDir dir;
    const setup::Saved refused = setup::saveFolder(model, dir.path());
    QVERIFY(!refused.ok);
    QVERIFY(refused.message.contains(u"„Текстовете на задачите са кодирани“"_s));
    // A refused save writes no FUNC96.UFG.
    QVERIFY(!QFile::exists(dir.filePath(u"FUNC96.UFG"_s)));
    QVERIFY(model.setSlot(31, false));
    QVERIFY(model.acceptable());
}

void TestConfigModel::effectiveTimes_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("multiplier");
    QTest::addColumn<QString>("hintText");    // for hint 86 s: the hint comes after m × 86 s
    QTest::addColumn<QString>("budgetText");  // for budget 3000 s
    const QString none = u"практически без ограничение"_s;
    // Levels 1, 0 and below give ×1, level 2 gives ×10, level 3 gives ×1000, and 12 reads as 2.
    // Worked case: 86 × 10 = 860 s, shown as 14 мин 20 с. 3000 × 10 = 30000 s is above
    // LongestLesson, 240 min or 14400 s, so it is shown in words.
    QTest::newRow("level 1") << 1 << 1 << u"1 мин 26 с"_s << u"50 мин 00 с"_s;
    QTest::newRow("level 0") << 0 << 1 << u"1 мин 26 с"_s << u"50 мин 00 с"_s;
    QTest::newRow("level 2") << 2 << 10 << u"14 мин 20 с"_s << none;
    // 86 000 s, not "1433 мин 20 с": longer than any lesson is said in words.
    QTest::newRow("level 3") << 3 << 1000 << none << none;
    QTest::newRow("12 keeps its last digit") << 12 << 10 << u"14 мин 20 с"_s << none;
    QTest::newRow("negative reads as below 1") << -3 << 1 << u"1 мин 26 с"_s << u"50 мин 00 с"_s;
}

void TestConfigModel::effectiveTimes()
{
    QFETCH(int, level);
    QFETCH(int, multiplier);
    QFETCH(QString, hintText);
    QFETCH(QString, budgetText);
    ConfigModel model;
    model.setLevel(4, level);
    model.setHint(4, 86);
    model.setBudget(4, 3000);
    QCOMPARE(setup::levelMultiplier(level), multiplier);
    QCOMPARE(model.effectiveHint(4), 86 * multiplier);
    QCOMPARE(model.effectiveBudget(4), qint64(3000) * multiplier);
    QCOMPARE(setup::clockTimeText(model.effectiveHint(4)), hintText);
    QCOMPARE(setup::clockTimeText(model.effectiveBudget(4)), budgetText);
    // The bound itself is still a time; one second more is not.
    QCOMPARE(setup::clockTimeText(setup::LongestLesson), u"240 мин 00 с"_s);
    QCOMPARE(setup::clockTimeText(setup::LongestLesson + 1), u"практически без ограничение"_s);
}

void TestConfigModel::readingBudgetFollowsThePointText()
{
    ConfigModel model;
    QVERIFY(model.pointCount() >= 3);
    QCOMPARE(model.pointTitle(1), u"1. Типове езици за програмиране"_s);
    for (int p = 1; p <= model.pointCount(); ++p) {
        model.setReading(p, 10);
        // The reading budget is characters × speed / 100 + 2 seconds, and readingSeconds rounds it
        // half to even. For example, 150 characters at speed 10 give 17.0 s, and speed 0 leaves
        // only the 2 s.
        const double expected = static_cast<double>(model.pointCharacters(p)) * 10 / 100.0 + 2;
        QCOMPARE(model.readingBudget(p), expected);
        QCOMPARE(model.readingSeconds(p), static_cast<int>(platform::roundHalfEven(expected)));
    }
    model.setReading(1, 0);
    QCOMPARE(model.readingSeconds(1), 2);
    // A speed the point clock cannot count is judged as lesson-config judges it.
    model.setReading(1, 32767);
    QVERIFY(!model.acceptable());
    QVERIFY2(model.verdict().startsWith(u"Урокът ще откаже този файл"_s), qPrintable(model.verdict()));
}

void TestConfigModel::openingJudgesTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("verdict");
    ConfigModel model;
    setup::Description other = model.description();
    other.lesson = u"OTHER"_s;
    // Only a file of exactly 600 bytes is read further. Too short or far too long are both
    // refused, and the verdict gives the actual size.
    QTest::newRow("wrong size")
        << QByteArray(599, '\0') << false
        << u"Урокът ще откаже този файл и ще се отвори заключен: файлът има 599 байта, а трябва да има 600."_s;
    QTest::newRow("far too large")
        << QByteArray(100000, 'x') << false
        << u"Урокът ще откаже този файл и ще се отвори заключен: файлът има 100000 байта, а трябва да има 600."_s;
    // A well-formed file for lesson "OTHER" is refused, and the verdict names both lessons.
    QTest::newRow("another lesson")
        << *lessonconfig::encode(other) << false
        << u"Урокът ще откаже този файл и ще се отвори заключен: файлът е за друг урок (\u201eOTHER\u201c), а този урок е \u201eFUNC96\u201c."_s;
    setup::Description open = model.description();
    open.slots.fill(1);
    // Opening accepts a file with every slot on, slot 31 included, but warns. Saving such a model
    // is refused, as slot31StaysOffForPlainTaskTexts shows.
    QTest::newRow("slot 31 on") << *lessonconfig::encode(open) << true
                                << u"Урокът ще приеме този файл. Внимание: включена е настройката"_s;
}

void TestConfigModel::openingJudgesTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, accepted);
    QFETCH(QString, verdict);
    QTemporaryDir dir;
    QFile out(dir.filePath(u"FUNC96.UFG"_s));
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();
    ConfigModel model;
    // Version 7 is set before opening, so a refused file can be seen to reset the model to the
    // shipped values rather than leave it as it was.
    model.setVersion(7);
    const setup::Opened opened = setup::openFolder(model, dir.path());
    QVERIFY(opened.present);
    QCOMPARE(opened.accepted, accepted);
    QVERIFY2(opened.verdict.startsWith(verdict), qPrintable(opened.verdict));
    // A refused file leaves the shipped values to start from, never half of the file.
    if (!accepted)
        QCOMPARE(model.description(), model.lesson().shipped);

    ConfigModel empty;
    QTemporaryDir none;
    // A folder with no file gives present false, and the verdict says the lesson then opens
    // locked.
    const setup::Opened missing = setup::openFolder(empty, none.path());
    QVERIFY(!missing.present);
    QVERIFY(missing.verdict.contains(u"ако файлът липсва, урокът се отваря заключен"_s));
}

void TestConfigModel::refusedValuesAreNotSaved()
{
    ConfigModel model;
    // Offering 6 tasks while keeping only 5 is refused, and the folder stays empty.
    model.setKept(5);
    model.setOffered(6);
    QVERIFY(!model.acceptable());
    QTemporaryDir dir;
    const setup::Saved saved = setup::saveFolder(model, dir.path());
    QVERIFY(!saved.ok);
    QVERIFY2(saved.message.contains(u"предложени задачи 6, а запазените са 5"_s), qPrintable(saved.message));
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestConfigModel::failedSaveKeepsTheOldFileAndSaysWhy()
{
    ConfigModel model;
    model.applyPreset(setup::Preset::AllOpen);
    QTemporaryDir dir;
    // Saving into a folder that does not exist fails, and the message carries the system's error
    // text.
    const setup::Saved missing = setup::saveFolder(model, dir.filePath(u"gone"_s));
    QVERIFY(!missing.ok);
    QVERIFY2(missing.message.startsWith(u"Файлът не е записан: "_s)
                 && missing.message.contains(u"No such file or directory"_s),
             qPrintable(missing.message));

    // Root can write into a folder without write permission, so this part would not fail for root.
    if (::geteuid() == 0)
        return;  // root writes into a read-only folder
    QVERIFY(setup::saveFolder(model, dir.path()).ok);
    QFile old(dir.filePath(u"FUNC96.UFG"_s));
    QVERIFY(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    old.close();
    // Removing write permission from the folder stops the new file from being created or replaced.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    model.applyPreset(setup::Preset::Exam);
    const setup::Saved saved = setup::saveFolder(model, dir.path());
    // Permissions are restored before any check, so the temporary folder can still be removed if a
    // check fails.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(!saved.ok);
    QVERIFY2(saved.message.contains(u"Permission denied"_s), qPrintable(saved.message));
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The earlier file is left byte for byte as it was.
    QCOMPARE(old.readAll(), before);
}

QTEST_GUILESS_MAIN(TestConfigModel)
#include "tst_configmodel.moc"
