#pragma once

#include "forms/Controls.h"
#include "platform/Numbers.h"

#include <QString>
#include <algorithm>
#include <cstdint>

// What the lesson's windows share by design, and the rounding they all measure with. Internal to
// the window logic.
namespace design {

// The lesson and tasks windows' own colours, before the student's colour choice replaces them.
inline constexpr forms::Colour WindowBack = forms::rgb(128, 0, 0);
inline constexpr forms::Colour BoxBack = forms::rgb(0, 128, 0);
inline constexpr forms::Colour BoxText = forms::rgb(8, 0, 0);

// The font every window is designed in.
inline QString fontName()
{
    return QStringLiteral("Times New Roman");
}

// Whole number from a fractional one, halves to even, as the lesson rounds everywhere.
inline int whole(double value)
{
    return static_cast<int>(platform::roundHalfEven(value));
}

// The same, kept inside 16 bits.
inline std::int16_t toInt16(double value)
{
    const double rounded = platform::roundHalfEven(value);
    return static_cast<std::int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

}  // namespace design
