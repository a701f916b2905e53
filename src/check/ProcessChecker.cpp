#include "check/ProcessChecker.h"

#include "check/Compare.h"
#include "check/Compiler.h"
#include "check/Diagnostics.h"
#include "check/ReportJson.h"
#include "check/Sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace Qt::StringLiterals;

namespace check {
namespace {

constexpr int kCompileWallMs = 30'000;
constexpr qint64 kCompileAddressSpace = qint64(1) << 30;
constexpr qint64 kCompileFileSize = qint64(256) << 20;
constexpr qint64 kCompilerOutputCap = qint64(1) << 20;
constexpr qint64 kErrorOutputCap = 64 * 1024;
constexpr qint64 kProgramCacheCap = qint64(64) << 20;
const QString kSourceName = u"program.cpp"_s;
const QString kProgramName = u"program"_s;

QProcessEnvironment compilerEnvironment(const QString& folder)
{
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, u"/usr/local/bin:/usr/bin:/bin"_s);
    // English messages in plain quotes: the explanations are keyed on them.
    environment.insert(u"LC_ALL"_s, u"C"_s);
    environment.insert(u"TMPDIR"_s, folder);
    environment.insert(u"HOME"_s, folder);
    return environment;
}

sandbox::ChildSetup compilerSetup(int niceness)
{
    sandbox::ChildSetup setup;
    setup.cpuSeconds = kCompileWallMs / 1000;
    setup.addressSpace = kCompileAddressSpace;
    setup.fileSize = kCompileFileSize;
    setup.niceness = niceness;
    return setup;
}

// Ends a process and its tree, and lets Qt reap it.
// Ends a process and its tree, and lets Qt reap it. `pid` is the one it was started with (Qt
// forgets it once the process has ended, but its group and orphans may live on).
void endProcess(QProcess* process, qint64 pid)
{
    if (pid > 0)
        sandbox::killTree(pid);
    if (process) {
        process->disconnect();
        if (process->state() != QProcess::NotRunning)
            process->waitForFinished(5'000);
        process->deleteLater();
    }
    sandbox::unregisterChild(pid);
}

bool writeWhole(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit();
}

QJsonArray diagnosticsToJson(const QList<Diagnostic>& diagnostics)
{
    QJsonArray array;
    for (const Diagnostic& d : diagnostics)
        array.append(QJsonObject{{u"line"_s, d.line},
                                 {u"column"_s, d.column},
                                 {u"kind"_s, diagnosticKindKey(d.kind)},
                                 {u"message"_s, d.message},
                                 {u"explanation"_s, d.explanation}});
    return array;
}

QList<Diagnostic> diagnosticsFromJson(const QJsonArray& array)
{
    QList<Diagnostic> diagnostics;
    for (const QJsonValue& value : array) {
        const QJsonObject o = value.toObject();
        const QString kind = o.value(u"kind"_s).toString();
        diagnostics.append({o.value(u"line"_s).toInt(), o.value(u"column"_s).toInt(),
                            kind == u"warning"_s ? DiagnosticKind::Warning
                            : kind == u"note"_s  ? DiagnosticKind::Note
                                                 : DiagnosticKind::Error,
                            o.value(u"message"_s).toString(), o.value(u"explanation"_s).toString()});
    }
    return diagnostics;
}

// Keeps the compiled programs' folder under its cap, oldest first out.
void trimProgramCache(const QString& folder)
{
    QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Time | QDir::Reversed);
    qint64 total = 0;
    for (const QFileInfo& entry : std::as_const(entries))
        total += entry.size();
    for (const QFileInfo& entry : std::as_const(entries)) {
        if (total <= kProgramCacheCap)
            break;
        total -= entry.size();
        QFile::remove(entry.filePath());
    }
}

}  // namespace

QString defaultCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/lesson-player/check"_s;
}

// Builds the precompiled <iostream> once per compiler and flag set, in a private temporary
// folder, at low priority, and moves it into the cache when it is whole.
class ProcessChecker::HeaderBuilder : public QObject {
public:
    HeaderBuilder(const QString& cacheDirectory) : m_cacheDirectory(cacheDirectory) {}
    ~HeaderBuilder() override { endProcess(m_process.data(), m_pid); }

    QString folder(const CompilerInfo& compiler) const
    {
        return m_cacheDirectory + u"/header/"_s + compileKey(compiler, precompiledHeaderText());
    }
    // The header to -include when its compiled form is ready; empty otherwise.
    QString readyHeader(const CompilerInfo& compiler) const
    {
        const QString base = folder(compiler) + u"/lesson-check.h"_s;
        return QFileInfo::exists(base + u".gch"_s) ? base : QString();
    }
    bool building() const { return m_process && m_process->state() != QProcess::NotRunning; }
    // Starts the build unless it is there, running or failed before; `done` runs when it ends
    // (at once when nothing is to be built).
    void ensure(const CompilerInfo& compiler, const std::function<void()>& done)
    {
        if (building()) {
            m_waiting.append(done);
            return;
        }
        if (!compiler.isGcc() || m_failed || !readyHeader(compiler).isEmpty()) {
            done();
            return;
        }
        m_temporary = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/lesson-check-XXXXXX"_s);
        const QString header = m_temporary->filePath(u"lesson-check.h"_s);
        if (!m_temporary->isValid() || !writeWhole(header, precompiledHeaderText())) {
            m_failed = true;
            done();
            return;
        }
        m_waiting.append(done);
        m_process = new QProcess(this);
        m_process->setProcessChannelMode(QProcess::MergedChannels);
        m_process->setStandardOutputFile(QProcess::nullDevice());
        m_process->setProcessEnvironment(compilerEnvironment(m_temporary->path()));
        m_process->setChildProcessModifier(sandbox::childModifier(compilerSetup(10)));
        m_process->setWorkingDirectory(m_temporary->path());
        QStringList arguments = compileFlags(compiler);
        arguments << u"-x"_s << u"c++-header"_s << header << u"-o"_s << header + u".gch"_s;
        const QString target = folder(compiler);
        connect(m_process, &QProcess::finished, this, [this, target, header](int code, QProcess::ExitStatus status) {
            sandbox::killTree(m_pid);
            sandbox::unregisterChild(m_pid);
            bool ok = status == QProcess::NormalExit && code == 0;
            if (ok) {
                QDir().mkpath(target);
                QFile::remove(target + u"/lesson-check.h"_s);
                QFile::copy(header, target + u"/lesson-check.h"_s);
                // The compiled header appears under its real name only when whole.
                const QString partial = target + u"/lesson-check.h.gch.part"_s;
                QFile::remove(partial);
                ok = QFile::copy(header + u".gch"_s, partial)
                     && QFile::rename(partial, target + u"/lesson-check.h.gch"_s);
                if (!ok)
                    QFile::remove(partial);
            }
            m_failed = !ok;
            m_process->deleteLater();
            m_process.clear();
            m_temporary.reset();
            finishWaiting();
        });
        connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            if (error != QProcess::FailedToStart)
                return;
            m_failed = true;
            m_process->deleteLater();
            m_process.clear();
            m_temporary.reset();
            finishWaiting();
        });
        m_process->start(compiler.path, arguments);
        if (m_process) {
            m_pid = m_process->processId();
            sandbox::registerChild(m_pid);
        }
    }

private:
    void finishWaiting()
    {
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& done : waiting)
            done();
    }

    QString m_cacheDirectory;
    QPointer<QProcess> m_process;
    qint64 m_pid = 0;
    std::unique_ptr<QTemporaryDir> m_temporary;
    QList<std::function<void()>> m_waiting;
    bool m_failed = false;
};

// One check: compile, then each case in turn. Every step runs from the event loop; shutdown()
// ends whatever runs and removes the folder.
class ProcessChecker::Run : public QObject {
public:
    Run(ProcessChecker* owner, const QString& source, const QList<Case>& cases)
        : m_owner(owner),
          m_options(owner->m_options),
          m_source(source),
          m_cases(cases)
    {
    }
    ~Run() override { shutdown(); }

    void begin();
    void shutdown();
    Report report() const { return m_report; }

private:
    void fail(const QString& problem);
    void afterHeader();
    void compile();
    void compiled(int code, QProcess::ExitStatus status);
    void runCase();
    void caseEnded(int code, QProcess::ExitStatus status);
    void progress(const Progress& progress);
    void done();
    QString cacheRoot() const
    {
        return m_options.cacheDirectory.isEmpty() ? defaultCacheDirectory() : m_options.cacheDirectory;
    }
    QString cacheFolder() const { return cacheRoot() + u"/programs"_s; }
    QString resultFile() const { return cacheRoot() + u"/results/"_s + m_resultKey + u".json"_s; }
    QString resultKey() const;
    void keepResult() const;

    enum class KillReason {
        None,
        Time,
        Output,
    };

    ProcessChecker* m_owner;
    CheckerOptions m_options;
    QString m_source;
    QList<Case> m_cases;
    Report m_report;
    CompilerInfo m_compiler;
    sandbox::RunUser m_user;
    std::unique_ptr<QTemporaryDir> m_folder;
    QPointer<QProcess> m_process;
    qint64 m_pid = 0;
    QTimer m_wall;
    QElapsedTimer m_clock;
    QByteArray m_output;
    QByteArray m_errors;
    KillReason m_killReason = KillReason::None;
    QString m_key;
    QString m_resultKey;
    bool m_compileStopped = false;
    // A case ended by the wall clock rather than by its processor time.
    bool m_wallClockStop = false;
    qsizetype m_caseIndex = 0;
    bool m_over = false;
    // Shut down and handed to the event loop for deletion: its owner may be gone or running
    // another check, so it reports nothing more.
    bool m_retired = false;
};

void ProcessChecker::Run::begin()
{
    if (m_over)
        return;
    const std::optional<CompilerInfo> compiler = findCompiler();
    m_report.sandbox = sandbox::chooseSandbox(m_options.forceLimited);
    if (!compiler) {
        fail(noCompilerSentence());
        return;
    }
    m_compiler = *compiler;
    m_report.compiler = m_compiler.name;
    m_report.compilerVersion = m_compiler.version;
    m_user = sandbox::runUser();
    if (m_report.sandbox == Sandbox::Limited)
        sandbox::adoptOrphans();

    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/lesson-check-XXXXXX"_s);
    if (!m_folder->isValid() || !writeWhole(m_folder->filePath(kSourceName), m_source.toUtf8())) {
        fail(u"Проверката не можа да създаде временната си папка: %1."_s.arg(m_folder->errorString()));
        return;
    }
    // The program's user only passes through the folder to the program and its own work folder.
    if (m_user.drop)
        ::chmod(QFile::encodeName(m_folder->path()).constData(), 0711);

    m_wall.setSingleShot(true);
    m_key = compileKey(m_compiler, m_source.toUtf8());
    m_resultKey = resultKey();
    if (m_options.useCache) {
        // The same program on the same cases under the same limits: the report of last time.
        QFile stored(resultFile());
        if (stored.open(QIODevice::ReadOnly)) {
            if (const std::optional<Report> report =
                    reportFromStoredJson(QJsonDocument::fromJson(stored.read(kProgramCacheCap)).object())) {
                ::utime(QFile::encodeName(resultFile()).constData(), nullptr);
                m_report = *report;
                done();
                return;
            }
        }
        const QString cached = cacheFolder() + u'/' + m_key;
        QFile diagnostics(cached + u".json"_s);
        if (QFileInfo::exists(cached) && diagnostics.open(QIODevice::ReadOnly)
            && QFile::copy(cached, m_folder->filePath(kProgramName))) {
            ::utime(QFile::encodeName(cached).constData(), nullptr);
            m_report.compiled = true;
            m_report.diagnostics = diagnosticsFromJson(QJsonDocument::fromJson(diagnostics.readAll()).array());
            QFile::setPermissions(m_folder->filePath(kProgramName),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
            runCase();
            return;
        }
    }
    progress({Progress::Stage::Compiling, 0, static_cast<int>(m_cases.size())});
    if (m_over)
        return;
    if (m_options.precompiledHeader == CheckerOptions::PrecompiledHeader::Off || !wantsPrecompiledHeader(m_source)) {
        compile();
        return;
    }
    if (!m_owner->m_header) {
        m_owner->m_header = std::make_unique<HeaderBuilder>(
            m_options.cacheDirectory.isEmpty() ? defaultCacheDirectory() : m_options.cacheDirectory);
    }
    if (m_options.precompiledHeader == CheckerOptions::PrecompiledHeader::Wait) {
        QPointer<Run> self(this);
        m_owner->m_header->ensure(m_compiler, [self] {
            if (self && !self->m_over)
                QTimer::singleShot(0, self.data(), [self] { self->compile(); });
        });
        return;
    }
    m_owner->m_header->ensure(m_compiler, [] {});
    compile();
}

QString ProcessChecker::Run::resultKey() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(m_key.toUtf8() + '\0' + sandboxKey(m_report.sandbox).toUtf8() + '\0');
    const Limits& l = m_options.limits;
    hash.addData(QByteArray::number(l.cpuSeconds) + ',' + QByteArray::number(l.memoryMiB) + ','
                 + QByteArray::number(l.outputBytes) + ',' + QByteArray::number(l.fileSizeBytes) + ','
                 + QByteArray::number(l.processes) + '\0');
    for (const Case& c : m_cases) {
        hash.addData(c.input.toUtf8() + '\0' + c.output.toUtf8() + '\0' + (c.shown ? "1" : "0")
                     + (c.tolerance ? QByteArray::number(*c.tolerance, 'g', 17) : QByteArray("-")) + '\0');
    }
    return QString::fromLatin1(hash.result().toHex().left(32));
}

// Keeps the report for the next check of the same program, unless it may come out differently
// next time: the wall clock or a stopped compiler can be a busy computer's doing. A program that
// used up its processor time does so again, so an endless loop is not run on every check.
void ProcessChecker::Run::keepResult() const
{
    if (!m_options.useCache || m_compileStopped || m_wallClockStop || !m_report.problem.isEmpty())
        return;
    QDir().mkpath(cacheRoot() + u"/results"_s);
    writeWhole(resultFile(), QJsonDocument(reportToStoredJson(m_report)).toJson(QJsonDocument::Compact));
    trimProgramCache(cacheRoot() + u"/results"_s);
}

void ProcessChecker::Run::fail(const QString& problem)
{
    m_report.problem = problem;
    done();
}

void ProcessChecker::Run::progress(const Progress& progress)
{
    Q_EMIT m_owner->progressed(progress);
}

void ProcessChecker::Run::compile()
{
    if (m_over)
        return;
    QStringList arguments = compileFlags(m_compiler);
    const QString header =
        m_owner->m_header && wantsPrecompiledHeader(m_source) ? m_owner->m_header->readyHeader(m_compiler) : QString();
    if (!header.isEmpty())
        arguments << u"-include"_s << header;
    arguments << m_folder->filePath(kSourceName) << u"-o"_s << m_folder->filePath(kProgramName);

    m_errors.clear();
    m_killReason = KillReason::None;
    m_process = new QProcess(this);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->setProcessEnvironment(compilerEnvironment(m_folder->path()));
    m_process->setWorkingDirectory(m_folder->path());
    m_process->setChildProcessModifier(sandbox::childModifier(compilerSetup(0)));
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        m_errors += m_process->readAllStandardError();
        if (m_errors.size() > kCompilerOutputCap && m_killReason == KillReason::None) {
            m_killReason = KillReason::Output;
            sandbox::killTree(m_pid);
        }
    });
    connect(m_process, &QProcess::finished, this, &Run::compiled);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(u"Компилаторът %1 не можа да бъде стартиран: %2."_s.arg(m_compiler.path, m_process->errorString()));
    });
    connect(&m_wall, &QTimer::timeout, this, [this] {
        if (m_process && m_killReason == KillReason::None) {
            m_killReason = KillReason::Time;
            sandbox::killTree(m_pid);
        }
    });
    m_process->start(m_compiler.path, arguments);
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_pid = m_process->processId();
        sandbox::registerChild(m_pid);
        m_wall.start(kCompileWallMs);
    }
}

void ProcessChecker::Run::compiled(int code, QProcess::ExitStatus status)
{
    m_wall.stop();
    m_wall.disconnect();
    if (!m_process)
        return;
    m_errors += m_process->readAllStandardError();
    const qint64 pid = std::exchange(m_pid, 0);
    sandbox::killTree(pid);
    sandbox::unregisterChild(pid);
    m_process->disconnect();
    m_process->deleteLater();
    m_process.clear();

    m_report.diagnostics = m_compiler.isGcc() ? parseGccDiagnostics(m_errors, kSourceName, m_source)
                                              : parseClangDiagnostics(m_errors, kSourceName, m_source);
    m_report.compiled = m_killReason == KillReason::None && status == QProcess::NormalExit && code == 0
                        && QFileInfo::exists(m_folder->filePath(kProgramName));
    if (!m_report.compiled) {
        const bool hasError = std::any_of(m_report.diagnostics.cbegin(), m_report.diagnostics.cend(),
                                          [](const Diagnostic& d) { return d.kind == DiagnosticKind::Error; });
        m_compileStopped = m_killReason != KillReason::None || status == QProcess::CrashExit;
        if (m_killReason == KillReason::Time || (status == QProcess::CrashExit && !hasError)) {
            m_report.diagnostics.append(
                {0, 0, DiagnosticKind::Error, u"compilation stopped after %1 s"_s.arg(kCompileWallMs / 1000),
                 u"Компилаторът работи твърде дълго или поиска твърде много памет и беше спрян: провери #include "
                 u"редовете и шаблоните в програмата."_s});
        } else if (m_killReason == KillReason::Output) {
            m_report.diagnostics.append({0, 0, DiagnosticKind::Error, u"too many compiler messages"_s,
                                         u"Компилаторът изведе твърде много съобщения: поправи първите грешки и "
                                         u"провери отново."_s});
        } else if (!hasError) {
            const QString message = QString::fromUtf8(m_errors.right(2000)).trimmed();
            m_report.diagnostics.append({0, 0, DiagnosticKind::Error, message, explainDiagnostic(message)});
        }
        keepResult();
        done();
        return;
    }
    QFile::setPermissions(m_folder->filePath(kProgramName), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                                | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                                                | QFile::ExeOther);
    if (m_options.useCache) {
        const QString folder = cacheFolder();
        QDir().mkpath(folder);
        const QString target = folder + u'/' + m_key;
        // The program goes in under a temporary name and is renamed, so a reader never sees half of it.
        const QString partial = target + u".part"_s + QString::number(::getpid());
        QFile::remove(partial);
        if (writeWhole(target + u".json"_s, QJsonDocument(diagnosticsToJson(m_report.diagnostics)).toJson())
            && QFile::copy(m_folder->filePath(kProgramName), partial)) {
            QFile::remove(target);
            if (!QFile::rename(partial, target))
                QFile::remove(partial);
        }
        trimProgramCache(folder);
    }
    runCase();
}

void ProcessChecker::Run::runCase()
{
    if (m_over)
        return;
    if (m_caseIndex >= m_cases.size()) {
        keepResult();
        done();
        return;
    }
    progress({Progress::Stage::Running, static_cast<int>(m_caseIndex + 1), static_cast<int>(m_cases.size())});
    if (m_over)
        return;
    const Case& c = m_cases.at(m_caseIndex);
    m_output.clear();
    m_errors.clear();
    m_killReason = KillReason::None;

    sandbox::ChildSetup setup;
    setup.cpuSeconds = m_options.limits.cpuSeconds;
    setup.addressSpace = qint64(m_options.limits.memoryMiB) << 20;
    setup.fileSize = m_options.limits.fileSizeBytes;
    // bwrap sets the process limit inside its namespaces (see bwrapArguments).
    setup.processes = m_report.sandbox == Sandbox::Bwrap ? 0 : m_options.limits.processes;
    setup.user = m_user;

    m_process = new QProcess(this);
    m_process->setChildProcessModifier(sandbox::childModifier(setup));
    const QString program = m_folder->filePath(kProgramName);
    QProcessEnvironment environment;
    environment.insert(u"PATH"_s, u"/usr/bin:/bin"_s);
    environment.insert(u"LANG"_s, u"C.UTF-8"_s);
    if (m_report.sandbox == Sandbox::Bwrap) {
        m_process->setProcessEnvironment(environment);
        m_process->setWorkingDirectory(m_folder->path());
        m_process->setProgram(sandbox::bwrapPath());
        m_process->setArguments(sandbox::bwrapArguments(program, m_options.limits.processes));
    } else {
        // Its own empty folder to work in, the only place the program's user may write to here.
        const QString work = m_folder->filePath(u"work-%1"_s.arg(m_caseIndex + 1));
        QDir().mkdir(work);
        if (m_user.drop) [[maybe_unused]]
            const int ignored = ::chown(QFile::encodeName(work).constData(), m_user.uid, m_user.gid);
        environment.insert(u"HOME"_s, work);
        environment.insert(u"TMPDIR"_s, work);
        m_process->setProcessEnvironment(environment);
        m_process->setWorkingDirectory(work);
        m_process->setProgram(program);
    }
    connect(m_process, &QProcess::readyReadStandardOutput, this, [this] {
        m_output += m_process->readAllStandardOutput();
        if (m_output.size() > m_options.limits.outputBytes && m_killReason == KillReason::None) {
            m_killReason = KillReason::Output;
            sandbox::killTree(m_pid);
        }
    });
    connect(m_process, &QProcess::readyReadStandardError, this, [this] {
        const QByteArray more = m_process->readAllStandardError();
        if (m_errors.size() < kErrorOutputCap)
            m_errors += more.left(kErrorOutputCap - m_errors.size());
    });
    connect(m_process, &QProcess::finished, this, &Run::caseEnded);
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        // The limited sandbox starts the program itself: a program too big for the memory limit
        // cannot even be started.
        CaseResult result;
        result.shown = m_cases.at(m_caseIndex).shown;
        result.input = m_cases.at(m_caseIndex).input;
        result.expectedOutput = m_cases.at(m_caseIndex).output;
        result.verdict = m_process->errorString().contains(u"memory"_s, Qt::CaseInsensitive) ? Verdict::MemoryLimit
                                                                                             : Verdict::RuntimeError;
        m_report.cases.append(result);
        m_wall.stop();
        m_process->disconnect();
        m_process->deleteLater();
        m_process.clear();
        ++m_caseIndex;
        QTimer::singleShot(0, this, [this] { runCase(); });
    });
    m_wall.disconnect();
    connect(&m_wall, &QTimer::timeout, this, [this] {
        if (m_process && m_killReason == KillReason::None) {
            m_killReason = KillReason::Time;
            sandbox::killTree(m_pid);
        }
    });
    m_clock.start();
    m_process->start();
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return;
    m_pid = m_process->processId();
    sandbox::registerChild(m_pid);
    m_wall.start(m_options.limits.wallMilliseconds());
    QByteArray input = c.input.toUtf8();
    if (!input.isEmpty() && !input.endsWith('\n'))
        input += '\n';
    m_process->write(input);
    m_process->closeWriteChannel();
}

void ProcessChecker::Run::caseEnded(int code, QProcess::ExitStatus status)
{
    m_wall.stop();
    if (!m_process)
        return;
    m_output += m_process->readAllStandardOutput();
    m_errors += m_process->readAllStandardError().left(kErrorOutputCap);
    const qint64 pid = std::exchange(m_pid, 0);
    // Whatever it started and left behind goes with it.
    sandbox::killTree(pid);
    sandbox::unregisterChild(pid);
    m_process->disconnect();
    m_process->deleteLater();
    m_process.clear();

    const Case& c = m_cases.at(m_caseIndex);
    CaseResult result;
    result.shown = c.shown;
    result.input = c.input;
    result.expectedOutput = c.output;
    result.receivedOutput = QString::fromUtf8(m_output.left(m_options.limits.outputBytes));
    result.milliseconds = static_cast<int>(m_clock.elapsed());

    int signal = 0;
    if (status == QProcess::CrashExit) {
        signal = code;
    } else if (m_report.sandbox == Sandbox::Bwrap && code > 128 && code < 128 + 32) {
        // bwrap passes a signal on as 128 plus its number.
        signal = code - 128;
    }
    const bool outOfMemory = m_errors.contains("bad_alloc") || m_errors.contains("Cannot allocate memory");
    if (m_killReason == KillReason::Time || signal == SIGXCPU
        || (signal == SIGKILL && m_killReason == KillReason::None)) {
        result.verdict = Verdict::TimeLimit;
        m_wallClockStop = m_wallClockStop || m_killReason == KillReason::Time;
    } else if (m_killReason == KillReason::Output) {
        result.verdict = Verdict::OutputLimit;
    } else if (outOfMemory && (signal == SIGABRT || signal == SIGSEGV || signal == 0) && (signal != 0 || code != 0)) {
        result.verdict = Verdict::MemoryLimit;
        result.signal = signal;
    } else if (signal == SIGXFSZ) {
        result.verdict = Verdict::OutputLimit;
        result.signal = signal;
    } else if (signal != 0) {
        result.verdict = Verdict::RuntimeError;
        result.signal = signal;
    } else if (code != 0) {
        result.verdict = Verdict::RuntimeError;
        result.exitCode = code;
    } else {
        result.exitCode = 0;
        const Comparison comparison = compareOutputs(c.output, result.receivedOutput, c.tolerance);
        result.verdict = comparison.equal ? Verdict::Accepted : Verdict::WrongAnswer;
        result.line = comparison.line;
        result.expected = comparison.expected;
        result.received = comparison.received;
    }
    m_report.cases.append(result);
    ++m_caseIndex;
    runCase();
}

void ProcessChecker::Run::done()
{
    if (m_over)
        return;
    m_over = true;
    // Reported from the event loop, never from inside start() or a process's own signal; a run
    // stopped meanwhile is gone and reports nothing.
    QTimer::singleShot(0, this, [this] {
        if (!m_retired)
            m_owner->complete();
    });
}

void ProcessChecker::Run::shutdown()
{
    m_over = true;
    m_retired = true;
    m_wall.stop();
    endProcess(m_process.data(), std::exchange(m_pid, 0));
    m_process.clear();
    sandbox::reapAdopted();
    m_folder.reset();
}

ProcessChecker::ProcessChecker(QObject* parent) : ProcessChecker(CheckerOptions{}, parent)
{
}

ProcessChecker::ProcessChecker(const CheckerOptions& options, QObject* parent) : Checker(parent), m_options(options)
{
}

ProcessChecker::~ProcessChecker()
{
    m_run.reset();
    m_header.reset();
}

void ProcessChecker::start(const QString& source, const QList<Case>& cases)
{
    stop();
    m_run = std::make_unique<Run>(this, source, cases);
    QTimer::singleShot(0, m_run.get(), [run = m_run.get()] { run->begin(); });
}

// The run may be stopped from a slot called by its own code (a progress report): it ends its
// processes and folder now and is deleted from the event loop.
static void retire(std::unique_ptr<QObject> run)
{
    run.release()->deleteLater();
}

void ProcessChecker::stop()
{
    if (!m_run)
        return;
    m_run->shutdown();
    retire(std::move(m_run));
}

void ProcessChecker::prepare()
{
    if (m_options.precompiledHeader == CheckerOptions::PrecompiledHeader::Off)
        return;
    const std::optional<CompilerInfo> compiler = findCompiler();
    if (!compiler)
        return;
    if (!m_header) {
        m_header = std::make_unique<HeaderBuilder>(m_options.cacheDirectory.isEmpty() ? defaultCacheDirectory()
                                                                                      : m_options.cacheDirectory);
    }
    m_header->ensure(*compiler, [] {});
}

bool ProcessChecker::isRunning() const
{
    return m_run != nullptr;
}

void ProcessChecker::complete()
{
    if (!m_run)
        return;
    const Report report = m_run->report();
    m_run->shutdown();
    retire(std::move(m_run));
    Q_EMIT finished(report);
}

}  // namespace check
