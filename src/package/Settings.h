#pragma once

#include <QStringList>

// The settings register: slots 1 to 40, item n of a register list holding slot n. Each window
// reads its own copy; after startup both copies hold the same flags.
namespace package {

inline constexpr int SettingSlots = 40;

// The value of slot n: the first character of item n when it is a digit, otherwise 0 (a blank,
// a letter, a minus sign, an empty or missing item).
int settingValue(const QStringList& reg, int n);

}  // namespace package
