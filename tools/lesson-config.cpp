// The teacher's tool for the lesson's configuration file:
//     lesson-config write DESCRIPTION.txt [OUT]   writes the file (default: <lesson>.UFG here) and
//                                                 the check's settings <lesson>.CHK beside it
//     lesson-config show FILE.UFG                 prints it as a description, then the verdict,
//                                                 then the check's settings beside it
//     lesson-config template                      prints a description at the shipped values
// Exit status: 0 done (show: the lesson would accept the file), 1 refused (a description that
// cannot be written, a file the lesson would refuse), 2 wrong use or a file that cannot be
// read or written.

#include "package/ConfigDescription.h"

#include "check/CheckSettings.h"
#include "package/LessonPackage.h"
#include "platform/Directory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A description is a page of text; a configuration file has exactly FileSize bytes, and one more
// is enough to tell that a file is not one.
constexpr qint64 DescriptionLimit = 1024 * 1024;
constexpr qint64 ConfigurationLimit = package::config::FileSize + 1;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// What kind of entry a path names, for a refusal.
QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return u"папка"_s;
    if (S_ISFIFO(mode))
        return u"именуван канал (FIFO)"_s;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return u"устройство"_s;
    if (S_ISSOCK(mode))
        return u"сокет"_s;
    return u"не е обикновен файл"_s;
}

// The whole of a regular file of at most `limit` bytes, or of standard input for "-" (a pipe is
// fine there, and is read no further than the limit). A folder, a FIFO or a device is refused
// at once: the tool neither waits on one nor reads one without end.
std::optional<QByteArray> readInput(const QString& path, qint64 limit)
{
    const bool standardInput = path == u"-";
    const int fd = standardInput
                       ? STDIN_FILENO
                       : ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        print(stderr, u"lesson-config: %1: не може да се прочете (%2)\n"_s.arg(path, systemError(errno)));
        return std::nullopt;
    }
    const auto done = [&](std::optional<QByteArray> result) {
        if (!standardInput)
            ::close(fd);
        return result;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        print(stderr, u"lesson-config: %1: не може да се прочете (%2)\n"_s.arg(path, systemError(errno)));
        return done(std::nullopt);
    }
    if (!standardInput && !S_ISREG(info.st_mode)) {
        print(stderr, u"lesson-config: %1: не е обикновен файл (%2)\n"_s.arg(path, kindOf(info.st_mode)));
        return done(std::nullopt);
    }
    const QString tooLarge =
        u"lesson-config: %1: файлът е по-голям от %2 байта; не става за вход\n"_s.arg(path).arg(limit);
    if (S_ISREG(info.st_mode) && info.st_size > limit) {
        print(stderr, tooLarge);
        return done(std::nullopt);
    }
    QByteArray contents;
    char buffer[16384];
    while (contents.size() <= limit) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            print(stderr, u"lesson-config: %1: не може да се прочете (%2)\n"_s.arg(path, systemError(errno)));
            return done(std::nullopt);
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<qsizetype>(got));
    }
    if (contents.size() > limit) {
        print(stderr, tooLarge);
        return done(std::nullopt);
    }
    return done(contents);
}

int writeCommand(const QStringList& args, const lessonconfig::Lesson& lesson)
{
    if (args.size() < 2 || args.size() > 3)
        return usage();
    const auto description = readInput(args.at(1), DescriptionLimit);
    if (!description)
        return 2;
    // The check's keys go to the check's own file; the rest describes the configuration file.
    const check::DescriptionParts parts = check::splitCheckLines(*description);
    const lessonconfig::Written written = lessonconfig::write(parts.configuration, lesson);
    for (const QString& error : written.errors)
        print(stderr, u"%1: %2\n"_s.arg(args.at(1), error));
    const check::CheckSettingsFile checkSettings = check::parseCheckSettings(parts.check);
    for (const check::SettingsProblem& problem : checkSettings.problems)
        print(stderr, u"%1: %2\n"_s.arg(args.at(1), problem.text()));
    if (!written.errors.isEmpty() || checkSettings.refused())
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

    // Beside it, under the name the player looks for, written as every file of the lesson.
    const QFileInfo outInfo(out);
    platform::LocalDirectory folder(outInfo.absolutePath());
    const QString checkName = check::checkSettingsFileName(lesson.shape.identifier);
    const platform::WriteResult result =
        folder.writeText(checkName, check::checkSettingsText(checkSettings.settings), platform::TextEncoding::Utf8);
    if (!result.ok()) {
        print(stderr, u"lesson-config: %1 не е записан (%2)\n"_s.arg(QDir(outInfo.absolutePath()).filePath(checkName),
                                                                     result.error != 0 ? systemError(result.error)
                                                                                       : u"не е обикновен файл"_s));
        return 2;
    }
    print(stdout,
          u"Записан е %1.\n"_s.arg(outInfo.path() == u"." ? checkName : QDir(outInfo.path()).filePath(checkName)));
    return 0;
}

int showCommand(const QStringList& args, const lessonconfig::Lesson& lesson)
{
    if (args.size() != 2)
        return usage();
    const auto file = readInput(args.at(1), ConfigurationLimit);
    if (!file)
        return 2;
    const lessonconfig::Shown shown = lessonconfig::show(*file, args.at(1), lesson);
    print(stdout, shown.text);
    // The check's settings beside it, read exactly as the player reads them.
    const check::CheckSettingsFile checkSettings = check::readCheckSettings(
        platform::LocalDirectory(QFileInfo(args.at(1)).absolutePath()), lesson.shape.identifier);
    QString checkText =
        u"\n# Проверка на програмите: "_s + QString(checkSettings.report()).replace(u"\n"_s, u"\n# "_s) + u'\n';
    if (checkSettings.refused())
        checkText += u"# В сила са стандартните стойности:\n"_s;
    checkText += check::checkSettingsText(checkSettings.settings).section(u'\n', 1);
    print(stdout, checkText);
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
        print(stdout, lessonconfig::templateText(lesson) + u'\n' + check::checkSettingsHelp());
        return 0;
    }
    return usage();
}
