// The class tab: a class folder's answers read, shown, checked and exported.

#include "SetupWindow.h"

#include "SetupControls.h"

#include "check/ProcessChecker.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace setupui {

using namespace controls;

// Builds the class tab and keeps its widgets in members that openClass, showCell, exportClass and
// the check methods fill later. The tab has a folder row with its open and export buttons, the
// notes label, and a vertical splitter with the answers table above the text of the chosen cell.
// Below them are the row that starts and stops the class check with its progress bar, and two
// status labels. Nothing is read here, and the table has no columns until a class is opened.
QWidget* SetupWindow::buildClassTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    // statusLabel takes the accessible description first and the shown text second, so the label
    // first shows the hint to choose a folder; openClass replaces it with the class path.
    m_classFolder = statusLabel(u"Папката с по една папка за всеки ученик"_s,
                                u"Изберете папката на класа: в нея всеки ученик има своя папка."_s);
    m_classFolder->setObjectName(u"classFolder"_s);
    auto* open = named(new QPushButton(u"Отвори папка на &класа…"_s), u"Отвори папка на класа…"_s,
                       u"Избира папката на класа и чете отговорите на учениците"_s);
    connect(open, &QPushButton::clicked, this, &SetupWindow::chooseClass);
    auto* csv = named(new QPushButton(u"Запази &CSV"_s), u"Запази CSV"_s,
                      u"Записва таблицата като отговори.csv в папката на класа, за програма за таблици "
                      u"(полетата са разделени с „;“)"_s);
    // One slot serves both exports: false writes the semicolon-separated CSV, true the printable
    // HTML.
    connect(csv, &QPushButton::clicked, this, [this] { exportClass(false); });
    auto* html = named(new QPushButton(u"Запази &HTML"_s), u"Запази HTML"_s,
                       u"Записва страница за печат като отговори.html в папката на класа"_s);
    connect(html, &QPushButton::clicked, this, [this] { exportClass(true); });
    top->addWidget(m_classFolder, 1);
    top->addWidget(open);
    top->addWidget(csv);
    top->addWidget(html);
    layout->addLayout(top);

    m_classNotes = statusLabel(u"Непълни, чужди или повредени файлове"_s, u"Още няма отворен клас."_s);
    m_classNotes->setObjectName(u"classNotes"_s);
    layout->addWidget(m_classNotes);

    auto* split = new QSplitter(Qt::Vertical);
    // Built with no headers, so it has zero columns; openClass sets one notes column plus one per
    // task.
    m_classTable = table({}, u"Отговори на класа"_s,
                         u"Ред за всеки ученик, колона за всяка задача: дължината на отговора и дали има записан файл. "
                         u"Изберете клетка, за да видите текста."_s);
    // table() makes cells editable by typing; here every cell is a summary, so editing is switched
    // off.
    m_classTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // showCell ignores the signal's row and column and reads the current cell itself, so it can
    // also be called directly after a verdict arrives.
    connect(m_classTable, &QTableWidget::currentCellChanged, this, &SetupWindow::showCell);
    m_cellText =
        named(new QPlainTextEdit, u"Текст на отговора"_s, u"Отговорът и записаните файлове за избраната клетка"_s);
    m_cellText->setReadOnly(true);
    // The text is read-only, so Tab moves focus on instead of being typed into it.
    m_cellText->setTabChangesFocus(true);
    split->addWidget(m_classTable);
    split->addWidget(m_cellText);
    layout->addWidget(split, 1);

    auto* checkRow = new QHBoxLayout;
    m_checkAll = named(new QPushButton(u"Провери &всички"_s), u"Провери всички"_s,
                       u"Компилира всеки отговор на всеки ученик и го пуска с примерите на задачата, с "
                       u"ограниченията от настройките на проверката"_s);
    connect(m_checkAll, &QPushButton::clicked, this, &SetupWindow::checkClass);
    m_stopCheck = named(new QPushButton(u"Сп&ри"_s), u"Спри"_s, u"Спира проверката на класа веднага"_s);
    // Enabled only while a check runs; showClassCheckRunning switches the two buttons together.
    m_stopCheck->setEnabled(false);
    connect(m_stopCheck, &QPushButton::clicked, this, &SetupWindow::stopClassCheck);
    m_checkProgress = named(new QProgressBar, u"Проверени отговори"_s, u"Колко от отговорите на класа са проверени"_s);
    // No count until the class is checked: "0 от 1" would say something it does not know.
    m_checkProgress->setFormat(QString());
    // A range of 0 to 1 at 0 draws an empty bar, where a range of 0 to 0 would make Qt show a busy
    // indicator instead.
    m_checkProgress->setRange(0, 1);
    m_checkProgress->setValue(0);
    m_checkStatus = statusLabel(u"Как върви проверката на класа"_s, u"Класът още не е проверен."_s);
    m_checkStatus->setObjectName(u"checkStatus"_s);
    checkRow->addWidget(m_checkAll);
    checkRow->addWidget(m_stopCheck);
    checkRow->addWidget(m_checkProgress, 1);
    layout->addLayout(checkRow);
    layout->addWidget(m_checkStatus);

    m_classStatus = statusLabel(u"Къде е записан изнесеният файл"_s, u"Таблицата още не е изнесена."_s);
    m_classStatus->setObjectName(u"classStatus"_s);
    layout->addWidget(m_classStatus);
    return page;
}

void SetupWindow::chooseClass()
{
    // Starts from the last opened class folder, or from the lesson folder m_folder before any
    // class is opened. A cancelled dialog returns an empty string and leaves the open class as it
    // is.
    const QString folder = QFileDialog::getExistingDirectory(this, u"Папка на класа"_s,
                                                             m_class.folder.isEmpty() ? m_folder : m_class.folder);
    if (!folder.isEmpty())
        openClass(folder);
}

// Replaces the shown class with the one read from folder and rebuilds the table from it.
void SetupWindow::openClass(const QString& folder)
{
    // Any running check is stopped and its verdicts dropped first. m_checkCells is keyed by
    // student name and task, so without clearing it a verdict of the old class would be shown for
    // a same-named student of the new one.
    stopClassCheck();
    m_checkCells.clear();
    m_checkStatus->setText(u"Класът още не е проверен."_s);
    // The folder is made absolute before reading, so m_class.folder, which is shown and used for
    // exports, is a full path. The expected file names come from the shipped lesson package.
    m_class = setup::readClass(QDir(folder).absolutePath(), setup::lessonFilesOf(package::LessonPackage::shipped()));
    m_classFolder->setText(u"Клас: %1"_s.arg(QDir::toNativeSeparators(m_class.folder)));
    // The class-wide problems come first, then each student's own, all in one label; an empty list
    // is reported as files in order.
    QStringList notes = m_class.problems;
    for (const setup::Student& student : std::as_const(m_class.students))
        notes += student.problems;
    m_classNotes->setText(notes.isEmpty() ? u"Файловете на учениците са наред."_s : notes.join(u'\n'));

    m_classTable->clear();
    // Column index equals task number: with 3 tasks the table has 4 columns headed "Бележки", "1",
    // "2", "3".
    m_classTable->setColumnCount(m_class.tasks + 1);
    QStringList headers{u"Бележки"_s};
    for (int t = 1; t <= m_class.tasks; ++t)
        headers << QString::number(t);
    m_classTable->setHorizontalHeaderLabels(headers);
    // Row r is m_class.students[r]; showCell and showCheckedCell rely on this order.
    m_classTable->setRowCount(static_cast<int>(m_class.students.size()));
    QStringList names;
    for (int r = 0; r < m_class.students.size(); ++r) {
        const setup::Student& student = m_class.students.at(r);
        names << student.name;
        // A "!" marks a student with problems and its tooltip lists them; the same list appears in
        // the text pane when column 0 is chosen.
        auto* note = fixedItem(student.problems.isEmpty() ? QString() : u"!"_s);
        note->setToolTip(student.problems.join(u'\n'));
        m_classTable->setItem(r, 0, note);
        for (int t = 1; t <= m_class.tasks; ++t)
            m_classTable->setItem(r, t, fixedItem(setup::cellSummary(student, t)));
    }
    m_classTable->setVerticalHeaderLabels(names);
    // table() hides the row header; here it carries the students' names.
    m_classTable->verticalHeader()->show();
    m_classTable->resizeColumnsToContents();
    m_cellText->clear();
    m_classStatus->setText(u"Прочетени са %1 ученици."_s.arg(m_class.students.size()));
}

// Shows in the text pane what the current cell stands for. Column 0 gives the student's file
// problems. A task column gives the student's answer for that task, with the check's verdict and
// detail above it once the cell has been checked. A cell outside the current class, as after the
// table is cleared, empties the pane.
void SetupWindow::showCell()
{
    const int r = m_classTable->currentRow();
    const int c = m_classTable->currentColumn();
    if (r < 0 || r >= m_class.students.size() || c < 0) {
        m_cellText->clear();
        return;
    }
    const setup::Student& student = m_class.students.at(r);
    if (c == 0) {
        m_cellText->setPlainText(student.problems.isEmpty() ? u"%1: файловете са наред."_s.arg(student.name)
                                                            : student.problems.join(u'\n'));
        return;
    }
    QString text = u"%1, задача %2\n\n"_s.arg(student.name).arg(c) + setup::cellText(student, c);
    // value() gives an empty map for a student not yet checked, so constFind then finds nothing.
    const QMap<int, setup::CheckCell> checked = m_checkCells.value(student.name);
    if (const auto cell = checked.constFind(c); cell != checked.cend())
        text = u"Проверка: %1\n%2\n\n"_s.arg(cell->text, cell->detail) + text;
    m_cellText->setPlainText(text);
}

// Writes the table to отговори.html or отговори.csv in the class folder, including any check
// verdicts gathered so far in m_checkCells. The HTML title names the lesson by its identifier.
void SetupWindow::exportClass(bool html)
{
    if (m_class.folder.isEmpty()) {
        m_classStatus->setText(u"Първо отворете папката на класа."_s);
        return;
    }
    const QString name = html ? u"отговори.html"_s : u"отговори.csv"_s;
    const QString path = QDir(m_class.folder).filePath(name);
    const QByteArray bytes =
        html ? setup::toHtml(m_class, u"Отговори на класа – урок %1"_s.arg(m_model.lesson().shape.identifier),
                             m_checkCells)
                   .toUtf8()
             : setup::toCsv(m_class, m_checkCells);
    // Written whole under a temporary name and renamed, so a failure leaves the old file.
    QSaveFile file(path);
    // A failed open, a short write or a failed commit all end here. QSaveFile discards its
    // temporary file when not committed, so the earlier export stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_classStatus->setText(u"%1 не е записан: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_classStatus->setText(u"Записан е %1."_s.arg(QDir::toNativeSeparators(path)));
}

// Checks every answer of the open class with a new ClassCheck, showing each verdict in its cell as
// it arrives and a summary at the end. It needs an opened class with at least one student.
void SetupWindow::checkClass()
{
    if (m_class.folder.isEmpty() || m_class.students.isEmpty()) {
        m_checkStatus->setText(u"Първо отворете папката на класа."_s);
        return;
    }
    stopClassCheck();
    // The previous check object, stopped just above, is deleted before it is replaced; delete on a
    // null pointer does nothing, so the first check passes here too.
    delete m_classCheck;
    // The limits the students' own check has: the settings file of the lesson folder.
    const check::CheckSettingsFile settings = setup::classCheckSettings(m_folder, m_model.lesson().shape.identifier);
    const check::Limits limits = settings.settings.limits();
    // The factory captures the limits by value, so every checker the class check makes uses the
    // limits read now from the lesson folder.
    m_classCheck = new check::ClassCheck(
        [limits](QObject* parent) {
            check::CheckerOptions options;
            options.limits = limits;
            // A class's worth of checks pays for the precompiled header at once.
            options.precompiledHeader = check::CheckerOptions::PrecompiledHeader::Wait;
            return new check::ProcessChecker(options, parent);
        },
        {}, this);
    connect(m_classCheck, &check::ClassCheck::answerChecked, this, &SetupWindow::showCheckedCell);
    connect(m_classCheck, &check::ClassCheck::progressed, this, [this](int done, int total) {
        m_checkProgress->setValue(done);
        m_checkStatus->setText(u"Проверени: %1 от %2…"_s.arg(done).arg(total));
    });
    connect(m_classCheck, &check::ClassCheck::finished, this, &SetupWindow::classCheckFinished);

    // m_checkedDone has one entry per answer, at the same index ClassCheck uses in answerChecked
    // and in outcomes().
    const QList<check::ClassAnswer> answers = setup::answersToCheck(m_class);
    m_checkCells.clear();
    m_checkedDone = QList<bool>(answers.size(), false);
    // Every task cell goes back to its summary alone, with no colour or spoken verdict, so a
    // verdict of an earlier run never stays beside the new one.
    for (int r = 0; r < m_class.students.size(); ++r) {
        for (int t = 1; t <= m_class.tasks; ++t) {
            QTableWidgetItem* item = m_classTable->item(r, t);
            item->setText(setup::cellSummary(m_class.students.at(r), t));
            item->setBackground(QBrush());
            item->setData(Qt::AccessibleTextRole, QVariant());
        }
    }
    // The top is at least 1, so no answers still gives a range of 0 to 1 rather than a busy bar;
    // with 40 answers the bar reads "0 от 40" and counts up.
    m_checkProgress->setRange(0, std::max<int>(1, int(answers.size())));
    m_checkProgress->setValue(0);
    m_checkProgress->setFormat(u"%v от %m"_s);
    // Said again when the check ends, so that the teacher knows what the verdicts were measured with.
    m_checkLimitsNote = u"Ограничения на пример: %1 с процесорно време и %2 MiB памет, от настройките на урока в %3."_s
                            .arg(limits.cpuSeconds)
                            .arg(limits.memoryMiB)
                            .arg(QDir::toNativeSeparators(m_folder));
    // When the lesson's check settings file was refused, its notice is added to the note about the
    // limits.
    if (settings.refused())
        m_checkLimitsNote += u' ' + settings.notice();
    m_checkStatus->setText(u"Проверка на %1 отговора…"_s.arg(answers.size()));
    showClassCheckRunning(true);
    m_classCheck->start(answers);
    // With nothing to check and nothing running after start, classCheckFinished is called directly
    // to bring the buttons back and write the summary.
    if (!m_classCheck->isRunning() && answers.isEmpty())
        classCheckFinished();
}

// Stops a running check and says how far it got; it does nothing when none runs, so openClass and
// checkClass call it first unconditionally. The verdicts already shown stay in the table.
void SetupWindow::stopClassCheck()
{
    if (!isCheckingClass())
        return;
    m_classCheck->stop();
    showClassCheckRunning(false);
    m_checkStatus->setText(u"Проверката е спряна: проверени %1 от %2 отговора."_s.arg(m_classCheck->doneCount())
                               .arg(m_classCheck->answers().size()));
}

bool SetupWindow::isCheckingClass() const
{
    return m_classCheck && m_classCheck->isRunning();
}

// Focus goes to Stop when a check starts. When it ends, focus moves to Check all only if it was on
// Stop, which is now disabled, so a keyboard user is not left on a dead button while focus
// elsewhere is not taken away.
void SetupWindow::showClassCheckRunning(bool running)
{
    m_checkAll->setEnabled(!running);
    m_stopCheck->setEnabled(running);
    if (running)
        m_stopCheck->setFocus(Qt::OtherFocusReason);
    else if (m_stopCheck->hasFocus())
        m_checkAll->setFocus(Qt::OtherFocusReason);
}

// Takes one finished answer by its index in the class check and stores its verdict in
// m_checkCells. It then writes the verdict into every row whose student name matches, beside the
// cell's summary, with a colour, spoken text and the detail as tooltip.
void SetupWindow::showCheckedCell(int index)
{
    const check::ClassAnswer& answer = m_classCheck->answers().at(index);
    m_checkedDone[index] = true;
    const setup::CheckCell cell = setup::checkCellOf(m_classCheck->outcomes().at(index));
    m_checkCells[answer.student][answer.task] = cell;
    for (int r = 0; r < m_class.students.size(); ++r) {
        if (m_class.students.at(r).name != answer.student)
            continue;
        QTableWidgetItem* item = m_classTable->item(r, answer.task);
        const QString summary = setup::cellSummary(m_class.students.at(r), answer.task);
        // An empty summary leaves the verdict alone; otherwise the two are joined by a bar.
        item->setText(summary.isEmpty() ? cell.text : summary + u"  │  "_s + cell.text);
        // Colour as well as the words: a grey print and a screen reader still tell them apart.
        item->setBackground(QColor(setup::toneColour(cell.tone)));
        // The background is a fixed tone colour, so the text is set black rather than taken from
        // the palette, which may be light.
        item->setForeground(Qt::black);
        item->setData(Qt::AccessibleTextRole,
                      u"Задача %1: %2, проверка: %3"_s.arg(answer.task).arg(summary, cell.text));
        item->setToolTip(cell.detail);
        // Widened as each result comes, so that no verdict is cut short while the class is checked.
        m_classTable->resizeColumnToContents(answer.task);
        // The text pane is refreshed when the teacher is looking at this very cell.
        if (m_classTable->currentRow() == r && m_classTable->currentColumn() == answer.task)
            showCell();
    }
}

// Returns the buttons, widens the columns to their final contents and writes the summary. If any
// outcome is Failed, the problem of the first one stands alone. Otherwise the summary gives the
// count of answers and of Checked ones: for 30 answers of which 25 were Checked it says "всички 30
// отговора (25 с програма)" followed by the limits note.
void SetupWindow::classCheckFinished()
{
    showClassCheckRunning(false);
    m_classTable->resizeColumnsToContents();
    QString problem;
    int compiled = 0;
    for (const check::AnswerOutcome& outcome : m_classCheck->outcomes()) {
        if (outcome.kind == check::AnswerOutcome::Kind::Failed && problem.isEmpty())
            problem = outcome.report.problem;
        if (outcome.kind == check::AnswerOutcome::Kind::Checked)
            ++compiled;
    }
    m_checkStatus->setText(
        problem.isEmpty() ? u"Проверени са всички %1 отговора (%2 с програма). Изберете клетка за подробности. %3"_s
                                .arg(m_classCheck->answers().size())
                                .arg(compiled)
                                .arg(m_checkLimitsNote)
                          : problem);
}

}  // namespace setupui
