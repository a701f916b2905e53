/*
 * Main window of the teacher's desk. It loads one folder's lesson settings into m_model through
 * setup::openFolder, shows them in check boxes, tables and fields, and writes them back through
 * setup::saveFolder. Cell edits go through readTaskCell or pointEdited, which either store the
 * value in the model or record a refusal, and then changed() marks the window modified and
 * rebuilds the verdict. m_refreshing is raised while the code fills cells itself, so taskEdited
 * and pointEdited ignore those writes. m_modified guards leaving the values: keepOrDropChanges
 * runs before another folder opens, before the lesson is tried and before closing.
 */
#include "SetupWindow.h"

#include "SetupControls.h"
#include "SetupStart.h"

#include "package/Slots.h"
#include "platform/Directory.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace setupui {

using namespace controls;

// Looks first in the folder holding this program's executable, then on the search path. It returns
// an empty string when neither finds the player, and tryInPlayer reports that case.
QString playerProgram()
{
    const QString name = u"lesson-player"_s;
    const QString beside = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(name) : beside;
}

// The title is built from the model's lesson before any folder is open; "[*]" is where Qt shows
// the mark set by setWindowModified. Both tabs are built before openFolder because it writes into
// their labels.
SetupWindow::SetupWindow(const QString& folder, QWidget* parent) : QMainWindow(parent)
{
    setWindowTitle(u"Учителски пулт – урок %1[*]"_s.arg(m_model.lesson().shape.identifier));
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    m_tabs = named(new QTabWidget, u"Части на пулта"_s,
                   u"Настройки на урока за една папка и преглед на отговорите на класа"_s);
    m_tabs->addTab(buildSettingsTab(), u"&Настройки на урока"_s);
    m_tabs->addTab(buildClassTab(), u"&Отговори на класа"_s);
    layout->addWidget(m_tabs);
    setCentralWidget(central);
    resize(1100, 760);
    openFolder(folder);
}

QWidget* SetupWindow::buildSettingsTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);

    auto* top = new QHBoxLayout;
    m_folderLabel = statusLabel(u"Папката, чиито настройки на урока се показват"_s, u"Папка:"_s);
    m_folderLabel->setObjectName(u"folder"_s);
    auto* open = named(new QPushButton(u"Отвори &папка…"_s), u"Отвори папка…"_s,
                       u"Избира друга папка и показва настройките на урока в нея"_s);
    connect(open, &QPushButton::clicked, this, &SetupWindow::chooseFolder);
    // The teacher need not know where the menu's lesson plays to prepare it.
    auto* menuFolder = named(new QPushButton(u"Папката на урока от &менюто"_s), u"Папката на урока от менюто"_s,
                             u"Отваря папката, в която работи урокът, пуснат от менюто: посочената от "
                             u"администратора или папката с името на урока в документите"_s);
    // openMenuFolder reports its own failures, so its result is not needed here.
    connect(menuFolder, &QPushButton::clicked, this, [this] { openMenuFolder(); });
    top->addWidget(m_folderLabel, 1);
    top->addWidget(open);
    top->addWidget(menuFolder);
    layout->addLayout(top);

    m_verdict = statusLabel(u"Дали урокът ще приеме настройките с тези стойности и защо"_s, u" "_s);
    m_verdict->setObjectName(u"verdict"_s);
    layout->addWidget(m_verdict);

    auto* inner =
        named(new QTabWidget, u"Части на настройките"_s, u"Какво е отворено, задачи, точки от плана, версия и дата"_s);
    inner->addTab(buildSlotsPage(), u"&Какво е отворено"_s);
    inner->addTab(buildTasksPage(), u"Зад&ачи"_s);
    inner->addTab(buildPointsPage(), u"&Точки от плана"_s);
    inner->addTab(buildVersionPage(), u"&Версия и дата"_s);
    inner->addTab(buildCheckPage(), u"Проверка на прог&рамите"_s);
    layout->addWidget(inner, 1);

    auto* bottom = new QHBoxLayout;
    m_status = statusLabel(u"Какво стана при последната промяна, запис или пускане"_s, u" "_s);
    m_status->setObjectName(u"status"_s);
    auto* saveButton = named(new QPushButton(u"&Запиши"_s), u"Запиши"_s,
                             u"Записва настройките в папката и ги проверява така, както ги чете урокът"_s);
    // The platform's standard save keys press this button.
    saveButton->setShortcut(QKeySequence::Save);
    // save() writes its outcome to m_status, so its result is dropped here.
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    auto* tryButton = named(new QPushButton(u"Про&бвай"_s), u"Пробвай"_s, u"Пуска урока в тази папка"_s);
    connect(tryButton, &QPushButton::clicked, this, &SetupWindow::tryInPlayer);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(saveButton);
    bottom->addWidget(tryButton);
    layout->addLayout(bottom);
    return page;
}

// True means the caller may go on. Save leads to true only when saving succeeds, so a failed save
// keeps both the window and its changes.
bool SetupWindow::keepOrDropChanges()
{
    if (!m_modified)
        return true;
    const auto answer =
        QMessageBox::question(this, windowTitle(), u"Промените не са записани. Да се запишат ли?"_s,
                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Cancel)
        return false;
    return answer == QMessageBox::Discard || save();
}

// Returns false, and changes nothing, when the teacher keeps unsaved changes.
bool SetupWindow::openFolder(const QString& folder)
{
    if (!keepOrDropChanges())
        return false;
    m_folder = QDir(folder).absolutePath();
    const setup::Opened opened = setup::openFolder(m_model, m_folder);
    showFolder();
    // m_modified is cleared before refreshAll so that the verdict it builds lacks the "not saved"
    // prefix.
    m_modified = false;
    setWindowModified(false);
    refreshAll();
    // This replaces the verdict refreshAll just built with the one found when the folder was read.
    m_verdict->setText(opened.verdict);
    m_checkFileNote->setText(opened.check.report());
    // Red marks check settings that were refused; the style is cleared for every other result.
    m_checkFileNote->setStyleSheet(opened.check.refused() ? u"color: #a00000"_s : QString());
    m_status->setText(opened.present ? u"Показани са настройките на урока от тази папка."_s
                                     : u"Настройките ще бъдат създадени при запис."_s);
    return true;
}

// On failure the message lists each setting that was passed over, shows it in the status and in a
// dialog, and leaves the current folder as it is.
bool SetupWindow::openMenuFolder()
{
    const lessonfolder::Choice choice = menuLessonFolder();
    if (!choice.ok()) {
        QString message = u"Папката на урока от менюто не може да бъде отворена: %1."_s.arg(choice.error);
        for (const QString& problem : choice.problems)
            message += u"\nНеизползвана настройка: "_s + problem;
        m_status->setText(message);
        QMessageBox::warning(this, windowTitle(), message);
        return false;
    }
    if (!openFolder(choice.folder))
        return false;  // the teacher kept the unsaved changes here
    // This comes after openFolder so that it appends to the status openFolder wrote, and so that
    // showFolder sees the new m_menuFolder.
    noteMenuFolder(choice);
    return true;
}

void SetupWindow::noteMenuFolder(const lessonfolder::Choice& choice)
{
    // The choice is remembered after other folders are opened; showFolder adds its note whenever
    // the shown folder matches it, even when that folder is picked in the dialog.
    m_menuFolder = choice;
    showFolder();
    if (!choice.problems.isEmpty())
        m_status->setText(m_status->text() + u"\nНеизползвани настройки: "_s + choice.problems.join(u"; "_s));
}

void SetupWindow::showFolder()
{
    QString text = u"Папка: %1"_s.arg(QDir::toNativeSeparators(m_folder));
    if (m_menuFolder.ok() && QDir(m_menuFolder.folder) == QDir(m_folder)) {
        // Where the choice comes from, in words: the settings file's name means nothing to a teacher.
        const QString home = QDir::homePath() + u'/';
        // No settings file means the default folder in the documents. A file under the home folder
        // means the user's own settings, and any other file (for example
        // /etc/xdg/lesson-player.conf) means settings for all users.
        text += m_menuFolder.settingsFile.isEmpty()
                    ? u"\nТук работи урокът, пуснат от менюто (папката с името на урока в документите)."_s
                : m_menuFolder.settingsFile.startsWith(home)
                    ? u"\nТук работи урокът, пуснат от менюто (така е посочено в личните ви настройки)."_s
                    : u"\nТук работи урокът, пуснат от менюто (така е посочено за всички потребители на "
                      u"компютъра)."_s;
    }
    m_folderLabel->setText(text);
}

void SetupWindow::refreshAll()
{
    // The flag keeps the cell handlers from treating these writes as teacher edits. It is dropped
    // before refreshTasks and the others, which raise it themselves.
    m_refreshing = true;
    for (int n = 1; n <= package::SlotCount; ++n) {
        // Slots are numbered from 1 while m_slots is indexed from 0.
        QCheckBox* check = m_slots[static_cast<size_t>(n - 1)];
        check->setChecked(m_model.slot(n));
        // A slot that may not be switched on can still be switched off.
        check->setEnabled(m_model.slot(n) || m_model.slotAllowed(n, true));
    }
    // Every field shows the values exactly; a value outside a field's range is shown as it is
    // and refused, so it is never saved unseen.
    const check::CheckSettings& checkSettings = m_model.checkSettings();
    m_checkOn->setChecked(checkSettings.check);
    // Index 1 stands for CaseDetail::Verdict and index 0 for any other detail.
    m_checkCases->setCurrentIndex(checkSettings.cases == check::CaseDetail::Verdict ? 1 : 0);
    m_checkCpu->setValue(checkSettings.cpuSeconds);
    m_checkMemory->setValue(checkSettings.memoryMiB);
    // With checking off, its fields still show their values but cannot be edited.
    m_checkCases->setEnabled(checkSettings.check);
    m_checkCpu->setEnabled(checkSettings.check);
    m_checkMemory->setEnabled(checkSettings.check);
    m_kept->setText(QString::number(m_model.description().kept));
    m_offered->setText(QString::number(m_model.description().offered));
    readCounts();
    m_version->setText(versionText());
    readVersion();
    const auto date = setup::storedDate(m_model.description().date);
    // A date that cannot be read is shown as the field's minimum date.
    m_date->setDate(date ? *date : m_date->minimumDate());
    showDateNote();
    // Raw model values go into the editable columns; refreshTasks then reads each cell back, so
    // refusals match what is shown.
    for (int t = 1; t <= m_model.taskCount(); ++t) {
        for (int c : {TLevel, THint, TBudget})
            m_tasks->item(t - 1, c)->setText(QString::number(c == TLevel  ? m_model.level(t)
                                                             : c == THint ? m_model.hint(t)
                                                                          : m_model.budget(t)));
    }
    for (int p = 1; p <= m_model.pointCount(); ++p) {
        QTableWidgetItem* item = m_points->item(p - 1, PReading);
        item->setText(QString::number(m_model.reading(p)));
        // Marks of earlier refusals are wiped from the reading cells.
        item->setData(Qt::BackgroundRole, {});
        item->setToolTip({});
    }
    m_refreshing = false;
    refreshTasks();
    refreshPoints();
    refreshVerdict();
}

void SetupWindow::refreshTasks()
{
    m_refreshing = true;
    for (int t = 1; t <= m_model.taskCount(); ++t) {
        const int r = t - 1;
        for (int c : {TLevel, THint, TBudget})
            readTaskCell(r, c);
        // Example: a multiplier of 10 adds " (×10)" after each time; a multiplier of 1 adds
        // nothing.
        const int m = setup::levelMultiplier(m_model.level(t));
        const QString times = m == 1 ? QString() : u" (×%1)"_s.arg(m);
        // "(×10)" tells where a time comes from; a time beyond any lesson needs no such sum.
        auto timeText = [&times](qint64 seconds) {
            return seconds > setup::LongestLesson ? setup::clockTimeText(seconds)
                                                  : setup::clockTimeText(seconds) + times;
        };
        // A refused cell of the task leaves a number the teacher does not see: no time is made of it.
        const bool levelRefused = m_model.fieldRefused(taskField(t, TLevel));
        // NoTime is shown when the level or the cell's own value was refused.
        m_tasks->item(r, TEffectiveHint)
            ->setText(levelRefused || m_model.fieldRefused(taskField(t, THint)) ? NoTime
                                                                                : timeText(m_model.effectiveHint(t)));
        m_tasks->item(r, TEffectiveBudget)
            ->setText(levelRefused || m_model.fieldRefused(taskField(t, TBudget))
                          ? NoTime
                          : timeText(m_model.effectiveBudget(t)));
        // The parenthetical about task 1 appears in each shown row whenever the author-solutions
        // slot is off.
        const bool own = m_model.slot(package::slotNumber(package::Slot::AuthorSolutions));
        m_tasks->item(r, TSolution)
            ->setText(!m_model.solutionShown(t) ? u"не се показва"_s
                      : own                     ? u"показва се"_s
                                                : u"показва се (винаги за задача 1)"_s);
        if (t == 1)
            m_tasks->item(r, TSolution)
                ->setToolTip(u"Урокът винаги показва решението на задача 1, когато времето ѝ изтече."_s);
    }
    m_refreshing = false;
}

// Reads a task cell as the teacher left it: a number of its range goes to the model, anything
// else is marked and refused.
void SetupWindow::readTaskCell(int row, int column)
{
    // Rows start at 0 and tasks at 1.
    const int t = row + 1;
    const setup::Range range = column == TLevel  ? setup::LevelRange
                               : column == THint ? setup::HintRange
                                                 : setup::BudgetRange;
    QTableWidgetItem* item = m_tasks->item(row, column);
    const QString field = taskField(t, column);
    setup::FieldValue value = setup::readWhole(item->text(), range.lowest, range.highest);
    // A value the file already holds is shown as it is: the teacher sees it and may keep it.
    const int stored = column == TLevel ? m_model.level(t) : column == THint ? m_model.hint(t) : m_model.budget(t);
    // Example: if a range ran from 1 to 60 and the file held 90, readWhole refuses "90", but since
    // it equals the stored value it is kept, so loading a file never refuses what the teacher has
    // not touched.
    if (!value.ok && item->text().trimmed() == QString::number(stored)) {
        value.ok = true;
        value.value = stored;
    }
    // The flag is saved and restored because this runs both inside refreshTasks, where it is
    // already raised, and from taskEdited, where it is not.
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    if (value.ok) {
        if (column == TLevel)
            m_model.setLevel(t, static_cast<int>(value.value));
        else if (column == THint)
            m_model.setHint(t, static_cast<int>(value.value));
        else
            m_model.setBudget(t, static_cast<int>(value.value));
        m_model.clearField(field);
        item->setData(Qt::BackgroundRole, {});
        item->setToolTip({});
    } else {
        // The typed text is kept with the refusal so the model knows what the teacher entered.
        m_model.refuseField(field, value.refusal, item->text());
        item->setBackground(RefusedBackground);
        item->setToolTip(value.refusal);
    }
    m_refreshing = wasRefreshing;
}

void SetupWindow::refreshPoints()
{
    m_refreshing = true;
    for (int p = 1; p <= m_model.pointCount(); ++p) {
        const int r = p - 1;
        // Shows "budget s → seconds s" from the model, or NoTime while the reading is refused.
        m_points->item(r, PBudget)
            ->setText(m_model.fieldRefused(pointField(p))
                          ? NoTime
                          : u"%1 с → %2 с"_s.arg(platform::writePlain(m_model.readingBudget(p)))
                                .arg(m_model.readingSeconds(p)));
    }
    m_refreshing = false;
}

void SetupWindow::refreshVerdict()
{
    // Order of parts: the model's verdict, then warnings appended, then refusals put in front, and
    // outermost the "not saved" note when the values differ from the file.
    QString text = m_model.verdict();
    for (const QString& warning : m_model.warnings())
        text += u" Внимание: "_s + warning + u'.';
    const QStringList refused = m_model.refusals();
    if (!refused.isEmpty())
        text = u"Не е прието: "_s + refused.join(u"; "_s) + u". Поправете го, преди да запишете. "_s + text;
    // Until it is saved, the verdict is about the values shown, not about the file in the folder.
    if (m_modified)
        text = u"Промените не са записани. Със стойностите отдолу: "_s + text;
    m_verdict->setText(text);
}

void SetupWindow::changed()
{
    m_modified = true;
    setWindowModified(true);
    refreshVerdict();
}

// refreshAll shows the preset's values before changed() rebuilds the verdict; the status is
// written last so it is not overwritten.
void SetupWindow::applyPreset(setup::Preset preset)
{
    m_model.applyPreset(preset);
    refreshAll();
    changed();
    m_status->setText(u"Приложен е изборът „%1“; запишете, за да влезе в сила."_s.arg(setup::presetTitle(preset)));
}

void SetupWindow::taskEdited(int row, int column)
{
    // Only the level, hint and budget columns are editable input; the other columns are derived
    // and ignored.
    if (m_refreshing || column < TLevel || column > TBudget)
        return;
    readTaskCell(row, column);
    const QString field = taskField(row + 1, column);
    // The note finds the refusal beginning with "field: " and cuts that prefix (field length plus
    // 2); with no match, value(0) gives an empty string.
    m_tasksNote->setText(m_model.fieldRefused(field)
                             ? field + u": "_s
                                   + m_model.refusals().filter(field + u": "_s).value(0).mid(field.size() + 2)
                             : u"%1: прието."_s.arg(field));
    // refreshTasks reads every task cell again, the edited one included, and rebuilds the derived
    // times.
    refreshTasks();
    changed();
}

void SetupWindow::pointEdited(int row, int column)
{
    if (m_refreshing || column != PReading)
        return;
    const int p = row + 1;
    QTableWidgetItem* item = m_points->item(row, column);
    const QString field = pointField(p);
    // Unlike task cells, a reading has no fall-back to the stored value, so it must lie within
    // ReadingRange.
    const setup::FieldValue value =
        setup::readWhole(item->text(), setup::ReadingRange.lowest, setup::ReadingRange.highest);
    m_refreshing = true;
    if (value.ok) {
        m_model.setReading(p, static_cast<int>(value.value));
        m_model.clearField(field);
        item->setData(Qt::BackgroundRole, {});
        item->setToolTip({});
        m_pointsNote->setText(u"%1: прието."_s.arg(field));
    } else {
        m_model.refuseField(field, value.refusal, item->text());
        item->setBackground(RefusedBackground);
        item->setToolTip(value.refusal);
        m_pointsNote->setText(field + u": "_s + value.refusal);
    }
    m_refreshing = false;
    refreshPoints();
    changed();
}

bool SetupWindow::save()
{
    // On failure m_modified stays set and only the status shows why.
    const setup::Saved saved = setup::saveFolder(m_model, m_folder);
    m_status->setText(saved.message);
    if (saved.ok) {
        m_modified = false;
        setWindowModified(false);
        refreshVerdict();
        // The check note is read back from the folder as the lesson reads it, and the refusal
        // colour is dropped.
        m_checkFileNote->setText(
            check::readCheckSettings(platform::LocalDirectory(m_folder), m_model.lesson().shape.identifier).report());
        m_checkFileNote->setStyleSheet(QString());
    }
    return saved.ok;
}

QString SetupWindow::statusText() const
{
    return m_status->text();
}

void SetupWindow::tryInPlayer()
{
    // Asking first lets the player read the saved file; Cancel or a failed save stops the launch.
    if (!keepOrDropChanges())
        return;
    const QString player = playerProgram();
    if (player.isEmpty()) {
        m_status->setText(
            u"Урокът не може да се пусне: програмата му (lesson-player) не е инсталирана на този компютър."_s);
        return;
    }
    // The lesson reads its configuration from its working folder.
    if (!QProcess::startDetached(player, {}, m_folder))
        m_status->setText(u"Урокът %1 не можа да се пусне."_s.arg(QDir::toNativeSeparators(player)));
    else
        m_status->setText(u"Урокът е пуснат в %1."_s.arg(QDir::toNativeSeparators(m_folder)));
}

void SetupWindow::chooseFolder()
{
    // An empty result means the dialog was cancelled, and the open folder stays.
    const QString folder = QFileDialog::getExistingDirectory(this, u"Папка на урока"_s, m_folder);
    if (!folder.isEmpty())
        openFolder(folder);
}

void SetupWindow::closeEvent(QCloseEvent* event)
{
    // The class check is stopped only when the window really closes; if the teacher cancels, the
    // close is ignored and the check goes on.
    if (keepOrDropChanges()) {
        stopClassCheck();
        event->accept();
    } else
        event->ignore();
}

}  // namespace setupui
