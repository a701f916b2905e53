// Choosing a term or a task: the lists' clicks, showing a task, its picture and the full-size view, the chooser and "Допълнително".

#include "TasksWindow.h"

#include "ChooserWindow.h"
#include "lesson/LessonWindow.h"
#include "lesson/PictureWindow.h"
#include "lesson/WindowDesign.h"

#include "package/LessonPackage.h"
#include "package/Settings.h"
#include "platform/Numbers.h"
#include "platform/Windows1251.h"

#include <QScopedValueRollback>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace tasks {

using package::Slot;

// Selecting an entry from code (`setListIndex`) re-enters this handler at once, nested inside the
// caller, as a click would; that is how opening the window, "Допълнително" and the chooser show
// their task. After a "No" the selection is put back from code too, which re-enters this handler
// once more, nested; `m_restoringSelection` makes that inner run return at once, so neither the
// questions nor `Show_Task` run again.
void TasksWindow::List_Un_Click(int index)
{
    namespace h = package::holder;
    if (index == 0) {
        const forms::ListBox& terms = List_Un(0);
        m_lesson.setLastChosenTerm(terms.listIndex());
        const QString chosen = terms.item(terms.listIndex());
        const QStringList& glossary = m_package.list(h::glos_All, 0);
        for (int i = 0; i < glossary.size(); ++i) {
            if (glossary.at(i) == chosen) {
                Text_Un(1).setText(m_package.text(h::Glos, i));
                Chosen_Term = static_cast<std::uint8_t>(i);
            }
        }
        Picture_Mode = 0;
        Show_Item_Picture(Chosen_Term);
        return;
    }
    if (index != 1 || m_restoringSelection)
        return;

    const int t = List_Un(1).listIndex() + 1;
    if (t < 1)
        return;
    // Both questions come before anything changes, so that a "No" to either leaves the task
    // being worked on exactly as it was: answer, clock, lock, hint and solution.
    if (t != Current_Task && !(Confirm_Task_Change() && confirmHarderTask(t))) {
        restoreTaskSelection();
        return;
    }
    if (number(h::Wremena, 1, t) > 0)
        Text_Un(0).setLocked(false);
    Show_Task();
}

bool TasksWindow::Confirm_Task_Change()
{
    return Greska_Otgowor2(2) != u"No"_s;
}

bool TasksWindow::confirmHarderTask(int t)
{
    namespace h = package::holder;
    if (number(h::Wremena, 4, t) > 1 && Read_Task_Setting(Slot::WarnHarderTask) > 0)
        return Greska_Otgowor2(3) == u"Yes"_s;
    return true;
}

void TasksWindow::restoreTaskSelection()
{
    const QScopedValueRollback restoring(m_restoringSelection, true);
    List_Un(1).setListIndex(Current_Task - 1);
}

void TasksWindow::Show_Task()
{
    namespace h = package::holder;
    const int t = selectedTask();
    const int previous = Current_Task;
    List_Un(3).setItem(Current_Task, Text_Un(0).text());
    if (m_lesson.runningTaskMarker() != t) {
        Chasownik_Label(0).setCaption(QString());
        Set_Task_Times(1);
    }
    Current_Task = static_cast<std::int16_t>(t);
    m_lesson.setRunningTaskMarker(t);
    for (int i : {2, 3, 4})
        Text_Un(i).setText(QString());
    Picture_Mode = 1;
    Show_Item_Picture(t);

    const QStringList& lines = m_package.list(h::Uslowie_L, t);
    QString condition;
    const auto first = static_cast<int>(number(h::Redowe_L, 1, t));
    const auto end = static_cast<int>(number(h::Redowe_L, 2, t));
    for (int j = first; j < end; ++j)
        condition += u"\r\n"_s + Fn_Decrypt(lines.value(j));
    Text_Un(2).setText(condition);
    Text_Un(0).setText(storedAnswer(t));
    if (t != previous)
        dropCheck();
    updateCheckEntry();
}

void TasksWindow::Show_Item_Picture(int n)
{
    namespace h = package::holder;
    const double v = number(h::Spi_GR, Picture_Mode, n);
    if (v < 1)
        Picture_Un(0).setPicture(m_package.picture(h::Grafika_W, 1).source);
    else
        Picture_Un(0).setPicture(m_package.picture(h::Grafika_G, design::whole(v)).source);
}

void TasksWindow::Picture_Un_Click()
{
    namespace h = package::holder;
    if (Picture_Un(0).picture() == m_package.picture(h::Grafika_W, 1).source)
        return;
    const int t = selectedTask();
    QString chosen;
    if (Picture_Mode == 0)
        chosen = m_package.item(h::Spi_GR, 0, Chosen_Term);
    else if (Picture_Mode == 1 || platform::readNumber(m_package.item(h::Spi_GR, 2, t)) >= 1
             || platform::readNumber(m_package.item(h::Spi_GR, 1, t)) <= 0)
        chosen = m_package.item(h::Spi_GR, Picture_Mode, t);
    else
        chosen = m_package.item(h::Spi_GR, 1, t);  // a solution without its own picture shows the condition's
    Full_View_Picture = platform::readNumber(chosen);
    const int n = design::whole(Full_View_Picture);
    const package::Picture picture = m_package.picture(h::Grafika_G, n);
    const QSize natural = lesson::PictureWindow::naturalSize(picture);
    if (natural.isEmpty())
        return;
    if (Picture_Un(0).width() > natural.width() && Picture_Un(0).height() > natural.height())
        return;
    m_lesson.pictureWindow().showFullSize(picture, natural, {100, 150});
}

QString TasksWindow::Fn_Decrypt(const QString& text) const
{
    if (Read_Task_Setting(Slot::TaskTextsScrambled) < 1 || text.isEmpty())
        return text;
    QString reversed = text;
    std::reverse(reversed.begin(), reversed.end());
    reversed.chop(1);  // the stored line's first character is not part of the text
    QString out;
    out.reserve(reversed.size());
    int k = 0;
    for (const QChar c : std::as_const(reversed)) {
        k = (k + 1) % ScrambleCycle;
        const auto encoded = platform::cp1251::encode(QStringView(&c, 1));
        const auto code =
            encoded.ok() ? static_cast<unsigned char>(encoded.bytes.at(0)) : static_cast<unsigned char>('?');
        out.append(platform::cp1251::decodeByte(static_cast<unsigned char>(code ^ (k + ScrambleOffset))));
    }
    return out;
}

void TasksWindow::mnu_All_zadachi_Click()
{
    namespace h = package::holder;
    const int remembered = List_Un(1).listIndex();
    List_Un(1).clear();
    const QStringList& taskNumbers = m_package.list(h::Uslowie_L, 0);
    for (qsizetype i = 1; i < taskNumbers.size(); ++i)
        List_Un(1).addItem(taskNumbers.at(i));
    List_Un(1).setListIndex(remembered);
    if (m_savingHeldForTasks && List_Un(1).count() > 0) {
        // Tasks are offered now; the answer field opens when one is chosen.
        zap_resheshenie().setEnabled(true);
        m_savingHeldForTasks = false;
    }
    mnu_All_zadachi().setEnabled(false);
    mnu_All_zadachi().setCaption(u"+0 задачи"_s);
}

void TasksWindow::mnu_Tip_Wid_Click()
{
    namespace h = package::holder;
    forms::ListBox& levels = m_chooser.Wremena(3);
    forms::ListBox& kinds = m_chooser.Wremena(5);
    levels.clear();
    kinds.clear();
    for (int i = 1; i <= List_Un(1).count(); ++i) {
        const QString task = u" за задача "_s + QString::number(i);
        levels.addItem(u"Сложност "_s + m_package.item(h::Wremena, 4, i) + task);
        kinds.addItem(m_package.item(h::Wremena, 6, i) + task);
    }
    m_chooser.form().show();
}

void TasksWindow::chooseTask(int position)
{
    // Selecting runs `List_Un_Click(1)`: the shown task keeps its clock, any other starts afresh,
    // and a "No" changes nothing.
    List_Un(1).setListIndex(position);
}

}  // namespace tasks
