// The answer field: held without tasks, shared with the focus view, kept when going back to the lesson.

#include "TasksWindow.h"

#include "ChooserWindow.h"
#include "focus/FocusWindow.h"
#include "lesson/LessonWindow.h"

using namespace Qt::Literals::StringLiterals;

namespace tasks {

QString TasksWindow::storedAnswer(int t) const
{
    const QString stored = m_List_Un[3]->item(t);
    return stored == u" "_s ? QString() : stored;
}

void TasksWindow::holdAnswerWithoutTasks()
{
    if (List_Un(1).count() > 0)
        return;
    Text_Un(0).setLocked(true);
    m_savingHeldForTasks = zap_resheshenie().isEnabled();
    zap_resheshenie().setEnabled(false);
    updateCheckEntry();
}

bool TasksWindow::takeFocusAnswer(int task, const QString& text)
{
    if (task < 1 || task != selectedTask() || Text_Un(0).isLocked())
        return false;
    Text_Un(0).setText(text);
    // While the lesson window is in use, every answer lives in the answers store.
    if (!m_form.isVisible())
        List_Un(3).setItem(task, text);
    return true;
}

void TasksWindow::mnu_IzhodN_Click()
{
    // No check outlives the window it was started from.
    dropCheck();
    List_Un(3).setItem(selectedTask(), Text_Un(0).text());
    // The clock that stops here is the shown task's: coming back to it goes on with its time.
    m_lesson.setRunningTaskMarker(Current_Task);
    Timer_n().setEnabled(false);
    m_lesson.Timer1().setEnabled(true);
    m_lesson.form().show();
    m_lesson.setTaskTimeLeftAtReturn(Task_Time_Left);
    // The chooser picks tasks of this window; it does not stay behind in the lesson.
    m_chooser.form().hide();
    m_form.hide();
}

void TasksWindow::mnu_Pylen_Ekran_Click()
{
    // Only the answer field is the student's own text, and only while it is open for typing;
    // every other box is shown read-only.
    Text_Un(5).setText(Text_Un(Focused_Box).text());
    m_focus.showText(Text_Un(5).text(), /*editable=*/Focused_Box == 0 && !Text_Un(0).isLocked());
}

}  // namespace tasks
