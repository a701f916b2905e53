#include "SetupWindow.h"

#include "SetupStart.h"

#include "package/Slots.h"
#include "platform/Numbers.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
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

QTableWidgetItem* numberItem(int value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::EditRole, value);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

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
enum TaskColumn { TNumber, TTitle, TKind, TLevel, THint, TBudget, TEffectiveHint, TEffectiveBudget, TColumns };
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
    m_folderLabel = named(new QLabel, u"Папка на урока"_s, u"Папката, чийто конфигурационен файл се настройва"_s);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = named(new QPushButton(u"Отвори &папка…"_s), u"Отвори папка…"_s,
                       u"Избира друга папка и зарежда нейния конфигурационен файл"_s);
    connect(open, &QPushButton::clicked, this, &SetupWindow::chooseFolder);
    // The teacher need not know where the menu's lesson plays to prepare it.
    auto* menuFolder = named(new QPushButton(u"Папката на урока от &менюто"_s), u"Папката на урока от менюто"_s,
                             u"Отваря папката, в която работи урокът, пуснат от менюто: посочената в "
                             u"lesson-player.conf или папката с името на урока в документите"_s);
    connect(menuFolder, &QPushButton::clicked, this, [this] { openMenuFolder(); });
    top->addWidget(m_folderLabel, 1);
    top->addWidget(open);
    top->addWidget(menuFolder);
    layout->addLayout(top);

    m_verdict = named(new QLabel, u"Преценка на урока"_s, u"Дали урокът ще приеме файла с тези стойности и защо"_s);
    m_verdict->setWordWrap(true);
    m_verdict->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_verdict->setFocusPolicy(Qt::StrongFocus);
    layout->addWidget(m_verdict);

    auto* inner =
        named(new QTabWidget, u"Части на конфигурацията"_s, u"Настройки, задачи, точки от плана, версия и дата"_s);
    inner->addTab(buildSlotsPage(), u"&Какво е отворено"_s);
    inner->addTab(buildTasksPage(), u"Зад&ачи"_s);
    inner->addTab(buildPointsPage(), u"&Точки от плана"_s);
    inner->addTab(buildVersionPage(), u"&Версия и дата"_s);
    layout->addWidget(inner, 1);

    auto* bottom = new QHBoxLayout;
    m_status = named(new QLabel, u"Резултат"_s, u"Какво стана при последния запис или пускане"_s);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* saveButton = named(new QPushButton(u"&Запиши"_s), u"Запиши"_s,
                             u"Записва конфигурационния файл в папката и го проверява с четеца на урока"_s);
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

    auto* content = new QWidget;
    auto* groups = new QVBoxLayout(content);
    using package::SlotGroup;
    for (const SlotGroup group :
         {SlotGroup::LessonWindow, SlotGroup::TasksWindow, SlotGroup::Clocks, SlotGroup::Saving, SlotGroup::Unused}) {
        auto* box = named(new QGroupBox(package::slotGroupTitle(group)), package::slotGroupTitle(group),
                          u"Настройки от група „%1“"_s.arg(package::slotGroupTitle(group)));
        auto* boxLayout = new QVBoxLayout(box);
        for (int n = 1; n <= package::SlotCount; ++n) {
            const package::Slot slot = package::slotAt(n);
            if (package::slotGroup(slot) != group)
                continue;
            const QString meaning = package::slotMeaning(slot);
            auto* check = named(new QCheckBox(u"%1. %2"_s.arg(n).arg(meaning)), u"Слот %1"_s.arg(n), meaning);
            connect(check, &QCheckBox::toggled, this, [this, n, check](bool on) {
                if (m_refreshing)
                    return;
                if (!m_model.setSlot(n, on)) {
                    m_refreshing = true;
                    check->setChecked(!on);
                    m_refreshing = false;
                    m_status->setText(
                        m_model.warnings().value(0, u"Слот %1 не може да се включи за този урок."_s.arg(n)));
                    return;
                }
                changed();
            });
            m_slots[static_cast<size_t>(n - 1)] = check;
            boxLayout->addWidget(check);
        }
        groups->addWidget(box);
    }
    auto* scroll = named(new QScrollArea, u"Настройки по групи"_s,
                         u"Четиридесетте настройки на урока, подредени по това, какво управляват"_s);
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    layout->addWidget(scroll, 1);
    return page;
}

QWidget* SetupWindow::buildTasksPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* counts = new QFormLayout;
    m_kept = named(new QSpinBox, u"Запазени задачи"_s, u"Колко от задачите на урока остават за този час (първите N)"_s);
    m_kept->setRange(0, m_model.taskCount());
    m_offered = named(new QSpinBox, u"Предлагани задачи"_s,
                      u"Колко от запазените задачи са в списъка от началото; другите се отварят с „Допълнително“"_s);
    connect(m_kept, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_refreshing)
            return;
        m_model.setKept(v);
        m_offered->setMaximum(v);
        changed();
    });
    connect(m_offered, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_refreshing)
            return;
        m_model.setOffered(v);
        changed();
    });
    counts->addRow(u"Запазени за&дачи:"_s, m_kept);
    counts->addRow(u"Пр&едлагани задачи:"_s, m_offered);
    layout->addLayout(counts);

    m_tasks =
        table({u"№"_s, u"Задача"_s, u"Вид"_s, u"Ниво"_s, u"Упътване след, с"_s, u"Време, с"_s,
               u"Упътване след (с множителя)"_s, u"Време (с множителя)"_s},
              u"Задачи"_s,
              u"Ниво, секунди до упътването и секунди за решаване на всяка задача; ниво 2 умножава времената по 10, "
              u"ниво 3 по 1000. Стрелките избират клетка, F2 или цифра я променя."_s);
    m_tasks->setRowCount(m_model.taskCount());
    for (int t = 1; t <= m_model.taskCount(); ++t) {
        const int r = t - 1;
        m_tasks->setItem(r, TNumber, fixedItem(QString::number(t)));
        m_tasks->setItem(r, TTitle, fixedItem(m_model.taskTitle(t)));
        m_tasks->item(r, TTitle)->setToolTip(m_model.taskTitle(t));
        m_tasks->setItem(r, TKind, fixedItem(m_model.taskKind(t)));
        for (int c : {TLevel, THint, TBudget})
            m_tasks->setItem(r, c, numberItem(0));
        m_tasks->setItem(r, TEffectiveHint, fixedItem({}));
        m_tasks->setItem(r, TEffectiveBudget, fixedItem({}));
    }
    m_tasks->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tasks->horizontalHeader()->setSectionResizeMode(TTitle, QHeaderView::Stretch);
    connect(m_tasks, &QTableWidget::cellChanged, this, &SetupWindow::taskEdited);
    layout->addWidget(m_tasks, 1);
    return page;
}

QWidget* SetupWindow::buildPointsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    m_points =
        table({u"№"_s, u"Точка"_s, u"Знаци"_s, u"Четене, с на 100 знака"_s, u"Време на точката"_s}, u"Точки от плана"_s,
              u"Скорост на четене на всяка точка: секунди за всеки 100 знака от текста ѝ, плюс 2 секунди."_s);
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
    return page;
}

QWidget* SetupWindow::buildVersionPage()
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    m_version = named(new QDoubleSpinBox, u"Версия"_s, u"Версията в заглавието на урока, например 0,96"_s);
    m_version->setDecimals(2);
    m_version->setRange(-21474836.48, 21474836.47);
    m_date = named(new QSpinBox, u"Дата"_s, u"Датата в заглавието, като число, например 20240901"_s);
    m_date->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(m_version, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (m_refreshing)
            return;
        m_model.setVersion(static_cast<int>(platform::roundHalfEven(v * 100)));
        changed();
    });
    connect(m_date, &QSpinBox::valueChanged, this, [this](int v) {
        if (m_refreshing)
            return;
        m_model.setDate(v);
        changed();
    });
    form->addRow(u"В&ерсия:"_s, m_version);
    form->addRow(u"&Дата:"_s, m_date);
    return page;
}

QWidget* SetupWindow::buildClassTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    m_classFolder = named(new QLabel(u"Изберете папката на класа: в нея всеки ученик има своя папка."_s),
                          u"Папка на класа"_s, u"Папката с по една папка за всеки ученик"_s);
    auto* open = named(new QPushButton(u"Отвори папка на &класа…"_s), u"Отвори папка на класа…"_s,
                       u"Избира папката на класа и чете отговорите на учениците"_s);
    connect(open, &QPushButton::clicked, this, &SetupWindow::chooseClass);
    auto* csv = named(new QPushButton(u"Запази &CSV"_s), u"Запази CSV"_s,
                      u"Записва таблицата като отговори.csv в папката на класа, за програма за таблици"_s);
    connect(csv, &QPushButton::clicked, this, [this] { exportClass(false); });
    auto* html = named(new QPushButton(u"Запази &HTML"_s), u"Запази HTML"_s,
                       u"Записва страница за печат като отговори.html в папката на класа"_s);
    connect(html, &QPushButton::clicked, this, [this] { exportClass(true); });
    top->addWidget(m_classFolder, 1);
    top->addWidget(open);
    top->addWidget(csv);
    top->addWidget(html);
    layout->addLayout(top);

    m_classNotes = named(new QLabel, u"Бележки за файловете"_s, u"Непълни, чужди или повредени файлове"_s);
    m_classNotes->setWordWrap(true);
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
    m_classStatus = named(new QLabel, u"Резултат от записа"_s, u"Къде е записан изнесеният файл"_s);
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
    m_status->setText(opened.present ? u"Отворен е %1."_s.arg(m_model.fileName())
                                     : u"Файлът ще бъде създаден при запис."_s);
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
        text += m_menuFolder.settingsFile.isEmpty()
                    ? u"\nТук работи урокът, пуснат от менюто (папката с името на урока в документите)."_s
                    : u"\nТук работи урокът, пуснат от менюто (така е посочено в %1)."_s.arg(
                        QDir::toNativeSeparators(m_menuFolder.settingsFile));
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
    m_kept->setValue(std::clamp(m_model.description().kept, 0, m_model.taskCount()));
    m_offered->setMaximum(m_kept->value());
    m_offered->setValue(m_model.description().offered);
    m_version->setValue(m_model.description().version / 100.0);
    m_date->setValue(m_model.description().date);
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
        m_tasks->item(r, TLevel)->setData(Qt::EditRole, m_model.level(t));
        m_tasks->item(r, THint)->setData(Qt::EditRole, m_model.hint(t));
        m_tasks->item(r, TBudget)->setData(Qt::EditRole, m_model.budget(t));
        const int m = setup::levelMultiplier(m_model.level(t));
        const QString times = m == 1 ? QString() : u" (×%1)"_s.arg(m);
        m_tasks->item(r, TEffectiveHint)->setText(setup::minutesSeconds(m_model.effectiveHint(t)) + times);
        m_tasks->item(r, TEffectiveBudget)->setText(setup::minutesSeconds(m_model.effectiveBudget(t)) + times);
    }
    m_refreshing = false;
}

void SetupWindow::refreshPoints()
{
    m_refreshing = true;
    for (int p = 1; p <= m_model.pointCount(); ++p) {
        const int r = p - 1;
        m_points->item(r, PReading)->setData(Qt::EditRole, m_model.reading(p));
        m_points->item(r, PBudget)
            ->setText(
                u"%1 с → %2 с"_s.arg(platform::writePlain(m_model.readingBudget(p))).arg(m_model.readingSeconds(p)));
    }
    m_refreshing = false;
}

void SetupWindow::refreshVerdict()
{
    QString text = m_model.verdict();
    for (const QString& warning : m_model.warnings())
        text += u" Внимание: "_s + warning + u'.';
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
    const int t = row + 1;
    const int value = m_tasks->item(row, column)->data(Qt::EditRole).toInt();
    if (column == TLevel)
        m_model.setLevel(t, value);
    else if (column == THint)
        m_model.setHint(t, value);
    else
        m_model.setBudget(t, value);
    refreshTasks();
    changed();
}

void SetupWindow::pointEdited(int row, int column)
{
    if (m_refreshing || column != PReading)
        return;
    m_model.setReading(row + 1, m_points->item(row, column)->data(Qt::EditRole).toInt());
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
        m_status->setText(u"Урокът (lesson-player) не е намерен нито до тази програма, нито в PATH."_s);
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
    m_class = setup::readClass(QDir(folder).absolutePath(), setup::lessonFilesOf(package::LessonPackage::shipped()));
    m_classFolder->setText(u"Клас: %1"_s.arg(QDir::toNativeSeparators(m_class.folder)));
    QStringList notes = m_class.problems;
    for (const setup::Student& student : std::as_const(m_class.students))
        notes += student.problems;
    m_classNotes->setText(notes.join(u'\n'));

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
    m_cellText->setPlainText(u"%1, задача %2\n\n"_s.arg(student.name).arg(c) + setup::cellText(student, c));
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
        html ? setup::toHtml(m_class, u"Отговори на класа – урок %1"_s.arg(m_model.lesson().shape.identifier)).toUtf8()
             : setup::toCsv(m_class);
    // Written whole under a temporary name and renamed, so a failure leaves the old file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_classStatus->setText(u"%1 не е записан: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    m_classStatus->setText(u"Записан е %1."_s.arg(QDir::toNativeSeparators(path)));
}

void SetupWindow::closeEvent(QCloseEvent* event)
{
    if (keepOrDropChanges())
        event->accept();
    else
        event->ignore();
}

}  // namespace setupui
