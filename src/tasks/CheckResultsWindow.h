#pragma once

#include "check/CheckSettings.h"
#include "check/CheckTypes.h"
#include "forms/Form.h"

#include <QList>
#include <QString>

namespace tasks {

class TasksWindow;

// The results of "Провери": a summary line that a screen reader reads first (it also leads the
// caption), the sandbox's note or the reason there was no check, one row per compiler message
// and per case, and the chosen row in full below them. Choosing a compiler message marks its
// line in the answer field; Enter on it also brings the tasks window forward there. Made once
// and kept for the whole run; it only shows what the tasks window's check reports.
class CheckResultsWindow {
public:
    // The tasks window is held for the whole run and not used while this one is made.
    explicit CheckResultsWindow(TasksWindow& tasks);
    CheckResultsWindow(const CheckResultsWindow&) = delete;
    CheckResultsWindow& operator=(const CheckResultsWindow&) = delete;

    forms::Form& form() { return m_form; }
    forms::Label& summaryLabel() { return *m_summary; }
    forms::Label& noteLabel() { return *m_note; }
    forms::ListBox& rowList() { return *m_rows; }
    forms::TextBox& detailBox() { return *m_details; }
    forms::MenuItem& againEntry() { return *m_again; }
    forms::MenuItem& stopEntry() { return *m_stop; }
    forms::MenuItem& closeEntry() { return *m_close; }

    // A check of task `task` started: an open window says so and offers "Спри"; the rows of
    // the last report go, as they no longer describe the answer being checked.
    void checkStarted(int task);
    void checkProgressed(const check::Progress& progress);
    // The check was stopped before its report.
    void checkStopped();
    // Shows the report of the check of task `task` and brings the window to the front, on the
    // row that most needs reading: the first error, else the first case not accepted, else the
    // first row.
    void showReport(int task, const check::Report& report);
    // Hides the window and forgets its report (the task it describes is no longer shown).
    void dismiss();
    // The teacher's choice for this run: what a failing further case shows, and, when the
    // teacher's settings file was refused, the sentence that says so with the first report.
    void applySettings(const check::CheckSettingsFile& file);

    // The compiler message a row shows, or null for a case's row.
    const check::Diagnostic* diagnosticAt(int row) const;
    // The case a row shows, or null for a compiler message's row.
    const check::CaseResult* caseAt(int row) const;

    static const QString Caption;

private:
    struct Row {
        enum class Kind { Diagnostic, Case } kind;
        int index;
    };

    void setSummary(const QString& summary);
    void clearRows();
    void rowChosen();
    void rowActivated();
    void fitToSize();
    QString diagnosticRowText(const check::Diagnostic& diagnostic) const;
    QString caseRowText(int index) const;
    QString diagnosticDetails(const check::Diagnostic& diagnostic) const;
    QString caseDetails(int index) const;
    // Whether a case's input and outputs may be shown, by the teacher's choice.
    bool showsDetail(const check::CaseResult& result) const;

    TasksWindow& m_tasks;
    forms::Form m_form{QStringLiteral("CheckResults")};
    forms::Label* m_summary = nullptr;
    forms::Label* m_note = nullptr;
    forms::ListBox* m_rows = nullptr;
    forms::TextBox* m_details = nullptr;
    forms::MenuItem* m_again = nullptr;
    forms::MenuItem* m_stop = nullptr;
    forms::MenuItem* m_close = nullptr;
    check::CaseDetail m_caseDetail = check::CaseDetail::All;
    // Said once, with the first report after the settings were read.
    QString m_settingsNotice;
    check::Report m_report;
    QList<Row> m_rowKinds;
    int m_task = 0;
};

}  // namespace tasks
