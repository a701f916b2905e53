#pragma once

#include "check/Checker.h"

namespace check {

// A checker for window tests: it runs nothing. start() records the source and cases; the test
// then sends progress and the report it wants, when it wants.
class ScriptedChecker : public Checker {
    Q_OBJECT

public:
    using Checker::Checker;

    void start(const QString& source, const QList<Case>& cases) override;
    void stop() override;
    bool isRunning() const override { return m_running; }
    void setLimits(const Limits& limits) override { m_limits = limits; }

    // Sends a progress report of the running check.
    void sendProgress(const Progress& progress);
    // Ends the running check with `report`.
    void finish(const Report& report);

    QString lastSource() const { return m_lastSource; }
    QList<Case> lastCases() const { return m_lastCases; }
    int startCount() const { return m_starts; }
    int stopCount() const { return m_stops; }
    Limits limits() const { return m_limits; }

private:
    bool m_running = false;
    QString m_lastSource;
    QList<Case> m_lastCases;
    int m_starts = 0;
    int m_stops = 0;
    Limits m_limits;
};

}  // namespace check
