// The task clock: the budget, the hint released on time, the author's solution when time is over.

#include "TasksWindow.h"

#include "lesson/LessonWindow.h"

#include "package/LessonPackage.h"
#include "package/Settings.h"
#include "platform/Numbers.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace tasks {

using package::Slot;

double TasksWindow::levelMultiplier(int t) const
{
    namespace h = package::holder;
    const double level = number(h::Wremena, 4, t);
    double m = 1;
    if (level > 1)
        m = 10;
    if (level > 2)
        m = 1000;
    return m;
}

void TasksWindow::Set_Task_Times(int kind)
{
    namespace h = package::holder;
    const int t = selectedTask();
    const double m = levelMultiplier(t);
    if (kind == 1)
        Task_Time_Left = m * number(h::Wremena, 1, t);
    else if (kind == 2)
        Hint_Threshold = m * number(h::Wremena, 0, t);
}

void TasksWindow::Timer_n_Timer()
{
    namespace h = package::holder;
    const int t = selectedTask();
    if (t < 1 || !Text_Un(3).text().isEmpty())
        return;
    if (Text_Un(0).isLocked()) {
        Task_Time_Left = 0;
        Chasownik_Label(0).setCaption(QString());
        Release_Hint();
        fillSolutionBox(t);
        return;
    }
    if (Task_Time_Left > 0) {
        // Snapped to whole tenths: 0.1 has no exact binary form, and thousands of inexact steps
        // would make the clock read a second short and the time spent a ragged number.
        Task_Time_Left = std::round((Task_Time_Left - 0.1) * 10) / 10;
        const double shown = Task_Time_Left > 0 ? std::floor(Task_Time_Left) : 0;
        Chasownik_Label(0).setCaption(platform::writePlain(shown));
        Set_Task_Times(2);
        // Measured on the task's own clock, which starts at m × B: the hint then comes after
        // m × H seconds, as the teacher's setup program tells the teacher.
        const double elapsed = std::round((levelMultiplier(t) * number(h::Wremena, 1, t) - Task_Time_Left) * 10) / 10;
        Text_Un(5).setText(platform::writePlain(elapsed));
        // The hints-by-time slot is read whole from the lesson's copy of the register.
        const double hintsByTime = platform::roundHalfEven(
            platform::readNumber(m_lesson.Otgowori(2).item(package::slotNumber(Slot::HintsByTime))));
        if (elapsed - Hint_Threshold > -1 && hintsByTime > 0) {
            Release_Hint();
            m_package.list(h::Wremena, 0)[t] = u"0"_s;
        }
    } else {
        Task_Time_Over();
    }
}

void TasksWindow::fillSolutionBox(int t)
{
    if (Read_Task_Setting(Slot::AuthorSolutions) < 1 && t > 1)
        Text_Un(3).setText(SolutionRefused);
    else
        Show_Author_Solution();
}

void TasksWindow::Task_Time_Over()
{
    namespace h = package::holder;
    const int t = selectedTask();
    Text_Un(0).setLocked(true);
    m_package.list(h::Wremena, 1)[t] = u"0"_s;
    m_package.list(h::Wremena, 0)[t] = u"0"_s;
    fillSolutionBox(t);
}

void TasksWindow::Release_Hint()
{
    namespace h = package::holder;
    if (!Text_Un(4).text().isEmpty())
        return;
    const int t = selectedTask();
    const QString notice = HintNotice + u"\r\n"_s + u"\r\n"_s;
    const int hintLine = Read_Task_Setting(Slot::TaskTextsScrambled) > 0 ? 1 : 0;
    Text_Un(4).setText(notice + Fn_Decrypt(m_package.item(h::Uslowie_L, t, hintLine)));
    // The box may be too small for the notice and the hint together: the hint is what counts.
    Text_Un(4).showPosition(static_cast<int>(notice.size()));
}

void TasksWindow::Show_Author_Solution()
{
    namespace h = package::holder;
    if (!Text_Un(0).isLocked())
        return;
    const int t = selectedTask();
    const QStringList& lines = m_package.list(h::Uslowie_L, t);
    QString solution;
    for (int j = static_cast<int>(number(h::Redowe_L, 2, t)); j < lines.size(); ++j)
        solution += u"\r\n"_s + Fn_Decrypt(lines.at(j));
    Text_Un(3).setText(solution);
    Picture_Mode = 2;
    Show_Item_Picture(t);
}

}  // namespace tasks
