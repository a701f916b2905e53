// The teacher's desk: lesson-setup [FOLDER] sets up the lesson's configuration in FOLDER (the
// current folder when none is given) and shows the answers of a class; lesson-setup
// --lesson-folder, what the menu entry starts, opens the folder the lesson started from the menu
// plays in.

#include "setupui/SetupStart.h"
#include "setupui/SetupWindow.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void printText(const QString& text, FILE* stream)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

void printError(const QString& text)
{
    printText(u"lesson-setup: "_s + text + u'\n', stderr);
}

bool haveDisplay()
{
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY")
           || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char* argv[])
{
    // Help is answered before Qt looks for a display, so that it works in any terminal.
    QStringList rawArguments;
    for (int i = 1; i < argc; ++i)
        rawArguments.append(QString::fromLocal8Bit(argv[i]));
    if (setupui::asksForHelp(rawArguments)) {
        printText(setupui::usageText(), stdout);
        return 0;
    }
    if (!haveDisplay()) {
        printError(u"няма екран, на който да се покаже прозорецът (DISPLAY не е зададен)."_s);
        return 2;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(u"lesson-setup"_s);
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Bulgarian), u"qtbase"_s, u"_"_s,
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    // Qt has taken its own options (-platform, ...) out of the arguments by now.
    const setupui::StartRequest request = setupui::readArguments(QApplication::arguments().mid(1));
    if (request.kind == setupui::StartRequest::Kind::Wrong) {
        printError(request.error);
        printText(setupui::usageText(), stderr);
        return 2;
    }
    const lessonfolder::Choice start = setupui::startFolder(request);
    // Settings passed over on the way to the lesson folder are the teacher's to mend.
    for (const QString& problem : start.problems)
        printError(u"настройката не е използвана: "_s + problem);
    if (!start.ok()) {
        const QString message = u"Учителският пулт не може да започне: %1."_s.arg(start.error);
        printError(message);
        QMessageBox::critical(nullptr, u"Учителски пулт"_s, message);
        return 1;
    }

    setupui::SetupWindow window(start.folder);
    if (request.kind == setupui::StartRequest::Kind::LessonFolder)
        window.noteMenuFolder(start);
    window.show();
    return QApplication::exec();
}
