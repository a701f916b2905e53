#pragma once

#include "platform/MessageBoxes.h"

namespace qtui {

// Modal message boxes over the active window.
class QtMessageBoxes final : public platform::MessageBoxes {
public:
    platform::MessageButton ask(const platform::MessageRequest& request) override;
};

}  // namespace qtui
