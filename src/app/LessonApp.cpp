#include "LessonApp.h"

#include "lesson/Session.h"
#include "platform/Directory.h"
#include "platform/Process.h"
#include "qtui/QtDesktop.h"
#include "qtui/QtMessageBoxes.h"
#include "qtui/QtScreenFonts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace app {

namespace {

// Reports the first paint of a window once, after the paint has been delivered.
class FirstPaintWatcher : public QObject {
public:
    FirstPaintWatcher(QWidget& window, std::function<void(QWidget&)> callback)
        : QObject(&window), m_window(window), m_callback(std::move(callback))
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

}  // namespace

bool haveDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

int runLesson(int argc, char** argv, const std::function<void(QWidget&)>& firstShown)
{
    if (!haveDisplay()) {
        std::fputs("lesson-player: no display to show the lesson on (DISPLAY is not set).\n", stderr);
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Електронен урок"_s);
    // Qt's own texts (a text box's context menu, standard buttons) in the lesson's language.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Bulgarian), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    platform::LocalDirectory directory;
    qtui::QtMessageBoxes messages;
    platform::ImmediateExit terminator;
    qtui::QtScreenFonts fonts;
    lesson::Session session(package::LessonPackage::shipped(), directory, messages, terminator, fonts);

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
