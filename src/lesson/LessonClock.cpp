#include "LessonWindow.h"
#include "WindowDesign.h"

#include "platform/Numbers.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

namespace {
using package::Slot;
}  // namespace

void LessonWindow::Set_Point_Bar(int row)
{
    const auto sh = static_cast<float>(m_form.clientHeight());
    const auto r = static_cast<size_t>(row);
    Strip_Geometry[strip::ElapsedTop] = sh / Layout_Table[r + 1][1];
    Strip_Geometry[strip::RemainingHeight] = sh / Layout_Table[r][3];
    Strip_Geometry[strip::ElapsedHeight] = sh / Layout_Table[r + 1][3];
    // A budget below one second is outside the lesson's data; never divide by it.
    Strip_Geometry[strip::SecondStep] =
        static_cast<float>(static_cast<long>(platform::roundHalfEven(Strip_Geometry[strip::RemainingHeight]))
                           / std::max<long>(Strip_Steps, 1));
}

void LessonWindow::Init_Progress_Bar()
{
    if (Read_Setting(Slot::PointBar) > 0)
        Strip_Steps = 10;
    Set_Point_Bar(Strip_Row);
    Strip_Row = static_cast<std::uint8_t>(Strip_Row + 2);
    measureProgressBar(Strip_Row);
}

void LessonWindow::measureProgressBar(int row)
{
    const auto sw = static_cast<float>(m_form.clientWidth());
    const auto r = static_cast<size_t>(row);
    Strip_Geometry[strip::MaterialLeft] = sw / Layout_Table[r][0];
    Strip_Geometry[strip::MaterialWidth] = sw / Layout_Table[r][2];
    Strip_Geometry[strip::CoveredWidth] = sw / Layout_Table[r + 1][2];
    Strip_Geometry[strip::PointsCovered] = 0;
    // Each covered point moves the same width from red to green.
    Strip_Geometry[strip::PointStep] =
        static_cast<float>(static_cast<long>(platform::roundHalfEven(Strip_Geometry[strip::MaterialWidth]))
                           / std::max<long>(Point_Count, 1));
}

void LessonWindow::Timer1_Timer()
{
    ++Tick_Count;
    if (Tick_Count % 10 == 0)
        Clock_Second();
}

void LessonWindow::Clock_Second()
{
    if (Point_Time[0] == 0)
        return;
    const int p = List_Ur(0).listIndex() + 1;
    // The clock counts only a selected point of the plan.
    if (p < 1 || p > MaxPoints)
        return;
    const auto pp = static_cast<size_t>(p);
    if (Point_Time[pp] <= 0) {
        Stop_Point_Bar();
        return;
    }
    if (Read_Setting(Slot::PointBar) > 0) {
        Shape_Lenta(0).setVisible(true);
        Shape_Lenta(1).setVisible(true);
        mnu_Wyprosi().setEnabled(false);
    }
    --Point_Time[pp];

    stepPointBar();
    showPointBar();

    // The bar stays on screen until the next second hides it.
    if (Point_Time[pp] == 0)
        pointCovered(p);
}

void LessonWindow::pointCovered(int p)
{
    Point_Done[static_cast<size_t>(p)] = 1;
    if (Point_Done[0] > 0)
        --Point_Done[0];
    if (Point_Done[0] == 0)
        mnu_Wyprosi().setEnabled(true);
    if (Read_Setting(Slot::TasksFromStart) == 1)
        mnu_Wyprosi().setEnabled(true);
    Advance_Progress();
}

void LessonWindow::Stop_Point_Bar()
{
    Shape_Lenta(0).setVisible(false);
    Shape_Lenta(1).setVisible(false);
    List_Ur(0).setEnabled(true);
}

void LessonWindow::Advance_Progress()
{
    if (Read_Setting(Slot::InfoStandardsAndProgress) < 1) {
        Shape_Lenta(2).setVisible(false);
        Shape_Lenta(3).setVisible(false);
        return;
    }
    Shape_Lenta(2).setVisible(true);
    Shape_Lenta(3).setVisible(true);
    Label_U(1).setToolTip(
        u" Лявата (зелената) част представя какъв материал от плана е преминат, а дясната (червената) оставащият "_s);

    auto& g = Strip_Geometry;
    if (g[strip::PointsCovered] > static_cast<float>(Point_Count - 1))
        return;
    stepProgressBar();
    if (g[strip::MaterialWidth] == 0)
        Shape_Lenta(2).setVisible(false);
    showProgressBar();
}

void LessonWindow::stepPointBar()
{
    auto& g = Strip_Geometry;
    g[strip::ElapsedTop] -= g[strip::SecondStep];
    g[strip::RemainingHeight] -= g[strip::SecondStep];
    if (g[strip::RemainingHeight] < 1)
        g[strip::RemainingHeight] = 0;
    g[strip::ElapsedHeight] += g[strip::SecondStep];
}

void LessonWindow::showPointBar()
{
    const auto& g = Strip_Geometry;
    Shape_Lenta(0).setHeight(design::whole(g[strip::RemainingHeight]));
    Shape_Lenta(1).setTop(design::whole(g[strip::ElapsedTop]));
    Shape_Lenta(1).setHeight(design::whole(g[strip::ElapsedHeight]));
}

void LessonWindow::stepProgressBar()
{
    auto& g = Strip_Geometry;
    g[strip::PointsCovered] += 1;
    g[strip::MaterialLeft] += g[strip::PointStep];
    g[strip::MaterialWidth] -= g[strip::PointStep];
    if (g[strip::MaterialWidth] < 10)
        g[strip::MaterialWidth] = 0;
    g[strip::CoveredWidth] += g[strip::PointStep];
}

void LessonWindow::showProgressBar()
{
    const auto& g = Strip_Geometry;
    Shape_Lenta(2).setLeft(design::whole(g[strip::MaterialLeft]));
    Shape_Lenta(2).setWidth(design::whole(g[strip::MaterialWidth]));
    Shape_Lenta(3).setWidth(design::whole(g[strip::CoveredWidth]));
}

}  // namespace lesson
