#include "package/ConfigDescription.h"

#include "support/ConfigBuilder.h"
#include "support/LessonFixture.h"

#include "package/Settings.h"
#include "platform/Numbers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;
namespace h = package::holder;
namespace config = package::config;
using lessonconfig::Description;

namespace {

const QString FileName = u"FUNC96.UFG"_s;

// A description as the teacher writes it: one string per line.
QByteArray lines(const QStringList& text)
{
    return (text.join(u'\n') + u'\n').toUtf8();
}

}  // namespace

class TestLessonConfig : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void writtenFileReadsBackInTheLesson_data();
    void writtenFileReadsBackInTheLesson();
    void showThenWriteGivesTheSameBytes_data();
    void showThenWriteGivesTheSameBytes();
    void randomFilesSurviveShowAndWrite();
    void valuesOutsideTheDescriptionAreNamed();
    void slot31StaysOffForPlainTaskTexts();
    void versionIsKeptInHundredths_data();
    void versionIsKeptInHundredths();
    void descriptionErrorsNameTheLine_data();
    void descriptionErrorsNameTheLine();
    void writeRefusesWhatTheLessonWouldRefuse_data();
    void writeRefusesWhatTheLessonWouldRefuse();
    void showExplainsTheVerdict_data();
    void showExplainsTheVerdict();
    void toolAndLessonJudgeEveryFileAlike();
    void replacingAFile_data();
    void replacingAFile();
    void commandLineWritesAndShows();

private:
    Description parsed(const QByteArray& description);

    package::LessonPackage m_shipped;
    lessonconfig::Lesson m_lesson;
};

void TestLessonConfig::initTestCase()
{
    m_shipped = package::LessonPackage::shipped();
    m_lesson = lessonconfig::lessonOf(m_shipped);
    QCOMPARE(m_lesson.shape.identifier, u"FUNC96"_s);
    QVERIFY(m_lesson.shape.taskNumbers >= 12);
}

Description TestLessonConfig::parsed(const QByteArray& description)
{
    const lessonconfig::Parsed p = lessonconfig::parseDescription(description, m_lesson.shipped);
    for (const auto& error : p.errors)
        qWarning("line %d: %s", error.line, qPrintable(error.message));
    return p.description;
}

void TestLessonConfig::writtenFileReadsBackInTheLesson_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::newRow("empty: the shipped values") << QByteArray();
    QTest::newRow("template") << lessonconfig::templateText(m_lesson).toUtf8();
    QTest::newRow("open all") << lines({u"open = all"_s});
    QTest::newRow("a class's lesson") << lines(
        {u"# 9 клас, първи час"_s, u"lesson = FUNC96"_s, u"open = all"_s, u"slot 10 = 0   # без план"_s,
         u"slot 4 = 0"_s, u"tasks kept = 12"_s, u"tasks offered = 10"_s, u"version = 1.05"_s, u"date = 20240901"_s,
         u"task 1 = level 13, hint 0, budget 60"_s, u"task 12 = budget 7200"_s, u"task 3 = hint 30, level 2"_s,
         u"point 1 = reading 0"_s, u"point 3 = reading 25"_s});
    QTest::newRow("written on Windows") << QByteArray(
        "\xEF\xBB\xBFslot 1 = 1\r\nslot 3 = 1\r\n  TASKS   OFFERED = 3\r\n"
        "Version = 2\r\ntask 2 = LEVEL 9\r\n");
    QTest::newRow("more kept than the lesson has")
        << lines({u"tasks kept = 40"_s, u"tasks offered = 20"_s, u"slot 14 = 1"_s, u"point 2 = reading 300"_s});
    QTest::newRow("nothing kept") << lines({u"tasks kept = 0"_s, u"tasks offered = 0"_s, u"version = -0.5"_s});
}

void TestLessonConfig::writtenFileReadsBackInTheLesson()
{
    QFETCH(QByteArray, description);

    const lessonconfig::Written written = lessonconfig::write(description, m_lesson);
    QVERIFY2(written.errors.isEmpty(), qPrintable(written.errors.join(u'\n')));
    QVERIFY(written.warnings.isEmpty());
    QCOMPARE(written.bytes.size(), config::FileSize);
    const Description d = parsed(description);

    LessonFixture f(m_shipped);
    f.directory.putFile(FileName, written.bytes);
    f.session->start();
    QCOMPARE(f.messages.requests().size(), 0);

    for (int n = 1; n <= package::SettingSlots; ++n) {
        QCOMPARE(f.lesson().Read_Setting(package::slotAt(n)), d.slots[static_cast<size_t>(n - 1)]);
        QCOMPARE(f.tasks().Read_Task_Setting(package::slotAt(n)), d.slots[static_cast<size_t>(n - 1)]);
    }
    const int kept = std::min(d.kept, m_lesson.shape.taskNumbers);
    const auto& pkg = f.session->package();
    QCOMPARE(pkg.list(h::Uslowie_L, 0).size(), kept + 1);
    QCOMPARE(pkg.item(h::Uslowie_L, 0, 0), QString::number(d.offered));
    QCOMPARE(f.tasks().List_Un(1).count(), d.offered);
    for (int t = 1; t <= kept; ++t) {
        const auto i = static_cast<size_t>(t - 1);
        QCOMPARE(pkg.item(h::Wremena, 4, t), QString::number(d.levels[i] % 10));
        QCOMPARE(pkg.item(h::Wremena, 0, t), QString::number(d.hints[i]));
        QCOMPARE(pkg.item(h::Wremena, 1, t), QString::number(d.budgets[i]));
    }
    for (int p = 1; p <= m_lesson.shape.pointTextSizes.size(); ++p) {
        const double budget =
            config::readingBudget(m_lesson.shape.pointTextSizes.at(p - 1), d.reading[static_cast<size_t>(p - 1)]);
        QCOMPARE(pkg.item(h::Wremena, 2, p), platform::writePlain(budget));
        QCOMPARE(f.lesson().Point_Time[static_cast<size_t>(p)], static_cast<int>(platform::roundHalfEven(budget)));
    }
    const QString caption = f.lesson().form().caption();
    const QString ending =
        u"Версия "_s + platform::writeSigned(d.version / 100.0) + u" от "_s + platform::writeSigned(d.date);
    QVERIFY2(caption.endsWith(ending), qPrintable(caption));
}

void TestLessonConfig::showThenWriteGivesTheSameBytes_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<bool>("otherLesson");
    QTest::newRow("template") << lessonconfig::templateText(m_lesson).toUtf8() << false;
    QTest::newRow("demo") << lines({u"open = all"_s, u"slot 31 = 0"_s, u"version = 0.05"_s, u"date = -7"_s}) << false;
    QTest::newRow("tasks and points past the lesson")
        << lines({u"task 40 = level -3, hint 1, budget -32768"_s, u"point 40 = reading -1"_s, u"task 21 = budget 9"_s})
        << false;
    QTest::newRow("version rounded on the way in") << lines({u"version = 1.005"_s}) << false;
    QTest::newRow("identifier with a blank, a hash and a quote") << lines({u"lesson = \" A#\\\"B\\\\ \""_s}) << true;
    QTest::newRow("identifier with a control character") << lines({u"lesson = \"F\\x01\""_s}) << true;
    QTest::newRow("Cyrillic identifier") << lines({u"lesson = ФУНКЦИИ"_s}) << true;
}

void TestLessonConfig::showThenWriteGivesTheSameBytes()
{
    QFETCH(QByteArray, description);
    QFETCH(bool, otherLesson);

    const lessonconfig::Written first = lessonconfig::write(description, m_lesson);
    QVERIFY2(first.errors.isEmpty(), qPrintable(first.errors.join(u'\n')));
    QCOMPARE(first.warnings.isEmpty(), !otherLesson);
    const lessonconfig::Shown shown = lessonconfig::show(first.bytes, FileName, m_lesson);
    const lessonconfig::Written again = lessonconfig::write(shown.text.toUtf8(), m_lesson);
    QVERIFY2(again.errors.isEmpty(), qPrintable(again.errors.join(u'\n') + u'\n' + shown.text));
    QCOMPARE(again.bytes, first.bytes);
    QCOMPARE(shown.check.verdict, otherLesson ? config::Verdict::OtherLesson : config::Verdict::Accepted);
}

void TestLessonConfig::randomFilesSurviveShowAndWrite()
{
    QRandomGenerator random(20091028u);
    auto pick = [&](int low, int high) { return static_cast<int>(random.bounded(low, high + 1)); };
    const int tasks = m_lesson.shape.taskNumbers;
    const auto& sizes = m_lesson.shape.pointTextSizes;
    for (int round = 0; round < 150; ++round) {
        Description d = m_lesson.shipped;
        d.version = static_cast<std::int32_t>(random.generate());
        d.date = static_cast<std::int32_t>(random.generate());
        d.kept = pick(0, 45);
        d.offered = pick(0, std::min(d.kept, tasks));
        for (int i = 0; i < lessonconfig::Entries; ++i) {
            const auto u = static_cast<size_t>(i);
            // Slot 31 stays 0: write refuses it for this lesson's plain task texts.
            d.slots[u] = static_cast<std::int16_t>(i == 30 ? 0 : pick(0, 1));
            // What no kept task reads may be anything; what one reads must be taken.
            const int low = i < std::min(d.kept, tasks) ? 0 : -32768;
            d.levels[u] = static_cast<std::int16_t>(pick(low, 32767));
            d.hints[u] = static_cast<std::int16_t>(pick(low, 32767));
            d.budgets[u] = static_cast<std::int16_t>(pick(low, 32767));
            if (i < sizes.size()) {
                const qsizetype fits = sizes.at(i) == 0 ? 32767 : (config::MaxClockSeconds - 2) * 100 / sizes.at(i);
                d.reading[u] = static_cast<std::int16_t>(pick(0, static_cast<int>(std::min<qsizetype>(fits, 32767))));
            } else {
                d.reading[u] = static_cast<std::int16_t>(pick(-32768, 32767));
            }
        }
        const QByteArray bytes = lessonconfig::encode(d).value();
        const lessonconfig::Shown shown = lessonconfig::show(bytes, FileName, m_lesson);
        QCOMPARE(shown.check.verdict, config::Verdict::Accepted);
        const lessonconfig::Written again = lessonconfig::write(shown.text.toUtf8(), m_lesson);
        QVERIFY2(again.errors.isEmpty(), qPrintable(again.errors.join(u'\n')));
        QCOMPARE(again.bytes, bytes);
        QCOMPARE(lessonconfig::parseDescription(shown.text.toUtf8(), m_lesson.shipped).description, d);
    }
}

void TestLessonConfig::valuesOutsideTheDescriptionAreNamed()
{
    ConfigBuilder file;
    file.slot(5, 2).slot(6, -3).slot(31, 0).count(5, 77).entry(6, 39, 1);
    config::scrambleShortText(file.record(2), u"X"_s);
    const lessonconfig::Shown shown = lessonconfig::show(file.bytes(), FileName, m_lesson);
    QCOMPARE(shown.check.verdict, config::Verdict::Accepted);
    for (const QString& remark :
         {u"слот 5 е записан като 2; урокът го чете като 0"_s, u"слот 6 е записан като -3; урокът го чете като 0"_s,
          u"запис 2 носи кратък текст"_s, u"запис 5 носи брой 77"_s, u"запис 6 носи стойности"_s}) {
        QVERIFY2(shown.text.contains(remark), qPrintable(remark));
    }
    QVERIFY(shown.text.contains(u"\nslot 5 = 0 "_s));

    // Written back, the file holds what the lesson read and nothing else.
    const lessonconfig::Written again = lessonconfig::write(shown.text.toUtf8(), m_lesson);
    QVERIFY(again.errors.isEmpty());
    QCOMPARE(again.bytes, ConfigBuilder().slot(5, 0).slot(6, 0).slot(31, 0).bytes());
}

// Slot 31 says the task texts are stored scrambled; this lesson's are plain, so turning it on
// would make every condition, hint and solution unreadable.
void TestLessonConfig::slot31StaysOffForPlainTaskTexts()
{
    QVERIFY(!m_lesson.shape.taskTextsScrambled);
    const Description all = parsed(lines({u"open = all"_s}));
    for (int n = 1; n <= lessonconfig::Entries; ++n)
        QCOMPARE(all.slots[static_cast<size_t>(n - 1)], n == 31 ? 0 : 1);

    const lessonconfig::Written refused = lessonconfig::write(lines({u"open = all"_s, u"slot 31 = 1"_s}), m_lesson);
    QVERIFY(refused.bytes.isEmpty());
    QCOMPARE(refused.errors.size(), 1);
    QVERIFY2(refused.errors.first().startsWith(u"ред 2: слот 31 = 1"_s), qPrintable(refused.errors.first()));

    // A file written elsewhere with slot 31 on is still taken by the lesson, so show accepts it,
    // but says what it would do.
    const lessonconfig::Shown shown = lessonconfig::show(ConfigBuilder().bytes(), FileName, m_lesson);
    QCOMPARE(shown.check.verdict, config::Verdict::Accepted);
    QVERIFY(shown.text.contains(u"# Внимание: слот 31 = 1"_s));
    const lessonconfig::Shown fine = lessonconfig::show(ConfigBuilder().slot(31, 0).bytes(), FileName, m_lesson);
    QVERIFY(!fine.text.contains(u"Внимание"_s));

    // A lesson whose texts are scrambled takes slot 31 as any other slot.
    lessonconfig::Lesson scrambled = m_lesson;
    scrambled.shape.taskTextsScrambled = true;
    QVERIFY(lessonconfig::write(lines({u"slot 31 = 1"_s}), scrambled).errors.isEmpty());
}

void TestLessonConfig::versionIsKeptInHundredths_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("stored");  // -1 for a version the file cannot hold
    QTest::newRow("shipped") << u"0.96"_s << 96;
    QTest::newRow("above one") << u"1.05"_s << 105;
    QTest::newRow("whole") << u"2"_s << 200;
    QTest::newRow("no leading zero") << u".5"_s << 50;
    QTest::newRow("third decimal rounds up") << u"1.005"_s << 101;
    QTest::newRow("third decimal rounds down") << u"1.0049"_s << 100;
    QTest::newRow("negative rounds away from zero") << u"-0.055"_s << -6;
    QTest::newRow("largest") << u"21474836.47"_s << 2147483647;
    QTest::newRow("one hundredth too large") << u"21474836.48"_s << -1;
}

void TestLessonConfig::versionIsKeptInHundredths()
{
    QFETCH(QString, version);
    QFETCH(int, stored);
    const lessonconfig::Parsed p =
        lessonconfig::parseDescription((u"version = "_s + version).toUtf8(), m_lesson.shipped);
    QCOMPARE(p.ok(), stored != -1);
    if (stored != -1)
        QCOMPARE(p.description.version, stored);
}

void TestLessonConfig::descriptionErrorsNameTheLine_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown key") << lines({u"slot 1 = 1"_s, u"speed = 3"_s}) << 2 << u"непознат ключ „speed“"_s;
    QTest::newRow("no equals sign") << lines({u"open all"_s}) << 1 << u"очаква се „ключ = стойност“"_s;
    QTest::newRow("no value") << lines({u"date ="_s}) << 1 << u"„date“ е без стойност"_s;
    QTest::newRow("slot value 2") << lines({u""_s, u"slot 3 = 2"_s}) << 2
                                  << u"слот 3 може да бъде само 0 или 1, а не „2“"_s;
    QTest::newRow("slot 41") << lines({u"slot 41 = 1"_s}) << 1 << u"няма slot „41“: номерата са от 1 до 40"_s;
    QTest::newRow("slot 0") << lines({u"slot 0 = 1"_s}) << 1 << u"няма slot „0“"_s;
    QTest::newRow("task 41") << lines({u"task 41 = level 1"_s}) << 1 << u"няма task „41“"_s;
    QTest::newRow("level above 16 bits") << lines({u"task 3 = level 32768"_s}) << 1
                                         << u"32768 е извън 16-битовия обхват (от -32768 до 32767)"_s;
    QTest::newRow("hint below 16 bits") << lines({u"task 3 = hint -32769"_s}) << 1
                                        << u"-32769 е извън 16-битовия обхват"_s;
    QTest::newRow("reading far above 16 bits")
        << lines({u"point 1 = reading 99999999999999999999"_s}) << 1 << u"извън 16-битовия обхват"_s;
    QTest::newRow("count above 32 bits") << lines({u"tasks kept = 2147483648"_s}) << 1 << u"извън 32-битовия обхват"_s;
    QTest::newRow("not a number") << lines({u"date = 2009/10/28"_s}) << 1 << u"„2009/10/28“ не е цяло число"_s;
    QTest::newRow("decimal comma") << lines({u"version = 0,96"_s}) << 1 << u"„0,96“ не е число като 0.96"_s;
    QTest::newRow("unknown task part") << lines({u"task 2 = level 1, speed 3"_s}) << 1
                                       << u"задача 2: „speed 3“ не е „level N“, „hint N“ или „budget N“"_s;
    QTest::newRow("task part twice") << lines({u"task 2 = level 1, level 2"_s}) << 1
                                     << u"задача 2: „level“ е дадено два пъти"_s;
    QTest::newRow("point without reading") << lines({u"point 2 = 10"_s}) << 1 << u"точка 2: „10“ не е „reading N“"_s;
    QTest::newRow("given twice") << lines({u"slot 3 = 1"_s, u"Slot  3 = 0"_s}) << 2
                                 << u"„slot 3“ вече е зададен на ред 1"_s;
    QTest::newRow("open other than all") << lines({u"open = half"_s}) << 1 << u"„open“ приема само „all“"_s;
    QTest::newRow("identifier of 16")
        << lines({u"lesson = FUNC96FUNC96FUNC"_s}) << 1
        << u"идентификаторът „FUNC96FUNC96FUNC“ има 16 знака, а във файла се побират 15"_s;
    QTest::newRow("identifier outside the code page") << lines({u"lesson = FUNC☺"_s}) << 1 << u"съдържа знака „☺“"_s;
    QTest::newRow("unclosed quote") << lines({u"lesson = \"FUNC96"_s}) << 1 << u"кавичките не са затворени"_s;
    QTest::newRow("not UTF-8") << QByteArray("slot 1 = 1\nlesson = \xCF\xD0\xC8\n") << 2 << u"не е текст в UTF-8"_s;
}

void TestLessonConfig::descriptionErrorsNameTheLine()
{
    QFETCH(QByteArray, description);
    QFETCH(int, line);
    QFETCH(QString, message);

    const lessonconfig::Parsed p = lessonconfig::parseDescription(description, m_lesson.shipped);
    QCOMPARE(p.errors.size(), 1);
    QCOMPARE(p.errors.first().line, line);
    QVERIFY2(p.errors.first().message.contains(message), qPrintable(p.errors.first().message));
    const lessonconfig::Written written = lessonconfig::write(description, m_lesson);
    QVERIFY(written.bytes.isEmpty());
    QCOMPARE(written.errors, QStringList{u"ред %1: %2"_s.arg(line).arg(p.errors.first().message)});
}

void TestLessonConfig::writeRefusesWhatTheLessonWouldRefuse_data()
{
    QTest::addColumn<QByteArray>("description");
    QTest::addColumn<QString>("error");
    QTest::newRow("fewer kept than the shipped offer")
        << lines({u"open = all"_s, u"tasks kept = 12"_s})
        << u"урокът би отказал такъв файл: ред 2: tasks offered = 15: предлагат се от 0 до 12 задачи (запазените); "
           u"без „tasks offered“ се предлагат 15"_s;
    QTest::newRow("more offered than kept") << lines({u"tasks kept = 12"_s, u"tasks offered = 13"_s})
                                            << u"урокът би отказал такъв файл: ред 2: tasks offered = 13: предлагат се "
                                               u"от 0 до 12 задачи (запазените)"_s;
    QTest::newRow("negative kept") << lines({u"tasks kept = -1"_s, u"tasks offered = 0"_s})
                                   << u"урокът би отказал такъв файл: ред 1: tasks kept = -1: броят на запазените "
                                      u"задачи не може да е отрицателен"_s;
    QTest::newRow("negative level of a kept task")
        << lines({u"task 2 = level -1"_s})
        << u"урокът би отказал такъв файл: ред 1: задача 2: level -1 е отрицателно, а урокът ползва тази задача"_s;
    QTest::newRow("negative reading") << lines({u"point 1 = reading -5"_s})
                                      << u"урокът би отказал такъв файл: ред 1: точка 1: reading -5 е отрицателно"_s;
}

void TestLessonConfig::writeRefusesWhatTheLessonWouldRefuse()
{
    QFETCH(QByteArray, description);
    QFETCH(QString, error);
    const lessonconfig::Written written = lessonconfig::write(description, m_lesson);
    QCOMPARE(written.errors, QStringList{error});
    QVERIFY(written.bytes.isEmpty());
}

void TestLessonConfig::showExplainsTheVerdict_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("verdict");
    const QByteArray valid = ConfigBuilder().bytes();
    QTest::newRow("accepted") << valid << u"# Урокът ще приеме този файл."_s;
    QTest::newRow("599 bytes") << valid.left(
        599) << u"# Урокът ще откаже този файл и ще се отвори заключен: файлът има 599 байта, а трябва да има 600."_s;
    QTest::newRow("601 bytes")
        << valid + 'x'
        << u"# Урокът ще откаже този файл и ще се отвори заключен: файлът има 601 байта, а трябва да има 600."_s;
    QTest::newRow("another lesson")
        << ConfigBuilder().identifier(u"MATR07"_s).bytes()
        << u"# Урокът ще откаже този файл и ще се отвори заключен: файлът е за друг урок („MATR07“), а този урок е „FUNC96“."_s;
    QTest::newRow("empty identifier")
        << ConfigBuilder().identifier(QString()).bytes()
        << u"# Урокът ще откаже този файл и ще се отвори заключен: файлът е за друг урок (празен идентификатор), а този урок е „FUNC96“."_s;
    QTest::newRow("damaged short text")
        << ConfigBuilder().shortLength(200).bytes()
        << u"# Урокът ще откаже този файл и ще се отвори заключен: идентификаторът на урока е "
           u"повреден (записана дължина 200, а най-много 15)."_s;
    QTest::newRow("out of range") << ConfigBuilder().kept(-4).bytes()
                                  << u"# Урокът ще откаже този файл и ще се отвори заключен: запис 1: отрицателен брой "
                                     u"запазени задачи (-4)."_s;
}

void TestLessonConfig::showExplainsTheVerdict()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, verdict);
    const lessonconfig::Shown shown = lessonconfig::show(file, FileName, m_lesson);
    QVERIFY2(shown.text.contains(u'\n' + verdict + u'\n'), qPrintable(shown.text));
    QVERIFY(!shown.text.contains(u"търси файла под името"_s));
    // A file under another name is one the lesson never looks at.
    QVERIFY(lessonconfig::show(file, u"/tmp/copy.UFG"_s, m_lesson)
                .text.contains(u"# Урокът търси файла под името FUNC96.UFG в папката, от която е пуснат.\n"_s));
}

void TestLessonConfig::toolAndLessonJudgeEveryFileAlike()
{
    QRandomGenerator random(1028u);
    auto pick = [&](int bound) { return static_cast<int>(random.bounded(bound)); };
    const std::int16_t edges[] = {-32768, -1, 0, 1, 32767};
    for (int round = 0; round < 800; ++round) {
        ConfigBuilder builder;
        for (int m = pick(4); m > 0; --m) {
            switch (pick(4)) {
            case 0:
                builder.count(1 + pick(2), pick(50) - 5);
                break;
            case 1:
                builder.entry(2 + pick(4), pick(config::EntryCount), edges[pick(5)]);
                break;
            case 2:
                builder.shortLength(static_cast<std::uint8_t>(pick(20)));
                break;
            default:
                builder.entry(5, pick(config::EntryCount), static_cast<std::int16_t>(pick(32768)));
                break;
            }
        }
        QByteArray file = builder.bytes();
        if (pick(10) == 0)
            file.resize(pick(2) == 0 ? 599 : 601);
        if (pick(10) == 0)
            file[pick(static_cast<int>(file.size()))] = static_cast<char>(pick(256));

        const lessonconfig::Shown shown = lessonconfig::show(file, FileName, m_lesson);
        LessonFixture f(m_shipped);
        f.directory.putFile(FileName, file);
        f.session->start();
        const int message = config::messageFor(shown.check.verdict);
        if (message == 0) {
            QVERIFY2(f.messages.requests().isEmpty(), qPrintable(QString::fromLatin1(file.toHex())));
        } else {
            QCOMPARE(f.messages.requests().size(), 1);
            QVERIFY2(f.messages.requests().first().text.startsWith(QString::number(message) + u"\r\n"_s),
                     qPrintable(QString::fromLatin1(file.toHex())));
        }
    }
}

void TestLessonConfig::replacingAFile_data()
{
    QTest::addColumn<QString>("existing");  // "", "file", "link", "directory"
    QTest::addColumn<bool>("written");
    QTest::newRow("new file") << QString() << true;
    QTest::newRow("regular file") << u"file"_s << true;
    QTest::newRow("link to another file") << u"link"_s << false;
    QTest::newRow("directory") << u"directory"_s << false;
}

void TestLessonConfig::replacingAFile()
{
    QFETCH(QString, existing);
    QFETCH(bool, written);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(FileName);
    const QString elsewhere = dir.filePath(u"description.txt"_s);
    {
        QFile other(elsewhere);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("untouched");
    }
    if (existing == u"file") {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    } else if (existing == u"link") {
        QVERIFY(QFile::link(elsewhere, path));
    } else if (existing == u"directory") {
        QVERIFY(QDir(dir.path()).mkdir(FileName));
    }

    const QByteArray bytes = ConfigBuilder().bytes();
    const auto error = lessonconfig::writeFileReplacing(path, bytes);
    QCOMPARE(!error.has_value(), written);
    QFile other(elsewhere);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("untouched"));
    if (written) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    } else {
        QVERIFY(error->contains(u"не е обикновен файл"_s));
    }
    if (existing == u"file") {
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, 0640u);
    }
    // Nothing is left behind under a temporary name.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
}

void TestLessonConfig::commandLineWritesAndShows()
{
    const QString tool = QString::fromUtf8(LESSON_CONFIG_TOOL);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    auto run = [&](const QStringList& arguments, QByteArray* out = nullptr, QByteArray* err = nullptr) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(tool, arguments);
        process.closeWriteChannel();
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return -1;
        if (out)
            *out = process.readAllStandardOutput();
        if (err)
            *err = process.readAllStandardError();
        return process.exitCode();
    };
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile file(dir.filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };

    const QByteArray description =
        lines({u"open = all"_s, u"slot 10 = 0"_s, u"tasks kept = 12"_s, u"tasks offered = 10"_s, u"version = 1.05"_s});
    QVERIFY(put(u"урок.txt"_s, description));
    QByteArray out;
    QCOMPARE(run({u"write"_s, u"урок.txt"_s}, &out), 0);
    QFile written(dir.filePath(FileName));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QCOMPARE(bytes, lessonconfig::write(description, m_lesson).bytes);

    QCOMPARE(run({u"show"_s, FileName}, &out), 0);
    QCOMPARE(QString::fromUtf8(out), lessonconfig::show(bytes, FileName, m_lesson).text);
    QVERIFY(out.contains("\nslot 10 = 0 "));

    QByteArray err;
    QVERIFY(put(u"short.UFG"_s, bytes.left(599)));
    QCOMPARE(run({u"show"_s, u"short.UFG"_s}, &out), 1);
    QVERIFY(QString::fromUtf8(out).contains(u"заключен: файлът има 599 байта, а трябва да има 600."_s));

    QVERIFY(put(u"лош.txt"_s, lines({u"open = all"_s, u"slot 3 = да"_s})));
    QCOMPARE(run({u"write"_s, u"лош.txt"_s, u"other.UFG"_s}, nullptr, &err), 1);
    QCOMPARE(QString::fromUtf8(err), u"лош.txt: ред 2: слот 3 може да бъде само 0 или 1, а не „да“\n"_s);
    QVERIFY(!QFile::exists(dir.filePath(u"other.UFG"_s)));

    QCOMPARE(run({u"template"_s}, &out), 0);
    QCOMPARE(QString::fromUtf8(out), lessonconfig::templateText(m_lesson));
    QCOMPARE(run({u"unknown"_s}), 2);
}

QTEST_GUILESS_MAIN(TestLessonConfig)
#include "tst_lessonconfig.moc"
