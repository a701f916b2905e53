#include "package/LessonPackage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

using namespace package;
using namespace Qt::StringLiterals;

namespace {

QStringList numbers(int from, int to, int step = 1)
{
    QStringList out;
    for (int n = from; n <= to; n += step)
        out << QString::number(n);
    return out;
}

QStringList repeated(const QString& value, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << value;
    return out;
}

QJsonArray toArray(const QStringList& items)
{
    return QJsonArray::fromStringList(items);
}

// The smallest package the lesson accepts: every holder present with the counts the windows
// rely on, one task (task 1, kept in its own file), one text and one picture. Each fault row
// below changes one thing in it.
QJsonObject soundPackage()
{
    QJsonObject lists;
    lists[u"Plan_Sorel(0)"_s] = toArray({u"План"_s, u"001 1. Точка"_s});
    lists[u"glos_All(0)"_s] = toArray({u"Речник"_s, u"функция"_s});
    lists[u"Wremena(0)"_s] = toArray(repeated(u"1"_s, 40));
    lists[u"Wremena(1)"_s] = toArray(repeated(u"1"_s, 40));
    lists[u"Wremena(2)"_s] = toArray(repeated(u"10"_s, 24));
    lists[u"Wremena(3)"_s] = toArray({u"сложност"_s});
    lists[u"Wremena(4)"_s] = toArray(repeated(u"1"_s, 21));
    lists[u"Wremena(5)"_s] = toArray({u"тип"_s});
    lists[u"Wremena(6)"_s] = toArray(repeated(u"търсене"_s, 21));
    lists[u"Uslowie_L(0)"_s] = toArray({u"1"_s, u"01 "_s});
    lists[u"Uslowie_L(1)"_s] = u"tasks/01.json"_s;
    for (int t = 2; t <= 35; ++t)
        lists[u"Uslowie_L(%1)"_s.arg(t)] = QJsonArray();
    lists[u"Redowe_L(1)"_s] = toArray(repeated(u"2"_s, 40));
    lists[u"Redowe_L(2)"_s] = toArray(repeated(u"11"_s, 36));
    QStringList terms = repeated(u"0"_s, 36);
    terms[0] = u" речник"_s;
    terms[1] = u"1"_s;  // a picture that exists
    lists[u"Spi_GR(0)"_s] = toArray(terms);
    for (int i = 1; i <= 3; ++i)
        lists[u"Spi_GR(%1)"_s.arg(i)] = toArray(repeated(u"0"_s, 36));
    lists[u"List_Ur(1)"_s] = toArray(repeated(u"0"_s, 6));
    lists[u"List_Ur(2)"_s] = toArray({u"план"_s});
    lists[u"List_Ur(3)"_s] = toArray(repeated(QString(), 15));
    lists[u"Otgowori(2)"_s] = toArray(repeated(u"0 - "_s, 39));
    lists[u"List_Un(2)"_s] = toArray(repeated(u"0"_s, 19));
    lists[u"List_Un(3)"_s] = toArray(repeated(u" "_s, 98));
    lists[u"List_Un(4)"_s] = toArray(repeated(u" "_s, 99));
    lists[u"Adresi(0)"_s] = toArray({u"a@example.org"_s, u"b@example.org"_s});

    QJsonObject texts;
    for (int i = 0; i <= 23; ++i) {
        texts[u"Podtochki(%1)"_s.arg(i)] = QString();
        texts[u"Glos(%1)"_s.arg(i)] = QString();
    }
    for (int i = 0; i <= 9; ++i)
        texts[u"Dopyln_M(%1)"_s.arg(i)] = QString();
    for (int i = 1; i <= 3; ++i)
        texts[u"Reklama_Par(%1)"_s.arg(i)] = QString();
    texts[u"Podtochki(1)"_s] = u"texts/p1.txt"_s;

    QJsonObject pictures;
    for (int i = 0; i <= 19; ++i)
        pictures[u"Grafika_G(%1)"_s.arg(i)] = QString();
    for (int i = 1; i <= 3; ++i)
        pictures[u"Grafika_W(%1)"_s.arg(i)] = QString();
    pictures[u"Grafika_G(1)"_s] = u"pictures/g1.jpg"_s;

    return QJsonObject{{u"lists"_s, lists}, {u"texts"_s, texts}, {u"pictures"_s, pictures}};
}

// patch: {"lists": {"Wremena(3)": null, "Spi_GR(1)": [...]}}; null removes the holder.
void applyPatch(QJsonObject& package, const QJsonObject& patch)
{
    for (auto section = patch.constBegin(); section != patch.constEnd(); ++section) {
        QJsonObject target = package.value(section.key()).toObject();
        const QJsonObject changes = section.value().toObject();
        for (auto change = changes.constBegin(); change != changes.constEnd(); ++change) {
            if (change.value().isNull())
                target.remove(change.key());
            else
                target[change.key()] = change.value();
        }
        package[section.key()] = target;
    }
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Writes the sound package, changed by `patch` and an extra file, into `dir`.
void writeFixture(const QString& dir, const QJsonObject& patch, const QString& extraFile = {},
                  const QByteArray& extraBytes = {}, const QByteArray& rawPackage = {})
{
    QJsonObject package = soundPackage();
    applyPatch(package, patch);
    writeFile(dir + u"/package.json"_s, rawPackage.isEmpty() ? QJsonDocument(package).toJson() : rawPackage);
    writeFile(dir + u"/tasks/01.json"_s, u"[\"Подсказка\", \"\", \"Условие\", \"Пример: 1\", \"Изход: 1\"]"_s.toUtf8());
    // Nothing decodes a picture while loading, so any bytes will do.
    writeFile(dir + u"/pictures/g1.jpg"_s, "not decoded while loading");
    // № and € are in the code page even though they are not Cyrillic letters.
    writeFile(dir + u"/texts/p1.txt"_s, u"    1. Точка\nТекст с № и €.\n"_s.toUtf8());
    if (!extraFile.isEmpty())
        writeFile(dir + u'/' + extraFile, extraBytes);
}

QJsonObject patchList(const QString& holder, const QJsonValue& value)
{
    return QJsonObject{{u"lists"_s, QJsonObject{{holder, value}}}};
}

QJsonObject patchText(const QString& holder, const QJsonValue& value)
{
    return QJsonObject{{u"texts"_s, QJsonObject{{holder, value}}}};
}

QJsonObject patchPicture(const QString& holder, const QJsonValue& value)
{
    return QJsonObject{{u"pictures"_s, QJsonObject{{holder, value}}}};
}

// The picture boxes of the two windows at their design size, in pixels at 96 dots per inch
// (15 twips to a pixel): Picture_Un(0) of the tasks window and Picture_Ur(0) of the lesson window.
const QSize kTasksBox(3300 / 15, 2580 / 15);
const QSize kLessonBox(1545 / 15, 2160 / 15);
// Pictures are stored at twice their box's size: the box shows them scaled down and sharp, the
// full-size window twice as large.
constexpr int kPictureScale = 2;

// The width and height in a JPEG's start-of-frame header; invalid when there is none.
QSize jpegSize(const QByteArray& bytes)
{
    qsizetype at = 2;
    while (at + 9 < bytes.size()) {
        if (static_cast<unsigned char>(bytes.at(at)) != 0xFF)
            return {};
        const auto marker = static_cast<unsigned char>(bytes.at(at + 1));
        const int length =
            (static_cast<unsigned char>(bytes.at(at + 2)) << 8) | static_cast<unsigned char>(bytes.at(at + 3));
        // SOF0 to SOF15, except DHT (C4), JPG (C8) and DAC (CC), carry the frame's size.
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            const int height =
                (static_cast<unsigned char>(bytes.at(at + 5)) << 8) | static_cast<unsigned char>(bytes.at(at + 6));
            const int width =
                (static_cast<unsigned char>(bytes.at(at + 7)) << 8) | static_cast<unsigned char>(bytes.at(at + 8));
            return {width, height};
        }
        at += 2 + length;
    }
    return {};
}

bool anyContains(const QStringList& errors, const QString& fragment)
{
    return std::any_of(errors.cbegin(), errors.cend(), [&](const QString& e) { return e.contains(fragment); });
}

}  // namespace

class TestPackage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void shippedPackageIsSound();
    void shippedListsHoldExactItems_data();
    void shippedListsHoldExactItems();
    void shippedListItems_data();
    void shippedListItems();
    void planEntriesAreStoredInNumberOrder();
    void glossaryTermsHaveDefinitions();
    void taskKindsAreKnown();
    void everyLevelIsOffered();
    void readSettingsAreOff_data();
    void readSettingsAreOff();
    void tasksFollowTheLayout_data();
    void tasksFollowTheLayout();
    void shippedTexts_data();
    void shippedTexts();
    void shippedPictures_data();
    void shippedPictures();

    void textFilesBecomeCrLfTexts_data();
    void textFilesBecomeCrLfTexts();
    void faultIsReported_data();
    void faultIsReported();
    void missingHoldersReadEmptyAndWritesCreateThem();

private:
    LessonPackage m_shipped;
};

void TestPackage::initTestCase()
{
    QStringList errors;
    QVERIFY2(LessonPackage::load(u":/lesson"_s, m_shipped, errors), qPrintable(errors.join(u'\n')));
}

void TestPackage::shippedPackageIsSound()
{
    const QStringList errors = m_shipped.validate();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
    // shipped() is the same package; it would have aborted had it not been sound.
    const LessonPackage shipped = LessonPackage::shipped();
    QCOMPARE(shipped.list(holder::Uslowie_L, 1), m_shipped.list(holder::Uslowie_L, 1));
    QCOMPARE(shipped.text(holder::Podtochki, 7), m_shipped.text(holder::Podtochki, 7));
}

void TestPackage::shippedListsHoldExactItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("Wremena(0)") << u"Wremena"_s << 0 << QStringList{u"0"_s, u"5"_s} + numbers(86, 123);
    QTest::newRow("Wremena(1)") << u"Wremena"_s << 1
                                << QStringList{u"0"_s, u"20"_s, u"3000"_s, u"3100"_s, u"3200"_s}
                                       + numbers(3400, 10200, 200);
    QTest::newRow("Wremena(2)") << u"Wremena"_s << 2
                                << QStringList{u" Време за разглеждане на точка от урока"_s} + numbers(10, 54, 2);
    QTest::newRow("Wremena(3)") << u"Wremena"_s << 3 << QStringList{u"      Описание ниво сложност на задачи"_s};
    QTest::newRow("Wremena(4)") << u"Wremena"_s << 4
                                << QStringList{u"0 564"_s, u"1"_s, u"1"_s, u"3"_s, u"3"_s, u"1"_s, u"2"_s,
                                               u"2"_s,     u"3"_s, u"2"_s, u"1"_s, u"2"_s, u"2"_s, u"2"_s,
                                               u"3"_s,     u"1"_s, u"1"_s, u"2"_s, u"2"_s, u"2"_s, u"3"_s};
    QTest::newRow("Wremena(5)") << u"Wremena"_s << 5 << QStringList{u"    Описание тип решение  на задачи"_s};
    QTest::newRow("Redowe_L(1)") << u"Redowe_L"_s << 1 << repeated(u"2"_s, 40);
    QStringList rows = repeated(u"11"_s, 36);
    rows[16] = u"20"_s;
    QTest::newRow("Redowe_L(2)") << u"Redowe_L"_s << 2 << rows;
    QStringList taskNumbers{u"15"_s, u"01 "_s, u"02 "_s};
    for (int t = 3; t <= 20; ++t)
        taskNumbers << u"%1"_s.arg(t, 2, 10, QChar(u'0'));
    QTest::newRow("Uslowie_L(0)") << u"Uslowie_L"_s << 0 << taskNumbers;
    QTest::newRow("Uslowie_L(2)")
        << u"Uslowie_L"_s << 2
        << QStringList{u"Използвайте конструкцията switch "_s, QString(),
                       u"Да се състави програма, която извежда с думи въведена от клавиатурата цифра. "_s,
                       u"Пример: 5"_s, u"Изход: пет"_s};
    QStringList solutions = repeated(u"0"_s, 36);
    solutions[0] = u"FUNC96"_s;
    solutions[6] = u"6"_s;    // task 6: the tree of recursive calls
    solutions[11] = u"15"_s;  // task 11: the swaps that reverse an array
    solutions[15] = u"5"_s;   // task 15: the swap through two references
    // Tasks 16 to 20 keep their condition's picture beside the solution.
    for (int t = 16; t <= 20; ++t)
        solutions[t] = QString::number(t + 6);
    QTest::newRow("Spi_GR(2)") << u"Spi_GR"_s << 2 << solutions;
    QTest::newRow("Spi_GR(3)") << u"Spi_GR"_s << 3 << repeated(u"0"_s, 36);
    QTest::newRow("List_Ur(1)")
        << u"List_Ur"_s << 1
        << QStringList{
               u"1-последен термин, 2-текуща задача, 3-оставащо време"_s, u"0"_s, u"0"_s, u"0"_s, u"12"_s, u"0"_s};
    QTest::newRow("List_Ur(2)") << u"List_Ur"_s << 2
                                << QStringList{QString(21, u' ') + u"Оборотен за план на урока - да са подредени"_s};
    QTest::newRow("List_Un(2)") << u"List_Un"_s << 2
                                << QStringList{u"всичко това е за управление на цветове"_s,
                                               u"Times New Roman"_s,
                                               u"12"_s,
                                               u"128"_s,
                                               u"128"_s,
                                               u"0"_s,
                                               u"0"_s,
                                               u"32768"_s,
                                               u"0"_s,
                                               u"128"_s,
                                               u"0"_s,
                                               u"8"_s,
                                               u"8"_s,
                                               u"0"_s,
                                               u"0"_s,
                                               u"192"_s,
                                               u"192"_s,
                                               u"0"_s,
                                               u"0"_s};
    QTest::newRow("List_Un(3)") << u"List_Un"_s << 3
                                << repeated(u" "_s, 58) + repeated(QString(), 36) + repeated(u" "_s, 4);
    QTest::newRow("List_Un(4)") << u"List_Un"_s << 4
                                << QStringList{u" Настройки на задачите"_s, u"копие на регистъра"_s}
                                       + repeated(u" "_s, 58) + repeated(QString(), 39);
    QTest::newRow("Adresi(0)") << u"Adresi"_s << 0
                               << QStringList{u"urok.funkcii@example.org"_s, u"otgovori.funkcii@example.org"_s};
    for (int t = 21; t <= 35; ++t)
        QTest::addRow("Uslowie_L(%d) empty", t) << u"Uslowie_L"_s << t << QStringList();
}

void TestPackage::shippedListsHoldExactItems()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QStringList, expected);
    QVERIFY(m_shipped.hasList(name, index));
    QCOMPARE(m_shipped.list(name, index), expected);
}

void TestPackage::shippedListItems_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plan title") << u"Plan_Sorel"_s << 0 << 11 << 0 << u"Функция - основни характеристики"_s;
    QTest::newRow("glossary note") << u"glos_All"_s << 0 << 22 << 0 << u"Речник"_s;
    QTest::newRow("kinds header") << u"Wremena"_s << 6 << 21 << 0 << u"0-р"_s;
    QTest::newRow("first kind") << u"Wremena"_s << 6 << 21 << 1 << u"работа с числа"_s;
    QTest::newRow("terms header") << u"Spi_GR"_s << 0 << 36 << 0 << u" речник"_s;
    QTest::newRow("term 1 picture") << u"Spi_GR"_s << 0 << 36 << 1 << u"17"_s;
    QTest::newRow("term 3 picture") << u"Spi_GR"_s << 0 << 36 << 3 << u"3"_s;
    QTest::newRow("tasks header") << u"Spi_GR"_s << 1 << 36 << 0 << u"задача"_s;
    QTest::newRow("task 5 picture") << u"Spi_GR"_s << 1 << 36 << 5 << u"2"_s;
    QTest::newRow("service 1") << u"List_Ur"_s << 3 << 15 << 1 << QString();
    QTest::newRow("service 3") << u"List_Ur"_s << 3 << 15 << 3 << u"96"_s;
    QTest::newRow("service 10") << u"List_Ur"_s << 3 << 15 << 10 << u"2009/10/28"_s;
    QTest::newRow("settings count") << u"Otgowori"_s << 2 << 39 << 1 << u"0 - "_s;
    QTest::newRow("task 1 blank after hint") << u"Uslowie_L"_s << 1 << 38 << 1 << QString();
    QTest::newRow("task 1 output line") << u"Uslowie_L"_s << 1 << 38 << 6 << u"Изход: 42"_s;
    QTest::newRow("task 1 line 11") << u"Uslowie_L"_s << 1 << 38 << 11 << u"#include <iostream> "_s;
    QTest::newRow("task 1 line 37") << u"Uslowie_L"_s << 1 << 38 << 37 << u"}"_s;
    for (int line = 7; line <= 10; ++line)
        QTest::addRow("task 1 line %d blank", line) << u"Uslowie_L"_s << 1 << 38 << line << QString();
}

void TestPackage::shippedListItems()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(int, count);
    QFETCH(int, item);
    QFETCH(QString, expected);
    QCOMPARE(m_shipped.list(name, index).size(), count);
    QCOMPARE(m_shipped.item(name, index, item), expected);
}

void TestPackage::planEntriesAreStoredInNumberOrder()
{
    const QStringList& plan = m_shipped.list(holder::Plan_Sorel, 0);
    QCOMPARE(plan.size(), 11);
    QVERIFY(plan.contains(u"001 1. Типове езици за програмиране "_s));
    QVERIFY(plan.contains(u"003 1.2. Структурни"_s));
    const QRegularExpression entry(u"^\\d\\d\\d \\d"_s);
    QSet<int> numbersSeen;
    for (int i = 1; i < plan.size(); ++i) {
        QVERIFY2(entry.match(plan.at(i)).hasMatch(), qPrintable(plan.at(i)));
        QVERIFY(plan.at(i).size() >= 7);
        numbersSeen.insert(plan.at(i).first(3).toInt());
    }
    QCOMPARE(numbersSeen, (QSet<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // The configuration file's reading speeds go by stored entry and the clocks by shown
    // position; they only agree when the entries are stored in the order they are shown.
    QVERIFY(std::is_sorted(plan.cbegin() + 1, plan.cend()));
}

void TestPackage::glossaryTermsHaveDefinitions()
{
    const QStringList& terms = m_shipped.list(holder::glos_All, 0);
    QCOMPARE(terms.size(), 22);
    for (const QString& term : {u"аритметични операции"_s, u"break"_s, u"цикъл for"_s, u"Евклид"_s})
        QVERIFY2(terms.contains(term), qPrintable(term));
    QVERIFY(!std::is_sorted(terms.cbegin() + 1, terms.cend()));
    for (int i = 1; i <= 21; ++i)
        QVERIFY2(!m_shipped.text(holder::Glos, i).isEmpty(), qPrintable(terms.at(i)));
}

void TestPackage::taskKindsAreKnown()
{
    const QSet<QString> kinds{u"работа с числа"_s,
                              u"изброяване"_s,
                              u"дълги числа"_s,
                              u"търсене"_s,
                              u"рекурсия"_s,
                              u"работа с низ"_s,
                              u"търсене с връщане назад"_s,
                              u"смяна на позиция в масив"_s,
                              u"размяна на стойности"_s};
    const QStringList& listed = m_shipped.list(holder::Wremena, 6);
    for (int t = 1; t <= 20; ++t)
        QVERIFY2(kinds.contains(listed.at(t)), qPrintable(listed.at(t)));
}

// The chooser lists the levels the tasks have; each of the three must be there, among the tasks
// offered when the window opens too.
void TestPackage::everyLevelIsOffered()
{
    const QStringList& levels = m_shipped.list(holder::Wremena, 4);
    const int offered = m_shipped.item(holder::Uslowie_L, 0, 0).toInt();
    QSet<int> all;
    QSet<int> atOpening;
    for (int t = 1; t <= 20; ++t) {
        const int level = levels.at(t).toInt();
        QVERIFY2(level >= 1 && level <= 3, qPrintable(levels.at(t)));
        all.insert(level);
        if (t <= offered)
            atOpening.insert(level);
    }
    QCOMPARE(all, (QSet<int>{1, 2, 3}));
    QCOMPARE(atOpening, (QSet<int>{1, 2, 3}));
}

void TestPackage::readSettingsAreOff_data()
{
    QTest::addColumn<int>("slot");
    QTest::newRow("slot 1") << 1;
    for (int slot = 3; slot <= 26; ++slot)
        QTest::addRow("slot %d", slot) << slot;
    QTest::newRow("slot 31") << 31;
}

void TestPackage::readSettingsAreOff()
{
    QFETCH(int, slot);
    const QStringList& settings = m_shipped.list(holder::Otgowori, 2);
    QCOMPARE(settings.size(), 39);
    QVERIFY(settings.at(0).front().isLetter());
    QVERIFY2(settings.at(slot).startsWith(u"0 - "_s), qPrintable(settings.at(slot)));
}

void TestPackage::tasksFollowTheLayout_data()
{
    QTest::addColumn<int>("task");
    QTest::addColumn<bool>("hasSolution");
    QTest::newRow("task 2") << 2 << false;
    for (int t = 1; t <= 20; ++t) {
        if (t != 2)
            QTest::addRow("task %d", t) << t << true;
    }
}

// Hint, a blank line, the condition with its example and output, blank lines up to the first
// solution line (11, or 20 for task 16), and the solution.
void TestPackage::tasksFollowTheLayout()
{
    QFETCH(int, task);
    QFETCH(bool, hasSolution);
    const QStringList& lines = m_shipped.list(holder::Uslowie_L, task);
    QVERIFY(!lines.value(0).isEmpty());
    QCOMPARE(lines.value(1), QString());
    // As in the texts: no "й" standing alone for the pronoun the code page lacks.
    static const QRegularExpression loneShortI(u"(?<!\\p{L})й(?!\\p{L})"_s);
    for (const QString& line : lines)
        QVERIFY2(!loneShortI.match(line).hasMatch(), qPrintable(line));
    // indexOf() wants the whole line to match.
    const qsizetype example = lines.indexOf(QRegularExpression(u"Пример: .*"_s));
    const int solutionLine = m_shipped.item(holder::Redowe_L, 2, task).toInt();
    QVERIFY(example >= 2 && example <= solutionLine - 2);
    QVERIFY(lines.at(example + 1).startsWith(u"Изход: "_s));
    if (!hasSolution) {
        QCOMPARE(lines.size(), example + 2);
        return;
    }
    for (qsizetype i = example + 2; i < solutionLine; ++i)
        QCOMPARE(lines.at(i), QString());
    QVERIFY(lines.at(solutionLine).startsWith(u"#include"_s));
    QCOMPARE(lines.last(), u"}"_s);
}

void TestPackage::shippedTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QString>("begins");

    const QStringList& plan = m_shipped.list(holder::Plan_Sorel, 0);
    for (int i = 0; i <= 23; ++i) {
        QString heading;
        // A point's text belongs to the plan entry at the same storage index and begins with that
        // entry's title as a heading line.
        if (i >= 1 && i < plan.size())
            heading = u"    "_s + plan.at(i).sliced(4).trimmed() + u"\r\n"_s;
        QTest::addRow("Podtochki(%d)", i) << u"Podtochki"_s << i << heading.isEmpty() << heading;
    }
    QTest::newRow("Dopyln_M(0)") << u"Dopyln_M"_s << 0 << true << QString();
    QTest::newRow("Dopyln_M(1)") << u"Dopyln_M"_s << 1 << false << u"ДОПЪЛНИТЕЛНО"_s;
    for (int i = 2; i <= 9; ++i)
        QTest::addRow("Dopyln_M(%d)", i) << u"Dopyln_M"_s << i << false << QString();
    for (int i = 1; i <= 3; ++i)
        QTest::addRow("Reklama_Par(%d)", i) << u"Reklama_Par"_s << i << false << QString();
    for (int i = 0; i <= 23; ++i)
        QTest::addRow("Glos(%d)", i) << u"Glos"_s << i << (i == 0 || i > 21) << QString();
}

void TestPackage::shippedTexts()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(bool, empty);
    QFETCH(QString, begins);
    QVERIFY(m_shipped.hasText(name, index));
    const QString text = m_shipped.text(name, index);
    QCOMPARE(text.isEmpty(), empty);
    QVERIFY2(text.startsWith(begins), qPrintable(text.left(60)));
    QVERIFY(!text.endsWith(u'\n'));
    if (name == holder::Podtochki && !empty)
        QVERIFY2(text.size() >= 150 && text.size() <= 700, qPrintable(QString::number(text.size())));
    // The pronoun "ѝ" is not in Windows-1251, and "й" standing alone in its place is a spelling
    // error: the texts are worded so that neither is needed.
    static const QRegularExpression loneShortI(u"(?<!\\p{L})й(?!\\p{L})"_s);
    const QRegularExpressionMatch lone = loneShortI.match(text);
    QVERIFY2(!lone.hasMatch(), qPrintable(text.mid(std::max<qsizetype>(0, lone.capturedStart() - 30), 40)));
}

void TestPackage::shippedPictures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("empty");
    // The box that shows the picture at the windows' design size; empty when nothing shows it.
    QTest::addColumn<QSize>("box");

    // Every picture numbered in Spi_GR is shown in the tasks window's box, 3300 x 2580 twips.
    QSet<int> numbered;
    for (int list = 0; list <= 2; ++list) {
        const QStringList& numbers = m_shipped.list(holder::Spi_GR, list);
        for (qsizetype i = 1; i < numbers.size(); ++i)
            numbered.insert(numbers.at(i).toInt());
    }
    for (int i = 0; i <= 27; ++i) {
        QTest::addRow("Grafika_G(%d)", i)
            << u"Grafika_G"_s << i << (i == 0) << (numbered.contains(i) ? kTasksBox : QSize());
    }
    QTest::newRow("Grafika_W(1)") << u"Grafika_W"_s << 1 << true << QSize();
    // The sponsor's emblem is shown in the lesson window's box, 1545 x 2160 twips.
    QTest::newRow("Grafika_W(2)") << u"Grafika_W"_s << 2 << false << kLessonBox;
    QTest::newRow("Grafika_W(3)") << u"Grafika_W"_s << 3 << true << QSize();
}

// Each picture is drawn for the box that shows it and stored at twice the box's size, so that it
// reads scaled down in the box and twice as large in the full-size window.
void TestPackage::shippedPictures()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(bool, empty);
    QFETCH(QSize, box);
    QVERIFY(m_shipped.hasPicture(name, index));
    const Picture picture = m_shipped.picture(name, index);
    QCOMPARE(picture.isEmpty(), empty);
    if (empty)
        return;
    QVERIFY2(picture.source.startsWith(u":/lesson/pictures/"_s), qPrintable(picture.source));
    QFile file(picture.source);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(picture.source));
    const QByteArray bytes = file.readAll();
    // A JPEG begins with the start-of-image marker.
    QVERIFY(bytes.startsWith("\xFF\xD8\xFF"));
    const QSize size = jpegSize(bytes);
    QVERIFY2(size.isValid(), "no frame header in the JPEG");
    if (box.isValid()) {
        QVERIFY2(size == box * kPictureScale, qPrintable(u"%1 x %2 pixels, the box is %3 x %4"_s.arg(size.width())
                                                             .arg(size.height())
                                                             .arg(box.width())
                                                             .arg(box.height())));
    }
}

void TestPackage::textFilesBecomeCrLfTexts_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("final LF dropped") << QByteArray("a\nb\n") << u"a\r\nb"_s;
    QTest::newRow("no final LF") << QByteArray("a\nb") << u"a\r\nb"_s;
    QTest::newRow("only one final LF dropped") << QByteArray("a\n\n") << u"a\r\n"_s;
    QTest::newRow("lone LF") << QByteArray("\n") << QString();
    QTest::newRow("CR LF file") << QByteArray("a\r\nb\r\n") << u"a\r\nb"_s;
    QTest::newRow("trailing blanks kept") << QByteArray("a \n b ") << u"a \r\n b "_s;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF\xD0\xB0\xD0\xB1\n") << u"аб"_s;
}

void TestPackage::textFilesBecomeCrLfTexts()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFixture(dir.path(), patchText(u"Glos(1)"_s, u"texts/g1.txt"_s), u"texts/g1.txt"_s, file);
    LessonPackage package;
    QStringList errors;
    QVERIFY2(LessonPackage::load(dir.path(), package, errors), qPrintable(errors.join(u'\n')));
    QCOMPARE(package.text(holder::Glos, 1), expected);
}

void TestPackage::faultIsReported_data()
{
    QTest::addColumn<QJsonObject>("patch");
    QTest::addColumn<QString>("extraFile");
    QTest::addColumn<QByteArray>("extraBytes");
    QTest::addColumn<QByteArray>("rawPackage");
    QTest::addColumn<bool>("atLoad");
    // Empty: the package is sound.
    QTest::addColumn<QString>("expected");

    const QByteArray none;
    QTest::newRow("sound fixture") << QJsonObject() << QString() << none << none << false << QString();

    QStringList plan{u"План"_s};
    for (int i = 1; i <= 50; ++i)
        plan << u"%1 %2. Точка"_s.arg(i, 3, 10, QChar(u'0')).arg(i);
    QTest::newRow("plan of 50 entries") << patchList(u"Plan_Sorel(0)"_s, toArray(plan)) << QString() << none << none
                                        << false << QString();
    QTest::newRow("plan of 51 entries") << patchList(u"Plan_Sorel(0)"_s,
                                                     toArray(plan + QStringList{u"051 51. Точка"_s}))
                                        << QString() << none << none << false
                                        << u"Plan_Sorel(0): 52 items, expected 1 to 51"_s;

    // Task 21 has its condition list, but the kinds list stops at task 20.
    QTest::newRow("task without a kind")
        << patchList(u"Uslowie_L(0)"_s, toArray({u"1"_s, u"01 "_s, u"21"_s})) << QString() << none << none << false
        << u"Wremena(6): item 21 is missing (task 21 is listed in Uslowie_L(0) item 2)"_s;
    QTest::newRow("task number out of range")
        << patchList(u"Uslowie_L(0)"_s, toArray({u"1"_s, u"36"_s})) << QString() << none << none << false
        << u"Uslowie_L(0) item 1: \"36\" is not a task number from 1 to 35"_s;

    QStringList pictureNumbers = repeated(u"0"_s, 36);
    pictureNumbers[0] = u"задача"_s;
    pictureNumbers[4] = u"5"_s;
    QTest::newRow("picture number of an empty picture")
        << patchList(u"Spi_GR(1)"_s, toArray(pictureNumbers)) << QString() << none << none << false
        << u"Spi_GR(1) item 4: picture 5 is empty or missing (Grafika_G(5))"_s;
    // The last picture list has no title: item 0 is a picture number too.
    QStringList lastList = repeated(u"0"_s, 36);
    lastList[0] = u"2"_s;
    QTest::newRow("picture number in item 0 of Spi_GR(3)")
        << patchList(u"Spi_GR(3)"_s, toArray(lastList)) << QString() << none << none << false
        << u"Spi_GR(3) item 0: picture 2 is empty or missing (Grafika_G(2))"_s;

    QTest::newRow("list item outside the code page")
        << patchList(u"Plan_Sorel(0)"_s, toArray({u"План"_s, u"001 1. Точка \u2713"_s})) << QString() << none << none
        << false << u"Plan_Sorel(0) item 1: character U+2713 at position 13 is not in Windows-1251"_s;
    QTest::newRow("text outside the code page")
        << patchText(u"Glos(1)"_s, u"texts/g1.txt"_s) << u"texts/g1.txt"_s << u"a → b\n"_s.toUtf8() << none << false
        << u"Glos(1): character U+2192 at position 2 is not in Windows-1251"_s;
    QTest::newRow("wrong count") << patchList(u"Redowe_L(2)"_s, toArray(repeated(u"11"_s, 35))) << QString() << none
                                 << none << false << u"Redowe_L(2): 35 items, expected 36"_s;

    QTest::newRow("missing holder") << patchList(u"Wremena(3)"_s, QJsonValue::Null) << QString() << none << none << true
                                    << u"holder Wremena(3) is missing from \"lists\""_s;
    QTest::newRow("text given as a list")
        << QJsonObject{{u"texts"_s, QJsonObject{{u"Glos(5)"_s, QJsonValue::Null}}},
                       {u"lists"_s, QJsonObject{{u"Glos(5)"_s, QJsonArray()}}}}
        << QString() << none << none << true << u"holder Glos(5) is missing from \"texts\""_s;
    QTest::newRow("missing text file") << patchText(u"Podtochki(2)"_s, u"texts/p2.txt"_s) << QString() << none << none
                                       << true << u"Podtochki(2): cannot read \"texts/p2.txt\""_s;
    QTest::newRow("missing picture file")
        << patchPicture(u"Grafika_G(3)"_s, u"pictures/g3.jpg"_s) << QString() << none << none << true
        << u"Grafika_G(3): picture file \"pictures/g3.jpg\" is missing"_s;
    QTest::newRow("malformed package.json")
        << QJsonObject() << QString() << none << QByteArray("{ \"lists\": { \"Wremena(3)\": [\"a\" }") << true
        << u"package.json: malformed JSON at offset"_s;
    QTest::newRow("malformed task file") << patchList(u"Uslowie_L(2)"_s, u"tasks/02.json"_s) << u"tasks/02.json"_s
                                         << QByteArray("[\"a\",") << none << true
                                         << u"Uslowie_L(2): malformed JSON in \"tasks/02.json\""_s;
    QTest::newRow("item that is not a string") << patchList(u"Wremena(3)"_s, QJsonArray{u"a"_s, 5}) << QString() << none
                                               << none << true << u"Wremena(3): item 1 is not a string"_s;
    QTest::newRow("text that is not UTF-8")
        << patchText(u"Glos(1)"_s, u"texts/g1.txt"_s) << u"texts/g1.txt"_s << QByteArray("\xC0\xEE") << none << true
        << u"Glos(1): \"texts/g1.txt\" is not valid UTF-8"_s;
    QTest::newRow("holder name with leading zero")
        << patchList(u"Wremena(03)"_s, QJsonArray()) << QString() << none << none << true
        << u"\"Wremena(03)\" in \"lists\" is not a holder name"_s;
    QTest::newRow("path leaving the package")
        << patchText(u"Glos(1)"_s, u"/etc/hostname"_s) << QString() << none << none << true
        << u"Glos(1): \"/etc/hostname\" is not a path relative to the package"_s;
}

void TestPackage::faultIsReported()
{
    QFETCH(QJsonObject, patch);
    QFETCH(QString, extraFile);
    QFETCH(QByteArray, extraBytes);
    QFETCH(QByteArray, rawPackage);
    QFETCH(bool, atLoad);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFixture(dir.path(), patch, extraFile, extraBytes, rawPackage);
    LessonPackage package;
    QStringList errors;
    const bool loaded = LessonPackage::load(dir.path(), package, errors);
    QCOMPARE(loaded, !atLoad);
    if (loaded)
        errors = package.validate();
    if (expected.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join(u'\n')));
        return;
    }
    QVERIFY2(anyContains(errors, expected), qPrintable(errors.join(u'\n')));
}

void TestPackage::missingHoldersReadEmptyAndWritesCreateThem()
{
    LessonPackage package = m_shipped;
    QVERIFY(!package.hasList(holder::Wremena, 7));
    QVERIFY(std::as_const(package).list(holder::Wremena, 7).isEmpty());
    QCOMPARE(package.item(holder::Wremena, 4, 21), QString());
    QCOMPARE(package.item(holder::Wremena, 4, -1), QString());
    QVERIFY(package.picture(holder::Grafika_G, 40).isEmpty());

    package.list(holder::Wremena, 7) << u"1"_s;
    QVERIFY(package.hasList(holder::Wremena, 7));
    QCOMPARE(package.item(holder::Wremena, 7, 0), u"1"_s);
    package.list(holder::Wremena, 4)[1] = u"3"_s;
    package.setText(holder::Glos, 22, u"нов"_s);
    QCOMPARE(package.text(holder::Glos, 22), u"нов"_s);
    // The copy changed; the shipped package did not.
    QCOMPARE(m_shipped.item(holder::Wremena, 4, 1), u"1"_s);
    QVERIFY(m_shipped.text(holder::Glos, 22).isEmpty());

    // An empty package misses every holder the lesson needs.
    const QStringList errors = LessonPackage().validate();
    QVERIFY(anyContains(errors, u"Wremena(6): the list is missing"_s));
    QVERIFY(anyContains(errors, u"Podtochki(23): the text is missing"_s));
    QVERIFY(anyContains(errors, u"Grafika_W(3): the picture is missing"_s));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
