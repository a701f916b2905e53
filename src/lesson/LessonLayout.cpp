#include "LessonWindow.h"
#include "WindowDesign.h"

#include "tasks/TasksWindow.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

std::array<forms::Control*, 21> LessonWindow::layoutControls()
{
    return {&Text_U(0),          &Text_U(1),
            &m_tasks.Text_Un(0), &m_tasks.Text_Un(1),
            &m_tasks.Text_Un(2), &m_tasks.Text_Un(3),
            &m_tasks.Text_Un(4), &Label_U(0),
            &Label_U(1),         &Label_U(2),
            &Label_U(3),         &m_tasks.Chasownik_Label(0),
            &Picture_Ur(0),      &m_tasks.Picture_Un(0),
            &List_Ur(0),         &m_tasks.List_Un(0),
            &m_tasks.List_Un(1), &Shape_Lenta(0),
            &Shape_Lenta(1),     &Shape_Lenta(2),
            &Shape_Lenta(3)};
}

void LessonWindow::Build_Layout_Table()
{
    // The tasks window's controls are measured here too, so it is created (and loaded) now.
    m_tasks.form().load();

    Layout_Last = {};
    Layout_Last[1] = 1;
    Layout_Last[2] = 3;
    Layout_Last[3] = 0;
    Layout_Last[4] = 0;
    Layout_Last[5] = 3;
    Layout_Last[11] = 4;
    Layout_Last[12] = 0;
    Layout_Last[13] = 0;
    Layout_Last[14] = 1;

    // Each control is measured against its own window's client area (both at their design sizes
    // here), so that each window lays out on its own size: two windows of different sizes must
    // not put a control out of its window's reach.
    const auto controls = layoutControls();
    for (size_t row = 0; row < controls.size(); ++row) {
        const forms::Form& window = controls[row]->form();
        const auto sw = static_cast<float>(window.clientWidth());
        const auto sh = static_cast<float>(window.clientHeight());
        const forms::Rect& r = controls[row]->geometry();
        Layout_Table[row] = {sw / static_cast<float>(r.left), sh / static_cast<float>(r.top),
                             sw / static_cast<float>(r.width), sh / static_cast<float>(r.height)};
    }
    Strip_Row = 17;

    // The bars' first geometry, without moving on the row or the step count.
    Set_Point_Bar(Strip_Row);
    measureProgressBar(Strip_Row + 2);
}

void LessonWindow::moveLaidOutControls(const forms::Form& window)
{
    // Before the table is built there are no proportions to keep.
    if (Layout_Table[0][0] == 0)
        return;
    const auto sw = static_cast<float>(window.clientWidth());
    const auto sh = static_cast<float>(window.clientHeight());
    const auto controls = layoutControls();
    for (size_t row = 0; row < controls.size(); ++row) {
        if (&controls[row]->form() != &window)
            continue;
        const auto& t = Layout_Table[row];
        controls[row]->setGeometry(
            {design::whole(sw / t[0]), design::whole(sh / t[1]), design::whole(sw / t[2]), design::whole(sh / t[3])});
    }
}

void LessonWindow::layOutTasksWindow()
{
    moveLaidOutControls(m_tasks.form());
}

void LessonWindow::Form_Resize()
{
    moveLaidOutControls(m_form);

    // The bars show the clock, not their laid-out rectangles: measure them again at the new size
    // and bring back what they showed, the running point's seconds used and the points covered.
    // Otherwise the next step would apply the old size's values to the new rectangles.
    auto& g = Strip_Geometry;
    const int pointBarRow = 17;  // Shape_Lenta(0) in the layout table; the progress bar two rows on
    Set_Point_Bar(pointBarRow);
    const int p = List_Ur(0).listIndex() + 1;
    int used = 0;
    if (Point_Time[0] != 0 && p >= 1 && p <= MaxPoints)
        used = std::clamp(Strip_Steps - Point_Time[static_cast<size_t>(p)], 0, std::max<int>(Strip_Steps, 0));
    for (int second = 0; second < used; ++second)
        stepPointBar();
    showPointBar();

    const float covered = g[strip::PointsCovered];
    measureProgressBar(pointBarRow + 2);
    for (float step = 0; step < covered; ++step)
        stepProgressBar();
    showProgressBar();
}

}  // namespace lesson
