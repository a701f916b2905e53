#include "QtDesktop.h"

#include "ControlViews.h"
#include "Convert.h"
#include "FormWindow.h"
#include "MenuAccessibility.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace qtui {

struct FormView {
    explicit FormView(forms::Form& f) : form(f) {}

    forms::Form& form;
    // Declared before the window so that the window (which owns the widgets) goes first.
    std::vector<std::unique_ptr<ControlView>> controls;
    std::unordered_map<const forms::Control*, ControlView*> controlViews;
    std::unordered_map<const QWidget*, forms::Control*> controlOfWidget;
    std::unordered_map<const forms::MenuItem*, QAction*> actions;
    std::unordered_map<const forms::Timer*, std::unique_ptr<QTimer>> timers;
    std::unique_ptr<FormWindow> window;
    // The controls from the bottom of the stack to the top; a control hidden when the window is
    // made gets its widget only when first shown (a storage list never does, so no screen
    // reader is offered it).
    std::vector<forms::Control*> stacking;
    QButtonGroup* options = nullptr;
    // A focus request that came before there was a window to give it to.
    forms::Control* pendingFocus = nullptr;
    // The window opens afresh (made, or its form unloaded since): the keyboard starts on its
    // first control that does something, not on what had it before.
    bool focusFirst = true;
    // Set while the view itself changes the window's layout: the client area's size changes
    // that follow are no user's resize.
    bool relayouting = false;
};

QtDesktop::QtDesktop(QObject* parent) : QObject(parent)
{
    installMenuEntryAccessibility();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
}

QtDesktop::~QtDesktop()
{
    while (!m_views.empty())
        release(m_views.back()->form);
}

FormView* QtDesktop::viewOf(const forms::Form& form) const
{
    for (const auto& view : m_views) {
        if (&view->form == &form)
            return view.get();
    }
    return nullptr;
}

void QtDesktop::adopt(forms::Form& form)
{
    if (viewOf(form))
        return;
    auto owned = std::make_unique<FormView>(form);
    FormView& view = *owned;
    m_views.push_back(std::move(owned));
    form.setObserver(this);

    // Timers are no widgets: they run for hidden forms too, from now on.
    for (const auto& control : form.controls()) {
        if (control->kind() != forms::ControlKind::Timer)
            continue;
        auto& timer = static_cast<forms::Timer&>(*control);
        auto driver = std::make_unique<QTimer>();
        driver->setTimerType(Qt::PreciseTimer);
        connect(driver.get(), &QTimer::timeout, driver.get(), [&timer] {
            // The form decides by enabling; an unloaded form has no running code to call.
            if (timer.form().isLoaded())
                timer.tick();
        });
        view.timers.emplace(&timer, std::move(driver));
        updateTimer(view, timer);
    }

    if (form.isVisible())
        showWindow(view);
}

void QtDesktop::release(forms::Form& form)
{
    const auto it =
        std::find_if(m_views.begin(), m_views.end(), [&form](const auto& view) { return &view->form == &form; });
    if (it == m_views.end())
        return;
    std::unique_ptr<FormView> view = std::move(*it);
    m_views.erase(it);
    if (form.observer() == this)
        form.setObserver(nullptr);
    view->controlOfWidget.clear();
    view->window.reset();
}

QWidget* QtDesktop::windowOf(const forms::Form& form) const
{
    const FormView* view = viewOf(form);
    return view ? view->window.get() : nullptr;
}

QWidget* QtDesktop::widgetOf(const forms::Control& control) const
{
    const FormView* view = viewOf(control.form());
    if (!view)
        return nullptr;
    const auto it = view->controlViews.find(&control);
    return it == view->controlViews.end() ? nullptr : it->second->widget();
}

QAction* QtDesktop::actionOf(const forms::MenuItem& item) const
{
    const FormView* view = viewOf(item.form());
    if (!view)
        return nullptr;
    const auto it = view->actions.find(&item);
    return it == view->actions.end() ? nullptr : it->second;
}

QTimer* QtDesktop::timerOf(const forms::Timer& timer) const
{
    const FormView* view = viewOf(timer.form());
    if (!view)
        return nullptr;
    const auto it = view->timers.find(&timer);
    return it == view->timers.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------------------------------------

void QtDesktop::createWindow(FormView& view)
{
    forms::Form& form = view.form;
    view.window = std::make_unique<FormWindow>();
    FormWindow& window = *view.window;
    window.setObjectName(form.name());
    window.setWindowTitle(form.caption());
    window.setAccessibleDescription(form.accessibleDescription());
    window.clientArea()->setFont(toQFont(form.fontName(), form.fontSize()));
    applyFormColours(view);

    createMenuBar(view);
    createControls(view);

    window.onCloseRequested = [&form] { form.userRequestedClose(); };
    window.onContextMenuKey = [this, &view] { contextMenuKey(view); };
    window.clientArea()->onResized = [this, &view](QSize size) {
        // Labels end at the window's edge, which has moved.
        for (const auto& controlView : view.controls) {
            if (controlView->control().kind() == forms::ControlKind::Label)
                controlView->update(forms::Property::Geometry);
        }
        clientResized(view, size);
    };
    window.clientArea()->onMousePressed = [&view](Qt::MouseButton qtButton, QPointF position) {
        forms::MouseButton button;
        if (!toModelButton(qtButton, button))
            return;
        const TwipScale scale = TwipScale::of(view.window.get());
        view.form.userMouseDown(button, scale.xToTwips(position.x()), scale.yToTwips(position.y()));
    };

    if (form.fitsScreenAtOpening())
        fitScreen(view);
    applyClientSize(view);
    // The form keeps no position: a new window opens in the middle of the screen.
    if (const QScreen* screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        window.move(available.center() - QPoint(window.width() / 2, window.height() / 2));
    }
}

// Stacking from the bottom: the form's order, except that a shape lies over every label, so that
// a bar drawn over a caption-less label hides it without taking its mouse (shapes let the mouse
// through to the label and its tooltip).
static std::vector<forms::Control*> stackingOrder(const forms::Form& form)
{
    std::vector<forms::Control*> order;
    order.reserve(form.controls().size());
    for (const auto& control : form.controls()) {
        if (control->kind() == forms::ControlKind::Label) {
            const auto firstShape = std::find_if(order.begin(), order.end(), [](const forms::Control* c) {
                return c->kind() == forms::ControlKind::Shape;
            });
            order.insert(firstShape, control.get());
        } else {
            order.push_back(control.get());
        }
    }
    return order;
}

void QtDesktop::createControls(FormView& view)
{
    view.options = new QButtonGroup(view.window.get());
    view.options->setExclusive(true);
    view.stacking = stackingOrder(view.form);
    for (forms::Control* control : view.stacking) {
        if (control->isVisible())
            createControl(view, *control, /*late=*/false);
    }
    updateTabOrder(view);
}

void QtDesktop::createControl(FormView& view, forms::Control& control, bool late)
{
    std::unique_ptr<ControlView> controlView = createControlView(control, view.window->clientArea(), view.options);
    if (!controlView)
        return;
    QWidget* widget = controlView->widget();
    view.controlViews.emplace(&control, controlView.get());
    view.controlOfWidget.emplace(widget, &control);
    view.controls.push_back(std::move(controlView));
    if (!late)
        return;
    // Into its place in the stack: under the first control above it that has a widget.
    auto it = std::find(view.stacking.begin(), view.stacking.end(), &control);
    for (++it; it != view.stacking.end(); ++it) {
        const auto above = view.controlViews.find(*it);
        if (above != view.controlViews.end()) {
            widget->stackUnder(above->second->widget());
            return;
        }
    }
    widget->raise();
}

// Keyboard order by tab index; equal indexes keep the form's order.
std::vector<ControlView*> QtDesktop::tabOrder(const FormView& view) const
{
    std::vector<ControlView*> focusable;
    for (const auto& control : view.form.controls()) {
        const auto it = view.controlViews.find(control.get());
        if (it != view.controlViews.end() && it->second->takesFocus())
            focusable.push_back(it->second);
    }
    std::stable_sort(focusable.begin(), focusable.end(), [](const ControlView* a, const ControlView* b) {
        return a->control().tabIndex() < b->control().tabIndex();
    });
    return focusable;
}

void QtDesktop::updateTabOrder(FormView& view)
{
    const std::vector<ControlView*> focusable = tabOrder(view);
    for (size_t i = 1; i < focusable.size(); ++i)
        QWidget::setTabOrder(focusable[i - 1]->widget(), focusable[i]->widget());
}

// The first control in keyboard order that does something: a list, a slider, an option button
// or a text box that takes typing; a text that is only shown, or a picture, is passed over.
// Without one, the first control that takes the focus at all.
void QtDesktop::focusFirstControl(FormView& view)
{
    QWidget* fallback = nullptr;
    for (ControlView* controlView : tabOrder(view)) {
        QWidget* widget = controlView->widget();
        if (!widget->isEnabled() || !widget->isVisibleTo(view.window.get()))
            continue;
        if (!fallback)
            fallback = widget;
        const forms::Control& control = controlView->control();
        bool acts = false;
        switch (control.kind()) {
        case forms::ControlKind::ListBox:
        case forms::ControlKind::Slider:
        case forms::ControlKind::OptionButton:
            acts = true;
            break;
        case forms::ControlKind::TextBox:
            acts = !static_cast<const forms::TextBox&>(control).isLocked();
            break;
        default:
            break;
        }
        if (acts) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (fallback)
        fallback->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------

void QtDesktop::createMenuBar(FormView& view)
{
    if (view.form.menuBar().empty())
        return;
    QMenuBar* bar = view.window->formMenuBar();
    for (const auto& item : view.form.menuBar())
        bar->addAction(createAction(&view, *item, bar));
    updateMenuBarVisibility(view);
}

// An entry with children is a menu; one without is a command. Actions made for a one-off
// pop-up (no view) are not registered and so not kept up to date.
QAction* QtDesktop::createAction(FormView* view, forms::MenuItem& item, QWidget* parent)
{
    QAction* action = nullptr;
    if (item.children().empty()) {
        action = new QAction(parent);
        connect(action, &QAction::triggered, action, [&item] { item.userChose(); });
        QList<QKeySequence> keys;
        for (const QString& key : item.shortcuts())
            keys.append(QKeySequence(key, QKeySequence::PortableText));
        action->setShortcuts(keys);
    } else {
        auto* menu = new QMenu(parent);
        menu->setObjectName(item.displayName());
        for (const auto& child : item.children())
            menu->addAction(createAction(view, *child, menu));
        action = menu->menuAction();
    }
    action->setObjectName(item.displayName());
    updateAction(item, action);
    if (view)
        view->actions.emplace(&item, action);
    return action;
}

void QtDesktop::updateAction(const forms::MenuItem& item, QAction* action) const
{
    action->setText(menuCaption(item.caption(), item.mnemonic()));
    setMenuEntryDescription(*action, item.accessibleDescription());
    action->setEnabled(item.isEnabled());
    action->setVisible(item.isVisible());
}

// A bar whose entries are all hidden (menus kept for pop-ups only) takes no room.
void QtDesktop::updateMenuBarVisibility(FormView& view)
{
    auto* bar = qobject_cast<QMenuBar*>(view.window->menuWidget());
    if (!bar)
        return;
    const auto& entries = view.form.menuBar();
    const bool any = std::any_of(entries.begin(), entries.end(), [](const auto& item) { return item->isVisible(); });
    if (bar->isHidden() == !any)
        return;
    const bool was = std::exchange(view.relayouting, true);
    bar->setVisible(any);
    applyClientSize(view);
    view.relayouting = was;
}

void QtDesktop::menuChanged(forms::MenuItem& item)
{
    FormView* view = viewOf(item.form());
    if (!view || !view->window)
        return;
    const auto it = view->actions.find(&item);
    if (it == view->actions.end())
        return;
    updateAction(item, it->second);
    if (!item.parent())
        updateMenuBarVisibility(*view);
}

void QtDesktop::popupRequested(forms::Form& form, forms::MenuItem& menu)
{
    if (menu.children().empty())
        return;
    FormView* view = viewOf(form);
    QWidget* window = view ? view->window.get() : nullptr;

    QMenu* popup = nullptr;
    std::unique_ptr<QMenu> oneOff;
    if (QAction* action = actionOf(menu))
        popup = action->menu();
    if (!popup) {
        // A form without a window yet: a pop-up of its own, gone when closed.
        oneOff = std::make_unique<QMenu>();
        for (const auto& child : menu.children())
            oneOff->addAction(createAction(nullptr, *child, oneOff.get()));
        popup = oneOff.get();
    }

    QPoint position = QCursor::pos();
    if (window && window->isVisible() && !window->frameGeometry().contains(position))
        position = window->mapToGlobal(window->rect().center());
    popup->exec(position);
}

// ---------------------------------------------------------------------------------------------

void QtDesktop::formChanged(forms::Form& form, forms::FormProperty property)
{
    FormView* view = viewOf(form);
    if (!view)
        return;
    if (property == forms::FormProperty::Loaded) {
        if (!form.isLoaded())
            view->focusFirst = true;
        return;
    }
    if (property == forms::FormProperty::Visible) {
        if (form.isVisible())
            showWindow(*view);
        else if (view->window)
            view->window->hide();
        return;
    }
    if (!view->window)
        return;  // read afresh when the window is made
    switch (property) {
    case forms::FormProperty::Caption:
        view->window->setWindowTitle(form.caption());
        break;
    case forms::FormProperty::Size:
        applyClientSize(*view);
        break;
    case forms::FormProperty::BackColour:
        applyFormColours(*view);
        break;
    case forms::FormProperty::Font:
        view->window->clientArea()->setFont(toQFont(form.fontName(), form.fontSize()));
        break;
    default:
        break;
    }
}

void QtDesktop::showWindow(FormView& view)
{
    if (!view.window)
        createWindow(view);
    FormWindow& window = *view.window;
    window.show();
    window.raise();
    window.activateWindow();
    const bool fresh = std::exchange(view.focusFirst, false);
    if (forms::Control* control = std::exchange(view.pendingFocus, nullptr))
        focusRequested(*control);
    else if (fresh)
        focusFirstControl(view);
}

void QtDesktop::applyClientSize(FormView& view)
{
    const bool was = std::exchange(view.relayouting, true);
    const TwipScale scale = TwipScale::of(view.window.get());
    view.window->setClientSize(scale.toPixels(view.form.clientWidth(), view.form.clientHeight()),
                               view.form.isResizable());
    view.relayouting = was;
}

// The largest client size with the form's proportions whose window fits in 90 % of the screen's
// available area, never smaller than the form's own; told to the form as a resize, so that it
// lays out its controls. Fonts stay as they are: larger boxes show more lines.
void QtDesktop::fitScreen(FormView& view)
{
    FormWindow& window = *view.window;
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const TwipScale scale = TwipScale::of(&window);
    const QSize own = scale.toPixels(view.form.clientWidth(), view.form.clientHeight());
    if (own.isEmpty())
        return;
    const QSize frame = window.frameAllowance();
    const double across = (0.9 * available.width() - frame.width()) / own.width();
    const double down = (0.9 * available.height() - frame.height()) / own.height();
    const double factor = std::min(across, down);
    if (factor <= 1)
        return;
    const int width = static_cast<int>(std::floor(own.width() * factor));
    const int height = static_cast<int>(std::floor(own.height() * factor));
    view.form.userResized(scale.xToTwips(width), scale.yToTwips(height));
}

void QtDesktop::applyFormColours(FormView& view)
{
    ClientArea* client = view.window->clientArea();
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, toQColor(view.form.backColour(), QApplication::palette(client)));
    client->setPalette(palette);
}

void QtDesktop::clientResized(FormView& view, QSize size)
{
    // Sizes applied before the window shows are the model's own; afterwards a size that differs
    // from the model's in pixels came from the user or the window manager.
    if (!view.window || !view.window->isVisible() || view.relayouting)
        return;
    const TwipScale scale = TwipScale::of(view.window.get());
    if (size == scale.toPixels(view.form.clientWidth(), view.form.clientHeight()))
        return;
    view.form.userResized(scale.xToTwips(size.width()), scale.yToTwips(size.height()));
}

void QtDesktop::contextMenuKey(FormView& view)
{
    const ClientArea* client = view.window->clientArea();
    const TwipScale scale = TwipScale::of(client);
    view.form.userMouseDown(forms::MouseButton::Right, scale.xToTwips(client->width() / 2.0),
                            scale.yToTwips(client->height() / 2.0));
}

// ---------------------------------------------------------------------------------------------

void QtDesktop::controlChanged(forms::Control& control, forms::Property property)
{
    FormView* view = viewOf(control.form());
    if (!view)
        return;
    if (control.kind() == forms::ControlKind::Timer) {
        updateTimer(*view, static_cast<const forms::Timer&>(control));
        return;
    }
    const auto it = view->controlViews.find(&control);
    if (it != view->controlViews.end())
        it->second->update(property);
    else if (view->window && property == forms::Property::Visible && control.isVisible()) {
        // Shown for the first time: made now, up to date, in its place in stack and tab order.
        createControl(*view, control, /*late=*/true);
        updateTabOrder(*view);
    }
}

void QtDesktop::updateTimer(FormView& view, const forms::Timer& timer)
{
    const auto it = view.timers.find(&timer);
    if (it == view.timers.end())
        return;
    QTimer& driver = *it->second;
    if (!timer.isEnabled() || timer.interval() <= 0) {
        driver.stop();
        return;
    }
    if (!driver.isActive() || driver.interval() != timer.interval())
        driver.start(timer.interval());
}

void QtDesktop::focusRequested(forms::Control& control)
{
    FormView* view = viewOf(control.form());
    if (!view)
        return;
    if (!view->window) {
        view->pendingFocus = &control;
        return;
    }
    if (QWidget* widget = widgetOf(control))
        widget->setFocus(Qt::OtherFocusReason);
}

void QtDesktop::focusChanged(QWidget* now)
{
    if (!now)
        return;
    for (const auto& view : m_views) {
        if (!view->window || !view->window->isAncestorOf(now))
            continue;
        // The focus may sit on a part of a control's widget (a viewport, an editor).
        for (QWidget* widget = now; widget && widget != view->window.get(); widget = widget->parentWidget()) {
            const auto it = view->controlOfWidget.find(widget);
            if (it != view->controlOfWidget.end()) {
                it->second->userFocused();
                return;
            }
        }
        return;
    }
}

}  // namespace qtui
