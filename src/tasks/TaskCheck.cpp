// "Провери": the shown task's answer compiled and run on the task's cases, its progress line, its
// results window and its end when the task or the window is left.

#include "TasksWindow.h"

#include "CheckResultsWindow.h"

#include "check/Checker.h"

using namespace Qt::Literals::StringLiterals;

namespace tasks {

void TasksWindow::buildCheck()
{
    m_checkEntry = &m_form.addMenu(u"CheckAnswer"_s, -1, u"Провери"_s);
    m_checkEntry->setShortcuts({u"F5"_s, u"Ctrl+Return"_s, u"Ctrl+Enter"_s});
    m_checkEntry->setAccessibleDescription(
        u"Компилира отговора и го пуска на примерите на задачата; отговорът, часовникът и файловете не се "
        u"променят"_s);
    m_stopCheckEntry = &m_form.addMenu(u"StopCheck"_s, -1, u"Спри"_s);
    m_stopCheckEntry->setShortcuts({u"Shift+F5"_s});
    m_stopCheckEntry->setAccessibleDescription(u"Спира проверката, която тече"_s);
    // Access keys beside the design's (В, Н, Ф, Д, З).
    m_checkEntry->setMnemonic(u'П');
    m_stopCheckEntry->setMnemonic(u'С');

    m_checkEntry->onClick = [this] { checkAnswer(); };
    m_stopCheckEntry->onClick = [this] { stopCheck(); };
    QObject::connect(&m_checker, &check::Checker::progressed, &m_checkReceiver,
                     [this](const check::Progress& progress) { checkProgressed(progress); });
    QObject::connect(&m_checker, &check::Checker::finished, &m_checkReceiver,
                     [this](const check::Report& report) { checkFinished(report); });
    // No task is shown yet (and the results window may not be made yet: nothing of it is used here).
    m_checkEntry->setEnabled(false);
    m_stopCheckEntry->setEnabled(false);
}

void TasksWindow::updateCheckEntry()
{
    m_checkEntry->setEnabled(checkOffered() && selectedTask() >= 1 && List_Un(1).count() > 0);
    m_results.againEntry().setEnabled(m_checkEntry->isEnabled());
    m_stopCheckEntry->setEnabled(m_checkedTask > 0);
}

void TasksWindow::showCheckStatus(const QString& text)
{
    // The status line tells the check's progress for as long as it holds, not for the few
    // seconds a saved file's notice stays.
    m_statusTimer->setEnabled(false);
    m_statusLine->setCaption(text);
}

bool TasksWindow::isChecking() const
{
    return m_checkedTask > 0;
}

bool TasksWindow::checkOffered() const
{
    return m_checkSettings.settings.check;
}

void TasksWindow::applyCheckSettings()
{
    // The teacher may keep the check out of this lesson altogether.
    m_checkEntry->setVisible(checkOffered());
    m_stopCheckEntry->setVisible(checkOffered());
    m_checker.setLimits(m_checkSettings.settings.limits());
    m_results.applySettings(m_checkSettings);
    updateCheckEntry();
}

void TasksWindow::checkAnswer()
{
    const int t = selectedTask();
    if (!checkOffered() || t < 1 || List_Un(1).count() < 1)
        return;
    // A check still running reads an older text: it gives way to this one.
    if (m_checkedTask > 0)
        m_checker.stop();
    m_checkedTask = t;
    updateCheckEntry();
    showCheckStatus(check::Progress{}.text());
    m_results.checkStarted(t);
    // The field keeps CR LF; the compiler is given plain line ends (the lines stay the same).
    QString source = Text_Un(0).text();
    source.replace(u"\r\n"_s, u"\n"_s);
    m_checker.startTask(source, t);
}

void TasksWindow::checkProgressed(const check::Progress& progress)
{
    if (m_checkedTask < 1)
        return;
    showCheckStatus(progress.text());
    m_results.checkProgressed(progress);
}

void TasksWindow::checkFinished(const check::Report& report)
{
    const int t = std::exchange(m_checkedTask, 0);
    if (t < 1)
        return;
    updateCheckEntry();
    showCheckStatus(report.summary());
    m_results.showReport(t, report);
}

void TasksWindow::stopCheck()
{
    if (m_checkedTask < 1)
        return;
    m_checker.stop();
    m_checkedTask = 0;
    updateCheckEntry();
    showCheckStatus(u"Проверката е спряна."_s);
    m_results.checkStopped();
}

void TasksWindow::dropCheck()
{
    m_checker.stop();
    m_checkedTask = 0;
    clearStatus();
    m_results.dismiss();
    updateCheckEntry();
}

void TasksWindow::markAnswerLine(int task, int line, bool bringForward)
{
    // The rows describe the answer of the task they were checked for; another task's text has
    // other lines.
    if (task < 1 || task != selectedTask() || line < 1)
        return;
    if (bringForward) {
        m_form.show();
        m_form.setFocus(Text_Un(0));
    }
    Text_Un(0).markLine(line);
}

void TasksWindow::returnFromResults()
{
    m_results.form().hide();
    if (!m_form.isVisible())
        return;
    m_form.show();
    m_form.setFocus(Text_Un(0));
}

}  // namespace tasks
