#include "LessonWindow.h"
#include "WindowDesign.h"

#include "package/LessonPackage.h"
#include "platform/Numbers.h"
#include "tasks/ChooserWindow.h"
#include "tasks/TasksWindow.h"

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

namespace {
namespace h = package::holder;
using package::Slot;
}  // namespace

void LessonWindow::Form_Load()
{
    Strip_Steps = 1;
    Tick_Count = 0;
    Point_Count =
        static_cast<std::int16_t>(std::min<qsizetype>(m_package.list(h::Plan_Sorel, 0).size() - 1, MaxPoints));

    Build_Layout_Table();
    Read_Configuration_File();

    // Saving is offered only where a student's file can be kept: a removable or a fixed disk.
    const std::uint8_t drive = Current_Drive_Type();
    if (drive < 1 || drive > 2)
        m_tasks.zap_resheshenie().setEnabled(false);

    Apply_Settings();
    m_tasks.holdAnswerWithoutTasks();

    Point_Time[0] = 0;
    for (int i = 1; i <= Point_Count; ++i) {
        Point_Done[static_cast<size_t>(i)] = 0;
        Point_Time[static_cast<size_t>(i)] = design::toInt16(platform::readNumber(m_package.item(h::Wremena, 2, i)));
    }
    Point_Done[0] = static_cast<std::uint8_t>(Point_Count);

    if (Read_Setting(Slot::TasksFromStart) < 1)
        mnu_Wyprosi().setEnabled(false);

    m_form.setCaption(caption());

    Init_Progress_Bar();
    Picture_Source = 0;
    Fill_Plan_List();

    if (Read_Setting(Slot::MoreTasksMenu) == 1)
        m_tasks.mnu_All_zadachi().setEnabled(true);

    setRunningTaskMarker(0);
}

QString LessonWindow::caption() const
{
    const QStringList& items = m_List_Ur[3]->items();
    const double version = platform::readNumber(items.value(identity::Version)) / 100.0;
    return StoredCaption + u' ' + m_package.item(h::Plan_Sorel, 0, 0) + u"  Версия "_s + platform::writeSigned(version)
           + u" от "_s + items.value(identity::Issued);
}

void LessonWindow::Apply_Settings()
{
    if (Read_Setting(Slot::TaskList) < 1)
        m_tasks.List_Un(1).setEnabled(false);
    if (Read_Setting(Slot::TaskClockShown) < 1)
        m_tasks.Chasownik_Label(0).setVisible(false);

    Fill_Term_List();

    if (Read_Setting(Slot::Dictionary) < 1) {
        m_tasks.List_Un(0).setEnabled(false);
        m_tasks.Text_Un(1).setText(DictionaryLockedText);
    } else {
        m_tasks.List_Un(0).setListIndex(lastChosenTerm());
    }

    // The hints-by-time slot off would align the hint-time list's selection with the budget list's; the time
    // lists carry no selection in this program (nothing reads one), so there is nothing to align.

    if (Read_Setting(Slot::ColourAndFontMenu) < 1)
        mnu_Cwqt().setEnabled(false);
    if (Read_Setting(Slot::ChooserLevels) < 1)
        m_chooser.Wremena(3).setEnabled(false);
    if (Read_Setting(Slot::ChooserKinds) < 1)
        m_chooser.Wremena(5).setEnabled(false);
    if (Read_Setting(Slot::ExtraMaterial) < 1)
        Sydyrv_pla(1).setEnabled(false);
    if (Read_Setting(Slot::Plan) < 1) {
        List_Ur(0).setEnabled(false);
        Text_U(1).setText(PlanLockedText);
    }
    if (Read_Setting(Slot::SaveAnswerOnly) < 1)
        m_tasks.mnu_ZapReshen(2).setEnabled(false);
    if (Read_Setting(Slot::PointBar) < 1) {
        Shape_Lenta(0).setVisible(false);
        Shape_Lenta(1).setVisible(false);
    }

    // The condition-and-answer slot settles the entry both ways, whatever the tasks window's load step decided.
    const bool conditionAndAnswer = Read_Setting(Slot::SaveConditionAndAnswer) >= 1;
    m_tasks.mnu_ZapReshen(1).setVisible(conditionAndAnswer);
    m_tasks.mnu_ZapReshen(1).setEnabled(conditionAndAnswer);

    // Slots 19 to 23 each close two information entries: the one they name and the one two on.
    const std::pair<Slot, int> informationSlots[] = {{Slot::InfoStandardsAndProgress, 3},
                                                     {Slot::InfoDuration, 4},
                                                     {Slot::InfoInnerLinks, 5},
                                                     {Slot::InfoAids, 6},
                                                     {Slot::InfoCourse, 7}};
    for (const auto& [slot, i] : informationSlots) {
        if (Read_Setting(slot) < 1) {
            Sydyrv_pla(i).setEnabled(false);
            Sydyrv_pla(i + 2).setEnabled(false);
        }
    }
    for (int i = 1; i <= 9; ++i) {
        if (m_package.text(h::Dopyln_M, i).isEmpty())
            Sydyrv_pla(i).setEnabled(false);
    }
    if (Read_Setting(Slot::FocusView) < 1) {
        mnu_Fokus().setEnabled(false);
        m_tasks.mnu_Pylen_Ekran().setEnabled(false);
    }
}

void LessonWindow::Fill_Term_List()
{
    const QStringList& terms = m_package.list(h::glos_All, 0);
    for (qsizetype i = 1; i < terms.size(); ++i)
        m_tasks.List_Un(0).addItem(terms.at(i));
}

void LessonWindow::Fill_Plan_List()
{
    const QStringList& plan = m_package.list(h::Plan_Sorel, 0);
    qsizetype c = plan.size();
    for (qsizetype i = 1; i < plan.size(); ++i) {
        if (plan.at(i).size() < 7)
            --c;
        else
            List_Ur(2).addItem(plan.at(i));
    }
    for (int i = 1; i < c; ++i)
        List_Ur(0).addItem(List_Ur(2).item(i).mid(4));

    Text_U(0).setText(plan.value(0));

    Point_Picture = std::trunc(platform::readNumber(m_package.item(h::Spi_GR, 3, 0)));
    if (Point_Picture > 0) {
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_G, static_cast<int>(Point_Picture)).source);
        Picture_Source = 1;
    } else {
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_W, 1).source);
    }
}

}  // namespace lesson
