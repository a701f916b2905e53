#include "LessonWindow.h"

#include "package/LessonPackage.h"
#include "package/MessageCatalogue.h"
#include "platform/Directory.h"
#include "platform/Process.h"
#include "platform/Windows1251.h"
#include "tasks/TasksWindow.h"

using namespace Qt::Literals::StringLiterals;

namespace lesson {

namespace {
namespace h = package::holder;
using package::Slot;
}  // namespace

void LessonWindow::Izhod_Click()
{
    // The lesson clock waits while the student answers, so that going back finds it as it was.
    const bool clockRan = Timer1().isEnabled();
    Timer1().setEnabled(false);
    if (Greska_Otgowor1(2) == u"Yes"_s && Write_Answers_Record())
        m_terminator.terminateNow();
    Timer1().setEnabled(clockRan);
}

QString LessonWindow::answersRecordText() const
{
    QString record = u"Има въведен текст по следните задачи:\r\n"_s;
    const auto tasks = static_cast<int>(m_package.list(h::Uslowie_L, 0).size() - 1);
    for (int i = 1; i <= tasks; ++i) {
        const QString answer = m_tasks.List_Un(3).item(i);
        if (answer.size() > 5)
            record += u"Задача  "_s + QString::number(i) + u"\r\n"_s + answer + u"\r\n"_s;
    }
    return record;
}

bool LessonWindow::Write_Answers_Record()
{
    if (Read_Setting(Slot::AnswersRecord) < 1)
        return true;
    const std::uint8_t drive = Current_Drive_Type();
    if (drive < 1 || drive > 2)
        return true;
    const QString name = m_package.item(h::Adresi, 0, Read_Setting(Slot::TaskTextsScrambled) == 1 ? 0 : 1);
    QString record = answersRecordText();

    // The record is settled before anything ends: characters the code page cannot hold are
    // named, per task, and written as stand-ins only when the student agrees.
    QStringList odd;
    const auto tasks = static_cast<int>(m_package.list(h::Uslowie_L, 0).size() - 1);
    for (int i = 1; i <= tasks; ++i) {
        const QString answer = m_tasks.List_Un(3).item(i);
        const QList<char32_t> characters = platform::cp1251::unencodableCharacters(answer);
        if (answer.size() > 5 && !characters.isEmpty())
            odd << u"Задача  "_s + QString::number(i) + u": "_s + package::standInList(characters);
    }
    if (!odd.isEmpty()) {
        if (Greska_Otgowor1(5, odd.join(u"\r\n"_s)) != u"Yes"_s)
            return false;
        record = platform::cp1251::withStandIns(record);
    }

    for (;;) {
        const platform::WriteResult result = m_directory.writeText(name, record);
        if (result.ok())
            return true;
        const QString failure = package::writeFailureText(name, result);
        switch (package::askCatalogueButton(m_messages, package::Catalogue::Lesson, 4, failure)) {
        case platform::MessageButton::Retry:
            continue;
        case platform::MessageButton::Leave:
            return true;
        default:
            return false;
        }
    }
}

}  // namespace lesson
