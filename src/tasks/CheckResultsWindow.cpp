#include "CheckResultsWindow.h"

#include "TasksWindow.h"

#include <algorithm>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace tasks {

const QString CheckResultsWindow::Caption = u"Проверка на програмата"_s;

namespace {

constexpr int Margin = 240;
constexpr int SummaryTop = 120;
constexpr int NoteTop = 600;
constexpr int RowsTop = 1020;
constexpr int RowsHeight = 2100;
constexpr int DetailsTop = RowsTop + RowsHeight + 90;

// The kind of a compiler message, as a row begins with it: "Грешка", "Предупреждение", ...
QString kindWord(check::DiagnosticKind kind)
{
    QString word = check::diagnosticKindWord(kind);
    if (!word.isEmpty())
        word[0] = word[0].toUpper();
    return word;
}

// A program's output as the details show it: the text itself, or a word for none.
QString orNothing(const QString& text)
{
    return text.isEmpty() ? u"(нищо)"_s : text;
}

// One line of output with its spaces shown and its end marked; a word when there is no line.
QString visibleLine(const QString& line)
{
    return line.isEmpty() ? u"(празен ред или край на изхода)"_s : check::visibleWhitespace(line) + u'↵';
}

// The model's line breaks are CR LF, whatever the texts put together brought.
QString withCrLf(QString text)
{
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\n', u"\r\n"_s);
    return text;
}

}  // namespace

CheckResultsWindow::CheckResultsWindow(TasksWindow& tasks) : m_tasks(tasks)
{
    m_form.setCaption(Caption);
    m_form.setClientSize(9000, 6600);
    m_form.setFont(u"Times New Roman"_s, 12);
    m_form.setAccessibleDescription(u"Резултатът от проверката на програмата по примерите на задачата"_s);

    m_summary = &m_form.add<forms::Label>(u"Summary"_s, -1);
    m_summary->setGeometry({Margin, SummaryTop, 9000 - 2 * Margin, 420});
    m_summary->setFontSize(14);
    m_summary->setToolTip(u"Резултат от проверката"_s);
    m_summary->setAccessibleDescription(u"Колко от примерите програмата решава вярно"_s);

    m_note = &m_form.add<forms::Label>(u"Note"_s, -1);
    m_note->setGeometry({Margin, NoteTop, 9000 - 2 * Margin, 360});
    m_note->setToolTip(u"Бележка към проверката"_s);
    m_note->setAccessibleDescription(u"Как е защитен компютърът при проверката или защо тя не е направена"_s);
    for (forms::Label* label : {m_summary, m_note})
        label->setBackColour(m_form.backColour());

    m_rows = &m_form.add<forms::ListBox>(u"Rows"_s, -1);
    m_rows->setGeometry({Margin, RowsTop, 9000 - 2 * Margin, RowsHeight});
    m_rows->setAccessibleName(u"Съобщения и примери"_s);
    m_rows->setAccessibleDescription(
        u"Съобщенията на компилатора и примерите с техния резултат. Enter върху съобщение отваря реда му в "
        u"полето за отговор."_s);
    m_rows->setTabIndex(0);

    m_details = &m_form.add<forms::TextBox>(u"Details"_s, -1);
    m_details->setGeometry({Margin, DetailsTop, 9000 - 2 * Margin, 6600 - DetailsTop - 120});
    m_details->setLocked(true);
    // Outputs line up as the program printed them.
    m_details->setFontName(u"Courier New"_s);
    m_details->setFontSize(11);
    m_details->setAccessibleName(u"Подробности"_s);
    m_details->setAccessibleDescription(u"Избраното съобщение или пример изцяло: вход, очакван и получен изход"_s);
    m_details->setTabIndex(1);

    m_again = &m_form.addMenu(u"CheckAgain"_s, -1, u"Провери отново"_s);
    m_again->setShortcuts({u"F5"_s});
    m_again->setAccessibleDescription(u"Проверява отговора отново такъв, какъвто е сега"_s);
    m_stop = &m_form.addMenu(u"StopCheck"_s, -1, u"Спри"_s);
    m_stop->setShortcuts({u"Shift+F5"_s});
    m_stop->setAccessibleDescription(u"Спира проверката, която тече"_s);
    m_stop->setEnabled(false);
    m_close = &m_form.addMenu(u"CloseResults"_s, -1, u"Затвори"_s);
    m_close->setShortcuts({u"Esc"_s});
    m_close->setAccessibleDescription(u"Затваря резултатите и връща към задачата"_s);
    m_again->setMnemonic(u'П');
    m_stop->setMnemonic(u'С');
    m_close->setMnemonic(u'З');

    m_rows->onClick = [this] { rowChosen(); };
    m_rows->onActivate = [this] { rowActivated(); };
    m_again->onClick = [this] { m_tasks.checkAnswer(); };
    m_stop->onClick = [this] { m_tasks.stopCheck(); };
    m_close->onClick = [this] { m_tasks.returnFromResults(); };
    m_form.onCloseRequest = [this] { m_tasks.returnFromResults(); };
    m_form.onResize = [this] { fitToSize(); };
}

void CheckResultsWindow::setSummary(const QString& summary)
{
    m_summary->setCaption(summary);
    // The caption is what a screen reader says first of a window that comes forward.
    m_form.setCaption(summary.isEmpty() ? Caption : Caption + u": "_s + summary);
}

void CheckResultsWindow::clearRows()
{
    m_rowKinds.clear();
    m_rows->clear();
    m_details->setText(QString());
}

void CheckResultsWindow::checkStarted(int task)
{
    m_task = task;
    m_report = {};
    clearRows();
    m_note->setCaption(QString());
    setSummary(check::Progress{}.text());
    m_stop->setEnabled(true);
}

void CheckResultsWindow::checkProgressed(const check::Progress& progress)
{
    setSummary(progress.text());
}

void CheckResultsWindow::checkStopped()
{
    m_stop->setEnabled(false);
    setSummary(u"Проверката е спряна."_s);
}

void CheckResultsWindow::dismiss()
{
    m_stop->setEnabled(false);
    m_task = 0;
    m_report = {};
    clearRows();
    m_note->setCaption(QString());
    setSummary(QString());
    m_form.hide();
}

void CheckResultsWindow::showReport(int task, const check::Report& report)
{
    m_task = task;
    m_report = report;
    m_stop->setEnabled(false);
    clearRows();
    setSummary(report.summary());

    QStringList notes;
    if (!report.problem.isEmpty())
        notes << u"Урокът продължава и без проверка."_s;
    else if (const QString sandbox = check::sandboxNote(report.sandbox); !sandbox.isEmpty())
        notes << sandbox;
    if (!m_settingsNotice.isEmpty())
        notes << std::exchange(m_settingsNotice, QString());
    m_note->setCaption(notes.join(u' '));

    // Errors first (they are what stops the program), then the cases, then the warnings and
    // notes, which matter once it runs.
    QStringList rows;
    int firstError = -1;
    int firstFailed = -1;
    const auto addDiagnostics = [&](bool errors) {
        for (int i = 0; i < report.diagnostics.size(); ++i) {
            const check::Diagnostic& diagnostic = report.diagnostics.at(i);
            if ((diagnostic.kind == check::DiagnosticKind::Error) != errors)
                continue;
            if (errors && firstError < 0)
                firstError = static_cast<int>(rows.size());
            m_rowKinds.append({Row::Kind::Diagnostic, i});
            rows << diagnosticRowText(diagnostic);
        }
    };
    addDiagnostics(true);
    for (int i = 0; i < report.cases.size(); ++i) {
        if (firstFailed < 0 && !report.cases.at(i).accepted())
            firstFailed = static_cast<int>(rows.size());
        m_rowKinds.append({Row::Kind::Case, i});
        rows << caseRowText(i);
    }
    addDiagnostics(false);
    m_rows->setItems(rows);

    m_form.show();
    if (!rows.isEmpty())
        m_rows->setListIndex(firstError >= 0 ? firstError : std::max(firstFailed, 0));
}

void CheckResultsWindow::applySettings(const check::CheckSettingsFile& file)
{
    m_caseDetail = file.settings.cases;
    m_settingsNotice = file.notice();
}

bool CheckResultsWindow::showsDetail(const check::CaseResult& result) const
{
    // In a test the teacher may keep the further cases to their verdict; the statement's own
    // example is public anyway.
    return result.shown || m_caseDetail == check::CaseDetail::All;
}

const check::Diagnostic* CheckResultsWindow::diagnosticAt(int row) const
{
    if (row < 0 || row >= m_rowKinds.size() || m_rowKinds.at(row).kind != Row::Kind::Diagnostic)
        return nullptr;
    return &m_report.diagnostics.at(m_rowKinds.at(row).index);
}

const check::CaseResult* CheckResultsWindow::caseAt(int row) const
{
    if (row < 0 || row >= m_rowKinds.size() || m_rowKinds.at(row).kind != Row::Kind::Case)
        return nullptr;
    return &m_report.cases.at(m_rowKinds.at(row).index);
}

void CheckResultsWindow::rowChosen()
{
    const int row = m_rows->listIndex();
    if (const check::Diagnostic* diagnostic = diagnosticAt(row)) {
        m_details->setText(diagnosticDetails(*diagnostic));
        if (diagnostic->line > 0)
            m_tasks.markAnswerLine(m_task, diagnostic->line, /*bringForward=*/false);
    } else if (caseAt(row)) {
        m_details->setText(caseDetails(m_rowKinds.at(row).index));
    }
}

void CheckResultsWindow::rowActivated()
{
    const int row = m_rows->listIndex();
    const check::Diagnostic* diagnostic = diagnosticAt(row);
    if (diagnostic && diagnostic->line > 0)
        m_tasks.markAnswerLine(m_task, diagnostic->line, /*bringForward=*/true);
    else
        m_form.setFocus(*m_details);
}

void CheckResultsWindow::fitToSize()
{
    const int width = std::max(m_form.clientWidth() - 2 * Margin, 2000);
    m_summary->setWidth(width);
    m_note->setWidth(width);
    m_rows->setWidth(width);
    m_details->setWidth(width);
    m_details->setHeight(std::max(m_form.clientHeight() - DetailsTop - 120, 600));
}

QString CheckResultsWindow::diagnosticRowText(const check::Diagnostic& diagnostic) const
{
    const QString where = diagnostic.place();
    const QString head = where.isEmpty() ? kindWord(diagnostic.kind) : kindWord(diagnostic.kind) + u", "_s + where;
    const QString text = diagnostic.explanation.isEmpty() ? diagnostic.message : diagnostic.explanation;
    return head + u": "_s + text.simplified();
}

QString CheckResultsWindow::caseRowText(int index) const
{
    const check::CaseResult& result = m_report.cases.at(index);
    QString text = u"Пример %1"_s.arg(index + 1);
    if (result.shown)
        text += u" (от условието)"_s;
    text += u": "_s + check::verdictWord(result.verdict);
    if (result.verdict == check::Verdict::WrongAnswer && result.line > 0 && showsDetail(result))
        text += u", разлика на ред %1"_s.arg(result.line);
    return text;
}

QString CheckResultsWindow::diagnosticDetails(const check::Diagnostic& diagnostic) const
{
    QStringList parts;
    const QString where = diagnostic.place();
    parts << (where.isEmpty() ? kindWord(diagnostic.kind) : kindWord(diagnostic.kind) + u" на "_s + where);
    if (!diagnostic.explanation.isEmpty())
        parts << diagnostic.explanation;
    parts << u"Съобщение на компилатора:\n"_s + diagnostic.message;
    if (diagnostic.line > 0)
        parts << u"Enter в списъка отваря този ред в полето за отговор."_s;
    return withCrLf(parts.join(u"\n\n"_s));
}

QString CheckResultsWindow::caseDetails(int index) const
{
    const check::CaseResult& result = m_report.cases.at(index);
    QStringList parts;
    parts << caseRowText(index) + u"\n"_s + result.explanation();
    if (!showsDetail(result))
        return withCrLf(parts.join(u"\n\n"_s));
    if (result.verdict == check::Verdict::WrongAnswer && result.line > 0) {
        // Spaces and the line's end made visible: a missing space is otherwise unseen.
        parts << u"Първата разлика е на ред %1 на изхода.\nОчаквано: %2\nПолучено: %3"_s.arg(result.line)
                     .arg(visibleLine(result.expected), visibleLine(result.received));
    }
    // The statement's example is shown in full; the other cases only when they went wrong, so
    // that a passed case does not give its input away.
    if (result.shown || !result.accepted()) {
        parts << u"Вход:\n"_s + orNothing(result.input);
        parts << u"Очакван изход:\n"_s + orNothing(result.expectedOutput);
        parts << u"Получен изход:\n"_s + orNothing(result.receivedOutput);
    }
    return withCrLf(parts.join(u"\n\n"_s));
}

}  // namespace tasks
