#include "platform/Windows1251.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;
namespace cp1251 = platform::cp1251;

class TestWindows1251 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyAssignedCodeRoundTrips();
    void unassignedCodeDecodesToReplacement();
    void knownCharacters_data();
    void knownCharacters();
    void cyrillicAlphabetIsContiguous();
    void unencodable_data();
    void unencodable();
    void decodeWholeText();
    void standIns_data();
    void standIns();
    void standInsReplaceOnlyWhatCannotBeHeld();
};

void TestWindows1251::everyAssignedCodeRoundTrips()
{
    QSet<char16_t> seen;
    for (int code = 0; code < 256; ++code) {
        if (code == 0x98)
            continue;
        const auto byte = static_cast<unsigned char>(code);
        const QChar c = cp1251::decodeByte(byte);
        QVERIFY2(c != QChar(QChar::ReplacementCharacter), qPrintable(QString::number(code, 16)));
        QVERIFY2(!seen.contains(c.unicode()), qPrintable(QString::number(code, 16)));
        seen.insert(c.unicode());
        QVERIFY(cp1251::canEncode(c));
        const cp1251::Encoded encoded = cp1251::encode(QStringView(&c, 1));
        QVERIFY(encoded.ok());
        QCOMPARE(encoded.bytes, QByteArray(1, static_cast<char>(byte)));
    }
    QCOMPARE(seen.size(), 255);
}

void TestWindows1251::unassignedCodeDecodesToReplacement()
{
    QCOMPARE(cp1251::decodeByte(0x98), QChar(QChar::ReplacementCharacter));
    // The replacement character itself has no code: nothing may be written as 0x98.
    QVERIFY(!cp1251::canEncode(QChar(QChar::ReplacementCharacter)));
    const QString text = u"a\uFFFD"_s;
    QCOMPARE(cp1251::encode(text).firstUnencodable, 1);
}

void TestWindows1251::knownCharacters_data()
{
    QTest::addColumn<char16_t>("character");
    QTest::addColumn<int>("code");

    QTest::newRow("A") << char16_t(u'A') << 0x41;
    QTest::newRow("tab") << char16_t(u'\t') << 0x09;
    QTest::newRow("NUL") << char16_t(0) << 0x00;
    QTest::newRow("DEL") << char16_t(0x7F) << 0x7F;
    QTest::newRow("Cyrillic A") << char16_t(u'А') << 0xC0;
    QTest::newRow("Cyrillic ya") << char16_t(u'я') << 0xFF;
    QTest::newRow("Cyrillic Ya") << char16_t(u'Я') << 0xDF;
    QTest::newRow("Cyrillic a") << char16_t(u'а') << 0xE0;
    QTest::newRow("Io") << char16_t(u'Ё') << 0xA8;
    QTest::newRow("io") << char16_t(u'ё') << 0xB8;
    QTest::newRow("short U") << char16_t(u'Ў') << 0xA1;
    QTest::newRow("short u") << char16_t(u'ў') << 0xA2;
    QTest::newRow("Yi") << char16_t(u'Ї') << 0xAF;
    QTest::newRow("yi") << char16_t(u'ї') << 0xBF;
    QTest::newRow("Ukrainian Ie") << char16_t(u'Є') << 0xAA;
    QTest::newRow("Ukrainian I") << char16_t(u'І') << 0xB2;
    QTest::newRow("Ghe with upturn") << char16_t(u'Ґ') << 0xA5;
    QTest::newRow("ghe with upturn") << char16_t(u'ґ') << 0xB4;
    QTest::newRow("Dje") << char16_t(u'Ђ') << 0x80;
    QTest::newRow("dzhe") << char16_t(u'џ') << 0x9F;
    QTest::newRow("numero") << char16_t(u'№') << 0xB9;
    QTest::newRow("euro") << char16_t(u'€') << 0x88;
    QTest::newRow("en dash") << char16_t(u'–') << 0x96;
    QTest::newRow("em dash") << char16_t(u'—') << 0x97;
    QTest::newRow("left guillemet") << char16_t(u'«') << 0xAB;
    QTest::newRow("right guillemet") << char16_t(u'»') << 0xBB;
    QTest::newRow("low double quote") << char16_t(u'„') << 0x84;
    QTest::newRow("left double quote") << char16_t(u'“') << 0x93;
    QTest::newRow("right double quote") << char16_t(u'”') << 0x94;
    QTest::newRow("right single quote") << char16_t(u'’') << 0x92;
    QTest::newRow("ellipsis") << char16_t(u'…') << 0x85;
    QTest::newRow("trade mark") << char16_t(u'™') << 0x99;
    QTest::newRow("no-break space") << char16_t(0x00A0) << 0xA0;
    QTest::newRow("soft hyphen") << char16_t(0x00AD) << 0xAD;
    QTest::newRow("degree") << char16_t(u'°') << 0xB0;
    QTest::newRow("section") << char16_t(u'§') << 0xA7;
}

void TestWindows1251::knownCharacters()
{
    QFETCH(char16_t, character);
    QFETCH(int, code);
    const QChar c(character);
    const cp1251::Encoded encoded = cp1251::encode(QStringView(&c, 1));
    QVERIFY(encoded.ok());
    QCOMPARE(encoded.bytes, QByteArray(1, static_cast<char>(code)));
    QCOMPARE(cp1251::decodeByte(static_cast<unsigned char>(code)), c);
}

void TestWindows1251::cyrillicAlphabetIsContiguous()
{
    // 0xC0..0xFF hold А..я in Unicode order; Ё and ё live elsewhere.
    for (int code = 0xC0; code <= 0xFF; ++code)
        QCOMPARE(cp1251::decodeByte(static_cast<unsigned char>(code)).unicode(), char16_t(0x0410 + (code - 0xC0)));
}

void TestWindows1251::unencodable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("index");

    // Windows-1252 has these, Windows-1251 does not.
    QTest::newRow("a umlaut") << u"Mädchen"_s << qsizetype(1);
    QTest::newRow("e acute") << u"caf\u00E9"_s << qsizetype(3);
    QTest::newRow("Greek alpha after Cyrillic") << u"Привет α"_s << qsizetype(7);
    QTest::newRow("emoji is a surrogate pair") << u"ok \U0001F600 ok"_s << qsizetype(3);
    QTest::newRow("first of several") << u"xαβ"_s << qsizetype(1);
    QTest::newRow("at the start") << u"\u4E2D"_s << qsizetype(0);
    QTest::newRow("lone surrogate") << QString(QChar(char16_t(0xD800))) << qsizetype(0);
    QTest::newRow("one byte short of Cyrillic") << QString(QChar(char16_t(0x0400))) << qsizetype(0);
    QTest::newRow("just past Cyrillic") << QString(QChar(char16_t(0x0450))) << qsizetype(0);
}

void TestWindows1251::unencodable()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, index);
    const cp1251::Encoded encoded = cp1251::encode(text);
    QVERIFY(!encoded.ok());
    QCOMPARE(encoded.firstUnencodable, index);
    QVERIFY(encoded.bytes.isEmpty());
    QVERIFY(!cp1251::canEncode(text[index]));
}

void TestWindows1251::decodeWholeText()
{
    const QByteArray bytes("\xCF\xF0\xE8\xE2\xE5\xF2, \xB8\xEB\xEA\xE0 \xB9"
                           "5\r\n\x98");
    QCOMPARE(cp1251::decode(bytes), u"Привет, ёлка №5\r\n\uFFFD"_s);
    QVERIFY(cp1251::decode(QByteArray()).isEmpty());
    const cp1251::Encoded back = cp1251::encode(u"Привет, ёлка №5\r\n"_s);
    QCOMPARE(back.bytes, bytes.chopped(1));
}

void TestWindows1251::standIns_data()
{
    QTest::addColumn<uint>("codePoint");
    QTest::addColumn<QString>("standIn");
    const std::pair<char32_t, const char*> table[] = {
        {0x2264, "<="},
        {0x2265, ">="},
        {0x2260, "!="},
        {0x00D7, "*"},
        {0x00B7, "*"},
        {0x00F7, "/"},
        {0x2212, "-"},
        {0x2013, "-"},
        {0x2014, "-"},
        {0x2012, "-"},
        {0x2192, "->"},
        {0x2190, "<-"},
        {0x00B2, "^2"},
        {0x00B3, "^3"},
        {0x201C, "\""},
        {0x201D, "\""},
        {0x201E, "\""},
        {0x2018, "'"},
        {0x2019, "'"},
        {0x2026, "..."},
        {0x00A0, " "},
        {0x202F, " "},
        // Anything else: a question mark, also for a character outside the Basic Multilingual Plane.
        {0x03BB, "?"},
        {0x00E9, "?"},
        {0x1F600, "?"},
        {0x200B, "?"},
    };
    for (const auto& [codePoint, standIn] : table)
        QTest::addRow("U+%04X", uint(codePoint)) << uint(codePoint) << QString::fromLatin1(standIn);
}

void TestWindows1251::standIns()
{
    QFETCH(uint, codePoint);
    QFETCH(QString, standIn);
    QCOMPARE(cp1251::standInFor(char32_t(codePoint)), standIn);
    // Every stand-in is itself plain ASCII, so it always fits the code page.
    QVERIFY(cp1251::encode(standIn).ok());
}

void TestWindows1251::standInsReplaceOnlyWhatCannotBeHeld()
{
    // «», „“, – and … have codes of their own and stay; an emoji is one character, not two.
    const QString text = u"x ≤ y – «z» „ц“ … 😀λ² ≤"_s + QChar(0xD800) + QChar(7);
    QCOMPARE(cp1251::withStandIns(text), u"x <= y – «z» „ц“ … ??^2 <=?"_s + QChar(7));
    QCOMPARE(cp1251::unencodableCharacters(text), (QList<char32_t>{0x2264, 0x1F600, 0x03BB, 0x00B2, 0xD800}));
    QVERIFY(cp1251::unencodableCharacters(u"Задача: a + b = c; „да“ – «не»"_s).isEmpty());
    QCOMPARE(cp1251::withoutControlCharacters(u"a"_s + QChar(0) + u"\tb\r\n"_s + QChar(0x9F) + QChar(0x7F) + u'c'),
             u"a\tb\r\nc"_s);
}

QTEST_GUILESS_MAIN(TestWindows1251)
#include "tst_windows1251.moc"
