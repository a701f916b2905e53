#pragma once

#include "platform/Process.h"

namespace qtui {

// The font families the desktop offers for the screen.
class QtScreenFonts final : public platform::ScreenFonts {
public:
    QStringList families() const override;
};

}  // namespace qtui
