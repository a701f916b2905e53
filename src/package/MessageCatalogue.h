#pragma once

#include "platform/Directory.h"
#include "platform/MessageBoxes.h"

#include <QList>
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

// The box for a code, or nothing for a code the catalogue does not hold. `detail` is the part of
// the text that the situation supplies (what failed, which characters): codes 4 and 5 of both
// catalogues carry one on a line of its own; the other codes have none.
std::optional<platform::MessageRequest> catalogueMessage(Catalogue catalogue, int code, const QString& detail = {});

// Shows the box and answers "Yes" when the Yes button closed it, "No" for every other way of
// closing it. An unknown code shows nothing and answers "No".
QString askCatalogue(platform::MessageBoxes& boxes, Catalogue catalogue, int code, const QString& detail = {});

// Shows the box and returns the button that closed it; an unknown code shows nothing and
// returns Closed.
platform::MessageButton askCatalogueButton(platform::MessageBoxes& boxes, Catalogue catalogue, int code,
                                           const QString& detail = {});

// What failed when a file could not be written, in plain words, found from the actual error.
QString writeFailureText(const QString& name, const platform::WriteResult& result);

// The characters a file cannot hold, each with the stand-in that would be written instead:
// "≤ → <=, λ → ?". An invisible character is named by its code (U+200B).
QString standInList(const QList<char32_t>& characters);

}  // namespace package
