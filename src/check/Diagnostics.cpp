#include "check/Diagnostics.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace check {
namespace {

struct Explanation {
    QRegularExpression pattern;
    QString text;  // %1 is the pattern's first group, when it has one
};

// The messages beginners meet most, in GCC's and clang's words. The first match wins, so the
// narrower patterns come first.
const QList<Explanation>& explanations()
{
    static const QList<Explanation> table = [] {
        const auto p = [](const char16_t* pattern) { return QRegularExpression(QString::fromUtf16(pattern)); };
        return QList<Explanation>{
            {p(u"undefined reference to [`']main'"),
             u"Програмата няма функция main, а всяка програма започва от нея: напиши int main()."_s},
            {p(u"undefined reference to [`']([^'(]+)"),
             u"Функцията „%1“ е обявена, но никъде не е написано тялото ѝ, или името ѝ е написано различно."_s},
            {p(u"expected ';' (before|after|at end)|expected ',' or ';' before"),
             u"Липсва точка и запетая (;): сложи я в края на предходния израз (често на предишния ред)."_s},
            {p(u"expected '\\}' at end of input"),
             u"Липсва затваряща фигурна скоба }: всяка отворена { трябва да бъде затворена."_s},
            {p(u"expected declaration before '\\}'|extraneous closing brace"),
             u"Има излишна затваряща фигурна скоба }: провери дали скобите се затварят по двойки."_s},
            {p(u"expected '\\)'"), u"Липсва затваряща кръгла скоба ): всяка ( трябва да бъде затворена."_s},
            {p(u"expected '\\(' "), u"Тук се очаква отваряща кръгла скоба (: например след if, while или for."_s},
            {p(u"suggest braces around empty body in an 'if' statement|if statement has empty body"),
             u"Веднага след условието на if стои ; и тялото на if е празно: махни точката и запетаята."_s},
            {p(u"misleadingly indented as if it were guarded"),
             u"Този ред е подравнен, сякаш е част от if или цикъл, но не е: сложи фигурни скоби { } около "
             u"всичко, което трябва да се изпълни."_s},
            {p(u"'else' without a previous 'if'|expected expression.*else"),
             u"Има else без if: може би след условието на if има излишна ; или липсват фигурни скоби."_s},
            {p(u"a function-definition is not allowed here|function definition is not allowed here"),
             u"Функция е написана вътре в друга функция: вероятно липсва } на края на предходната функция."_s},
            {p(u"'(\\w+)' is not a member of 'std'|no member named '(\\w+)' in namespace 'std'"),
             u"„%1“ не е намерено в std: провери как е написано и дали има нужния #include."_s},
            {p(u"'(\\w+)' was not declared in this scope; did you mean 'std::"),
             u"„%1“ е от стандартната библиотека: пиши std::%1 или сложи using namespace std; след #include."_s},
            {p(u"'(\\w+)' was not declared in this scope|use of undeclared identifier '(\\w+)'"),
             u"Името „%1“ не е обявено тук: провери как е написано и дали променливата или функцията е обявена "
             u"по-горе в програмата."_s},
            {p(u"'(\\w+)' does not name a type|unknown type name '(\\w+)'"),
             u"„%1“ не е име на тип: провери как е написан типът (int, double, string) и дали има нужния #include."_s},
            {p(u"too many arguments to function|too many arguments to function call"),
             u"Функцията е извикана с повече аргументи, отколкото приема: сравни извикването с нейното обявление."_s},
            {p(u"too few arguments to function"),
             u"Функцията е извикана с по-малко аргументи, отколкото приема: сравни извикването с нейното обявление."_s},
            {p(u"no matching function for call to"),
             u"Няма функция с това име, която да приема такива аргументи: провери броя и типовете на аргументите."_s},
            {p(u"no return statement in function returning non-void|non-void function does not return a value"),
             u"Функцията трябва да върне стойност, но в нея няма return."_s},
            {p(u"control reaches end of non-void function|non-void function does not return a value in all"),
             u"По някой път функцията стига до края си без return: всеки път през нея трябва да връща стойност."_s},
            {p(u"return-statement with no value, in function returning|non-void function '\\w+' should return a "
               u"value"),
             u"Функцията трябва да върне стойност: след return напиши каква."_s},
            {p(u"return-statement with a value, in function returning 'void'|void function '\\w+' should not return"),
             u"Функция от тип void не връща стойност: махни стойността след return или смени типа на функцията."_s},
            {p(u"suggest parentheses around assignment used as truth value|using the result of an assignment as a "
               u"condition"),
             u"В условието има = (присвояване), а сравнението се пише с ==."_s},
            {p(u"lvalue required as left operand of assignment|expression is not assignable"),
             u"Отляво на = трябва да стои променлива, в която да се запише стойността; ако сравняваш, пиши ==."_s},
            {p(u"(redeclaration|redefinition) of|conflicting declaration"),
             u"Това име вече е обявено по-горе в същата част на програмата: две променливи или функции не може да "
             u"носят едно и също име там."_s},
            {p(u"'(\\w+)' is used uninitialized|'(\\w+)' may be used uninitialized|variable '(\\w+)' is "
               u"uninitialized"),
             u"Стойността на „%1“ се използва, преди да ѝ е дадена: дай ѝ начална стойност."_s},
            {p(u"unused variable '(\\w+)'"),
             u"Променливата „%1“ е обявена, но никъде не се използва: махни я или провери дали не е сгрешено име."_s},
            {p(u"unused parameter '(\\w+)'"),
             u"Параметърът „%1“ не се използва във функцията: провери дали функцията прави това, което трябва."_s},
            {p(u"comparison of integer expressions of different signedness|comparison of integers of different "
               u"signs"),
             u"Сравняват се число със знак и число без знак (например int и size()): при отрицателно число "
             u"резултатът ще е грешен."_s},
            {p(u"missing terminating [\"'] character"),
             u"Текстът в кавички не е затворен: сложи кавичката и в края му, на същия ред."_s},
            {p(u"stray '.*' in program|non-ASCII characters are not allowed outside|extended character .* is not "
               u"valid in an identifier"),
             u"В програмата има знак, който C++ не разбира (например кирилска буква или „кавички“ от текстов "
             u"редактор) извън кавичките на текст."_s},
            {p(u"expected initializer before|expected '=', ',', ';', 'asm'"),
             u"Нещо липсва преди това място: често точка и запетая на предишния ред или грешно написан тип."_s},
            {p(u"expected primary-expression before|expected expression"),
             u"Тук липсва стойност: може би има излишен знак или пропусната променлива."_s},
            {p(u"expected unqualified-id"),
             u"На това място не може да започва нищо ново: може би има излишна скоба или ; извън функция."_s},
            {p(u"invalid conversion from|cannot convert|cannot initialize"),
             u"Стойност от един тип е дадена там, където се очаква друг тип: провери типовете на променливите и "
             u"аргументите."_s},
            {p(u"no match for 'operator(.+?)'|invalid operands (of types|to binary expression)"),
             u"Тази операция не може да се приложи върху стойности от тези типове: провери дали не смесваш текст с "
             u"число."_s},
            {p(u"cannot be used as a function|called object type .* is not a function|no match for call to"),
             u"Това име не е функция, а е извикано като функция: може би променлива и функция носят едно име."_s},
            {p(u"'::main' must return 'int'|'main' must return 'int'"), u"Функцията main трябва да е от тип int."_s},
            {p(u"(\\S+): No such file or directory|'(.+)' file not found"),
             u"Няма такъв файл „%1“ за #include: провери името му."_s},
            {p(u"division by zero"), u"Тук се дели на нула: програмата ще спре аварийно."_s},
            {p(u"statement has no effect|expression result unused"),
             u"Този израз не прави нищо: може би искаш = вместо == или липсва извикване на функция."_s},
            {p(u"variable or field '(\\w+)' declared void"),
             u"„%1“ е обявено като void: само функция може да е void, а в списъка на параметрите ѝ трябва да има "
             u"типове."_s},
            {p(u"narrowing conversion"),
             u"Стойността не се събира в типа, в който я записваш (например дробно число в int)."_s},
            {p(u"array subscript .* is (above|below) array bounds|array index .* is past the end"),
             u"Индексът е извън масива: елементите на масив с n елемента са от 0 до n-1."_s},
            {p(u"out of memory allocating|virtual memory exhausted|cannot allocate memory"),
             u"Компилаторът поиска твърде много памет и беше спрян: провери какво включва #include (файл, а не "
             u"устройство) и дали шаблоните не се разгръщат без край."_s},
            {p(u"#include expects"),
             u"След #include името на файла се пише в <> или в кавички: #include <iostream>."_s},
        };
    }();
    return table;
}

QString fill(const QString& text, const QRegularExpressionMatch& match)
{
    if (!text.contains(u"%1"_s))
        return text;
    for (int group = 1; group <= match.lastCapturedIndex(); ++group) {
        if (!match.captured(group).isEmpty())
            return QString(text).replace(u"%1"_s, match.captured(group));
    }
    return text;
}

bool sameFile(const QString& file, const QString& sourceName)
{
    return QFileInfo(file).fileName() == QFileInfo(sourceName).fileName();
}

DiagnosticKind kindOf(const QString& kind)
{
    if (kind.startsWith(u"warning"_s))
        return DiagnosticKind::Warning;
    if (kind == u"note"_s)
        return DiagnosticKind::Note;
    return DiagnosticKind::Error;
}

// The position of the first location of `object` that lies in the student's file.
bool positionIn(const QJsonObject& object, const QString& sourceName, int* line, int* column)
{
    for (const QJsonValue& location : object.value(u"locations"_s).toArray()) {
        const QJsonObject caret = location.toObject().value(u"caret"_s).toObject();
        if (sameFile(caret.value(u"file"_s).toString(), sourceName)) {
            *line = caret.value(u"line"_s).toInt();
            *column = caret.value(u"column"_s).toInt();
            return true;
        }
    }
    return false;
}

void appendLinkerLines(const QByteArray& text, QList<Diagnostic>* diagnostics)
{
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u'['))
            continue;
        // The linker names the object file and the function; keep the message after the last ": ".
        if (line.contains(u"undefined reference"_s) || line.contains(u"multiple definition"_s)) {
            const qsizetype at = line.indexOf(u"undefined reference"_s) >= 0 ? line.indexOf(u"undefined reference"_s)
                                                                             : line.indexOf(u"multiple definition"_s);
            const QString message = line.sliced(at);
            diagnostics->append({0, 0, DiagnosticKind::Error, message, explainDiagnostic(message)});
        }
    }
}

// GCC reports a missing ";" after a declaration at the next token, often the next line's first
// word; the student has to look at the line before.
void placeMissingSemicolon(Diagnostic* diagnostic, const QStringList& lines)
{
    static const QRegularExpression missing(u"^expected (';'|',' or ';') before"_s);
    if (diagnostic->line < 2 || diagnostic->line > lines.size() || !missing.match(diagnostic->message).hasMatch())
        return;
    const QString& at = lines.at(diagnostic->line - 1);
    qsizetype firstWord = 0;
    while (firstWord < at.size() && at.at(firstWord).isSpace())
        ++firstWord;
    if (diagnostic->column > firstWord + 1)
        return;
    for (int previous = diagnostic->line - 1; previous >= 1; --previous) {
        const QString text = lines.at(previous - 1);
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1).isSpace())
            --end;
        if (end > 0) {
            diagnostic->line = previous;
            diagnostic->column = static_cast<int>(end + 1);
            return;
        }
    }
}

}  // namespace

QString explainDiagnostic(const QString& message, const QStringList& notes)
{
    static const QRegularExpression header(
        u"did you forget to '#include <([\\w./+]+)>'|include the header <([\\w./+]+)>"_s);
    for (const QString& note : notes) {
        const QRegularExpressionMatch match = header.match(note);
        if (match.hasMatch()) {
            const QString name = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            return u"Липсва #include <%1> в началото на програмата."_s.arg(name);
        }
    }
    // GCC names the header only for some names; these are the ones a beginner reaches for.
    static const QRegularExpression undeclared(u"^'(\\w+)' was not declared in this scope"_s);
    static const QHash<QString, QString> headers{
        {u"sqrt"_s, u"cmath"_s},     {u"pow"_s, u"cmath"_s},
        {u"fabs"_s, u"cmath"_s},     {u"floor"_s, u"cmath"_s},
        {u"ceil"_s, u"cmath"_s},     {u"round"_s, u"cmath"_s},
        {u"setw"_s, u"iomanip"_s},   {u"setprecision"_s, u"iomanip"_s},
        {u"sort"_s, u"algorithm"_s}, {u"reverse"_s, u"algorithm"_s},
        {u"cout"_s, u"iostream"_s},  {u"cin"_s, u"iostream"_s},
        {u"endl"_s, u"iostream"_s},  {u"getline"_s, u"string"_s},
        {u"vector"_s, u"vector"_s},  {u"string"_s, u"string"_s},
    };
    if (const QRegularExpressionMatch match = undeclared.match(message); match.hasMatch()) {
        const auto it = headers.constFind(match.captured(1));
        if (it != headers.constEnd() && !message.contains(u"did you mean 'std::"_s))
            return u"„%1“ не е обявено: липсва #include <%2> в началото на програмата."_s.arg(match.captured(1), *it);
    }
    for (const Explanation& explanation : explanations()) {
        const QRegularExpressionMatch match = explanation.pattern.match(message);
        if (match.hasMatch())
            return fill(explanation.text, match);
    }
    return {};
}

QList<Diagnostic> parseGccDiagnostics(const QByteArray& output, const QString& sourceName, const QString& source)
{
    const QStringList lines = source.split(u'\n');
    QList<Diagnostic> diagnostics;
    QByteArray rest;
    for (const QByteArray& raw : output.split('\n')) {
        if (!raw.startsWith('[')) {
            rest += raw + '\n';
            continue;
        }
        const QJsonArray top = QJsonDocument::fromJson(raw).array();
        for (const QJsonValue& value : top) {
            const QJsonObject object = value.toObject();
            Diagnostic diagnostic;
            diagnostic.kind = kindOf(object.value(u"kind"_s).toString());
            diagnostic.message = object.value(u"message"_s).toString();
            QStringList notes;
            const QJsonArray children = object.value(u"children"_s).toArray();
            for (const QJsonValue& child : children)
                notes << child.toObject().value(u"message"_s).toString();
            if (!positionIn(object, sourceName, &diagnostic.line, &diagnostic.column)) {
                for (const QJsonValue& child : children) {
                    if (positionIn(child.toObject(), sourceName, &diagnostic.line, &diagnostic.column))
                        break;
                }
            }
            diagnostic.explanation = explainDiagnostic(diagnostic.message, notes);
            placeMissingSemicolon(&diagnostic, lines);
            diagnostics.append(diagnostic);
            // Notes in the student's own file point at the other place that matters (the function
            // being called, the earlier declaration); those in library headers help nobody here.
            for (const QJsonValue& child : children) {
                Diagnostic note;
                note.kind = kindOf(child.toObject().value(u"kind"_s).toString());
                note.message = child.toObject().value(u"message"_s).toString();
                if (note.kind != DiagnosticKind::Note)
                    note.explanation = explainDiagnostic(note.message);
                if (positionIn(child.toObject(), sourceName, &note.line, &note.column))
                    diagnostics.append(note);
            }
        }
    }
    appendLinkerLines(rest, &diagnostics);
    return diagnostics;
}

QList<Diagnostic> parseClangDiagnostics(const QByteArray& output, const QString& sourceName, const QString& source)
{
    const QStringList lines = source.split(u'\n');
    static const QRegularExpression line(u"^(.*?):(\\d+):(\\d+): (fatal error|error|warning|note): (.*)$"_s);
    QList<Diagnostic> diagnostics;
    for (const QByteArray& raw : output.split('\n')) {
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(raw));
        if (!match.hasMatch())
            continue;
        const bool ours = sameFile(match.captured(1), sourceName);
        const DiagnosticKind kind = kindOf(match.captured(4));
        if (kind == DiagnosticKind::Note) {
            if (!diagnostics.isEmpty() && diagnostics.constLast().explanation.isEmpty()
                && diagnostics.constLast().kind != DiagnosticKind::Note)
                diagnostics.last().explanation =
                    explainDiagnostic(diagnostics.constLast().message, {match.captured(5)});
            if (!ours)
                continue;
        }
        Diagnostic diagnostic;
        diagnostic.kind = kind;
        diagnostic.message = match.captured(5);
        if (ours) {
            diagnostic.line = match.captured(2).toInt();
            diagnostic.column = match.captured(3).toInt();
        }
        diagnostic.explanation = kind == DiagnosticKind::Note ? QString() : explainDiagnostic(diagnostic.message);
        placeMissingSemicolon(&diagnostic, lines);
        diagnostics.append(diagnostic);
    }
    appendLinkerLines(output, &diagnostics);
    return diagnostics;
}

}  // namespace check
