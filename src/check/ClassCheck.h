#pragma once

// The whole class's answers checked in one go: every answer through the same engine and limits
// as the student's own check, as many at a time as the computer has cores. The engine keeps the
// report of a program it has checked on the same cases under the same limits with the same
// compiler, so a second run checks only what changed. Qt Core only; the class view and
// `lesson-check --class` drive it.

#include "check/Checker.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace check {

// Where an answer was taken from.
enum class AnswerOrigin {
    Record,  // the answers record the player writes on leaving
    File,    // a saved task file, newer than the record's answer
};
// "record" or "file".
QString answerOriginKey(AnswerOrigin origin);

// One student's answer to one task.
struct ClassAnswer {
    QString student;
    int task = 0;
    QString source;
    AnswerOrigin origin = AnswerOrigin::Record;
};

// Whether the text can be a program at all: not blank and with a `main` function outside
// comments. Anything else is "няма програма" and is never compiled.
bool hasProgram(const QString& source);

// What came of one answer.
struct AnswerOutcome {
    enum class Kind {
        Checked,    // compiled (or not) and run: see report
        NoProgram,  // empty, or no `main`
        Failed,     // the check could not be done (no compiler): report.problem says why
    };
    Kind kind = Kind::NoProgram;
    Report report;

    bool compiled() const { return kind == Kind::Checked && report.compiled; }
    bool compileError() const { return kind == Kind::Checked && !report.compiled; }
    int accepted() const { return compiled() ? report.acceptedCount() : 0; }
    int cases() const { return compiled() ? int(report.cases.size()) : 0; }
    bool allAccepted() const { return compiled() && report.allAccepted(); }
    // "ok", "error" or "none", as `lesson-check --class --json` writes it.
    QString compileKey() const;
    // The first error of a program that does not compile.
    std::optional<Diagnostic> firstError() const;
};

// The table cell: "6/6 ✓" all accepted, "5/6" some, "✗ компилация" a compile error, "няма
// програма", or the problem's word. Text alone tells them apart (a screen reader, grey print).
QString outcomeCell(const AnswerOutcome& outcome);
// The cell's detail: the verdict of each case in order, or the first compile error with its
// line and Bulgarian explanation.
QString outcomeDetail(const AnswerOutcome& outcome);

using CheckerFactory = std::function<Checker*(QObject* parent)>;

// Makes the checkers of a run, one per answer checked at a time; the class view and lesson-check
// give real ones with the teacher's limits, tests scripted ones.
struct ClassCheckOptions {
    int jobs = 0;  // checks at a time; 0: one per core
    // The cases of a task; the lesson's own (taskCases) when not set.
    std::function<QList<Case>(int task)> casesOf;
};

class ClassCheck : public QObject {
    Q_OBJECT

public:
    ClassCheck(CheckerFactory factory, ClassCheckOptions options, QObject* parent = nullptr);
    ~ClassCheck() override;

    // Checks every answer; a run still going is stopped first. Answers without a program are
    // done at once, before the first check starts.
    void start(const QList<ClassAnswer>& answers);
    // Ends every running check at once; no signal follows.
    void stop();
    bool isRunning() const { return m_running; }

    const QList<ClassAnswer>& answers() const { return m_answers; }
    // One per answer, in the order given; meaningful once answerChecked(i) has come.
    const QList<AnswerOutcome>& outcomes() const { return m_outcomes; }
    int doneCount() const { return m_done; }

Q_SIGNALS:
    void answerChecked(int index);
    void progressed(int done, int total);
    void finished();

private:
    void fillSlots();
    void complete(int index, const AnswerOutcome& outcome);
    QList<Case> casesOf(int task) const;

    CheckerFactory m_factory;
    ClassCheckOptions m_options;
    QList<ClassAnswer> m_answers;
    QList<AnswerOutcome> m_outcomes;
    QList<int> m_queue;  // answers still to check, in order
    struct Worker {
        Checker* checker = nullptr;
        int index = -1;  // the answer it checks; -1 idle
    };
    QList<Worker> m_workers;
    int m_done = 0;
    bool m_running = false;
};

}  // namespace check
