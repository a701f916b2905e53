#pragma once

#include <QStringList>

namespace platform {

// Ends the program at once: no window event, close or unload handler runs afterwards.
class Terminator {
public:
    virtual ~Terminator() = default;
    [[noreturn]] virtual void terminateNow() = 0;
};

class ImmediateExit final : public Terminator {
public:
    [[noreturn]] void terminateNow() override;
};

// The font families installed for the screen.
class ScreenFonts {
public:
    virtual ~ScreenFonts() = default;
    virtual QStringList families() const = 0;
};

}  // namespace platform
