#include "ScriptedChecker.h"

namespace check {

void ScriptedChecker::start(const QString& source, const QList<Case>& cases)
{
    m_running = true;
    m_lastSource = source;
    m_lastCases = cases;
    ++m_starts;
}

void ScriptedChecker::stop()
{
    if (m_running)
        ++m_stops;
    m_running = false;
}

void ScriptedChecker::sendProgress(const Progress& progress)
{
    if (m_running)
        Q_EMIT progressed(progress);
}

void ScriptedChecker::finish(const Report& report)
{
    if (!m_running)
        return;
    m_running = false;
    Q_EMIT finished(report);
}

}  // namespace check
