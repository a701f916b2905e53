// The teacher's tool for the lesson's configuration file:
//     lesson-config write DESCRIPTION.txt [OUT]   writes the file (default: <lesson>.UFG here)
//     lesson-config show FILE.UFG                 prints it as a description, then the verdict
//     lesson-config template                      prints a description at the shipped values
// Exit status: 0 done (show: the lesson would accept the file), 1 refused (a description that
// cannot be written, a file the lesson would refuse), 2 wrong use or a file that cannot be
// read or written.

#include "ConfigDescription.h"

#include "package/LessonPackage.h"
#include "platform/Directory.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int usage()
{
    print(stderr, u"Употреба:\n"
                  u"  lesson-config write ОПИСАНИЕ.txt [ФАЙЛ]   записва конфигурационния файл\n"
                  u"                                            (без ФАЙЛ: <урок>.UFG в текущата папка)\n"
                  u"  lesson-config show ФАЙЛ.UFG                показва файла и дали урокът ще го приеме\n"
                  u"  lesson-config template                     описание с доставените стойности\n"_s);
    return 2;
}

std::optional<QByteArray> readAll(const QString& path)
{
    // "-" reads the description from standard input.
    QFile file(path);
    const bool opened = path == u"-" ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) {
        print(stderr, u"lesson-config: %1: не може да се прочете (%2)\n"_s.arg(path, file.errorString()));
        return std::nullopt;
    }
    return file.readAll();
}

int writeCommand(const QStringList& args, const lessonconfig::Lesson& lesson)
{
    if (args.size() < 2 || args.size() > 3)
        return usage();
    const auto description = readAll(args.at(1));
    if (!description)
        return 2;
    const lessonconfig::Written written = lessonconfig::write(*description, lesson);
    for (const QString& error : written.errors)
        print(stderr, u"%1: %2\n"_s.arg(args.at(1), error));
    if (!written.errors.isEmpty())
        return 1;
    for (const QString& warning : written.warnings)
        print(stderr, u"lesson-config: внимание: %1\n"_s.arg(warning));

    QString out;
    if (args.size() == 3) {
        out = args.at(2);
    } else {
        out = package::config::fileNameFor(written.lesson);
        if (!platform::isPlainFileName(out)) {
            print(stderr, u"lesson-config: „%1“ не става за име на файл; посочете името след описанието\n"_s.arg(out));
            return 2;
        }
    }
    if (const auto error = lessonconfig::writeFileReplacing(out, written.bytes)) {
        print(stderr, u"lesson-config: %1\n"_s.arg(*error));
        return 2;
    }
    print(stdout, u"Записан е %1.\n"_s.arg(out));
    return 0;
}

int showCommand(const QStringList& args, const lessonconfig::Lesson& lesson)
{
    if (args.size() != 2)
        return usage();
    const auto file = readAll(args.at(1));
    if (!file)
        return 2;
    const lessonconfig::Shown shown = lessonconfig::show(*file, args.at(1), lesson);
    print(stdout, shown.text);
    return shown.check.verdict == package::config::Verdict::Accepted ? 0 : 1;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage();
    const lessonconfig::Lesson lesson = lessonconfig::lessonOf(package::LessonPackage::shipped());
    const QString& command = args.first();
    if (command == u"write")
        return writeCommand(args, lesson);
    if (command == u"show")
        return showCommand(args, lesson);
    if (command == u"template" && args.size() == 1) {
        print(stdout, lessonconfig::templateText(lesson));
        return 0;
    }
    return usage();
}
