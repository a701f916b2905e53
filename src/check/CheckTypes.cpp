#include "check/CheckTypes.h"

#include <csignal>

using namespace Qt::StringLiterals;

namespace check {

namespace {

// Each verdict's texts in one place: its key in JSON, its word, and what it means for the student.
struct VerdictTexts {
    Verdict verdict;
    QStringView key;
    QStringView word;
    QStringView explanation;
};

constexpr VerdictTexts kVerdicts[] = {
    {Verdict::Accepted, u"accepted", u"Вярно", u"Програмата изведе точно това, което се очаква."},
    {Verdict::WrongAnswer, u"wrong-answer", u"Грешен отговор",
     u"Програмата завърши, но изведе друго, а не това, което се очаква."},
    {Verdict::TimeLimit, u"time-limit", u"Твърде бавно",
     u"Програмата работи твърде дълго: може би има цикъл, който никога не свършва, или чака вход, който "
     u"няма да дойде."},
    {Verdict::MemoryLimit, u"memory-limit", u"Твърде много памет",
     u"Програмата поиска повече памет, отколкото е разрешено: може би масивът е огромен или нещо расте без "
     u"край."},
    {Verdict::RuntimeError, u"runtime-error", u"Аварийно спиране", u"Програмата спря аварийно, преди да завърши."},
    {Verdict::OutputLimit, u"output-limit", u"Твърде много изход",
     u"Програмата изведе много повече текст от очакваното: може би печата в цикъл, който не свършва."},
};

const VerdictTexts* textsOf(Verdict verdict)
{
    for (const VerdictTexts& texts : kVerdicts) {
        if (texts.verdict == verdict)
            return &texts;
    }
    return nullptr;
}

}  // namespace

QString verdictKey(Verdict verdict)
{
    const VerdictTexts* texts = textsOf(verdict);
    return texts ? texts->key.toString() : QString();
}

std::optional<Verdict> verdictFromKey(QStringView key)
{
    for (const VerdictTexts& texts : kVerdicts) {
        if (texts.key == key)
            return texts.verdict;
    }
    return std::nullopt;
}

QString verdictWord(Verdict verdict)
{
    const VerdictTexts* texts = textsOf(verdict);
    return texts ? texts->word.toString() : QString();
}

QString verdictExplanation(Verdict verdict)
{
    const VerdictTexts* texts = textsOf(verdict);
    return texts ? texts->explanation.toString() : QString();
}

QString compileErrorWord()
{
    return u"Грешка при компилиране"_s;
}

QString compileErrorExplanation()
{
    return u"Компилаторът не можа да преведе програмата; поправи грешките от списъка и провери отново."_s;
}

QString diagnosticKindKey(DiagnosticKind kind)
{
    switch (kind) {
    case DiagnosticKind::Error:
        return u"error"_s;
    case DiagnosticKind::Warning:
        return u"warning"_s;
    case DiagnosticKind::Note:
        return u"note"_s;
    }
    return {};
}

QString diagnosticKindWord(DiagnosticKind kind)
{
    switch (kind) {
    case DiagnosticKind::Error:
        return u"грешка"_s;
    case DiagnosticKind::Warning:
        return u"предупреждение"_s;
    case DiagnosticKind::Note:
        return u"бележка"_s;
    }
    return {};
}

QString Diagnostic::place() const
{
    if (line < 1)
        return {};
    if (column < 1)
        return u"ред %1"_s.arg(line);
    return u"ред %1, колона %2"_s.arg(line).arg(column);
}

QString signalExplanation(int signal)
{
    switch (signal) {
    case SIGSEGV:
        return u"Програмата пипна памет, която не е нейна: елемент извън масива или твърде дълбока рекурсия."_s;
    case SIGFPE:
        return u"Програмата раздели цяло число на нула."_s;
    case SIGABRT:
        return u"Програмата сама прекъсна работата си: например изключение, което никой не хвана, или "
               u"неизпълнено условие в assert."_s;
    case SIGBUS:
        return u"Програмата пипна памет по непозволен начин."_s;
    case SIGILL:
        return u"Програмата стигна до място, до което не бива: например функция, която не връща стойност."_s;
    case SIGXFSZ:
        return u"Програмата се опита да запише твърде голям файл."_s;
    case SIGXCPU:
        return u"Програмата използва процесора твърде дълго."_s;
    default:
        return u"Програмата беше спряна от сигнал %1."_s.arg(signal);
    }
}

QString CaseResult::explanation() const
{
    if (verdict != Verdict::RuntimeError)
        return verdictExplanation(verdict);
    if (signal != 0)
        return signalExplanation(signal);
    if (exitCode && *exitCode != 0)
        return u"Програмата завърши с код %1 вместо с 0: функцията main трябва да завършва с return 0."_s.arg(
            *exitCode);
    return verdictExplanation(verdict);
}

QString visibleWhitespace(const QString& text)
{
    QString shown;
    shown.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        if (c == u' ')
            shown += u'·';
        else if (c == u'\t')
            shown += u'→';
        else if (c == u'\r')
            shown += u"␍"_s;
        else if (c == u'\n')
            shown += u"↵\n"_s;
        else
            shown += c;
    }
    return shown;
}

QString sandboxKey(Sandbox sandbox)
{
    return sandbox == Sandbox::Bwrap ? u"bwrap"_s : u"limited"_s;
}

QString sandboxNote(Sandbox sandbox)
{
    return sandbox == Sandbox::Bwrap ? QString() : u"ограничена защита"_s;
}

int Report::acceptedCount() const
{
    int count = 0;
    for (const CaseResult& result : cases)
        count += result.accepted() ? 1 : 0;
    return count;
}

QString Report::summary() const
{
    if (!problem.isEmpty())
        return problem;
    if (!compiled)
        return compileErrorWord();
    if (cases.isEmpty())
        return u"Програмата се компилира. Тази задача няма примери за проверка."_s;
    return u"Вярно: %1 от %2 примера"_s.arg(acceptedCount()).arg(cases.size());
}

QString Progress::text() const
{
    if (stage == Stage::Compiling)
        return u"Компилиране…"_s;
    return u"Пример %1 от %2…"_s.arg(caseIndex).arg(caseCount);
}

}  // namespace check
