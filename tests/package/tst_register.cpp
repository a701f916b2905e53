/*
 * Checks three parts of the package layer against fixed tables. settingValue reads a numbered
 * register entry as a single digit. catalogueMessage builds a message box request from a catalogue
 * and a code. askCatalogue shows that request and turns the pressed button into "Yes" or "No".
 * Each test slot gets its rows from the matching _data slot, and catalogue, button and icon values
 * are stored as plain ints so they fit QTest columns.
 */
#include "package/MessageCatalogue.h"
#include "package/Settings.h"
#include "support/ScriptedMessageBoxes.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;
using platform::MessageButton;
using platform::MessageButtons;
using platform::MessageIcon;

class TestRegister : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs each _data slot first to build named rows, then runs the paired slot once per
    // row, with QFETCH reading that row's columns.
    void settingReadsTheFirstCharacterOnly_data();
    void settingReadsTheFirstCharacterOnly();
    void catalogueBoxes_data();
    void catalogueBoxes();
    void catalogueAnswers_data();
    void catalogueAnswers();
};

void TestRegister::settingReadsTheFirstCharacterOnly_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<int>("value");
    // Only the first character counts, so the remark after the flag is ignored and the value is 1.
    QTest::newRow("flag with remark") << u"1 - няма"_s << 1;
    QTest::newRow("bare flag") << u"1"_s << 1;
    QTest::newRow("zero") << u"0 - "_s << 0;
    // Leading whitespace is not skipped, so a blank first character gives 0 even though a 1
    // follows.
    QTest::newRow("blank first") << u" 1"_s << 0;
    QTest::newRow("empty") << QString() << 0;
    // The leading '-' is not a digit, so the entry reads as 0 rather than -1.
    QTest::newRow("odd negative entry") << u"-1"_s << 0;
    QTest::newRow("letter") << u"да"_s << 0;
    // Any ASCII digit is accepted, not only 0 and 1, and the trailing letter is ignored.
    QTest::newRow("other digit") << u"7x"_s << 7;
    // A digit from another script still gives 0, so the test expects only ASCII digits to count.
    QTest::newRow("digit of another script") << u"١"_s << 0;
}

void TestRegister::settingReadsTheFirstCharacterOnly()
{
    QFETCH(QString, item);
    QFETCH(int, value);
    // Index 0 holds a heading, so the entry under test sits at index 1 of this two-element list.
    const QStringList reg{u"Настройки"_s, item};
    QCOMPARE(package::settingValue(reg, 1), value);
    // Indexes outside the list give 0 instead of failing, for both the end and a negative index.
    QCOMPARE(package::settingValue(reg, 2), 0);  // past the end
    QCOMPARE(package::settingValue(reg, -1), 0);
}

void TestRegister::catalogueBoxes_data()
{
    QTest::addColumn<int>("catalogue");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("defaultButton");
    // The enum values are cast to int here and cast back to package::Catalogue when the request is
    // built.
    const int lesson = int(package::Catalogue::Lesson);
    const int tasks = int(package::Catalogue::Tasks);
    QTest::newRow("lesson 1")
        << lesson << 1
        << u"1\r\nЛипсва съответстващ конфигурационен файл  \r\nМоля, копирайте изпълнимия и коректния конфигурационен файл\r\nв основната директория на урока "_s
        << int(MessageButtons::Ok) << int(MessageIcon::Critical) << int(MessageButton::Ok);
    // The lesson 2 text starts with no code line, unlike the texts for codes 1 and 3.
    QTest::newRow("lesson 2") << lesson << 2 << u"Желаете ли изход от урока?"_s << int(MessageButtons::YesNo)
                              << int(MessageIcon::None) << int(MessageButton::No);
    QTest::newRow("lesson 3")
        << lesson << 3
        << u"3\r\nИзползваният конфигурационния файл е некоректен!\r\nКодът на несъответствие е: \r\nМоля, минете през режим Настройка."_s
        << int(MessageButtons::Ok) << int(MessageIcon::Critical) << int(MessageButton::Ok);
    // The detail passed for codes 4 and 5 is expected as its own line after the second line of
    // text.
    QTest::newRow("lesson 4")
        << lesson << 4
        << u"4\r\nОтговорите не можаха да бъдат записани във файл!\r\nНа диска няма свободно място.\r\n"
           u"Можете да опитате отново, да се върнете към урока (отговорите остават в програмата) "
           u"или да излезете без запис на отговорите."_s
        << int(MessageButtons::RetryBackLeave) << int(MessageIcon::Critical) << int(MessageButton::Back);
    QTest::newRow("lesson 5")
        << lesson << 5
        << u"5\r\nНякои отговори съдържат знаци, които файлът с отговорите не може да запази:\r\n"
           u"На диска няма свободно място.\r\n"
           u"Да се запишат ли отговорите със заместителите след стрелките и да се излезе от урока?\r\n"
           u"(„Не“ връща към урока, без нищо да се промени.)"_s
        << int(MessageButtons::YesNo) << int(MessageIcon::None) << int(MessageButton::No);
    QTest::newRow("tasks 2") << tasks << 2 << u"Да премина ли към друга задача?"_s << int(MessageButtons::YesNo)
                             << int(MessageIcon::None) << int(MessageButton::No);
    QTest::newRow("tasks 3") << tasks << 3 << u"Задачата е с повишена трудност! \r\nСмятате ли, че ще се справите?"_s
                             << int(MessageButtons::YesNo) << int(MessageIcon::None) << int(MessageButton::No);
    QTest::newRow("tasks 4") << tasks << 4
                             << u"4\r\nЗадачата не можа да бъде записана във файл!\r\nНа диска няма свободно място.\r\n"
                                u"Написаното остава в програмата; опитайте отново или повикайте учителя."_s
                             << int(MessageButtons::Ok) << int(MessageIcon::Critical) << int(MessageButton::Ok);
    QTest::newRow("tasks 5")
        << tasks << 5
        << u"5\r\nТекстът съдържа знаци, които файлът не може да запази:\r\nНа диска няма свободно място.\r\n"
           u"Да се запише ли файлът със заместителите след стрелките?"_s
        << int(MessageButtons::YesNo) << int(MessageIcon::None) << int(MessageButton::No);
}

void TestRegister::catalogueBoxes()
{
    QFETCH(int, catalogue);
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(int, buttons);
    QFETCH(int, icon);
    QFETCH(int, defaultButton);
    // Codes 4 and 5 carry the situation's own line; the others take none.
    const QString detail = code >= 4 ? u"На диска няма свободно място."_s : QString();
    // The result converts to false when the catalogue has no entry for the code, and QVERIFY then
    // stops the row.
    const auto request = package::catalogueMessage(package::Catalogue(catalogue), code, detail);
    QVERIFY(request);
    // The same title is expected for both catalogues.
    QCOMPARE(request->title, u"Електронен урок"_s);
    QCOMPARE(request->text, text);
    QCOMPARE(int(request->buttons), buttons);
    QCOMPARE(int(request->icon), icon);
    QCOMPARE(int(request->defaultButton), defaultButton);
}

void TestRegister::catalogueAnswers_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("pressed");
    QTest::addColumn<QString>("answer");
    QTest::newRow("yes") << 2 << int(MessageButton::Yes) << u"Yes"_s;
    QTest::newRow("no") << 2 << int(MessageButton::No) << u"No"_s;
    // Closing the box without pressing a button is reported as "No".
    QTest::newRow("close box") << 2 << int(MessageButton::Closed) << u"No"_s;
    // Ok on a one-button message also maps to "No", so only Yes yields "Yes".
    QTest::newRow("ok of message 1") << 1 << int(MessageButton::Ok) << u"No"_s;
    QTest::newRow("ok of message 3") << 3 << int(MessageButton::Ok) << u"No"_s;
}

void TestRegister::catalogueAnswers()
{
    QFETCH(int, code);
    QFETCH(int, pressed);
    QFETCH(QString, answer);
    // Each box that askCatalogue shows is answered with the next queued button, and the box's
    // request is recorded.
    testsupport::ScriptedMessageBoxes boxes;
    boxes.enqueue(MessageButton(pressed));
    QCOMPARE(package::askCatalogue(boxes, package::Catalogue::Lesson, code), answer);
    // One call shows exactly one box.
    QCOMPARE(boxes.requests().size(), 1);
    // A code the catalogue does not hold shows nothing.
    QCOMPARE(package::askCatalogue(boxes, package::Catalogue::Tasks, 1), u"No"_s);
    // The count is still 1, so the unknown code added no request.
    QCOMPARE(boxes.requests().size(), 1);
}

// QTEST_GUILESS_MAIN builds a QCoreApplication, so these tests need no display. The moc include
// supplies the meta-object code for a Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestRegister)
#include "tst_register.moc"
