#include "check/ClassCheck.h"

#include "check/Cases.h"

#include <QRegularExpression>
#include <QThread>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace check {

namespace {

// The text with comments, string and character literals blanked out, so that "main(" in any of
// them does not count as a program.
QString codeOnly(const QString& source)
{
    QString out;
    out.reserve(source.size());
    enum class In { Code, LineComment, BlockComment, String, Char } in = In::Code;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        const QChar next = i + 1 < source.size() ? source.at(i + 1) : QChar();
        switch (in) {
        case In::Code:
            if (c == u'/' && next == u'/') {
                in = In::LineComment;
                ++i;
            } else if (c == u'/' && next == u'*') {
                in = In::BlockComment;
                ++i;
            } else if (c == u'"') {
                in = In::String;
            } else if (c == u'\'') {
                in = In::Char;
            } else {
                out += c;
                continue;
            }
            out += u' ';
            break;
        case In::LineComment:
            if (c == u'\n') {
                in = In::Code;
                out += c;
            }
            break;
        case In::BlockComment:
            if (c == u'*' && next == u'/') {
                in = In::Code;
                ++i;
                out += u' ';
            }
            break;
        case In::String:
        case In::Char:
            if (c == u'\\')
                ++i;
            else if ((in == In::String && c == u'"') || (in == In::Char && c == u'\'') || c == u'\n')
                in = In::Code;
            break;
        }
    }
    return out;
}

}  // namespace

QString answerOriginKey(AnswerOrigin origin)
{
    return origin == AnswerOrigin::Record ? u"record"_s : u"file"_s;
}

bool hasProgram(const QString& source)
{
    if (source.trimmed().isEmpty())
        return false;
    static const QRegularExpression main(u"\\bmain\\s*\\("_s);
    return main.match(codeOnly(source)).hasMatch();
}

QString AnswerOutcome::compileKey() const
{
    if (kind != Kind::Checked)
        return u"none"_s;
    return report.compiled ? u"ok"_s : u"error"_s;
}

std::optional<Diagnostic> AnswerOutcome::firstError() const
{
    if (!compileError())
        return std::nullopt;
    for (const Diagnostic& d : report.diagnostics) {
        if (d.kind == DiagnosticKind::Error)
            return d;
    }
    return report.diagnostics.isEmpty() ? std::nullopt : std::optional(report.diagnostics.first());
}

QString outcomeCell(const AnswerOutcome& outcome)
{
    switch (outcome.kind) {
    case AnswerOutcome::Kind::NoProgram:
        return u"няма програма"_s;
    case AnswerOutcome::Kind::Failed:
        return u"не е проверено"_s;
    case AnswerOutcome::Kind::Checked:
        break;
    }
    if (!outcome.report.compiled)
        return u"✗ компилация"_s;
    const QString ratio = u"%1/%2"_s.arg(outcome.accepted()).arg(outcome.cases());
    return outcome.allAccepted() ? ratio + u" ✓"_s : ratio;
}

QString outcomeDetail(const AnswerOutcome& outcome)
{
    switch (outcome.kind) {
    case AnswerOutcome::Kind::NoProgram:
        return u"Няма програма: отговорът е празен или в него няма функция main."_s;
    case AnswerOutcome::Kind::Failed:
        return outcome.report.problem;
    case AnswerOutcome::Kind::Checked:
        break;
    }
    const Report& report = outcome.report;
    QStringList lines;
    if (!report.compiled) {
        lines << compileErrorWord() + u": "_s + compileErrorExplanation();
        if (const auto error = outcome.firstError()) {
            QString where = error->place();
            if (!where.isEmpty())
                where[0] = where[0].toUpper();
            lines << (where.isEmpty() ? error->message : where + u": "_s + error->message);
            if (!error->explanation.isEmpty())
                lines << error->explanation;
        }
        return lines.join(u'\n');
    }
    lines << report.summary();
    for (qsizetype i = 0; i < report.cases.size(); ++i) {
        const CaseResult& result = report.cases.at(i);
        QString line = u"Пример %1%2: %3"_s.arg(i + 1)
                           .arg(result.shown ? u" (от условието)"_s : QString())
                           .arg(verdictWord(result.verdict));
        if (result.verdict == Verdict::WrongAnswer && result.line > 0)
            line += u" — ред %1: очаквано „%2“, получено „%3“"_s.arg(result.line)
                        .arg(visibleWhitespace(result.expected), visibleWhitespace(result.received));
        else if (result.verdict == Verdict::RuntimeError)
            line += u" — "_s + result.explanation();
        lines << line;
    }
    if (!sandboxNote(report.sandbox).isEmpty())
        lines << sandboxNote(report.sandbox);
    return lines.join(u'\n');
}

// ---- the run

ClassCheck::ClassCheck(CheckerFactory factory, ClassCheckOptions options, QObject* parent)
    : QObject(parent),
      m_factory(std::move(factory)),
      m_options(std::move(options))
{
}

ClassCheck::~ClassCheck()
{
    stop();
}

QList<Case> ClassCheck::casesOf(int task) const
{
    return m_options.casesOf ? m_options.casesOf(task) : taskCases(task);
}

void ClassCheck::start(const QList<ClassAnswer>& answers)
{
    stop();
    for (const Worker& worker : std::as_const(m_workers))
        delete worker.checker;
    m_workers.clear();
    m_answers = answers;
    m_outcomes = QList<AnswerOutcome>(answers.size());
    m_queue.clear();
    m_done = 0;
    m_running = true;

    QList<int> finishedAtOnce;
    for (int i = 0; i < answers.size(); ++i) {
        if (!hasProgram(answers.at(i).source)) {
            m_outcomes[i].kind = AnswerOutcome::Kind::NoProgram;
            finishedAtOnce << i;
            continue;
        }
        m_queue << i;
    }

    const int jobs = std::max(1, m_options.jobs > 0 ? m_options.jobs : QThread::idealThreadCount());
    for (int w = 0; w < std::min<qsizetype>(jobs, m_queue.size()); ++w) {
        Worker worker;
        worker.checker = m_factory(this);
        connect(worker.checker, &Checker::finished, this, [this, w](const Report& report) {
            Worker& done = m_workers[w];
            const int index = done.index;
            done.index = -1;
            AnswerOutcome outcome;
            outcome.report = report;
            outcome.kind = !report.hasCompiler() || !report.problem.isEmpty() ? AnswerOutcome::Kind::Failed
                                                                              : AnswerOutcome::Kind::Checked;
            complete(index, outcome);
            if (m_running)
                fillSlots();
        });
        m_workers << worker;
    }

    for (const int i : std::as_const(finishedAtOnce)) {
        complete(i, m_outcomes.at(i));
        if (!m_running)
            return;  // stopped from a signal handler
    }
    fillSlots();
}

void ClassCheck::fillSlots()
{
    for (Worker& worker : m_workers) {
        if (worker.index >= 0 || m_queue.isEmpty())
            continue;
        const int index = m_queue.takeFirst();
        const ClassAnswer& answer = m_answers.at(index);
        worker.index = index;
        worker.checker->start(answer.source, casesOf(answer.task));
    }
    const bool busy = std::any_of(m_workers.cbegin(), m_workers.cend(), [](const Worker& w) { return w.index >= 0; });
    if (m_running && !busy && m_queue.isEmpty() && m_done == m_answers.size()) {
        m_running = false;
        Q_EMIT finished();
    }
}

void ClassCheck::complete(int index, const AnswerOutcome& outcome)
{
    m_outcomes[index] = outcome;
    ++m_done;
    Q_EMIT answerChecked(index);
    if (m_running)
        Q_EMIT progressed(m_done, int(m_answers.size()));
}

void ClassCheck::stop()
{
    if (!m_running)
        return;
    m_running = false;
    m_queue.clear();
    for (Worker& worker : m_workers) {
        if (worker.index >= 0)
            worker.checker->stop();
        worker.index = -1;
    }
}

}  // namespace check
