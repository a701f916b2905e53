// The settings tab's pages: what is open, tasks, plan points, version and date, and the check.

#include "SetupWindow.h"

#include "SetupControls.h"

#include "package/Slots.h"
#include "platform/Numbers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace setupui {

using namespace controls;

// Builds the settings page: a row of preset buttons with the note about task 1, then one group box
// per slot group holding the settings that act in this lesson, then a folded list of those that do
// not. Every box is stored in m_slots, and its toggle goes to the model through setSlot.
QWidget* SetupWindow::buildSlotsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* presets = new QHBoxLayout;
    presets->addWidget(new QLabel(u"Готови избори:"_s));
    for (const setup::Preset preset : {setup::Preset::AllOpen, setup::Preset::Shipped, setup::Preset::Exam}) {
        auto* button = named(new QPushButton(setup::presetTitle(preset)), setup::presetTitle(preset),
                             setup::presetDescription(preset));
        // The window's applyPreset, with the preset captured by value for each button.
        connect(button, &QPushButton::clicked, this, [this, preset] { applyPreset(preset); });
        presets->addWidget(button);
    }
    presets->addStretch();
    layout->addLayout(presets);
    // What the exam preset cannot do is said where it is chosen, not only in a tooltip.
    auto* examNote = new QLabel(u"Урокът винаги показва решението на задача 1, когато времето ѝ изтече, "
                                u"дори при „%1“."_s.arg(setup::presetTitle(setup::Preset::Exam)));
    examNote->setWordWrap(true);
    layout->addWidget(examNote);

    auto* content = new QWidget;
    auto* groups = new QVBoxLayout(content);
    // One setting: its box, and its sentence beside it, wrapped to the list's width (a check
    // box's own text cannot wrap, and the list must never need scrolling sideways).
    auto addSetting = [this](QVBoxLayout* into, int n) {
        const QString sentence = setup::settingSentence(n);
        auto* row = new QHBoxLayout;
        // The box is named by the full sentence for screen readers; its tooltip is cleared because
        // the sentence is already shown beside it.
        auto* check = named(new QCheckBox, sentence, sentence);
        check->setToolTip({});
        auto* text = new QLabel(sentence);
        text->setWordWrap(true);
        text->setBuddy(check);
        // The filter is parented to the label, so it is deleted with it; a click on the sentence
        // switches the box only while the box is enabled.
        text->installEventFilter(new ToggleOnClick(check, text));
        row->addWidget(check, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        into->addLayout(row);
        connect(check, &QCheckBox::toggled, this, [this, n, check](bool on) {
            // m_refreshing is set while boxes are changed from code, as the revert below does, so
            // such a change is not sent back to the model.
            if (m_refreshing)
                return;
            // When the model refuses the value (setting 31 for a lesson whose task texts are
            // stored plain), the box is flipped back. The status then shows the model's first
            // warning, or a sentence naming the setting when there is none.
            if (!m_model.setSlot(n, on)) {
                m_refreshing = true;
                check->setChecked(!on);
                m_refreshing = false;
                m_status->setText(m_model.warnings().value(
                    0, u"„%1“ не може да се включи за този урок."_s.arg(setup::settingSentence(n))));
                return;
            }
            changed();
            refreshTasks();  // which solutions are shown follows the settings
        });
        // Setting n is kept at index n − 1.
        m_slots[static_cast<size_t>(n - 1)] = check;
    };
    using package::SlotGroup;
    // The four groups are laid out in this order, and within each group the settings follow their
    // numbering.
    for (const SlotGroup group :
         {SlotGroup::LessonWindow, SlotGroup::TasksWindow, SlotGroup::Clocks, SlotGroup::Saving}) {
        auto* box = named(new QGroupBox(package::slotGroupTitle(group)), package::slotGroupTitle(group),
                          u"Настройки от група „%1“"_s.arg(package::slotGroupTitle(group)));
        auto* boxLayout = new QVBoxLayout(box);
        for (int n = 1; n <= package::SlotCount; ++n) {
            // Only settings that act here go into the groups; the rest are gathered below for the
            // folded list.
            if (package::slotGroup(package::slotAt(n)) == group && m_model.settingActsHere(n))
                addSetting(boxLayout, n);
        }
        groups->addWidget(box);
    }
    // The settings that change nothing here are folded away, kept only so that a file's values
    // are not lost.
    QList<int> idle;
    for (int n = 1; n <= package::SlotCount; ++n) {
        if (!m_model.settingActsHere(n))
            idle << n;
    }
    // The count is in the title, so with 15 idle settings the button reads the heading followed by
    // "(15)".
    const QString idleTitle = u"%1 (%2)"_s.arg(setup::idleSettingsTitle()).arg(idle.size());
    auto* fold = named(new QToolButton, setup::idleSettingsTitle(),
                       u"Показва или скрива настройките, които не променят нищо в този урок"_s);
    fold->setText(idleTitle);
    fold->setCheckable(true);
    fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fold->setArrowType(Qt::RightArrow);
    fold->setAutoRaise(true);
    auto* idleBox = new QWidget;
    auto* idleLayout = new QVBoxLayout(idleBox);
    idleLayout->setContentsMargins(20, 0, 0, 0);
    for (const int n : std::as_const(idle))
        addSetting(idleLayout, n);
    // Folded at first; opening the button shows the list and turns the arrow down.
    idleBox->setVisible(false);
    connect(fold, &QToolButton::toggled, this, [fold, idleBox](bool open) {
        fold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        idleBox->setVisible(open);
    });
    groups->addWidget(fold);
    groups->addWidget(idleBox);
    groups->addStretch();

    auto* scroll =
        named(new QScrollArea, u"Настройки по групи"_s, u"Настройките на урока, подредени по това, какво управляват"_s);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // the sentences wrap instead
    layout->addWidget(scroll, 1);
    return page;
}

// Makes a named line edit for a typed number and, through the note reference, the status label
// beside it, which later shows the accepted range or the refusal.
QLineEdit* SetupWindow::numberField(const QString& field, const QString& description, QLabel*& note)
{
    auto* edit = named(new QLineEdit, field, description);
    note = statusLabel(u"Какво приема полето „%1“, или защо не е прието написаното"_s.arg(field), u" "_s);
    return edit;
}

// Builds the tasks page: the kept and offered fields, which readCounts reads together, and a table
// with one row per task. Each row's level, hint and budget cells are editable and its other cells
// are fixed. Cell edits go to taskEdited.
QWidget* SetupWindow::buildTasksPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* counts = new QGridLayout;
    m_kept = numberField(KeptField, u"Колко от задачите на урока остават за този час (първите N)"_s, m_keptNote);
    m_kept->setObjectName(u"kept"_s);
    m_offered = numberField(OfferedField,
                            u"Колко от запазените задачи са в списъка от началото; другите се отварят с "
                            u"„Допълнително“"_s,
                            m_offeredNote);
    m_offered->setObjectName(u"offered"_s);
    for (QLineEdit* edit : {m_kept, m_offered}) {
        // Wide enough for seven digits plus 16 pixels of frame.
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u"0000000"_s) + 16);
        // textEdited fires only for typing, not for setText from code, so filling the fields from
        // the model does not count as an edit.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            // Both counts are read on either edit, since the offered count's range depends on the
            // kept count.
            readCounts();
            changed();
        });
    }
    addFieldRow(counts, 0, u"Запазени за&дачи:"_s, m_kept, m_keptNote);
    addFieldRow(counts, 1, u"Пр&едлагани задачи:"_s, m_offered, m_offeredNote);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    // Two-line headings keep the table within the window, so that every column is in view.
    m_tasks = table({u"№"_s, u"Задача"_s, u"Вид"_s, u"Ниво\n(1–3)"_s, u"Упътване\nслед, с"_s, u"Време, с"_s,
                     u"Упътване след\n(с множителя)"_s, u"Време\n(с множителя)"_s, u"Решение\nна автора"_s},
                    u"Задачи"_s,
                    u"Ниво, секунди до упътването и секунди за решаване на всяка задача; ниво 2 умножава времената "
                    u"по 10, ниво 3 по 1000. Стрелките избират клетка, F2 или цифра я променя."_s);
    m_tasks->setObjectName(u"tasks"_s);
    // Row r holds task r + 1.
    m_tasks->setRowCount(m_model.taskCount());
    for (int t = 1; t <= m_model.taskCount(); ++t) {
        const int r = t - 1;
        m_tasks->setItem(r, TNumber, fixedItem(QString::number(t)));
        m_tasks->setItem(r, TTitle, fixedItem(m_model.taskTitle(t)));
        m_tasks->item(r, TTitle)->setToolTip(m_model.taskTitle(t));
        m_tasks->setItem(r, TKind, fixedItem(m_model.taskKind(t)));
        for (int c : {TLevel, THint, TBudget})
            m_tasks->setItem(r, c, numberItem(0));
        for (int c : {TEffectiveHint, TEffectiveBudget, TSolution})
            m_tasks->setItem(r, c, fixedItem({}));
    }
    // The long texts wrap in columns of a set width, so that the title keeps room to be read.
    QHeaderView* header = m_tasks->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(TTitle, QHeaderView::Stretch);
    // The set width is that of "ограничение (×1000)" plus 12 pixels; longer texts wrap, and the
    // rows grow to their contents.
    const int wrapped = m_tasks->fontMetrics().horizontalAdvance(u"ограничение (×1000)"_s) + 12;
    for (int c : {TKind, TEffectiveHint, TEffectiveBudget, TSolution}) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        header->resizeSection(c, wrapped);
    }
    m_tasks->setWordWrap(true);
    m_tasks->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Connected only after every cell exists, so building the rows does not call taskEdited;
    // QTableWidget emits cellChanged for changes made from code as well.
    connect(m_tasks, &QTableWidget::cellChanged, this, &SetupWindow::taskEdited);
    layout->addWidget(m_tasks, 1);
    m_tasksNote = statusLabel(u"Какво приемат клетките на задачите, или защо не е прието написаното"_s,
                              u"Ниво от 1 до 3; упътване след 0 до 32767 с; време от 1 до 32767 с. Урокът винаги "
                              u"показва решението на задача 1, когато времето ѝ изтече."_s);
    layout->addWidget(m_tasksNote);
    return page;
}

namespace {

// A value the file already holds is taken as it is shown, even outside the field's range (the
// lesson reads it): the teacher sees it and may keep it. Only what is typed anew is refused.
setup::FieldValue keepingStored(setup::FieldValue value, const QString& typed, qint64 stored, const QString& storedText)
{
    // Turns a refusal into acceptance when the trimmed text equals the stored value as shown.
    // Example: a file with kept 40 in a lesson of 30 tasks shows "40", which readWhole refuses;
    // "40" matches the stored text, so 40 is kept. Typing "41" stays refused.
    if (!value.ok && typed.trimmed() == storedText)
        return {true, stored, {}};
    return value;
}

}  // namespace

// Reads the kept and offered fields into the model, kept first because its value bounds offered.
// Each value either goes into the description and clears the field's refusal, or is recorded as
// refused with the text as typed, and saving is then refused until it is corrected.
void SetupWindow::readCounts()
{
    const lessonconfig::Description& d = m_model.description();
    const setup::FieldValue kept = keepingStored(setup::readWhole(m_kept->text(), 0, m_model.taskCount()),
                                                 m_kept->text(), d.kept, QString::number(d.kept));
    if (kept.ok) {
        m_model.setKept(static_cast<int>(kept.value));
        m_model.clearField(KeptField);
    } else {
        m_model.refuseField(KeptField, kept.refusal, m_kept->text());
    }
    // The note shows the accepted range when the field is taken and the refusal otherwise;
    // showRefused also restores the field's normal background.
    showRefused(m_kept, m_keptNote, kept.refusal, u"от 0 до %1"_s.arg(m_model.taskCount()));
    // The offered tasks are among the kept ones: checked against the kept count shown.
    const int keptShown = kept.ok ? static_cast<int>(kept.value) : m_model.taskCount();
    // Example: with kept 5, an offered "7" is refused with the range 0 to 5; with kept refused,
    // offered is checked against the task count.
    const setup::FieldValue offered = keepingStored(setup::readWhole(m_offered->text(), 0, keptShown),
                                                    m_offered->text(), d.offered, QString::number(d.offered));
    if (offered.ok) {
        m_model.setOffered(static_cast<int>(offered.value));
        m_model.clearField(OfferedField);
    } else {
        m_model.refuseField(OfferedField, offered.refusal, m_offered->text());
    }
    showRefused(m_offered, m_offeredNote, offered.refusal, u"от 0 до %1 (запазените)"_s.arg(keptShown));
}

// Builds the plan points page: one row per point with its title and length in characters, an
// editable reading speed and the point's time. Edits go to pointEdited.
QWidget* SetupWindow::buildPointsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_points =
        table({u"№"_s, u"Точка"_s, u"Знаци"_s, u"Четене, с на 100 знака"_s, u"Време на точката"_s}, u"Точки от плана"_s,
              u"Скорост на четене на всяка точка: секунди за всеки 100 знака от текста ѝ, плюс 2 секунди."_s);
    m_points->setObjectName(u"points"_s);
    m_points->setRowCount(m_model.pointCount());
    for (int p = 1; p <= m_model.pointCount(); ++p) {
        const int r = p - 1;
        m_points->setItem(r, PNumber, fixedItem(QString::number(p)));
        m_points->setItem(r, PTitle, fixedItem(m_model.pointTitle(p)));
        m_points->setItem(r, PCharacters, fixedItem(QString::number(m_model.pointCharacters(p))));
        m_points->setItem(r, PReading, numberItem(0));
        m_points->setItem(r, PBudget, fixedItem({}));
    }
    m_points->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_points->horizontalHeader()->setSectionResizeMode(PTitle, QHeaderView::Stretch);
    // Connected after the rows are filled, so building them does not call pointEdited.
    connect(m_points, &QTableWidget::cellChanged, this, &SetupWindow::pointEdited);
    layout->addWidget(m_points, 1);
    m_pointsNote = statusLabel(u"Какво приемат клетките на точките, или защо не е прието написаното"_s,
                               u"Четене: от 0 до 32767 секунди на 100 знака."_s);
    layout->addWidget(m_pointsNote);
    return page;
}

// Builds the version and date page. The version is a typed field read by readVersion; the date is
// a date editor whose lowest date stands for the stored 0.
QWidget* SetupWindow::buildVersionPage()
{
    auto* page = new QWidget;
    auto* form = new QGridLayout(page);
    m_version = numberField(VersionField, u"Версията в заглавието на урока, например 0,96"_s, m_versionNote);
    m_version->setObjectName(u"version"_s);
    m_version->setMaximumWidth(m_version->fontMetrics().horizontalAdvance(u"0000000000"_s) + 16);
    connect(m_version, &QLineEdit::textEdited, this, [this] {
        readVersion();
        changed();
    });
    m_date = named(new QDateEdit, u"Дата"_s, u"Датата в заглавието на урока"_s);
    m_date->setObjectName(u"date"_s);
    m_date->setDisplayFormat(u"dd.MM.yyyy"_s);
    m_date->setCalendarPopup(true);
    // The lowest date stands for "no date": a file may hold a number that is not a date.
    m_date->setDateRange(QDate(1899, 12, 31), QDate(9999, 12, 31));
    // QDateEdit shows this text instead of a date when the value equals the minimum, 31.12.1899.
    m_date->setSpecialValueText(u"няма дата"_s);
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(u"28.10.20250"_s) + 40);
    m_dateNote = statusLabel(u"Датата така, както се записва във файла"_s, u" "_s);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_refreshing)
            return;
        // The minimum date is stored as 0, and any other date as its number, so 28.10.2025 becomes
        // 20251028.
        m_model.setDate(date == m_date->minimumDate() ? 0 : setup::storedNumber(date));
        showDateNote();
        changed();
    });
    addFieldRow(form, 0, u"В&ерсия:"_s, m_version, m_versionNote);
    addFieldRow(form, 1, u"&Дата:"_s, m_date, m_dateNote);
    form->setColumnStretch(2, 1);
    form->setRowStretch(2, 1);
    return page;
}

// Reads the version field the same way as the counts: it is refused unless readVersion takes it or
// it still shows the stored version as versionText writes it. The accepted note gives the range
// and the version as the title will show it.
void SetupWindow::readVersion()
{
    const setup::FieldValue version = keepingStored(setup::readVersion(m_version->text()), m_version->text(),
                                                    m_model.description().version, versionText());
    if (version.ok) {
        m_model.setVersion(static_cast<int>(version.value));
        m_model.clearField(VersionField);
    } else {
        m_model.refuseField(VersionField, version.refusal, m_version->text());
    }
    showRefused(m_version, m_versionNote, version.refusal,
                u"от 0 до 999,99, с до два знака след запетаята; в заглавието: %1"_s.arg(
                    platform::writeSigned(m_model.description().version / 100.0)));
}

// The version as the field shows it: "0,96", "1", "-0,05".
QString SetupWindow::versionText() const
{
    // The sign is set aside so that division and remainder work on a non-negative number. 150
    // gives "1" and remainder "50", cut to "1,5"; 100 gives "1" alone; −5 gives "0,05", then
    // "-0,05".
    const qint64 v = m_model.description().version;
    const qint64 magnitude = v < 0 ? -v : v;
    QString text = QString::number(magnitude / 100);
    if (magnitude % 100 != 0) {
        text += u","_s + u"%1"_s.arg(magnitude % 100, 2, 10, QChar(u'0'));
        // Only trailing zeros of the two decimals are cut. The fraction is non-zero here, so the
        // loop stops before the comma, and whole-number zeros stay, as in "10,1" from 1010.
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return v < 0 ? u"-"_s + text : text;
}

// Shows the stored date number, adding that it is no date when storedDate cannot read it; 0 is not
// called wrong, since it means no date.
void SetupWindow::showDateNote()
{
    const qint32 stored = m_model.description().date;
    m_dateNote->setText(
        setup::storedDate(stored) || stored == 0
            ? u"Във файла и в заглавието: %1"_s.arg(stored)
            : u"Във файла и в заглавието: %1 – това не е дата; изберете дата, за да го смените"_s.arg(stored));
}

// Builds the page for the check of the students' programs: the switch that offers „Провери“, how
// much a wrong case shows, and the CPU and memory limits. All four controls report to
// readCheckFields.
QWidget* SetupWindow::buildCheckPage()
{
    auto* page = new QWidget;
    auto* outer = new QVBoxLayout(page);
    auto* group = named(new QGroupBox(u"Проверка на програмите"_s), u"Проверка на програмите"_s,
                        u"Какво прави „Провери“ в прозореца със задачите: дали го има, какво показва и колко "
                        u"време и памет има програмата на ученика"_s);
    auto* form = new QFormLayout(group);
    m_checkOn = named(new QCheckBox(u"&Учениците могат да проверяват програмите си („Провери“)"_s),
                      u"Учениците могат да проверяват програмите си"_s,
                      u"Без отметка в прозореца със задачите няма „Провери“"_s);
    m_checkCases = named(new QComboBox, u"Какво показва грешен пример"_s,
                         u"Всичко: входът, очакваният и полученият изход; само присъдата: примерът от условието "
                         u"се показва целият, другите само с присъдата си (за изпит)"_s);
    m_checkCases->addItem(u"входа, очаквания и получения изход"_s);
    m_checkCases->addItem(u"само присъдата (примерът от условието – целият)"_s);
    m_checkCpu = named(new QSpinBox, u"Време за пример в секунди"_s,
                       u"Процесорно време на програмата за един пример, от 1 до 10 секунди"_s);
    // The ranges come from the CheckSettings bounds, so the spin boxes cannot hold a value outside
    // them.
    m_checkCpu->setRange(check::CheckSettings::MinCpuSeconds, check::CheckSettings::MaxCpuSeconds);
    m_checkCpu->setSuffix(u" с"_s);
    m_checkMemory = named(new QSpinBox, u"Памет в MiB"_s, u"Памет за програмата на ученика, от 64 до 1024 MiB"_s);
    m_checkMemory->setRange(check::CheckSettings::MinMemoryMiB, check::CheckSettings::MaxMemoryMiB);
    m_checkMemory->setSingleStep(64);
    m_checkMemory->setSuffix(u" MiB"_s);
    form->addRow(m_checkOn);
    form->addRow(u"&Грешен пример показва:"_s, m_checkCases);
    form->addRow(u"Вр&еме за пример:"_s, m_checkCpu);
    form->addRow(u"Памет за &изпълнение:"_s, m_checkMemory);
    m_checkFileNote = statusLabel(u"Какво има във файла с настройките на проверката"_s, u" "_s);
    m_checkFileNote->setObjectName(u"checkFileNote"_s);
    form->addRow(m_checkFileNote);
    connect(m_checkOn, &QCheckBox::toggled, this, &SetupWindow::readCheckFields);
    connect(m_checkCases, &QComboBox::currentIndexChanged, this, &SetupWindow::readCheckFields);
    connect(m_checkCpu, &QSpinBox::valueChanged, this, &SetupWindow::readCheckFields);
    connect(m_checkMemory, &QSpinBox::valueChanged, this, &SetupWindow::readCheckFields);
    outer->addWidget(group);
    outer->addStretch(1);
    return page;
}

// Builds CheckSettings from the four controls and hands them to the model when they differ from
// what it holds. It is ignored while m_refreshing is set.
void SetupWindow::readCheckFields()
{
    if (m_refreshing)
        return;
    check::CheckSettings settings;
    settings.check = m_checkOn->isChecked();
    // Index 1 means the verdict only; any other index means all detail.
    settings.cases = m_checkCases->currentIndex() == 1 ? check::CaseDetail::Verdict : check::CaseDetail::All;
    settings.cpuSeconds = m_checkCpu->value();
    settings.memoryMiB = m_checkMemory->value();
    // With the check switched off, the other three controls are greyed, though their values are
    // still stored.
    m_checkCases->setEnabled(settings.check);
    m_checkCpu->setEnabled(settings.check);
    m_checkMemory->setEnabled(settings.check);
    // An unchanged result is not passed on, so changed() runs only when the settings really
    // differ.
    if (settings == m_model.checkSettings())
        return;
    m_model.setCheckSettings(settings);
    changed();
}

}  // namespace setupui
