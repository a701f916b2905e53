/*
 * Turns the lesson-setup command line into a StartRequest and then into the folder the window
 * opens. readArguments asks asksForHelp first, then scans options up to "--" and gathers at most
 * one folder. startFolder checks a given folder, takes the current one, or hands --lesson-folder
 * to menuLessonFolder, which asks lessonfolder for the shipped lesson's folder.
 */
#include "SetupStart.h"

#include "package/LessonPackage.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

namespace setupui {

QString usageText()
{
    return u"Употреба: lesson-setup [ПАПКА]\n"
           u"          lesson-setup --lesson-folder\n"
           u"Настройва конфигурационния файл на урока в ПАПКА или, когато няма такава, в текущата\n"
           u"папка, и показва отговорите на класа.\n"
           u"--lesson-folder отваря папката, в която урокът работи, когато е пуснат от менюто (така\n"
           u"го пуска и менюто): посочената в ~/.config/lesson-player.conf или в\n"
           u"/etc/xdg/lesson-player.conf („folder = ПАПКА“), иначе папка с името на урока в\n"
           u"документите на потребителя, създадена, ако липсва.\n"_s;
}

// Only arguments before "--" count, so ["--", "-h"] gives false and "-h" is later taken as a
// folder name.
bool asksForHelp(const QStringList& arguments)
{
    for (const QString& argument : arguments) {
        if (argument == u"--")
            return false;
        if (argument == u"--help" || argument == u"-h")
            return true;
    }
    return false;
}

StartRequest readArguments(const QStringList& arguments)
{
    // Help is checked first over the whole list, so "--bogus --help" asks for help rather than
    // being Wrong.
    if (asksForHelp(arguments))
        return {StartRequest::Kind::Help, {}, {}};
    bool lessonFolder = false;
    bool optionsEnded = false;
    QStringList folders;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == u"--")
            optionsEnded = true;
        else if (!optionsEnded && argument == u"--lesson-folder")
            lessonFolder = true;
        else if (!optionsEnded && argument.startsWith(u'-') && argument != u"-")
            return {StartRequest::Kind::Wrong, {}, u"непозната опция „%1“"_s.arg(argument)};
        else
            folders.append(argument);
    }
    // Examples: ["a", "b"] and ["--lesson-folder", "a"] are both Wrong; one folder or the flag
    // alone passes.
    if (folders.size() > 1 || (lessonFolder && !folders.isEmpty()))
        return {StartRequest::Kind::Wrong, {}, u"дайте една папка или --lesson-folder"_s};
    if (lessonFolder)
        return {StartRequest::Kind::LessonFolder, {}, {}};
    if (folders.size() == 1)
        return {StartRequest::Kind::Given, folders.first(), {}};
    // An empty command line gives the default request: Current, with no folder and no error.
    return {};
}

lessonfolder::Choice menuLessonFolder()
{
    return lessonfolder::chooseFolderForThisUser(lessonfolder::folderNameFor(package::LessonPackage::shipped()));
}

lessonfolder::Choice startFolder(const StartRequest& request)
{
    lessonfolder::Choice choice;
    switch (request.kind) {
    case StartRequest::Kind::Given: {
        const QFileInfo info(request.folder);
        // Existence is tested before type, so a missing path and a plain file get different
        // errors.
        if (!info.exists())
            choice.error = u"папката „%1“ не съществува"_s.arg(request.folder);
        else if (!info.isDir())
            choice.error = u"„%1“ не е папка"_s.arg(request.folder);
        else
            choice.folder = QDir::cleanPath(info.absoluteFilePath());
        return choice;
    }
    case StartRequest::Kind::LessonFolder:
        return menuLessonFolder();
    case StartRequest::Kind::Current:
        choice.folder = QDir::currentPath();
        return choice;
    // Help and Wrong carry no folder and fall through to the error below.
    case StartRequest::Kind::Help:
    case StartRequest::Kind::Wrong:
        break;
    }
    choice.error = u"няма папка за отваряне"_s;
    return choice;
}

}  // namespace setupui
