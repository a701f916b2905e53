#include "check/ReportJson.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace check {
namespace {

QJsonArray diagnosticsJson(const QList<Diagnostic>& diagnostics)
{
    QJsonArray array;
    for (const Diagnostic& d : diagnostics)
        array.append(QJsonObject{{u"line"_s, d.line},
                                 {u"column"_s, d.column},
                                 {u"kind"_s, diagnosticKindKey(d.kind)},
                                 {u"message"_s, d.message},
                                 {u"explanation"_s, d.explanation}});
    return array;
}

QJsonObject caseJson(const CaseResult& c)
{
    QJsonObject object{{u"shown"_s, c.shown}, {u"verdict"_s, verdictKey(c.verdict)}};
    if (c.signal != 0)
        object.insert(u"signal"_s, c.signal);
    if (c.exitCode && c.verdict == Verdict::RuntimeError)
        object.insert(u"exit_code"_s, *c.exitCode);
    if (c.verdict == Verdict::WrongAnswer) {
        object.insert(u"line"_s, c.line);
        object.insert(u"expected"_s, c.expected);
        object.insert(u"received"_s, c.received);
    }
    return object;
}

}  // namespace

QJsonObject reportToJson(const Report& report)
{
    QJsonObject root;
    root.insert(u"compiler"_s, report.hasCompiler()
                                   ? QJsonValue(u"%1 %2"_s.arg(report.compiler, report.compilerVersion).trimmed())
                                   : QJsonValue(QJsonValue::Null));
    root.insert(u"sandbox"_s, sandboxKey(report.sandbox));
    if (!report.problem.isEmpty())
        root.insert(u"problem"_s, report.problem);
    root.insert(u"compile"_s,
                QJsonObject{{u"ok"_s, report.compiled}, {u"diagnostics"_s, diagnosticsJson(report.diagnostics)}});
    QJsonArray cases;
    for (const CaseResult& c : report.cases)
        cases.append(caseJson(c));
    root.insert(u"cases"_s, cases);
    return root;
}

QJsonObject reportToStoredJson(const Report& report)
{
    QJsonObject root = reportToJson(report);
    root.insert(u"compiler"_s, report.compiler);
    root.insert(u"compiler_version"_s, report.compilerVersion);
    QJsonArray cases;
    for (const CaseResult& c : report.cases) {
        QJsonObject object = caseJson(c);
        if (c.exitCode)
            object.insert(u"exit_code"_s, *c.exitCode);
        object.insert(u"line"_s, c.line);
        object.insert(u"expected"_s, c.expected);
        object.insert(u"received"_s, c.received);
        object.insert(u"input"_s, c.input);
        object.insert(u"expected_output"_s, c.expectedOutput);
        object.insert(u"received_output"_s, c.receivedOutput);
        object.insert(u"milliseconds"_s, c.milliseconds);
        cases.append(object);
    }
    root.insert(u"cases"_s, cases);
    return root;
}

std::optional<Report> reportFromStoredJson(const QJsonObject& root)
{
    if (!root.value(u"compile"_s).isObject() || !root.value(u"cases"_s).isArray())
        return std::nullopt;
    Report report;
    report.compiler = root.value(u"compiler"_s).toString();
    report.compilerVersion = root.value(u"compiler_version"_s).toString();
    report.sandbox = root.value(u"sandbox"_s).toString() == u"bwrap"_s ? Sandbox::Bwrap : Sandbox::Limited;
    report.problem = root.value(u"problem"_s).toString();
    const QJsonObject compile = root.value(u"compile"_s).toObject();
    report.compiled = compile.value(u"ok"_s).toBool();
    for (const QJsonValue& value : compile.value(u"diagnostics"_s).toArray()) {
        const QJsonObject o = value.toObject();
        const QString kind = o.value(u"kind"_s).toString();
        report.diagnostics.append({o.value(u"line"_s).toInt(), o.value(u"column"_s).toInt(),
                                   kind == u"warning"_s ? DiagnosticKind::Warning
                                   : kind == u"note"_s  ? DiagnosticKind::Note
                                                        : DiagnosticKind::Error,
                                   o.value(u"message"_s).toString(), o.value(u"explanation"_s).toString()});
    }
    for (const QJsonValue& value : root.value(u"cases"_s).toArray()) {
        const QJsonObject o = value.toObject();
        CaseResult c;
        const std::optional<Verdict> verdict = verdictFromKey(o.value(u"verdict"_s).toString());
        if (!verdict)
            return std::nullopt;
        c.verdict = *verdict;
        c.shown = o.value(u"shown"_s).toBool();
        c.signal = o.value(u"signal"_s).toInt();
        if (o.contains(u"exit_code"_s))
            c.exitCode = o.value(u"exit_code"_s).toInt();
        c.line = o.value(u"line"_s).toInt();
        c.expected = o.value(u"expected"_s).toString();
        c.received = o.value(u"received"_s).toString();
        c.input = o.value(u"input"_s).toString();
        c.expectedOutput = o.value(u"expected_output"_s).toString();
        c.receivedOutput = o.value(u"received_output"_s).toString();
        c.milliseconds = o.value(u"milliseconds"_s).toInt();
        report.cases.append(c);
    }
    return report;
}

}  // namespace check
