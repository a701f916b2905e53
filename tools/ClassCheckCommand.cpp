#include "ClassCheckCommand.h"

#include "check/ProcessChecker.h"
#include "package/LessonPackage.h"
#include "setup/ClassAnswers.h"
#include "setup/ClassResults.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>

#include <cstdio>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

void print(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

int classCheckCommand(const QString& folder, bool json, const QString& csvFile)
{
    if (!QFileInfo(folder).isDir()) {
        print(stderr, u"lesson-check: %1 не е папка на клас\n"_s.arg(folder));
        return 64;
    }
    const setup::LessonFiles lesson = setup::lessonFilesOf(package::LessonPackage::shipped());
    const setup::ClassAnswers answers = setup::readClass(folder, lesson);
    for (const QString& problem : answers.problems)
        print(stderr, u"lesson-check: %1\n"_s.arg(problem));

    const check::CheckSettingsFile settings = setup::classCheckSettings(folder, lesson.identifier);
    if (settings.refused())
        print(stderr, u"lesson-check: %1\n"_s.arg(settings.report()));

    const check::Limits limits = settings.settings.limits();
    check::ClassCheck run(
        [limits](QObject* parent) {
            check::CheckerOptions options;
            options.limits = limits;
            // The run is long enough for the precompiled header to pay for itself at once.
            options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Wait;
            return new check::ProcessChecker(options, parent);
        },
        {});
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    QObject::connect(&run, &check::ClassCheck::progressed, [&](int done, int total) {
        if (showProgress)
            print(stderr, u"\rПроверени: %1 от %2"_s.arg(done).arg(total));
    });
    QEventLoop loop;
    QObject::connect(&run, &check::ClassCheck::finished, &loop, &QEventLoop::quit);
    run.start(setup::answersToCheck(answers));
    if (run.isRunning())
        loop.exec();
    if (showProgress)
        print(stderr, u"\n"_s);

    const setup::ClassResults results = setup::resultsOf(run);
    if (json)
        print(stdout, QString::fromUtf8(QJsonDocument(setup::classResultsJson(answers, results)).toJson()));
    else
        print(stdout, setup::classResultsText(answers, results));

    int status = 0;
    for (const check::AnswerOutcome& outcome : run.outcomes()) {
        if (outcome.kind == check::AnswerOutcome::Kind::Failed) {
            print(stderr, u"lesson-check: %1\n"_s.arg(outcome.report.problem));
            status = outcome.report.hasCompiler() ? 70 : 3;
            break;
        }
    }
    if (!csvFile.isEmpty()) {
        QSaveFile file(csvFile);
        const QByteArray csv = setup::toCsv(answers, setup::checkCellsOf(results));
        if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
            print(stderr, u"lesson-check: %1 не е записан (%2)\n"_s.arg(csvFile, file.errorString()));
            return 64;
        }
    }
    return status;
}
