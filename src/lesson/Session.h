#pragma once

#include "appearance/AppearanceWindow.h"
#include "focus/FocusWindow.h"
#include "lesson/LessonWindow.h"
#include "lesson/PictureWindow.h"
#include "package/LessonPackage.h"
#include "tasks/ChooserWindow.h"
#include "tasks/TasksWindow.h"

#include <vector>

namespace lesson {

// One run of the lesson: the package as shipped and every window, wired to the platform
// services. Nothing is loaded or shown until start().
class Session {
public:
    Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
            platform::Terminator& terminator, platform::ScreenFonts& fonts);

    // Loads the lesson window (which brings the whole lesson up) and shows it.
    void start();

    package::LessonPackage& package() { return m_package; }
    LessonWindow& lessonWindow() { return m_lesson; }
    tasks::TasksWindow& tasksWindow() { return m_tasks; }
    tasks::ChooserWindow& chooserWindow() { return m_chooser; }
    PictureWindow& pictureWindow() { return m_pictures; }
    appearance::AppearanceWindow& appearanceWindow() { return m_appearance; }
    focus::FocusWindow& focusWindow() { return m_focus; }
    std::vector<forms::Form*> forms();

private:
    package::LessonPackage m_package;
    tasks::TasksWindow m_tasks;
    tasks::ChooserWindow m_chooser;
    PictureWindow m_pictures;
    LessonWindow m_lesson;
    appearance::AppearanceWindow m_appearance;
    focus::FocusWindow m_focus;
};

}  // namespace lesson
