// The check of a program against a task's cases, from a terminal:
//     lesson-check --task N [--json] FILE.cpp
//     lesson-check --class FOLDER [--json] [--csv FILE]
// One line per case, or the whole report as JSON. Exit status: 0 every case accepted (or, for a
// task without cases, the program compiles), 1 some case not accepted, 2 compile error, 3 no
// compiler, 64 wrong use or a file that cannot be read as a program, 70 the check itself failed.

#include "ClassCheckCommand.h"
#include "check/Cases.h"
#include "check/CheckTypes.h"
#include "check/ProcessChecker.h"
#include "check/ReportJson.h"
#include "package/LessonPackage.h"
#include "platform/Windows1251.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QStringDecoder>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kMaxSource = 1024 * 1024;

enum Status {
    AllAccepted = 0,
    NotAccepted = 1,
    CompileError = 2,
    NoCompiler = 3,
    BadUsage = 64,
    CheckFailed = 70,
};

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
}

int usage(const QString& problem = {})
{
    if (!problem.isEmpty())
        print(stderr, u"lesson-check: %1\n"_s.arg(problem));
    print(stderr, u"Употреба: lesson-check --task N [--json] ФАЙЛ.cpp\n"
                  u"  проверява програмата във ФАЙЛ.cpp с примерите на задача N от урока\n"
                  u"       lesson-check --class ПАПКА [--json] [--csv ФАЙЛ.csv]\n"
                  u"  проверява отговорите на всички ученици в ПАПКА (по една папка на ученик)\n"_s);
    return BadUsage;
}

// The program's text: a regular file of at most 1 MiB, opened without waiting (a FIFO or a
// device never blocks the check), UTF-8 or else the lesson's own Windows-1251.
std::optional<QString> readSource(const QString& path, QString* problem)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        *problem = u"%1: не може да бъде отворен (%2)"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return std::nullopt;
    }
    struct stat st {};
    QByteArray data;
    if (::fstat(fd, &st) != 0) {
        *problem = u"%1: %2"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    } else if (S_ISDIR(st.st_mode)) {
        *problem = u"%1: това е папка, а не файл с програма"_s.arg(path);
    } else if (!S_ISREG(st.st_mode)) {
        *problem = u"%1: това не е обикновен файл (а например FIFO или устройство)"_s.arg(path);
    } else if (st.st_size > kMaxSource) {
        *problem = u"%1: файлът е по-голям от 1 MiB и не е програма за задача"_s.arg(path);
    } else {
        data.resize(kMaxSource + 1);
        qint64 total = 0;
        while (total < data.size()) {
            const ssize_t got = ::read(fd, data.data() + total, static_cast<size_t>(data.size() - total));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0) {
                *problem =
                    u"%1: не може да бъде прочетен (%2)"_s.arg(path, QString::fromLocal8Bit(std::strerror(errno)));
                break;
            }
            if (got == 0)
                break;
            total += got;
        }
        data.truncate(total);
        if (problem->isEmpty() && total > kMaxSource)
            *problem = u"%1: файлът е по-голям от 1 MiB и не е програма за задача"_s.arg(path);
    }
    ::close(fd);
    if (!problem->isEmpty())
        return std::nullopt;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        text = platform::cp1251::decode(data);
    return text;
}

void printText(const check::Report& report)
{
    if (!report.problem.isEmpty()) {
        print(stdout, report.problem + u'\n');
        return;
    }
    QString sandbox = check::sandboxKey(report.sandbox);
    if (report.sandbox == check::Sandbox::Limited)
        sandbox += u" (%1)"_s.arg(check::sandboxNote(report.sandbox));
    print(stdout, u"Компилатор: %1 %2; защита: %3\n"_s.arg(report.compiler, report.compilerVersion, sandbox));
    for (const check::Diagnostic& d : report.diagnostics) {
        const QString where = d.line > 0 ? d.place() + u": "_s : QString();
        print(stdout, u"%1%2: %3\n"_s.arg(where, check::diagnosticKindWord(d.kind), d.message));
        if (!d.explanation.isEmpty())
            print(stdout, u"    %1\n"_s.arg(d.explanation));
    }
    if (!report.compiled) {
        print(stdout, check::compileErrorWord() + u'\n');
        return;
    }
    for (qsizetype i = 0; i < report.cases.size(); ++i) {
        const check::CaseResult& c = report.cases.at(i);
        QString line = u"Пример %1%2: %3"_s.arg(i + 1).arg(c.shown ? u" (от условието)"_s : QString(),
                                                           check::verdictWord(c.verdict));
        if (c.verdict == check::Verdict::WrongAnswer)
            line += u" (ред %1: очаква се „%2“, изведено „%3“)"_s.arg(c.line).arg(check::visibleWhitespace(c.expected),
                                                                                  check::visibleWhitespace(c.received));
        else if (!c.accepted())
            line += u" (%1)"_s.arg(c.explanation());
        print(stdout, line + u'\n');
    }
    print(stdout, report.summary() + u'\n');
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"lesson-check"_s);
    const QStringList arguments = app.arguments().mid(1);

    bool json = false;
    int task = 0;
    QString file;
    QString classFolder;
    QString csvFile;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--json"_s) {
            json = true;
        } else if (argument == u"--task"_s && i + 1 < arguments.size()) {
            bool ok = false;
            task = arguments.at(++i).toInt(&ok);
            if (!ok)
                return usage(u"номерът на задача трябва да е цяло число"_s);
        } else if (argument == u"--class"_s && i + 1 < arguments.size()) {
            classFolder = arguments.at(++i);
        } else if (argument == u"--csv"_s && i + 1 < arguments.size()) {
            csvFile = arguments.at(++i);
        } else if (argument == u"--help"_s || argument == u"-h"_s) {
            usage();
            return AllAccepted;
        } else if (argument.startsWith(u'-') && argument != u"-"_s) {
            return usage(u"непозната опция %1"_s.arg(argument));
        } else if (file.isEmpty()) {
            file = argument;
        } else {
            return usage(u"само един файл с програма"_s);
        }
    }
    if (!classFolder.isEmpty()) {
        if (task != 0 || !file.isEmpty())
            return usage(u"--class проверява целия клас, без --task и файл"_s);
        return classCheckCommand(classFolder, json, csvFile);
    }
    if (!csvFile.isEmpty())
        return usage(u"--csv е само за --class"_s);
    if (task == 0 || file.isEmpty())
        return usage();
    const package::LessonPackage lesson = package::LessonPackage::shipped();
    if (task < 1 || lesson.list(package::holder::Uslowie_L, task).isEmpty())
        return usage(u"урокът няма задача %1"_s.arg(task));

    QString problem;
    const std::optional<QString> source = readSource(file, &problem);
    if (!source) {
        print(stderr, u"lesson-check: %1\n"_s.arg(problem));
        return BadUsage;
    }

    check::CheckerOptions options;
    // A terminal run ends with the check, so a header built in the background would be lost.
    options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Wait;
    check::ProcessChecker checker(options);
    check::Report report;
    QObject::connect(&checker, &check::Checker::finished, &app, [&](const check::Report& finished) {
        report = finished;
        app.quit();
    });
    checker.start(*source, check::taskCases(task));
    app.exec();

    if (json)
        print(stdout, QString::fromUtf8(QJsonDocument(check::reportToJson(report)).toJson(QJsonDocument::Indented)));
    else
        printText(report);
    if (!report.hasCompiler())
        return NoCompiler;
    if (!report.problem.isEmpty())
        return CheckFailed;
    if (!report.compiled)
        return CompileError;
    return report.allAccepted() ? AllAccepted : NotAccepted;
}
