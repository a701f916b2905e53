#include "Numbers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace platform {

namespace {

// Values are compared and printed as numbers, and "-0" must never reach a list.
double withoutNegativeZero(double value)
{
    return value == 0.0 ? 0.0 : value;
}

// A finite, non-negative value rounded to 15 significant digits, written in fixed notation
// without trailing zeros. Fifteen digits is what a double always holds exactly, so 22.1 + 2
// comes out as "24.1" rather than the binary noise after it.
std::string fixedDigits(double magnitude)
{
    if (magnitude == 0.0)
        return "0";

    // "d.dddddddddddddde+XX": the rounding is done by the library, correctly.
    std::array<char, 64> buffer{};
    const auto converted =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 14);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(converted.ptr - buffer.data()));
    const std::size_t ePos = scientific.find('e');

    std::string digits(1, scientific[0]);
    if (ePos > 2)
        digits.append(scientific.substr(2, ePos - 2));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string_view exponentText = scientific.substr(ePos + 1);
    const bool negativeExponent = exponentText.front() == '-';
    if (exponentText.front() == '-' || exponentText.front() == '+')
        exponentText.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
    if (negativeExponent)
        exponent = -exponent;

    // Number of digits before the decimal point.
    const int point = exponent + 1;
    const int digitCount = static_cast<int>(digits.size());
    if (point <= 0)
        return "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    if (point >= digitCount)
        return digits + std::string(static_cast<std::size_t>(point - digitCount), '0');
    return digits.substr(0, static_cast<std::size_t>(point)) + '.' + digits.substr(static_cast<std::size_t>(point));
}

// Text of a magnitude; non-finite values cannot come from the lesson's own arithmetic on list
// items, but an absurdly long digit string can overflow, and it must still print as something.
std::string magnitudeText(double magnitude)
{
    if (std::isnan(magnitude))
        return "nan";
    if (std::isinf(magnitude))
        return "inf";
    return fixedDigits(magnitude);
}

}  // namespace

double readNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text[i] == u' ')
        ++i;

    bool negative = false;
    if (i < size && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }

    // A leading zero lets the library read ".5" and "5." alike.
    std::string number = "0";
    bool seenPoint = false;
    bool seenDigit = false;
    bool wholePartNonZero = false;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            number += static_cast<char>(c);
            seenDigit = true;
            if (!seenPoint && c != u'0')
                wholePartNonZero = true;
        } else if (c == u'.' && !seenPoint) {
            number += '.';
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0.0;

    // from_chars, unlike strtod, ignores the C locale a Qt application sets up, which could
    // otherwise expect a decimal comma.
    double value = 0.0;
    const auto parsed = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::fixed);
    if (parsed.ec == std::errc::result_out_of_range)
        value = wholePartNonZero ? std::numeric_limits<double>::infinity() : 0.0;

    return withoutNegativeZero(negative ? -value : value);
}

double roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return value;
    // Not nearbyint: that obeys whatever rounding mode the process happens to be in.
    const double below = std::floor(value);
    const double fraction = value - below;
    double result = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0))
        result = below + 1.0;
    return withoutNegativeZero(result);
}

QString writePlain(double value)
{
    value = withoutNegativeZero(value);
    std::string text = magnitudeText(std::fabs(value));
    if (std::signbit(value) && !std::isnan(value))
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString writeSigned(double value)
{
    value = withoutNegativeZero(value);
    std::string text = magnitudeText(std::fabs(value));
    if (text.size() > 2 && text[0] == '0' && text[1] == '.')
        text.erase(0, 1);
    text.insert(text.begin(), std::signbit(value) && !std::isnan(value) ? '-' : ' ');
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace platform
