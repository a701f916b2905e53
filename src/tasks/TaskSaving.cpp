// Saving the task to a text file in the lesson's folder ("Запис").

#include "TasksWindow.h"

#include "package/LessonPackage.h"
#include "package/MessageCatalogue.h"
#include "platform/Directory.h"
#include "platform/Windows1251.h"

using namespace Qt::Literals::StringLiterals;

namespace tasks {

void TasksWindow::mnu_ZapReshen_Click(int index)
{
    Build_Save_File_Name();
    if (!List_Un(1).isEnabled())
        List_Un(1).setEnabled(true);
    Write_Task_File(index);
}

void TasksWindow::Build_Save_File_Name()
{
    namespace h = package::holder;
    const QString number = QString::number(selectedTask() % 100).rightJustified(2, u'0');
    Save_File_Name = m_package.item(h::Spi_GR, 2, 0) + u"_"_s + number + u".TXT"_s;
}

bool TasksWindow::Write_Task_File(int kind)
{
    QString content;
    switch (kind) {
    case 1:
        content = u"Условие на задачата:\r\n"_s + Text_Un(2).text() + u"Представено решение:\r\n"_s + Text_Un(0).text();
        break;
    case 2:
        content = Text_Un(0).text();
        break;
    case 3:
        content = Text_Un(3).text();
        break;
    default:
        return false;
    }
    const QList<char32_t> odd = platform::cp1251::unencodableCharacters(content);
    if (!odd.isEmpty()) {
        if (Greska_Otgowor2(5, package::standInList(odd)) != u"Yes"_s)
            return false;
        content = platform::cp1251::withStandIns(content);
    }
    // The file is replaced whole or not at all, so a failed save never destroys an earlier one;
    // the student is told what failed, since the work on screen is then not on disk.
    const platform::WriteResult result = m_directory.writeText(Save_File_Name, content);
    if (result.ok()) {
        showStatus(SavedNotice + Save_File_Name);
        return true;
    }
    Greska_Otgowor2(4, package::writeFailureText(Save_File_Name, result));
    return false;
}

}  // namespace tasks
