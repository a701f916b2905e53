#pragma once

// Where the teacher's desk starts: the command line of lesson-setup, and the folder it names.
// No widgets here, so that the rules are tested on their own.

#include "app/LessonFolder.h"

#include <QString>
#include <QStringList>

namespace setupui {

// The usage, printed by --help and after a wrong use.
QString usageText();

// What the command line asks for. Qt's own options (-platform, ...) are taken out before.
struct StartRequest {
    enum class Kind {
        Current,       // no folder: the current folder
        Given,         // lesson-setup FOLDER
        LessonFolder,  // lesson-setup --lesson-folder, what the menu entry starts
        Help,          // --help or -h
        Wrong,         // anything else; `error` says what is wrong
    };
    Kind kind = Kind::Current;
    QString folder;  // the folder given (Given only)
    QString error;   // why the command line is wrong (Wrong only), in words for the teacher
};
StartRequest readArguments(const QStringList& arguments);

// True when the command line asks for help: it is answered before there is a display to open.
bool asksForHelp(const QStringList& arguments);

// The folder the lesson plays in when it is started from the menu, for the user running this
// program: the player's own choice, for the shipped lesson, created when it is missing.
lessonfolder::Choice menuLessonFolder();

// The folder the window opens, found from the request (not Help or Wrong): absolute and clean.
// As with the menu's choice, `problems` are settings that were passed over and `error` (lower
// case) says why there is no folder at all; `settingsFile` is set when a setting named it.
lessonfolder::Choice startFolder(const StartRequest& request);

}  // namespace setupui
