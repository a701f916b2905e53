#include "LessonWindow.h"

#include "package/LessonPackage.h"
#include "platform/Directory.h"
#include "platform/Numbers.h"
#include "tasks/TasksWindow.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

namespace {
namespace h = package::holder;
}  // namespace

int LessonWindow::ReportFileStatus(const QString& filespec) const
{
    return m_directory.exists(filespec) ? 1 : 0;
}

QString LessonWindow::Unscramble_Short_Text() const
{
    return package::config::unscrambleShortText(Config_Record).value_or(QString());
}

void LessonWindow::Read_Configuration_File()
{
    namespace config = package::config;
    const QString identifier = m_package.item(h::Spi_GR, 2, 0);
    const QString name = config::fileNameFor(identifier);
    if (ReportFileStatus(name) < 1) {
        Greska_Otgowor1(1);
        return;
    }
    if (m_directory.length(name) != config::FileSize) {
        Greska_Otgowor1(3);
        return;
    }
    // Where files carry read-only, hidden and system attributes they are cleared; elsewhere this
    // does nothing and never widens the file's permissions.
    m_directory.clearSpecialAttributes(name);
    const std::optional<QByteArray> contents = m_directory.read(name);
    if (!contents || contents->size() != config::FileSize) {
        Greska_Otgowor1(3);
        return;
    }
    auto record = [&](int r) {
        return config::parseRecord(QByteArrayView(*contents).sliced((r - 1) * config::RecordSize, config::RecordSize));
    };

    Config_Record = record(4);
    if (Config_Record.shortLength > config::ShortTextCapacity) {
        Greska_Otgowor1(3);
        return;
    }
    List_Ur(3).setItem(identity::LessonIdentifier, Unscramble_Short_Text());
    if (List_Ur(3).item(identity::LessonIdentifier) != identifier) {
        Greska_Otgowor1(1);
        return;
    }

    if (config::checkContents(*contents, config::shapeOf(m_package)).verdict != config::Verdict::Accepted) {
        Greska_Otgowor1(3);
        return;
    }

    Config_Record = record(1);
    QStringList& taskNumbers = m_package.list(h::Uslowie_L, 0);
    while (taskNumbers.size() - 1 > Config_Record.count)
        taskNumbers.removeLast();
    for (int w = 1; w <= config::RecordCount; ++w) {
        Config_Record = record(w);
        Apply_Configuration_Record(w);
    }
}

void LessonWindow::Apply_Configuration_Record(int w)
{
    namespace config = package::config;
    const auto& e = Config_Record.entries;
    const int taskCount = static_cast<int>(m_package.list(h::Uslowie_L, 0).size() - 1);
    const int n = Config_Record.count;
    switch (w) {
    case 1: {
        forms::ListBox& tasksCopy = m_tasks.List_Un(4);
        tasksCopy.clear();
        tasksCopy.addItem(u" "_s);
        for (int i = 0; i < config::EntryCount; ++i) {
            // The remainder keeps the dividend's sign: an odd negative entry gives "-1", read as 0.
            const QString flag = QString::number(e[static_cast<size_t>(i)] % 2);
            Otgowori(2).setItem(i + 1, flag);
            tasksCopy.addItem(flag);
        }
        break;
    }
    case 2: {
        QStringList& levels = m_package.list(h::Wremena, 4);
        for (int i = 0; i < std::min(taskCount, config::EntryCount); ++i)
            levels[i + 1] = QString::number(e[static_cast<size_t>(i)] % 10);
        QStringList& taskNumbers = m_package.list(h::Uslowie_L, 0);
        taskNumbers[0] = QString::number(n);
        forms::ListBox& offered = m_tasks.List_Un(1);
        offered.clear();
        for (int i = 1; i <= n; ++i)
            offered.addItem(taskNumbers.at(i));
        // Item 0 is the count, so the list is always one short: "+ 0 задачи" says all are offered.
        if (offered.count() < taskNumbers.size()) {
            m_tasks.mnu_All_zadachi().setCaption(u"+ "_s + QString::number(taskNumbers.size() - offered.count() - 1)
                                                 + u" задачи"_s);
        }
        break;
    }
    case 3: {
        QStringList& hints = m_package.list(h::Wremena, 0);
        for (int i = 0; i < std::min(taskCount, config::EntryCount); ++i)
            hints[i + 1] = QString::number(e[static_cast<size_t>(i)]);
        List_Ur(3).setItem(identity::Version, platform::writeSigned(n));
        break;
    }
    case 4: {
        QStringList& budgets = m_package.list(h::Wremena, 1);
        for (int i = 0; i < std::min(taskCount, config::EntryCount); ++i)
            budgets[i + 1] = QString::number(e[static_cast<size_t>(i)]);
        List_Ur(3).setItem(identity::LessonIdentifier, Unscramble_Short_Text());
        List_Ur(3).setItem(identity::Issued, platform::writeSigned(n));
        break;
    }
    case 5: {
        const int points = static_cast<int>(m_package.list(h::Plan_Sorel, 0).size() - 1);
        QStringList& reading = m_package.list(h::Wremena, 2);
        for (int i = 0; i < std::min(points, config::EntryCount); ++i) {
            while (reading.size() <= i + 1)
                reading.append(QString());
            const qsizetype characters = m_package.text(h::Podtochki, i + 1).size();
            reading[i + 1] = platform::writePlain(config::readingBudget(characters, e[static_cast<size_t>(i)]));
        }
        break;
    }
    default:
        break;
    }
}

}  // namespace lesson
