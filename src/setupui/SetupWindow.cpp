#include "SetupWindow.h"

#include "SetupStart.h"

#include "check/ProcessChecker.h"
#include "package/Slots.h"
#include "platform/Directory.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace setupui {

namespace {

template <typename W>
W* named(W* widget, const QString& name, const QString& description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
    widget->setToolTip(description);
    return widget;
}

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A number cell holds the text as typed, so that nothing the teacher typed is changed on the
// way in; the window reads it and refuses it visibly when it is not a number of its range.
QTableWidgetItem* numberItem(int value)
{
    auto* item = new QTableWidgetItem(QString::number(value));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

// A label that tells something: a screen reader reads its text as its name, so no fixed name
// is set; the description says what it reports.
QLabel* statusLabel(const QString& description, const QString& text)
{
    auto* label = new QLabel(text);
    label->setAccessibleDescription(description);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);  // reachable with Tab, so it can be read again
    return label;
}

const QColor RefusedBackground(255, 215, 215);
// Shown for a time while a cell it is made of is refused.
const QString NoTime = u"— (поправете клетката)"_s;

void showRefused(QWidget* field, QLabel* note, const QString& refusal, const QString& accepted)
{
    field->setStyleSheet(refusal.isEmpty() ? QString() : u"background-color: #ffd7d7"_s);
    note->setText(refusal.isEmpty() ? accepted : refusal);
    note->setStyleSheet(refusal.isEmpty() ? QString() : u"color: #a00000"_s);
}

// Clicking a setting's sentence switches its box, as clicking a check box's own text would.
class ToggleOnClick final : public QObject {
public:
    ToggleOnClick(QCheckBox* check, QObject* parent) : QObject(parent), m_check(check) {}
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && m_check->isEnabled()) {
            m_check->toggle();
            m_check->setFocus(Qt::MouseFocusReason);
            return true;
        }
        return false;
    }

private:
    QCheckBox* m_check;
};

QTableWidget* table(const QStringList& headers, const QString& name, const QString& description)
{
    auto* t = named(new QTableWidget(0, static_cast<int>(headers.size())), name, description);
    t->setHorizontalHeaderLabels(headers);
    t->verticalHeader()->hide();
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setTabKeyNavigation(false);  // Tab leaves the table; arrows move inside it
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                       | QAbstractItemView::AnyKeyPressed);
    return t;
}

// Task table columns.
enum TaskColumn {
    TNumber,
    TTitle,
    TKind,
    TLevel,
    THint,
    TBudget,
    TEffectiveHint,
    TEffectiveBudget,
    TSolution,
    TColumns
};

QString taskField(int t, int column)
{
    switch (column) {
    case TLevel:
        return u"Задача %1, ниво"_s.arg(t);
    case THint:
        return u"Задача %1, упътване след"_s.arg(t);
    default:
        return u"Задача %1, време"_s.arg(t);
    }
}

QString pointField(int p)
{
    return u"Точка %1, четене"_s.arg(p);
}

const QString KeptField = u"Запазени задачи"_s;
const QString OfferedField = u"Предлагани задачи"_s;
const QString VersionField = u"Версия"_s;
// Point table columns.
enum PointColumn { PNumber, PTitle, PCharacters, PReading, PBudget, PColumns };

}  // namespace

QString playerProgram()
{
    const QString name = u"lesson-player"_s;
    const QString beside = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    return beside.isEmpty() ? QStandardPaths::findExecutable(name) : beside;
}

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
    saveButton->setShortcut(QKeySequence::Save);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    auto* tryButton = named(new QPushButton(u"Про&бвай"_s), u"Пробвай"_s, u"Пуска урока в тази папка"_s);
    connect(tryButton, &QPushButton::clicked, this, &SetupWindow::tryInPlayer);
    bottom->addWidget(m_status, 1);
    bottom->addWidget(saveButton);
    bottom->addWidget(tryButton);
    layout->addLayout(bottom);
    return page;
}

QWidget* SetupWindow::buildSlotsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* presets = new QHBoxLayout;
    presets->addWidget(new QLabel(u"Готови избори:"_s));
    for (const setup::Preset preset : {setup::Preset::AllOpen, setup::Preset::Shipped, setup::Preset::Exam}) {
        auto* button = named(new QPushButton(setup::presetTitle(preset)), setup::presetTitle(preset),
                             setup::presetDescription(preset));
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
        auto* check = named(new QCheckBox, sentence, sentence);
        check->setToolTip({});
        auto* text = new QLabel(sentence);
        text->setWordWrap(true);
        text->setBuddy(check);
        text->installEventFilter(new ToggleOnClick(check, text));
        row->addWidget(check, 0, Qt::AlignTop);
        row->addWidget(text, 1);
        into->addLayout(row);
        connect(check, &QCheckBox::toggled, this, [this, n, check](bool on) {
            if (m_refreshing)
                return;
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
        m_slots[static_cast<size_t>(n - 1)] = check;
    };
    using package::SlotGroup;
    for (const SlotGroup group :
         {SlotGroup::LessonWindow, SlotGroup::TasksWindow, SlotGroup::Clocks, SlotGroup::Saving}) {
        auto* box = named(new QGroupBox(package::slotGroupTitle(group)), package::slotGroupTitle(group),
                          u"Настройки от група „%1“"_s.arg(package::slotGroupTitle(group)));
        auto* boxLayout = new QVBoxLayout(box);
        for (int n = 1; n <= package::SlotCount; ++n) {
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

QLineEdit* SetupWindow::numberField(const QString& field, const QString& description, QLabel*& note)
{
    auto* edit = named(new QLineEdit, field, description);
    note = statusLabel(u"Какво приема полето „%1“, или защо не е прието написаното"_s.arg(field), u" "_s);
    return edit;
}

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
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(u"0000000"_s) + 16);
        connect(edit, &QLineEdit::textEdited, this, [this] {
            readCounts();
            changed();
        });
    }
    auto* keptLabel = new QLabel(u"Запазени за&дачи:"_s);
    keptLabel->setBuddy(m_kept);
    auto* offeredLabel = new QLabel(u"Пр&едлагани задачи:"_s);
    offeredLabel->setBuddy(m_offered);
    counts->addWidget(keptLabel, 0, 0);
    counts->addWidget(m_kept, 0, 1);
    counts->addWidget(m_keptNote, 0, 2);
    counts->addWidget(offeredLabel, 1, 0);
    counts->addWidget(m_offered, 1, 1);
    counts->addWidget(m_offeredNote, 1, 2);
    counts->setColumnStretch(2, 1);
    layout->addLayout(counts);

    // Two-line headings keep the table within the window, so that every column is in view.
    m_tasks = table({u"№"_s, u"Задача"_s, u"Вид"_s, u"Ниво\n(1–3)"_s, u"Упътване\nслед, с"_s, u"Време, с"_s,
                     u"Упътване след\n(с множителя)"_s, u"Време\n(с множителя)"_s, u"Решение\nна автора"_s},
                    u"Задачи"_s,
                    u"Ниво, секунди до упътването и секунди за решаване на всяка задача; ниво 2 умножава времената "
                    u"по 10, ниво 3 по 1000. Стрелките избират клетка, F2 или цифра я променя."_s);
    m_tasks->setObjectName(u"tasks"_s);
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
    const int wrapped = m_tasks->fontMetrics().horizontalAdvance(u"ограничение (×1000)"_s) + 12;
    for (int c : {TKind, TEffectiveHint, TEffectiveBudget, TSolution}) {
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        header->resizeSection(c, wrapped);
    }
    m_tasks->setWordWrap(true);
    m_tasks->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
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
    if (!value.ok && typed.trimmed() == storedText)
        return {true, stored, {}};
    return value;
}

}  // namespace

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
    showRefused(m_kept, m_keptNote, kept.refusal, u"от 0 до %1"_s.arg(m_model.taskCount()));
    // The offered tasks are among the kept ones: checked against the kept count shown.
    const int keptShown = kept.ok ? static_cast<int>(kept.value) : m_model.taskCount();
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
    connect(m_points, &QTableWidget::cellChanged, this, &SetupWindow::pointEdited);
    layout->addWidget(m_points, 1);
    m_pointsNote = statusLabel(u"Какво приемат клетките на точките, или защо не е прието написаното"_s,
                               u"Четене: от 0 до 32767 секунди на 100 знака."_s);
    layout->addWidget(m_pointsNote);
    return page;
}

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
    m_date->setSpecialValueText(u"няма дата"_s);
    m_date->setMinimumWidth(m_date->fontMetrics().horizontalAdvance(u"28.10.20250"_s) + 40);
    m_dateNote = statusLabel(u"Датата така, както се записва във файла"_s, u" "_s);
    connect(m_date, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (m_refreshing)
            return;
        m_model.setDate(date == m_date->minimumDate() ? 0 : setup::storedNumber(date));
        showDateNote();
        changed();
    });
    auto* versionLabel = new QLabel(u"В&ерсия:"_s);
    versionLabel->setBuddy(m_version);
    auto* dateLabel = new QLabel(u"&Дата:"_s);
    dateLabel->setBuddy(m_date);
    form->addWidget(versionLabel, 0, 0);
    form->addWidget(m_version, 0, 1);
    form->addWidget(m_versionNote, 0, 2);
    form->addWidget(dateLabel, 1, 0);
    form->addWidget(m_date, 1, 1);
    form->addWidget(m_dateNote, 1, 2);
    form->setColumnStretch(2, 1);
    form->setRowStretch(2, 1);
    return page;
}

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
    const qint64 v = m_model.description().version;
    const qint64 magnitude = v < 0 ? -v : v;
    QString text = QString::number(magnitude / 100);
    if (magnitude % 100 != 0) {
        text += u","_s + u"%1"_s.arg(magnitude % 100, 2, 10, QChar(u'0'));
        while (text.endsWith(u'0'))
            text.chop(1);
    }
    return v < 0 ? u"-"_s + text : text;
}

void SetupWindow::showDateNote()
{
    const qint32 stored = m_model.description().date;
    m_dateNote->setText(
        setup::storedDate(stored) || stored == 0
            ? u"Във файла и в заглавието: %1"_s.arg(stored)
            : u"Във файла и в заглавието: %1 – това не е дата; изберете дата, за да го смените"_s.arg(stored));
}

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

void SetupWindow::readCheckFields()
{
    if (m_refreshing)
        return;
    check::CheckSettings settings;
    settings.check = m_checkOn->isChecked();
    settings.cases = m_checkCases->currentIndex() == 1 ? check::CaseDetail::Verdict : check::CaseDetail::All;
    settings.cpuSeconds = m_checkCpu->value();
    settings.memoryMiB = m_checkMemory->value();
    m_checkCases->setEnabled(settings.check);
    m_checkCpu->setEnabled(settings.check);
    m_checkMemory->setEnabled(settings.check);
    if (settings == m_model.checkSettings())
        return;
    m_model.setCheckSettings(settings);
    changed();
}

QWidget* SetupWindow::buildClassTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_classFolder = statusLabel(u"Папката с по една папка за всеки ученик"_s,
                                u"Изберете папката на класа: в нея всеки ученик има своя папка."_s);
    m_classFolder->setObjectName(u"classFolder"_s);
    auto* open = named(new QPushButton(u"Отвори папка на &класа…"_s), u"Отвори папка на класа…"_s,
                       u"Избира папката на класа и чете отговорите на учениците"_s);
    connect(open, &QPushButton::clicked, this, &SetupWindow::chooseClass);
    auto* csv = named(new QPushButton(u"Запази &CSV"_s), u"Запази CSV"_s,
                      u"Записва таблицата като отговори.csv в папката на класа, за програма за таблици "
                      u"(полетата са разделени с „;“)"_s);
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
    m_classTable = table({}, u"Отговори на класа"_s,
                         u"Ред за всеки ученик, колона за всяка задача: дължината на отговора и дали има записан файл. "
                         u"Изберете клетка, за да видите текста."_s);
    m_classTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(m_classTable, &QTableWidget::currentCellChanged, this, &SetupWindow::showCell);
    m_cellText =
        named(new QPlainTextEdit, u"Текст на отговора"_s, u"Отговорът и записаните файлове за избраната клетка"_s);
    m_cellText->setReadOnly(true);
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
    m_stopCheck->setEnabled(false);
    connect(m_stopCheck, &QPushButton::clicked, this, &SetupWindow::stopClassCheck);
    m_checkProgress = named(new QProgressBar, u"Проверени отговори"_s, u"Колко от отговорите на класа са проверени"_s);
    // No count until the class is checked: "0 от 1" would say something it does not know.
    m_checkProgress->setFormat(QString());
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

bool SetupWindow::openFolder(const QString& folder)
{
    if (!keepOrDropChanges())
        return false;
    m_folder = QDir(folder).absolutePath();
    const setup::Opened opened = setup::openFolder(m_model, m_folder);
    showFolder();
    m_modified = false;
    setWindowModified(false);
    refreshAll();
    m_verdict->setText(opened.verdict);
    m_checkFileNote->setText(opened.check.report());
    m_checkFileNote->setStyleSheet(opened.check.refused() ? u"color: #a00000"_s : QString());
    m_status->setText(opened.present ? u"Показани са настройките на урока от тази папка."_s
                                     : u"Настройките ще бъдат създадени при запис."_s);
    return true;
}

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
    noteMenuFolder(choice);
    return true;
}

void SetupWindow::noteMenuFolder(const lessonfolder::Choice& choice)
{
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
    m_refreshing = true;
    for (int n = 1; n <= package::SlotCount; ++n) {
        QCheckBox* check = m_slots[static_cast<size_t>(n - 1)];
        check->setChecked(m_model.slot(n));
        // A slot that may not be switched on can still be switched off.
        check->setEnabled(m_model.slot(n) || m_model.slotAllowed(n, true));
    }
    // Every field shows the values exactly; a value outside a field's range is shown as it is
    // and refused, so it is never saved unseen.
    const check::CheckSettings& checkSettings = m_model.checkSettings();
    m_checkOn->setChecked(checkSettings.check);
    m_checkCases->setCurrentIndex(checkSettings.cases == check::CaseDetail::Verdict ? 1 : 0);
    m_checkCpu->setValue(checkSettings.cpuSeconds);
    m_checkMemory->setValue(checkSettings.memoryMiB);
    m_checkCases->setEnabled(checkSettings.check);
    m_checkCpu->setEnabled(checkSettings.check);
    m_checkMemory->setEnabled(checkSettings.check);
    m_kept->setText(QString::number(m_model.description().kept));
    m_offered->setText(QString::number(m_model.description().offered));
    readCounts();
    m_version->setText(versionText());
    readVersion();
    const auto date = setup::storedDate(m_model.description().date);
    m_date->setDate(date ? *date : m_date->minimumDate());
    showDateNote();
    for (int t = 1; t <= m_model.taskCount(); ++t) {
        for (int c : {TLevel, THint, TBudget})
            m_tasks->item(t - 1, c)->setText(QString::number(c == TLevel  ? m_model.level(t)
                                                             : c == THint ? m_model.hint(t)
                                                                          : m_model.budget(t)));
    }
    for (int p = 1; p <= m_model.pointCount(); ++p) {
        QTableWidgetItem* item = m_points->item(p - 1, PReading);
        item->setText(QString::number(m_model.reading(p)));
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
        const int m = setup::levelMultiplier(m_model.level(t));
        const QString times = m == 1 ? QString() : u" (×%1)"_s.arg(m);
        // "(×10)" tells where a time comes from; a time beyond any lesson needs no such sum.
        auto timeText = [&times](qint64 seconds) {
            return seconds > setup::LongestLesson ? setup::clockTimeText(seconds)
                                                  : setup::clockTimeText(seconds) + times;
        };
        // A refused cell of the task leaves a number the teacher does not see: no time is made of it.
        const bool levelRefused = m_model.fieldRefused(taskField(t, TLevel));
        m_tasks->item(r, TEffectiveHint)
            ->setText(levelRefused || m_model.fieldRefused(taskField(t, THint)) ? NoTime
                                                                                : timeText(m_model.effectiveHint(t)));
        m_tasks->item(r, TEffectiveBudget)
            ->setText(levelRefused || m_model.fieldRefused(taskField(t, TBudget))
                          ? NoTime
                          : timeText(m_model.effectiveBudget(t)));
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
    const int t = row + 1;
    const setup::Range range = column == TLevel  ? setup::LevelRange
                               : column == THint ? setup::HintRange
                                                 : setup::BudgetRange;
    QTableWidgetItem* item = m_tasks->item(row, column);
    const QString field = taskField(t, column);
    setup::FieldValue value = setup::readWhole(item->text(), range.lowest, range.highest);
    // A value the file already holds is shown as it is: the teacher sees it and may keep it.
    const int stored = column == TLevel ? m_model.level(t) : column == THint ? m_model.hint(t) : m_model.budget(t);
    if (!value.ok && item->text().trimmed() == QString::number(stored)) {
        value.ok = true;
        value.value = stored;
    }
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

void SetupWindow::applyPreset(setup::Preset preset)
{
    m_model.applyPreset(preset);
    refreshAll();
    changed();
    m_status->setText(u"Приложен е изборът „%1“; запишете, за да влезе в сила."_s.arg(setup::presetTitle(preset)));
}

void SetupWindow::taskEdited(int row, int column)
{
    if (m_refreshing || column < TLevel || column > TBudget)
        return;
    readTaskCell(row, column);
    const QString field = taskField(row + 1, column);
    m_tasksNote->setText(m_model.fieldRefused(field)
                             ? field + u": "_s
                                   + m_model.refusals().filter(field + u": "_s).value(0).mid(field.size() + 2)
                             : u"%1: прието."_s.arg(field));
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
    const setup::Saved saved = setup::saveFolder(m_model, m_folder);
    m_status->setText(saved.message);
    if (saved.ok) {
        m_modified = false;
        setWindowModified(false);
        refreshVerdict();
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
    const QString folder = QFileDialog::getExistingDirectory(this, u"Папка на урока"_s, m_folder);
    if (!folder.isEmpty())
        openFolder(folder);
}

void SetupWindow::chooseClass()
{
    const QString folder = QFileDialog::getExistingDirectory(this, u"Папка на класа"_s,
                                                             m_class.folder.isEmpty() ? m_folder : m_class.folder);
    if (!folder.isEmpty())
        openClass(folder);
}

void SetupWindow::openClass(const QString& folder)
{
    stopClassCheck();
    m_checkCells.clear();
    m_checkStatus->setText(u"Класът още не е проверен."_s);
    m_class = setup::readClass(QDir(folder).absolutePath(), setup::lessonFilesOf(package::LessonPackage::shipped()));
    m_classFolder->setText(u"Клас: %1"_s.arg(QDir::toNativeSeparators(m_class.folder)));
    QStringList notes = m_class.problems;
    for (const setup::Student& student : std::as_const(m_class.students))
        notes += student.problems;
    m_classNotes->setText(notes.isEmpty() ? u"Файловете на учениците са наред."_s : notes.join(u'\n'));

    m_classTable->clear();
    m_classTable->setColumnCount(m_class.tasks + 1);
    QStringList headers{u"Бележки"_s};
    for (int t = 1; t <= m_class.tasks; ++t)
        headers << QString::number(t);
    m_classTable->setHorizontalHeaderLabels(headers);
    m_classTable->setRowCount(static_cast<int>(m_class.students.size()));
    QStringList names;
    for (int r = 0; r < m_class.students.size(); ++r) {
        const setup::Student& student = m_class.students.at(r);
        names << student.name;
        auto* note = fixedItem(student.problems.isEmpty() ? QString() : u"!"_s);
        note->setToolTip(student.problems.join(u'\n'));
        m_classTable->setItem(r, 0, note);
        for (int t = 1; t <= m_class.tasks; ++t)
            m_classTable->setItem(r, t, fixedItem(setup::cellSummary(student, t)));
    }
    m_classTable->setVerticalHeaderLabels(names);
    m_classTable->verticalHeader()->show();
    m_classTable->resizeColumnsToContents();
    m_cellText->clear();
    m_classStatus->setText(u"Прочетени са %1 ученици."_s.arg(m_class.students.size()));
}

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
    const QMap<int, setup::CheckCell> checked = m_checkCells.value(student.name);
    if (const auto cell = checked.constFind(c); cell != checked.cend())
        text = u"Проверка: %1\n%2\n\n"_s.arg(cell->text, cell->detail) + text;
    m_cellText->setPlainText(text);
}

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
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_classStatus->setText(u"%1 не е записан: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_classStatus->setText(u"Записан е %1."_s.arg(QDir::toNativeSeparators(path)));
}

void SetupWindow::checkClass()
{
    if (m_class.folder.isEmpty() || m_class.students.isEmpty()) {
        m_checkStatus->setText(u"Първо отворете папката на класа."_s);
        return;
    }
    stopClassCheck();
    delete m_classCheck;
    // The limits the students' own check has: the settings file of the lesson folder.
    const check::CheckSettingsFile settings = setup::classCheckSettings(m_folder, m_model.lesson().shape.identifier);
    const check::Limits limits = settings.settings.limits();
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

    const QList<check::ClassAnswer> answers = setup::answersToCheck(m_class);
    m_checkCells.clear();
    m_checkedDone = QList<bool>(answers.size(), false);
    for (int r = 0; r < m_class.students.size(); ++r) {
        for (int t = 1; t <= m_class.tasks; ++t) {
            QTableWidgetItem* item = m_classTable->item(r, t);
            item->setText(setup::cellSummary(m_class.students.at(r), t));
            item->setBackground(QBrush());
            item->setData(Qt::AccessibleTextRole, QVariant());
        }
    }
    m_checkProgress->setRange(0, std::max<int>(1, int(answers.size())));
    m_checkProgress->setValue(0);
    m_checkProgress->setFormat(u"%v от %m"_s);
    // Said again when the check ends, so that the teacher knows what the verdicts were measured with.
    m_checkLimitsNote = u"Ограничения на пример: %1 с процесорно време и %2 MiB памет, от настройките на урока в %3."_s
                            .arg(limits.cpuSeconds)
                            .arg(limits.memoryMiB)
                            .arg(QDir::toNativeSeparators(m_folder));
    if (settings.refused())
        m_checkLimitsNote += u' ' + settings.notice();
    m_checkStatus->setText(u"Проверка на %1 отговора…"_s.arg(answers.size()));
    showClassCheckRunning(true);
    m_classCheck->start(answers);
    if (!m_classCheck->isRunning() && answers.isEmpty())
        classCheckFinished();
}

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

void SetupWindow::showClassCheckRunning(bool running)
{
    m_checkAll->setEnabled(!running);
    m_stopCheck->setEnabled(running);
    if (running)
        m_stopCheck->setFocus(Qt::OtherFocusReason);
    else if (m_stopCheck->hasFocus())
        m_checkAll->setFocus(Qt::OtherFocusReason);
}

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
        item->setText(summary.isEmpty() ? cell.text : summary + u"  │  "_s + cell.text);
        // Colour as well as the words: a grey print and a screen reader still tell them apart.
        switch (cell.tone) {
        case setup::CheckCell::Tone::Accepted:
            item->setBackground(QColor(200, 240, 200));
            break;
        case setup::CheckCell::Tone::Partial:
            item->setBackground(QColor(255, 240, 176));
            break;
        case setup::CheckCell::Tone::Failed:
            item->setBackground(QColor(248, 200, 200));
            break;
        case setup::CheckCell::Tone::None:
            item->setBackground(QColor(230, 230, 230));
            break;
        }
        item->setForeground(Qt::black);
        item->setData(Qt::AccessibleTextRole,
                      u"Задача %1: %2, проверка: %3"_s.arg(answer.task).arg(summary, cell.text));
        item->setToolTip(cell.detail);
        // Widened as each result comes, so that no verdict is cut short while the class is checked.
        m_classTable->resizeColumnToContents(answer.task);
        if (m_classTable->currentRow() == r && m_classTable->currentColumn() == answer.task)
            showCell();
    }
}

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

void SetupWindow::closeEvent(QCloseEvent* event)
{
    if (keepOrDropChanges()) {
        stopClassCheck();
        event->accept();
    } else
        event->ignore();
}

}  // namespace setupui
