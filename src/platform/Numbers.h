#pragma once

#include <QString>
#include <QStringView>

// Numbers as the lesson stores them: decimal text in list items, read and written the same way
// everywhere so that a value survives a round trip through a list.
namespace platform {

// Reads a number from the start of a text: leading blanks are skipped, then an optional sign,
// digits and at most one '.' are taken up to the first character that cannot continue the
// number. A comma ends the number. Nothing readable gives 0.
double readNumber(QStringView text);

// Rounds to the nearest whole number, halves to even (24.5 -> 24, 25.5 -> 26).
double roundHalfEven(double value);

// Plain decimal text: integers without a leading blank, '-' for negatives, a fractional value as
// its shortest decimal text (15 significant digits at most), '.' as decimal point.
QString writePlain(double value);

// Signed text: a leading blank for values of zero or more, '.' as decimal point, no zero before
// the point for magnitudes below 1, no trailing zeros (0.96 -> " .96", -0.5 -> "-.5", 2 -> " 2").
QString writeSigned(double value);

}  // namespace platform
