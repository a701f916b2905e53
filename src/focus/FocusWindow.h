#pragma once

#include "forms/Form.h"

#include <QString>

namespace lesson {
class LessonWindow;
}
namespace tasks {
class TasksWindow;
}

namespace focus {

// The focus view `Sorel_Zad`: one text of the lesson shown large in a resizable window with its
// own font-size list. It takes its colours from the appearance list at each load and remembers
// the chosen size for the run in the lesson window's service list (items 4 and 5). Closing it
// unloads it; the next opening starts from the design again.
class FocusWindow {
public:
    FocusWindow(lesson::LessonWindow& lesson, tasks::TasksWindow& tasks);
    FocusWindow(const FocusWindow&) = delete;
    FocusWindow& operator=(const FocusWindow&) = delete;

    forms::Form& form() { return m_form; }
    forms::ListBox& List_font() { return *m_List_font; }
    forms::TextBox& Obsho_Pole() { return *m_Obsho_Pole; }

    // Shows a text in the view (loading it first when needed) at the remembered size; only the
    // answer field's text may be edited there. What is typed into an editable view goes back into
    // the answer field as it is typed, so closing or refilling the view loses nothing.
    void showText(const QString& text, bool editable);
    // The student typed into the answer field of `task`: an open view of that answer follows.
    void answerEdited(int task, const QString& text);
    // The size choice, by a click or by an opening.
    void List_font_Click();
    // Fits the text box to the window.
    void Layout_Focus_View();

    static const QString Caption;
    static constexpr int DesignWidth = 11715;
    static constexpr int DesignHeight = 6915;

private:
    void Form_Load();
    // Every property the view's design fixes, as an unloaded window has them.
    void applyDesign();
    // Hands the view's text back to the answer field it was opened from. When that answer is no
    // longer open for typing (another task is shown, its time is over) the view becomes
    // read-only and keeps the text on screen.
    void giveAnswerBack();

    lesson::LessonWindow& m_lesson;
    tasks::TasksWindow& m_tasks;
    forms::Form m_form{QStringLiteral("Sorel_Zad")};
    forms::ListBox* m_List_font = nullptr;
    forms::TextBox* m_Obsho_Pole = nullptr;
    // The task whose answer the view is editing; 0 when the view shows a text read-only.
    int m_answerTask = 0;
};

}  // namespace focus
