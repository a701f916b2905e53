#pragma once

#include <QString>

namespace platform {

// RetryBackLeave: after a file could not be written on leaving, "try again", "back to the lesson"
// and "leave without the file".
enum class MessageButtons { Ok, YesNo, RetryBackLeave };
enum class MessageIcon { None, Critical };
enum class MessageButton { Ok, Yes, No, Closed, Retry, Back, Leave };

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
