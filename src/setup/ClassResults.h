#pragma once

// The class check on the class view's data: which answer of each student is checked, and the
// results as the table, the exports and `lesson-check --class` show them. No widgets.

#include "ClassAnswers.h"
#include "check/CheckSettings.h"
#include "check/ClassCheck.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <optional>

namespace setup {

// The answer the check takes for a student's task: the record's, or the newest saved task file's
// where that was written after the record (or there is no record answer). Nothing when the
// student left neither.
std::optional<check::ClassAnswer> answerToCheck(const Student& student, int task);
// Every student's, student by student, task by task.
QList<check::ClassAnswer> answersToCheck(const ClassAnswers& answers);

struct CheckedTask {
    check::AnswerOrigin origin = check::AnswerOrigin::Record;
    check::AnswerOutcome outcome;
};
// Student name -> task -> result; a task without an answer, or not checked yet, is absent.
using ClassResults = QMap<QString, QMap<int, CheckedTask>>;

// The results of a run so far: the answers whose outcome has come.
ClassResults resultsOf(const check::ClassCheck& run, const QList<bool>& done);
// All of a finished run.
ClassResults resultsOf(const check::ClassCheck& run);

// The cells of the table and the exports: text, detail and tone of every result.
CheckCell checkCellOf(const check::AnswerOutcome& outcome);
CheckCells checkCellsOf(const ClassResults& results);

// The settings the class is checked with: the .CHK file of `folder` when there is one.
check::CheckSettingsFile classCheckSettings(const QString& folder, const QString& lessonIdentifier);

// {"students": [{"name", "problems": [...], "tasks": {"5": {"source", "compile", "accepted",
// "cases"}}}]}; a task without an answer is absent.
QJsonObject classResultsJson(const ClassAnswers& answers, const ClassResults& results);
// One line per student: "name: 1 6/6 ✓; 3 ✗ компилация; 5 няма програма".
QString classResultsText(const ClassAnswers& answers, const ClassResults& results);

}  // namespace setup
