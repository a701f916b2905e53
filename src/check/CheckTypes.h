#pragma once

// The check's results as plain values: what a check of one program on a task's cases found.
// Qt Core only; the windows, `lesson-check` and the class check all read these.

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace check {

// What one run of the program on one case came to. A program that does not compile gets no
// case results at all (Report::compiled is false).
enum class Verdict {
    Accepted,
    WrongAnswer,
    TimeLimit,
    MemoryLimit,
    RuntimeError,
    OutputLimit,
};

// "accepted", "wrong-answer", ... as `lesson-check --json` writes them.
QString verdictKey(Verdict verdict);
// The verdict whose key that is, none for a key no verdict has.
std::optional<Verdict> verdictFromKey(QStringView key);
// The Bulgarian word for the verdict ("Вярно", "Грешен отговор", ...).
QString verdictWord(Verdict verdict);
// One sentence a beginner understands about what the verdict means.
QString verdictExplanation(Verdict verdict);

// The word and sentence for a program that does not compile.
QString compileErrorWord();
QString compileErrorExplanation();

// One input with the output it must give.
struct Case {
    QString input;
    QString output;
    // The statement's own example: its input, expected and received output are always shown.
    bool shown = false;
    // When set, numbers on a line may differ from the expected ones by at most this much.
    std::optional<double> tolerance;
};

enum class DiagnosticKind {
    Error,
    Warning,
    Note,
};

// "error", "warning", "note".
QString diagnosticKindKey(DiagnosticKind kind);

// "грешка", "предупреждение" or "бележка".
QString diagnosticKindWord(DiagnosticKind kind);

// One message of the compiler about the student's program.
struct Diagnostic {
    int line = 0;    // 1-based line of the program's text; 0 when the message names no line
    int column = 0;  // 1-based column; 0 when unknown
    DiagnosticKind kind = DiagnosticKind::Error;
    QString message;      // the compiler's own text, kept as it is
    QString explanation;  // the same in plain Bulgarian; empty when there is no explanation for it

    // "ред 5, колона 20", "ред 5" when the column is unknown, empty when no line is named.
    QString place() const;
};

// How one case went.
struct CaseResult {
    Verdict verdict = Verdict::Accepted;
    bool shown = false;
    // The signal that ended the program (SIGSEGV, SIGFPE, ...), 0 when none did.
    int signal = 0;
    // The exit code when the program ended by itself.
    std::optional<int> exitCode;
    // Wrong answer: the first line (1-based) where the output differs, with that line as expected
    // and as received (empty when the output ended before it); 0 for other verdicts.
    int line = 0;
    QString expected;
    QString received;
    // The whole case: its input, the whole expected output and what the program printed (at most
    // the output limit, decoded as UTF-8).
    QString input;
    QString expectedOutput;
    QString receivedOutput;
    // Time from start to end of the run, in milliseconds.
    int milliseconds = 0;

    bool accepted() const { return verdict == Verdict::Accepted; }
    // The verdict's sentence made exact for this case: a runtime error names its signal's meaning
    // (memory outside an array, division by zero, ...) or the exit code.
    QString explanation() const;
};

// The meaning of a signal that ended a program, one sentence; a generic one for rare signals.
QString signalExplanation(int signal);

// Text with its spaces, tabs and line ends made visible ("·", "→", "↵"), for showing where two
// outputs differ.
QString visibleWhitespace(const QString& text);

// How the program's runs were contained.
enum class Sandbox {
    Bwrap,    // own namespaces: no network, no lesson or home folder, one tree ended at once
    Limited,  // only limits and a process group: "ограничена защита"
};

// "bwrap" or "limited".
QString sandboxKey(Sandbox sandbox);
// Empty for bwrap; "ограничена защита" for the limited one.
QString sandboxNote(Sandbox sandbox);

// The whole check of one program.
struct Report {
    // Empty when no compiler was found; then `problem` says so and how to get one.
    QString compiler;         // "g++" or "clang++"
    QString compilerVersion;  // "12.2.0"
    Sandbox sandbox = Sandbox::Bwrap;
    // A sentence for the student when the check could not be done at all (no compiler, no
    // temporary folder); empty otherwise.
    QString problem;
    bool compiled = false;
    QList<Diagnostic> diagnostics;
    // One per case, in the order of the cases; empty when the program did not compile.
    QList<CaseResult> cases;

    bool hasCompiler() const { return !compiler.isEmpty(); }
    int acceptedCount() const;
    bool allAccepted() const { return compiled && acceptedCount() == cases.size(); }
    // "Вярно: 5 от 6 примера" (or the compile error's or the problem's word), read first.
    QString summary() const;
};

// Where a running check is.
struct Progress {
    enum class Stage {
        Compiling,
        Running,
    };
    Stage stage = Stage::Compiling;
    int caseIndex = 0;  // 1-based case being run
    int caseCount = 0;

    // "Компилиране…" or "Пример 2 от 6…".
    QString text() const;
};

// Limits for one run of the program.
struct Limits {
    int cpuSeconds = 2;
    int memoryMiB = 256;
    qint64 outputBytes = 64 * 1024;  // read at most this much, then the program is ended
    qint64 fileSizeBytes = 1024 * 1024;
    int processes = 32;
    // Twice the processor time plus one second, for the whole process tree.
    int wallMilliseconds() const { return (2 * cpuSeconds + 1) * 1000; }
};

}  // namespace check

Q_DECLARE_METATYPE(check::Report)
Q_DECLARE_METATYPE(check::Progress)
