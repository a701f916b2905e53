#include "LessonApp.h"

#include "LessonFolder.h"

#include "check/ProcessChecker.h"
#include "lesson/Session.h"
#include "platform/Directory.h"
#include "platform/Process.h"
#include "qtui/QtDesktop.h"
#include "qtui/QtMessageBoxes.h"
#include "qtui/QtScreenFonts.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>
#include <QWidget>

#include <cstdio>
#include <cstring>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace app {

namespace {

// Reports the first paint of a window once, after the paint has been delivered.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget& window, std::function<void(QWidget&)> callback)
        : QObject(&window),
          m_window(window),
          m_callback(std::move(callback))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint && m_callback) {
            auto callback = std::move(m_callback);
            m_callback = nullptr;
            QTimer::singleShot(0, &m_window, [this, callback] { callback(m_window); });
        }
        return false;
    }

private:
    QWidget& m_window;
    std::function<void(QWidget&)> m_callback;
};

const char UsageText[] =
    "Usage: lesson-player [FOLDER]\n"
    "       lesson-player --lesson-folder\n"
    "Plays the lesson in FOLDER, or in the current folder when none is given: the lesson reads its\n"
    "configuration file there and writes the answers record and saved tasks there.\n"
    "--lesson-folder plays it in the lesson folder of the user (what the menu entry starts): the one\n"
    "named in ~/.config/lesson-player.conf or /etc/xdg/lesson-player.conf (\"folder = PATH\"),\n"
    "otherwise a folder named after the lesson in the user's documents, created when missing.\n";

void printError(const QString& text)
{
    const QByteArray bytes = (u"lesson-player: "_s + text + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
}

bool asksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            return false;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
            return true;
    }
    return false;
}

// What the command line asks for: the current folder, a folder it names, or the lesson folder.
struct FolderRequest {
    enum class Kind { Current, Given, LessonFolder } kind = Kind::Current;
    QString folder;
};

std::optional<FolderRequest> readArguments(const QStringList& arguments)
{
    FolderRequest request;
    bool optionsEnded = false;
    int folders = 0;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == u"--lesson-folder") {
            request.kind = FolderRequest::Kind::LessonFolder;
        } else if (!optionsEnded && argument.startsWith(u'-') && argument != u"-") {
            printError(u"unknown option '%1'"_s.arg(argument));
            return std::nullopt;
        } else {
            request.folder = argument;
            ++folders;
        }
    }
    if (folders > 1 || (folders == 1 && request.kind == FolderRequest::Kind::LessonFolder)) {
        printError(u"give one folder, or --lesson-folder"_s);
        return std::nullopt;
    }
    if (folders == 1)
        request.kind = FolderRequest::Kind::Given;
    return request;
}

// Makes the folder the lesson plays in the current directory, where every file of the lesson is
// looked for and written. Returns the reason, in words for the user, when it cannot.
std::optional<QString> enterFolder(const FolderRequest& request, const package::LessonPackage& lesson)
{
    QString folder;
    switch (request.kind) {
    case FolderRequest::Kind::Current:
        return std::nullopt;
    case FolderRequest::Kind::Given:
        folder = request.folder;
        if (!QFileInfo::exists(folder))
            return u"папката „%1“ не съществува"_s.arg(folder);
        if (!QFileInfo(folder).isDir())
            return u"„%1“ не е папка"_s.arg(folder);
        break;
    case FolderRequest::Kind::LessonFolder: {
        const lessonfolder::Choice choice = lessonfolder::chooseFolderForThisUser(lessonfolder::folderNameFor(lesson));
        // Settings that were passed over are for the teacher, not for the student at the screen.
        for (const QString& problem : choice.problems)
            printError(u"setting not used: "_s + problem);
        if (!choice.ok())
            return choice.error;
        folder = choice.folder;
        break;
    }
    }
    if (!QDir::setCurrent(folder))
        return u"папката „%1“ не може да бъде отворена"_s.arg(folder);
    return std::nullopt;
}

}  // namespace

bool haveDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

int runLesson(int argc, char** argv, const std::function<void(QWidget&)>& firstShown)
{
    if (asksForHelp(argc, argv)) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (!haveDisplay()) {
        std::fputs("lesson-player: no display to show the lesson on (DISPLAY is not set).\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Електронен урок"_s);
    // Qt's own texts (a text box's context menu, standard buttons) in the lesson's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Bulgarian), u"qtbase"_s, u"_"_s,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Qt has taken its own options (-platform, ...) out of the arguments by now.
    const auto request = readArguments(QCoreApplication::arguments().mid(1));
    if (!request) {
        std::fputs(UsageText, stderr);
        return 2;
    }
    package::LessonPackage lessonPackage = package::LessonPackage::shipped();
    if (const auto error = enterFolder(*request, lessonPackage)) {
        const QString message = u"Урокът не може да започне: %1."_s.arg(*error);
        printError(message);
        QMessageBox::critical(nullptr, QApplication::applicationName(), message);
        return 1;
    }

    // Takes the current directory as it is now: the lesson's folder.
    platform::LocalDirectory directory;
    qtui::QtMessageBoxes messages;
    platform::ImmediateExit terminator;
    qtui::QtScreenFonts fonts;
    // The check of the student's programs; it starts nothing until "Провери" is chosen.
    check::ProcessChecker checker;
    lesson::Session session(std::move(lessonPackage), directory, messages, terminator, fonts, checker);

    qtui::QtDesktop desktop;
    for (forms::Form* form : session.forms())
        desktop.adopt(*form);

    session.start();
    if (firstShown) {
        if (QWidget* window = desktop.windowOf(session.lessonWindow().form()))
            new FirstPaintWatcher(*window, firstShown);
    }
    return QApplication::exec();
}

}  // namespace app
