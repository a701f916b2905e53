// The teacher's desk: lesson-setup [FOLDER] sets up the lesson's configuration in FOLDER (the
// current folder when none is given) and shows the answers of a class.

#include "setupui/SetupWindow.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(u"lesson-setup"_s);
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Bulgarian), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    const QStringList args = QApplication::arguments().mid(1);
    if (args.size() > 1) {
        std::fputs("Употреба: lesson-setup [ПАПКА]\n", stderr);
        return 2;
    }
    const QString folder = args.isEmpty() ? QDir::currentPath() : args.first();
    if (!QDir(folder).exists()) {
        std::fprintf(stderr, "lesson-setup: папката %s не съществува\n", qPrintable(folder));
        return 2;
    }
    setupui::SetupWindow window(folder);
    window.show();
    return QApplication::exec();
}
