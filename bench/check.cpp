// The program check against doing it by hand: bare `g++ -O0` plus running the task's cases one by
// one, against the engine (precompiled header warm, program and report caches cold), and the
// same source checked again. Medians of N rounds (default 10). Run by bench/check, not by ctest.

#include "check/Cases.h"
#include "check/Compiler.h"
#include "check/ProcessChecker.h"
#include "package/LessonPackage.h"
#include "platform/Numbers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

QString solution(int task)
{
    const package::LessonPackage lesson = package::LessonPackage::shipped();
    const QStringList& lines = lesson.list(package::holder::Uslowie_L, task);
    const auto first = static_cast<qsizetype>(platform::readNumber(lesson.item(package::holder::Redowe_L, 2, task)));
    return lines.sliced(first).join(u'\n');
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

// Compile with plain g++ and run every case, as one would by hand; seconds.
double byHand(const QString& compiler, const QString& source, const QList<check::Case>& cases)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"p.cpp"_s));
    file.open(QIODevice::WriteOnly);
    file.write(source.toUtf8());
    file.close();
    QElapsedTimer clock;
    clock.start();
    QProcess gcc;
    gcc.start(compiler, {u"-std=gnu++20"_s, u"-O0"_s, u"-pipe"_s, file.fileName(), u"-o"_s, dir.filePath(u"p"_s)});
    gcc.waitForFinished(60'000);
    for (const check::Case& c : cases) {
        QProcess run;
        run.start(dir.filePath(u"p"_s), {});
        run.write(c.input.toUtf8() + '\n');
        run.closeWriteChannel();
        run.waitForFinished(10'000);
        run.readAllStandardOutput();
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e9;
}

double withEngine(check::ProcessChecker& checker, const QString& source, const QList<check::Case>& cases,
                  bool* allAccepted)
{
    QEventLoop loop;
    check::Report report;
    const auto connection = QObject::connect(&checker, &check::Checker::finished, &loop, [&](const check::Report& r) {
        report = r;
        loop.quit();
    });
    QElapsedTimer clock;
    clock.start();
    checker.start(source, cases);
    loop.exec();
    const double seconds = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    QObject::disconnect(connection);
    *allAccepted = report.allAccepted();
    return seconds;
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int rounds = 10;
    int task = 5;
    const QStringList arguments = app.arguments();
    for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == u"-n"_s)
            rounds = arguments.at(i + 1).toInt();
        else if (arguments.at(i) == u"--task"_s)
            task = arguments.at(i + 1).toInt();
    }
    const std::optional<check::CompilerInfo> compiler = check::findCompiler();
    if (!compiler) {
        std::fprintf(stderr, "no C++ compiler\n");
        return 1;
    }
    const QList<check::Case> cases = check::taskCases(task);
    const QString source = solution(task);
    QTemporaryDir cache;
    check::CheckerOptions options;
    options.cacheDirectory = cache.path();
    options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Wait;
    check::ProcessChecker checker(options);

    // Warm up: the precompiled header is built once, as it is after the first check of a day.
    bool accepted = false;
    withEngine(checker, source + u"\n// warm-up\n"_s, cases, &accepted);
    if (!accepted) {
        std::fprintf(stderr, "the solution of task %d is not accepted\n", task);
        return 1;
    }

    QList<double> bare, first, again;
    for (int round = 0; round < rounds; ++round) {
        // A new comment makes a new program: nothing of it is cached, as after the student's edit.
        const QString edited = source + u"\n// round %1\n"_s.arg(round);
        bare << byHand(compiler->path, edited, cases);
        first << withEngine(checker, edited, cases, &accepted);
        again << withEngine(checker, edited, cases, &accepted);
    }
    const double b = median(bare), f = median(first), a = median(again);
    std::printf("task %d, %lld cases, %d rounds, %s %s\n", task, static_cast<long long>(cases.size()), rounds,
                qPrintable(compiler->name), qPrintable(compiler->version));
    std::printf("by hand (g++ -O0, then each case):  median %.3f s\n", b);
    std::printf("first check (header warm):           median %.3f s  = %.2f x by hand (target <= 0.80)\n", f, f / b);
    std::printf("same source again:                   median %.3f s  (target < 0.100)\n", a);
    return 0;
}
