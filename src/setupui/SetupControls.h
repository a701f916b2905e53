// The small pieces every page of the teacher's desk is built from: named controls, table
// cells, status labels, refusals shown in place, and the columns of its tables.

#pragma once

#include <QCheckBox>
#include <QColor>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QString>
#include <QTableWidget>

namespace setupui::controls {

using namespace Qt::Literals::StringLiterals;

template <typename W>
W* named(W* widget, const QString& name, const QString& description)
{
    widget->setAccessibleName(name);
    widget->setAccessibleDescription(description);
    widget->setToolTip(description);
    return widget;
}

inline QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// A number cell holds the text as typed, so that nothing the teacher typed is changed on the
// way in; the window reads it and refuses it visibly when it is not a number of its range.
inline QTableWidgetItem* numberItem(int value)
{
    auto* item = new QTableWidgetItem(QString::number(value));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    return item;
}

// A label that tells something: a screen reader reads its text as its name, so no fixed name
// is set; the description says what it reports.
inline QLabel* statusLabel(const QString& description, const QString& text)
{
    auto* label = new QLabel(text);
    label->setAccessibleDescription(description);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);  // reachable with Tab, so it can be read again
    return label;
}

inline const QColor RefusedBackground(255, 215, 215);
// Shown for a time while a cell it is made of is refused.
inline const QString NoTime = u"— (поправете клетката)"_s;

inline void showRefused(QWidget* field, QLabel* note, const QString& refusal, const QString& accepted)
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

inline QTableWidget* table(const QStringList& headers, const QString& name, const QString& description)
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

inline QString taskField(int t, int column)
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

inline QString pointField(int p)
{
    return u"Точка %1, четене"_s.arg(p);
}

inline const QString KeptField = u"Запазени задачи"_s;
inline const QString OfferedField = u"Предлагани задачи"_s;
inline const QString VersionField = u"Версия"_s;
// Point table columns.
enum PointColumn { PNumber, PTitle, PCharacters, PReading, PBudget, PColumns };

// One row of a grid of fields: the caption with its access key (which moves to the field), the
// field, and the note that says what the field holds or why it is refused.
inline void addFieldRow(QGridLayout* grid, int row, const QString& caption, QWidget* field, QWidget* note)
{
    auto* label = new QLabel(caption);
    label->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    grid->addWidget(note, row, 2);
}

}  // namespace setupui::controls
