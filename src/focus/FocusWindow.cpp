#include "FocusWindow.h"

#include "lesson/LessonWindow.h"
#include "lesson/WindowDesign.h"
#include "platform/Numbers.h"
#include "tasks/TasksWindow.h"

using namespace Qt::Literals::StringLiterals;
using forms::rgb;

namespace focus {

const QString FocusWindow::Caption = u"Изберете желана стойност за размер на шрифта"_s;

namespace {

constexpr forms::Rect ListDesign{120, 120, 1815, 330};
constexpr forms::Rect TextDesign{120, 600, 11500, 6315};

forms::Colour colourItem(const forms::ListBox& list, int item)
{
    return static_cast<forms::Colour>(platform::roundHalfEven(platform::readNumber(list.item(item))));
}

}  // namespace

FocusWindow::FocusWindow(lesson::LessonWindow& lesson, tasks::TasksWindow& tasks) : m_lesson(lesson), m_tasks(tasks)
{
    m_form.setCaption(Caption);
    m_form.setResizable(true);
    m_form.setAccessibleDescription(u"Избраният текст в едър шрифт"_s);

    m_List_font = &m_form.add<forms::ListBox>(u"List_font"_s, -1);
    m_List_font->setToolTip(u" Изберете желан размер на шрифта"_s);
    m_List_font->setAccessibleName(u"Размер на шрифта"_s);
    m_List_font->setTabIndex(0);
    QStringList sizes;
    for (int points = 10; points <= 40; points += 2)
        sizes << QString::number(points);
    m_List_font->setItems(sizes);

    m_Obsho_Pole = &m_form.add<forms::TextBox>(u"Obsho_Pole"_s, -1);
    m_Obsho_Pole->setToolTip(u"Настройте размерите на цялата форма чрез мишката"_s);
    m_Obsho_Pole->setAccessibleName(u"Текст за четене"_s);
    m_Obsho_Pole->setTabIndex(1);

    applyDesign();

    m_List_font->onClick = [this] { List_font_Click(); };
    m_Obsho_Pole->onChange = [this] { giveAnswerBack(); };
    m_form.onLoad = [this] { Form_Load(); };
    m_form.onResize = [this] { Layout_Focus_View(); };
    m_form.onCloseRequest = [this] {
        giveAnswerBack();
        m_form.unload();
    };
    m_form.onUnload = [this] { applyDesign(); };
}

void FocusWindow::applyDesign()
{
    m_form.setClientSize(DesignWidth, DesignHeight);
    m_form.setBackColour(rgb(128, 64, 0));
    m_form.setFont(design::fontName(), 12);

    m_List_font->setGeometry(ListDesign);
    m_List_font->setFontName(u"Arial"_s);
    m_List_font->setFontSize(12);
    m_List_font->setBackColour(rgb(0, 192, 0));
    m_List_font->setListIndex(-1);

    m_Obsho_Pole->setGeometry(TextDesign);
    m_Obsho_Pole->setFontName(design::fontName());
    m_Obsho_Pole->setFontSize(12);
    // Unbound first: clearing the text is no answer to hand back.
    m_answerTask = 0;
    m_Obsho_Pole->setText(QString());
    m_Obsho_Pole->setLocked(false);
}

void FocusWindow::giveAnswerBack()
{
    if (m_answerTask < 1)
        return;
    if (!m_tasks.takeFocusAnswer(m_answerTask, m_Obsho_Pole->text())) {
        m_Obsho_Pole->setLocked(true);
        m_answerTask = 0;
    }
}

void FocusWindow::answerEdited(int task, const QString& text)
{
    if (m_answerTask > 0 && task == m_answerTask && m_Obsho_Pole->text() != text)
        m_Obsho_Pole->setText(text);
}

void FocusWindow::Form_Load()
{
    m_Obsho_Pole->setFontSize(platform::readNumber(m_List_font->item(0)));
    const forms::ListBox& appearance = m_tasks.List_Un(2);
    m_Obsho_Pole->setBackColour(colourItem(appearance, tasks::look::BoxBackColour));
    m_Obsho_Pole->setForeColour(colourItem(appearance, tasks::look::BoxTextColour));
    m_form.setBackColour(colourItem(appearance, tasks::look::WindowColour));
    Layout_Focus_View();
}

void FocusWindow::Layout_Focus_View()
{
    // The forms know only their client area, so it stands for the window's outer size here.
    const int outerWidth = m_form.clientWidth();
    const int outerHeight = m_form.clientHeight();
    const auto reserve = design::whole(4.0 * m_List_font->height());
    // The integer part of 95 %, exact in whole numbers rather than through a binary fraction.
    m_Obsho_Pole->setWidth(static_cast<int>(static_cast<qint64>(outerWidth) * 95 / 100));
    // Too low a window keeps the box's last height rather than a zero or negative one.
    if (outerHeight > reserve)
        m_Obsho_Pole->setHeight(outerHeight - reserve);
}

void FocusWindow::List_font_Click()
{
    const int i = m_List_font->listIndex();
    if (i < 0)
        return;
    const QString entry = m_List_font->item(i);
    m_Obsho_Pole->setFontSize(platform::readNumber(entry));
    m_lesson.setFocusFontSize(entry);
    m_lesson.setFocusSizePosition(i);
}

void FocusWindow::showText(const QString& text, bool editable)
{
    m_form.load();
    // Refilling: what was typed for the answer shown so far is handed back first.
    giveAnswerBack();
    m_answerTask = editable ? m_tasks.answerFieldTask() : 0;
    m_Obsho_Pole->setLocked(!editable);
    m_Obsho_Pole->setText(text);
    m_List_font->setListIndex(m_lesson.focusSizePosition());
    m_form.show();
}

}  // namespace focus
