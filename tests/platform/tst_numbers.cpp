/*
 * Tests the text and number conversions. readNumber takes the leading decimal number of a text
 * after spaces, stops at the first character that cannot continue it, and gives 0 when there is
 * none. roundHalfEven rounds ties to the even neighbour. writePlain prints at most 15 significant
 * digits without an exponent. writeSigned puts a blank where a positive sign would go and drops
 * the zero before the point. The last test ties them together: text written by either writer must
 * read back with readNumber and then write the same again.
 */
#include "platform/Numbers.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

class TestNumbers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readNumber_data();
    void readNumber();
    void readNumberNeverNegativeZero_data();
    void readNumberNeverNegativeZero();
    void roundHalfEven_data();
    void roundHalfEven();
    void writePlain_data();
    void writePlain();
    void writeSigned_data();
    void writeSigned();
    void plainTextReadsBackToTheSameText_data();
    void plainTextReadsBackToTheSameText();
};

void TestNumbers::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");

    QTest::newRow("integer") << u"96"_s << 96.0;
    // Only spaces are skipped first; the tab row gives 0.
    QTest::newRow("blanks then trailing junk") << u" 24.1abc"_s << 24.1;
    // Only a point separates the fraction, so the comma stops the number at 24.
    QTest::newRow("comma ends the number") << u"24,1"_s << 24.0;
    QTest::newRow("negative without leading zero") << u"-.5"_s << -0.5;
    QTest::newRow("plus sign") << u"+3"_s << 3.0;
    QTest::newRow("second point ends it") << u"1.2.3"_s << 1.2;
    QTest::newRow("empty") << QString() << 0.0;
    QTest::newRow("letters") << u"abc"_s << 0.0;
    QTest::newRow("blank after sign") << u"- 5"_s << 0.0;
    // An exponent is not read, so "e" stops the number at 12.
    QTest::newRow("no exponent") << u"12e3"_s << 12.0;
    QTest::newRow("trailing point") << u"7."_s << 7.0;
    QTest::newRow("point alone") << u"."_s << 0.0;
    QTest::newRow("sign alone") << u"-"_s << 0.0;
    QTest::newRow("two signs") << u"--5"_s << 0.0;
    QTest::newRow("blanks only") << u"   "_s << 0.0;
    QTest::newRow("tab is not a blank") << u"\t5"_s << 0.0;
    QTest::newRow("inner blank ends it") << u"1 2"_s << 1.0;
    QTest::newRow("leading zeros") << u"007.50"_s << 7.5;
    QTest::newRow("negative fraction") << u"-1.25"_s << -1.25;
    QTest::newRow("line break ends it") << u"3\r\n4"_s << 3.0;
    // Only ASCII digits count, so this text has no number.
    QTest::newRow("arabic-indic digits are not digits") << u"\u0663"_s << 0.0;
    // The expected value is the double nearest the digits, beyond what a 64-bit integer holds.
    QTest::newRow("long digit string") << u"123456789012345678901234567890"_s << 123456789012345678901234567890.0;
}

void TestNumbers::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(platform::readNumber(text), expected);
}

void TestNumbers::readNumberNeverNegativeZero_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("-0") << u"-0"_s;
    QTest::newRow("-0.000") << u"-0.000"_s;
    QTest::newRow("-.") << u"-."_s;
}

void TestNumbers::readNumberNeverNegativeZero()
{
    QFETCH(QString, text);
    const double value = platform::readNumber(text);
    QCOMPARE(value, 0.0);
    // QCOMPARE treats -0.0 as equal to 0.0, so the sign is checked on its own.
    QVERIFY(!std::signbit(value));
}

void TestNumbers::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");

    // Only exact ties go to the even neighbour: 24.5 gives 24 and 25.5 gives 26. Everything else
    // rounds to the nearest whole number, as in 24.49 to 24 and -7.6 to -8.
    QTest::newRow("24.5 down to even") << 24.5 << 24.0;
    QTest::newRow("25.5 up to even") << 25.5 << 26.0;
    QTest::newRow("-2.5 to even") << -2.5 << -2.0;
    QTest::newRow("-3.5 to even") << -3.5 << -4.0;
    QTest::newRow("0.5 to zero") << 0.5 << 0.0;
    QTest::newRow("1.5 to two") << 1.5 << 2.0;
    QTest::newRow("below half") << 24.49 << 24.0;
    QTest::newRow("above half") << 24.51 << 25.0;
    QTest::newRow("negative above half") << -7.6 << -8.0;
    QTest::newRow("whole stays") << 96.0 << 96.0;
    // Beyond 2^53 every double is already whole, so the value must come back unchanged.
    QTest::newRow("large whole stays") << 9007199254740993.0 << 9007199254740993.0;
}

void TestNumbers::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double rounded = platform::roundHalfEven(value);
    QCOMPARE(rounded, expected);
    // -0.4 and -0.5 round to zero, which must not print as "-0" later.
    QVERIFY(!(rounded == 0.0 && std::signbit(rounded)));
}

// At most 15 significant digits are written, which hides binary noise: 0.1+0.2 is
// 0.30000000000000004 as a double but prints as 0.3. An exponent is never used, however large or
// small the value, and negative zero prints without its sign.
void TestNumbers::writePlain_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("integer") << 96.0 << u"96"_s;
    QTest::newRow("negative integer") << -7.0 << u"-7"_s;
    QTest::newRow("zero") << 0.0 << u"0"_s;
    QTest::newRow("negative zero") << -0.0 << u"0"_s;
    QTest::newRow("fraction") << 24.1 << u"24.1"_s;
    QTest::newRow("half") << 0.5 << u"0.5"_s;
    QTest::newRow("negative half") << -0.5 << u"-0.5"_s;
    QTest::newRow("sum with binary noise") << 22.1 + 2 << u"24.1"_s;
    QTest::newRow("221*10/100+2") << 221 * 10 / 100.0 + 2 << u"24.1"_s;
    QTest::newRow("0.1+0.2") << 0.1 + 0.2 << u"0.3"_s;
    QTest::newRow("third, 15 digits") << 1.0 / 3.0 << u"0.333333333333333"_s;
    QTest::newRow("rounds up across the point") << 9.9999999999999999 << u"10"_s;
    QTest::newRow("small, no exponent") << 0.000001 << u"0.000001"_s;
    QTest::newRow("large, no exponent") << 1e20 << u"100000000000000000000"_s;
    // 15 significant digits are kept and the rest becomes zeros: 123456789012345678 prints as
    // 123456789012346000.
    QTest::newRow("large, 15 digits kept") << 123456789012345678.0 << u"123456789012346000"_s;
    QTest::newRow("15 significant digits") << 1234.56789012345 << u"1234.56789012345"_s;
}

void TestNumbers::writePlain()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::writePlain(value), expected);
}

// A non-negative value starts with a blank, so positive and negative values have the same width. A
// magnitude below one drops its leading zero: 0.96 prints as " .96" and -0.5 as "-.5".
void TestNumbers::writeSigned_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("below one") << 0.96 << u" .96"_s;
    QTest::newRow("96/100") << 96 / 100.0 << u" .96"_s;
    QTest::newRow("above one") << 1.05 << u" 1.05"_s;
    QTest::newRow("105/100") << 105 / 100.0 << u" 1.05"_s;
    QTest::newRow("integer") << 2.0 << u" 2"_s;
    QTest::newRow("zero") << 0.0 << u" 0"_s;
    QTest::newRow("negative zero") << -0.0 << u" 0"_s;
    QTest::newRow("negative below one") << -0.5 << u"-.5"_s;
    QTest::newRow("negative above one") << -1.25 << u"-1.25"_s;
    QTest::newRow("negative integer") << -3.0 << u"-3"_s;
    QTest::newRow("small") << 0.05 << u" .05"_s;
    QTest::newRow("sum with binary noise") << 22.1 + 2 << u" 24.1"_s;
    // At 15 digits the value rounds to exactly 1, printed as " 1".
    QTest::newRow("rounds up to one") << 0.9999999999999999 << u" 1"_s;
}

void TestNumbers::writeSigned()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::writeSigned(value), expected);
}

void TestNumbers::plainTextReadsBackToTheSameText_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("24.1") << 24.1;
    QTest::newRow("-0.5") << -0.5;
    QTest::newRow("third") << 1.0 / 3.0;
    QTest::newRow("tiny") << 0.000123;
    QTest::newRow("large") << 98765432109.5;
}

// A value written to a list and read back must write the same way again.
void TestNumbers::plainTextReadsBackToTheSameText()
{
    QFETCH(double, value);
    const QString once = platform::writePlain(value);
    // The round trip only holds because neither writer emits an exponent or a comma, and because
    // readNumber skips writeSigned's leading blank and accepts a point with no digit before it.
    QCOMPARE(platform::writePlain(platform::readNumber(once)), once);
    const QString signedOnce = platform::writeSigned(value);
    QCOMPARE(platform::writeSigned(platform::readNumber(signedOnce)), signedOnce);
}

QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
