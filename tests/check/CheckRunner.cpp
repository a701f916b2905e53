#include "CheckRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {
constexpr int kRunBoundMs = 120'000;
}

CheckRunner::CheckRunner()
{
    // As root the programs run as nobody, who must pass through these folders to reach them.
    ::chmod(QFile::encodeName(m_root.path()).constData(), 0711);
    QDir(m_root.path()).mkdir(u"tmp"_s);
    ::chmod(QFile::encodeName(temporaryFolder()).constData(), 0711);
}

QString CheckRunner::temporaryFolder() const
{
    return m_root.filePath(u"tmp"_s);
}

CheckRun CheckRunner::check(int task, const QString& source, bool limited, const QStringList& environment)
{
    const QString file = m_root.filePath(u"program-%1.cpp"_s.arg(++m_files));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(source.toUtf8()) < 0)
        return {};
    out.close();
    QStringList extra = environment;
    if (limited)
        extra << u"LESSON_CHECK_SANDBOX=limited"_s;
    return run({u"--task"_s, QString::number(task), u"--json"_s, file}, extra);
}

CheckRun CheckRunner::run(const QStringList& arguments, const QStringList& environment)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"XDG_CACHE_HOME"_s, m_root.filePath(u"cache"_s));
    env.insert(u"TMPDIR"_s, temporaryFolder());
    env.remove(u"LESSON_CHECK_SANDBOX"_s);
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(LESSON_CHECK_PATH), arguments);
    CheckRun result;
    if (!process.waitForFinished(kRunBoundMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.finished = process.exitStatus() == QProcess::NormalExit;
    result.status = process.exitCode();
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.errors = QString::fromUtf8(process.readAllStandardError());
    result.json = QJsonDocument::fromJson(result.output.toUtf8()).object();
    return result;
}
