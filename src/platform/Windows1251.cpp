#include "Windows1251.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace platform::cp1251 {

namespace {

constexpr char16_t kUnassigned = 0xFFFD;

// Codes 0x80..0xFF; the lower half is ASCII.
// clang-format off
constexpr std::array<char16_t, 128> kUpperHalf = {
    // 0x80
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    // 0x90
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    kUnassigned, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    // 0xA0
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    // 0xB0
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    // 0xC0..0xFF: А..я in alphabetical order, without Ё/ё
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};
// clang-format on

struct Mapping {
    char16_t unit;
    unsigned char byte;
};

// The upper half inverted and sorted by character, built at compile time.
constexpr std::size_t kAssignedUpper = 127;
constexpr std::array<Mapping, kAssignedUpper> kByCharacter = [] {
    std::array<Mapping, kAssignedUpper> mappings{};
    std::size_t count = 0;
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] != kUnassigned)
            mappings[count++] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(mappings.begin(), mappings.end(), [](const Mapping& a, const Mapping& b) { return a.unit < b.unit; });
    return mappings;
}();

constexpr bool eachCharacterOnce()
{
    for (std::size_t i = 1; i < kByCharacter.size(); ++i) {
        if (kByCharacter[i - 1].unit == kByCharacter[i].unit)
            return false;
    }
    return kByCharacter.front().unit >= 0x80;
}
static_assert(eachCharacterOnce(), "a character may have only one code, outside ASCII");

std::optional<unsigned char> codeOf(QChar c)
{
    const char16_t unit = c.unicode();
    if (unit < 0x80)
        return static_cast<unsigned char>(unit);
    const auto* found = std::lower_bound(kByCharacter.begin(), kByCharacter.end(), unit,
                                         [](const Mapping& mapping, char16_t wanted) { return mapping.unit < wanted; });
    if (found == kByCharacter.end() || found->unit != unit)
        return std::nullopt;
    return found->byte;
}

}  // namespace

bool canEncode(QChar c)
{
    return codeOf(c).has_value();
}

Encoded encode(QStringView text)
{
    Encoded result;
    result.bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each half of a surrogate pair is looked up alone and found absent, so characters
        // outside the Basic Multilingual Plane are refused as they should be.
        const std::optional<unsigned char> code = codeOf(text[i]);
        if (!code) {
            result.bytes.clear();
            result.firstUnencodable = i;
            return result;
        }
        result.bytes.append(static_cast<char>(*code));
    }
    return result;
}

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = decodeByte(static_cast<unsigned char>(bytes[i]));
    return text;
}

QChar decodeByte(unsigned char byte)
{
    if (byte < 0x80)
        return QChar(static_cast<char16_t>(byte));
    return QChar(kUpperHalf[byte - 0x80u]);
}

}  // namespace platform::cp1251

namespace platform::cp1251 {

namespace {

// Calls f(codePoint, index, length) for each character; an unpaired surrogate is a character of
// its own (and one the code page cannot hold).
template <class F>
void forEachCodePoint(QStringView text, F&& f)
{
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]), i, qsizetype(2));
            i += 2;
        } else {
            f(char32_t(c.unicode()), i, qsizetype(1));
            ++i;
        }
    }
}

bool encodable(char32_t codePoint)
{
    return codePoint <= 0xFFFF && !QChar::isSurrogate(codePoint) && canEncode(QChar(char16_t(codePoint)));
}

}  // namespace

bool isDroppedControl(char32_t codePoint)
{
    if (codePoint == u'\t' || codePoint == u'\n' || codePoint == u'\r')
        return false;
    return codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
}

QString withoutControlCharacters(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!isDroppedControl(c.unicode()))
            out += c;
    }
    return out;
}

QString standInFor(char32_t codePoint)
{
    switch (codePoint) {
    case 0x2264:
        return QStringLiteral("<=");  // ≤
    case 0x2265:
        return QStringLiteral(">=");  // ≥
    case 0x2260:
        return QStringLiteral("!=");  // ≠
    case 0x00D7:                      // ×
    case 0x00B7:                      // ·
    case 0x22C5:                      // ⋅ dot operator
    case 0x2219:                      // ∙ bullet operator
        return QStringLiteral("*");
    case 0x00F7:
        return QStringLiteral("/");  // ÷
    case 0x2212:                     // − minus sign
    case 0x2010:
    case 0x2011:
    case 0x2012:  // hyphen, non-breaking hyphen, figure dash
    case 0x2013:
    case 0x2014:
    case 0x2015:  // en dash, em dash, horizontal bar
    case 0xFE58:
    case 0xFE63:
    case 0xFF0D:  // small and full-width forms
        return QStringLiteral("-");
    case 0x2192:
        return QStringLiteral("->");  // →
    case 0x2190:
        return QStringLiteral("<-");  // ←
    case 0x00B2:
        return QStringLiteral("^2");  // ²
    case 0x00B3:
        return QStringLiteral("^3");  // ³
    case 0x201C:
    case 0x201D:
    case 0x201E:
    case 0x201F:  // “ ” „ ‟
    case 0x2033:
    case 0x00AB:
    case 0x00BB:  // ″ « »
        return QStringLiteral("\"");
    case 0x2018:
    case 0x2019:
    case 0x201A:
    case 0x201B:  // ‘ ’ ‚ ‛
    case 0x2032:  // ′
        return QStringLiteral("'");
    case 0x2026:
        return QStringLiteral("...");  // …
    case 0x00A0:
    case 0x202F:
    case 0x2007:  // non-breaking, narrow and figure spaces
        return QStringLiteral(" ");
    default:
        return QStringLiteral("?");
    }
}

QList<char32_t> unencodableCharacters(QStringView text)
{
    QList<char32_t> found;
    forEachCodePoint(text, [&](char32_t codePoint, qsizetype, qsizetype) {
        if (!isDroppedControl(codePoint) && !encodable(codePoint) && !found.contains(codePoint))
            found.append(codePoint);
    });
    return found;
}

QString withStandIns(QStringView text)
{
    QString out;
    out.reserve(text.size());
    forEachCodePoint(text, [&](char32_t codePoint, qsizetype index, qsizetype length) {
        if (isDroppedControl(codePoint) || encodable(codePoint))
            out += text.sliced(index, length);
        else
            out += standInFor(codePoint);
    });
    return out;
}

}  // namespace platform::cp1251
