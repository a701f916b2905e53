#include "ClassResults.h"

#include "platform/Directory.h"

#include <QJsonArray>

using namespace Qt::Literals::StringLiterals;

namespace setup {

std::optional<check::ClassAnswer> answerToCheck(const Student& student, int task)
{
    const TaskFile* newest = nullptr;
    if (const auto files = student.files.constFind(task); files != student.files.constEnd()) {
        // Same task, several spellings of the name: the one written last.
        for (const TaskFile& file : files.value()) {
            if (!newest || file.modified > newest->modified)
                newest = &file;
        }
    }
    const bool inRecord = student.answers.contains(task);
    const bool fileIsNewer = newest && (!inRecord || newest->modified > student.recordModified);
    if (!inRecord && !newest)
        return std::nullopt;
    check::ClassAnswer answer;
    answer.student = student.name;
    answer.task = task;
    if (fileIsNewer) {
        answer.origin = check::AnswerOrigin::File;
        answer.source = newest->answer;
    } else {
        answer.origin = check::AnswerOrigin::Record;
        answer.source = student.answers.value(task);
    }
    return answer;
}

QList<check::ClassAnswer> answersToCheck(const ClassAnswers& answers)
{
    QList<check::ClassAnswer> out;
    for (const Student& student : answers.students) {
        for (int t = 1; t <= answers.tasks; ++t) {
            if (auto answer = answerToCheck(student, t))
                out << *answer;
        }
    }
    return out;
}

ClassResults resultsOf(const check::ClassCheck& run, const QList<bool>& done)
{
    ClassResults results;
    const QList<check::ClassAnswer>& answers = run.answers();
    for (qsizetype i = 0; i < answers.size(); ++i) {
        if (i < done.size() && done.at(i))
            results[answers.at(i).student][answers.at(i).task] = {answers.at(i).origin, run.outcomes().at(i)};
    }
    return results;
}

ClassResults resultsOf(const check::ClassCheck& run)
{
    return resultsOf(run, QList<bool>(run.answers().size(), true));
}

CheckCell checkCellOf(const check::AnswerOutcome& outcome)
{
    CheckCell cell;
    cell.text = check::outcomeCell(outcome);
    cell.detail = check::outcomeDetail(outcome);
    if (outcome.allAccepted())
        cell.tone = CheckCell::Tone::Accepted;
    else if (outcome.compiled() && outcome.accepted() > 0)
        cell.tone = CheckCell::Tone::Partial;
    else if (outcome.compiled() || outcome.compileError())
        cell.tone = CheckCell::Tone::Failed;
    return cell;
}

CheckCells checkCellsOf(const ClassResults& results)
{
    CheckCells cells;
    for (auto student = results.cbegin(); student != results.cend(); ++student) {
        for (auto task = student->cbegin(); task != student->cend(); ++task)
            cells[student.key()][task.key()] = checkCellOf(task->outcome);
    }
    return cells;
}

check::CheckSettingsFile classCheckSettings(const QString& folder, const QString& lessonIdentifier)
{
    return check::readCheckSettings(platform::LocalDirectory(folder), lessonIdentifier);
}

QJsonObject classResultsJson(const ClassAnswers& answers, const ClassResults& results)
{
    QJsonArray students;
    for (const Student& student : answers.students) {
        QJsonObject tasks;
        const QMap<int, CheckedTask> checked = results.value(student.name);
        for (auto it = checked.cbegin(); it != checked.cend(); ++it) {
            const check::AnswerOutcome& outcome = it->outcome;
            QJsonObject task{{u"source"_s, check::answerOriginKey(it->origin)},
                             {u"compile"_s, outcome.compileKey()},
                             {u"accepted"_s, outcome.accepted()},
                             {u"cases"_s, outcome.cases()}};
            if (outcome.kind == check::AnswerOutcome::Kind::Failed)
                task.insert(u"problem"_s, outcome.report.problem);
            tasks.insert(QString::number(it.key()), task);
        }
        students.append(QJsonObject{{u"name"_s, student.name},
                                    {u"problems"_s, QJsonArray::fromStringList(student.problems)},
                                    {u"tasks"_s, tasks}});
    }
    return QJsonObject{{u"students"_s, students}};
}

QString classResultsText(const ClassAnswers& answers, const ClassResults& results)
{
    QString text;
    for (const Student& student : answers.students) {
        QStringList cells;
        const QMap<int, CheckedTask> checked = results.value(student.name);
        for (auto it = checked.cbegin(); it != checked.cend(); ++it)
            cells << u"%1 %2"_s.arg(it.key()).arg(check::outcomeCell(it->outcome));
        text += u"%1: %2\n"_s.arg(student.name, cells.isEmpty() ? u"няма отговори"_s : cells.join(u"; "_s));
    }
    return text;
}

}  // namespace setup
