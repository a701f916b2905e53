#include "LessonWindow.h"
#include "PictureWindow.h"

#include "appearance/AppearanceWindow.h"
#include "focus/FocusWindow.h"
#include "package/LessonPackage.h"
#include "platform/Numbers.h"
#include "tasks/TasksWindow.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

namespace {
namespace h = package::holder;
}  // namespace

void LessonWindow::Sydyrv_pla_Click(int i)
{
    Text_U(1).setText(m_package.text(h::Dopyln_M, i));
    // Without a picture of their own the information texts leave the point's picture in place.
    const package::Picture information = m_package.picture(h::Grafika_W, 3);
    if (information != m_package.picture(h::Grafika_W, 1)) {
        Picture_Ur(0).setPicture(information.source);
        Point_Picture = 3;
        Picture_Source = 2;
    }
}

void LessonWindow::awtori_Click(int i)
{
    Text_U(1).setText(m_package.text(h::Reklama_Par, i));
    if (i == 1) {
        Point_Picture = 2;
        Picture_Source = 2;
        Picture_Ur(0).setPicture(m_package.picture(h::Grafika_W, 2).source);
    }
}

void LessonWindow::Form_MouseDown(forms::MouseButton button, int /*x*/, int /*y*/)
{
    if (button == forms::MouseButton::Right)
        m_form.popupMenu(mnu_Sydyrv_plan());
}

void LessonWindow::mnu_Wyprosi_Click()
{
    Timer1().setEnabled(false);
    m_form.hide();
    m_tasks.Timer_n().setEnabled(true);
    forms::ListBox& taskList = m_tasks.List_Un(1);
    if (taskList.listIndex() < 0) {
        // Selecting runs the task window's handling at once: the first task is shown, without the
        // difficulty question, since the student has chosen nothing yet; its clock is the one
        // that runs.
        taskList.setListIndex(0);
        setRunningTaskMarker(taskList.listIndex() + 1);
    }
    m_tasks.form().show();
}

void LessonWindow::mnu_Fokus_Click()
{
    // The text goes through the spare box, as the tasks window's goes through its transfer field.
    Text_U(2).setText(Text_U(1).text());
    m_focus.showText(Text_U(2).text(), /*editable=*/false);
}

void LessonWindow::mnu_Cwqt_Click()
{
    // An open colour window holds the student's unsaved mix: seeding the list again would make
    // "Запис" apply colours that the window no longer shows. It only comes to the front.
    if (m_appearance.form().isVisible()) {
        m_appearance.form().show();
        return;
    }
    Prepare_Appearance();
    // Already shown by the step above; showing again only brings it to the front.
    m_appearance.form().show();
}

void LessonWindow::Prepare_Appearance()
{
    forms::ListBox& look = m_tasks.List_Un(2);
    const forms::TextBox& box = Text_U(0);
    look.setItem(tasks::look::FontName, box.fontName());
    // Decimal text with '.', so that the number reader takes the whole size back.
    look.setItem(tasks::look::FontSize, platform::writePlain(std::round(box.fontSize() * 10000.0) / 10000.0));
    look.setItem(tasks::look::WindowColour, QString::number(m_form.backColour()));
    look.setItem(tasks::look::BoxTextColour, QString::number(box.foreColour()));
    look.setItem(tasks::look::BoxBackColour, QString::number(box.backColour()));
    look.setItem(tasks::look::ButtonColour, QString::number(Label_U(3).backColour()));
    m_appearance.form().show();
}

}  // namespace lesson
