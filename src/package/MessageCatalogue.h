#pragma once

#include "platform/MessageBoxes.h"

#include <QString>
#include <optional>

// The numbered message boxes: every problem the user must know of and every yes-or-no question
// goes through one of two catalogues, one per main window.
namespace package {

enum class Catalogue {
    Lesson,  // the lesson window's codes
    Tasks,   // the tasks window's codes
};

inline const QString MessageTitle = QStringLiteral("Електронен урок");

// The box for a code, or nothing for a code the catalogue does not hold.
std::optional<platform::MessageRequest> catalogueMessage(Catalogue catalogue, int code);

// Shows the box and answers "Yes" when the Yes button closed it, "No" for every other way of
// closing it. An unknown code shows nothing and answers "No".
QString askCatalogue(platform::MessageBoxes& boxes, Catalogue catalogue, int code);

}  // namespace package
