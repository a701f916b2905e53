#pragma once

#include "appearance/AppearanceWindow.h"
#include "focus/FocusWindow.h"
#include "lesson/LessonWindow.h"
#include "lesson/PictureWindow.h"
#include "package/LessonPackage.h"
#include "platform/Process.h"
#include "tasks/CheckResultsWindow.h"
#include "tasks/ChooserWindow.h"
#include "tasks/TasksWindow.h"

#include <memory>
#include <vector>

namespace check {
class Checker;
}

namespace lesson {

// One run of the lesson: the package as shipped and every window, wired to the platform
// services and to the check of the student's programs. Nothing is loaded or shown until start().
class Session {
public:
    Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
            platform::Terminator& terminator, platform::ScreenFonts& fonts, check::Checker& checker);
    // A run whose answers are never checked (the teacher's tools only play the lesson's startup):
    // "Провери" says that this program has no check.
    Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
            platform::Terminator& terminator, platform::ScreenFonts& fonts);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Loads the lesson window (which brings the whole lesson up) and shows it.
    void start();

    package::LessonPackage& package() { return m_package; }
    LessonWindow& lessonWindow() { return m_lesson; }
    tasks::TasksWindow& tasksWindow() { return m_tasks; }
    tasks::ChooserWindow& chooserWindow() { return m_chooser; }
    tasks::CheckResultsWindow& checkResultsWindow() { return m_checkResults; }
    PictureWindow& pictureWindow() { return m_pictures; }
    appearance::AppearanceWindow& appearanceWindow() { return m_appearance; }
    focus::FocusWindow& focusWindow() { return m_focus; }
    std::vector<forms::Form*> forms();

private:
    Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
            platform::Terminator& terminator, platform::ScreenFonts& fonts, std::unique_ptr<check::Checker> own,
            check::Checker* given);

    // Ending the program ends it at once, without unwinding: a check still running is ended
    // first, so that none of its processes outlives the lesson.
    class CheckEndingTerminator final : public platform::Terminator {
    public:
        CheckEndingTerminator(platform::Terminator& next, check::Checker& checker) : m_next(next), m_checker(checker) {}
        [[noreturn]] void terminateNow() override;

    private:
        platform::Terminator& m_next;
        check::Checker& m_checker;
    };

    package::LessonPackage m_package;
    std::unique_ptr<check::Checker> m_ownChecker;
    CheckEndingTerminator m_terminator;
    tasks::TasksWindow m_tasks;
    tasks::ChooserWindow m_chooser;
    tasks::CheckResultsWindow m_checkResults;
    PictureWindow m_pictures;
    LessonWindow m_lesson;
    appearance::AppearanceWindow m_appearance;
    focus::FocusWindow m_focus;
};

}  // namespace lesson
