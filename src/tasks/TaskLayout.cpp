#include "TasksWindow.h"

#include "lesson/LessonWindow.h"
#include "lesson/WindowDesign.h"

namespace tasks {

void TasksWindow::layOutWithWindow(forms::Control& control)
{
    const auto sw = static_cast<float>(m_form.clientWidth());
    const auto sh = static_cast<float>(m_form.clientHeight());
    const forms::Rect& r = control.geometry();
    m_ownLayout.push_back({&control,
                           {sw / static_cast<float>(r.left), sh / static_cast<float>(r.top),
                            sw / static_cast<float>(r.width), sh / static_cast<float>(r.height)}});
}

void TasksWindow::Form_Resize()
{
    // The lesson window holds the layout table of both windows; each lays out on its own size.
    m_lesson.layOutTasksWindow();
    const auto sw = static_cast<float>(m_form.clientWidth());
    const auto sh = static_cast<float>(m_form.clientHeight());
    for (const LaidOut& laidOut : m_ownLayout) {
        const auto& t = laidOut.proportions;
        laidOut.control->setGeometry(
            {design::whole(sw / t[0]), design::whole(sh / t[1]), design::whole(sw / t[2]), design::whole(sh / t[3])});
    }
}

}  // namespace tasks
