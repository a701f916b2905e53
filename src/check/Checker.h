#pragma once

#include "check/CheckTypes.h"

#include <QObject>

namespace check {

// Checks one program at a time without blocking the caller: start() returns at once, progressed()
// tells the stage, finished() brings the report. The windows drive this interface; tests put a
// scripted fake in its place (derive, and emit the signals yourself).
class Checker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    ~Checker() override = default;

    // Checks `source` (the program's text as the student wrote it) on `cases`; with no cases the
    // program is only compiled. A check still running is stopped first, without its report.
    virtual void start(const QString& source, const QList<Case>& cases) = 0;
    // The same with the cases the lesson keeps for `task` (taskCases()).
    void startTask(const QString& source, int task);
    // Ends every process of the running check at once and removes its files; no signal follows.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    // Gets ready for a first check without checking anything (the real checker starts building
    // its precompiled header in the background); a window may call it when it opens. Optional.
    virtual void prepare() {}

Q_SIGNALS:
    void progressed(const check::Progress& progress);
    // Once per start() that was not stopped.
    void finished(const check::Report& report);
};

}  // namespace check
