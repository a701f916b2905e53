#include "MenuAccessibility.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleInterface>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QWindow>

namespace qtui {

namespace {

const char* const DescriptionProperty = "lessonMenuDescription";

QString withoutMnemonics(QString text)
{
    // "&&" stands for a literal '&'; a single '&' marks the mnemonic letter.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&') {
            if (i + 1 < text.size() && text.at(i + 1) == u'&')
                out += u'&';
            ++i;
            if (i < text.size() && text.at(i) != u'&')
                out += text.at(i);
            continue;
        }
        out += text.at(i);
    }
    return out;
}

// A menu entry, on a menu bar or in a menu: what Qt's own menu item tells, and the description.
class MenuEntryAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    explicit MenuEntryAccessible(QAction* action) : m_action(action) {}

    bool isValid() const override { return m_action && owner(); }
    QObject* object() const override { return m_action; }
    QWindow* window() const override
    {
        const QWidget* own = owner();
        return own ? own->window()->windowHandle() : nullptr;
    }

    QAccessibleInterface* parent() const override
    {
        QWidget* own = owner();
        return own ? QAccessible::queryAccessibleInterface(own) : nullptr;
    }
    QAccessibleInterface* child(int index) const override
    {
        if (index == 0 && m_action && m_action->menu())
            return QAccessible::queryAccessibleInterface(m_action->menu());
        return nullptr;
    }
    int childCount() const override { return m_action && m_action->menu() ? 1 : 0; }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && m_action && m_action->menu() && child->object() == m_action->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override
    {
        if (!m_action)
            return {};
        switch (t) {
        case QAccessible::Name:
            return withoutMnemonics(m_action->text());
        case QAccessible::Description:
            return m_action->property(DescriptionProperty).toString();
        case QAccessible::Accelerator:
            return m_action->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        QWidget* own = owner();
        if (!own)
            return {};
        QRect r;
        if (auto* menu = qobject_cast<QMenu*>(own))
            r = menu->actionGeometry(m_action);
        else if (auto* bar = qobject_cast<QMenuBar*>(own))
            r = bar->actionGeometry(m_action);
        return r.isNull() ? QRect() : QRect(own->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        return m_action && m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        QWidget* own = owner();
        if (!m_action || !own)
            return s;
        if (!own->isVisible() || !m_action->isVisible())
            s.invisible = true;
        if (auto* menu = qobject_cast<QMenu*>(own); menu && menu->activeAction() == m_action)
            s.focused = true;
        if (auto* bar = qobject_cast<QMenuBar*>(own); bar && bar->activeAction() == m_action)
            s.focused = true;
        if (m_action->isSeparator() || !m_action->isEnabled())
            s.disabled = true;
        s.focusable = !s.disabled;
        if (m_action->isCheckable())
            s.checkable = true;
        if (m_action->isChecked())
            s.checked = true;
        if (m_action->menu())
            s.hasPopup = true;
        return s;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        if (!m_action || m_action->isSeparator())
            return {};
        return {m_action->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& actionName) override
    {
        if (!m_action || !m_action->isEnabled())
            return;
        if (actionName == pressAction()) {
            m_action->trigger();
        } else if (actionName == showMenuAction()) {
            QMenu* sub = m_action->menu();
            if (sub && sub->isVisible()) {
                sub->hide();
            } else if (auto* bar = qobject_cast<QMenuBar*>(owner())) {
                bar->setActiveAction(m_action);
            } else if (auto* menu = qobject_cast<QMenu*>(owner())) {
                menu->setActiveAction(m_action);
            }
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The menu bar or menu that shows the entry.
    QWidget* owner() const
    {
        if (!m_action)
            return nullptr;
        for (QObject* object : m_action->associatedObjects()) {
            auto* widget = qobject_cast<QWidget*>(object);
            if (widget && (qobject_cast<QMenu*>(widget) || qobject_cast<QMenuBar*>(widget))
                && widget->actions().contains(m_action.data()))
                return widget;
        }
        return nullptr;
    }

    QPointer<QAction> m_action;
};

QAccessibleInterface* menuEntryFactory(const QString& className, QObject* object)
{
    if (className != QLatin1String("QAction"))
        return nullptr;
    auto* action = qobject_cast<QAction*>(object);
    if (!action || !action->property(DescriptionProperty).isValid())
        return nullptr;
    return new MenuEntryAccessible(action);
}

}  // namespace

void installMenuEntryAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(menuEntryFactory);
}

void setMenuEntryDescription(QAction& action, const QString& description)
{
    action.setProperty(DescriptionProperty, description);
}

}  // namespace qtui
