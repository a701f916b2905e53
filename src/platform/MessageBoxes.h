#pragma once

#include <QString>

namespace platform {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Critical };
enum class MessageButton { Ok, Yes, No, Closed };

struct MessageRequest {
    QString title;
    QString text;  // line breaks as CR LF
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    MessageButton defaultButton = MessageButton::Ok;
};

// Modal message boxes. Returns the button that closed the box, or Closed for the close box.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MessageButton ask(const MessageRequest& request) = 0;
};

}  // namespace platform
