#pragma once

#include <functional>

class QWidget;

namespace app {

// Runs the lesson until the student leaves it: in the folder the command line names, in the
// user's lesson folder (--lesson-folder, the menu entry's way), or else in the current directory.
// `firstShown`, when set, is called once the lesson window has been painted for the first time
// (the startup benchmark uses it); the program itself passes nothing.
int runLesson(int argc, char** argv, const std::function<void(QWidget& window)>& firstShown = {});

// True when there is a display to open windows on (or Qt has been told which platform to use).
bool haveDisplay();

}  // namespace app
