#pragma once

#include "forms/Form.h"

#include <QObject>
#include <memory>
#include <vector>

class QAction;
class QTimer;
class QWidget;

namespace qtui {

struct FormView;
class ControlView;

// Draws the program's forms as Qt windows and feeds the user's input back to them. Adopting a
// form is cheap: its window and widgets are made when the form is first shown, so a form that
// is never shown never costs a widget or decodes a picture. Its timers run from adoption on.
//
// A form must stay alive while adopted: release() it (or destroy the desktop) first.
class QtDesktop final : public QObject, public forms::FormObserver {
    Q_OBJECT
public:
    explicit QtDesktop(QObject* parent = nullptr);
    ~QtDesktop() override;
    QtDesktop(const QtDesktop&) = delete;
    QtDesktop& operator=(const QtDesktop&) = delete;

    // Becomes the form's observer; shows the window at once if the form is already visible.
    void adopt(forms::Form& form);
    // Drops the form's window, widgets and timers and stops observing it.
    void release(forms::Form& form);

    // The widgets drawing a form, or null while not created (the form was never shown, or the
    // control never visible since).
    QWidget* windowOf(const forms::Form& form) const;
    QWidget* widgetOf(const forms::Control& control) const;
    QAction* actionOf(const forms::MenuItem& item) const;
    // The real timer driving a Timer control (exists from adoption on).
    QTimer* timerOf(const forms::Timer& timer) const;

    void formChanged(forms::Form& form, forms::FormProperty property) override;
    void controlChanged(forms::Control& control, forms::Property property) override;
    void menuChanged(forms::MenuItem& item) override;
    void popupRequested(forms::Form& form, forms::MenuItem& menu) override;
    void focusRequested(forms::Control& control) override;

private:
    FormView* viewOf(const forms::Form& form) const;
    void createWindow(FormView& view);
    void createControls(FormView& view);
    void createControl(FormView& view, forms::Control& control, bool late);
    std::vector<ControlView*> tabOrder(const FormView& view) const;
    void updateTabOrder(FormView& view);
    void focusFirstControl(FormView& view);
    void createMenuBar(FormView& view);
    QAction* createAction(FormView* view, forms::MenuItem& item, QWidget* parent);
    void updateAction(const forms::MenuItem& item, QAction* action) const;
    void updateMenuBarVisibility(FormView& view);
    void applyClientSize(FormView& view);
    void fitScreen(FormView& view);
    void applyFormColours(FormView& view);
    void showWindow(FormView& view);
    void clientResized(FormView& view, QSize size);
    void contextMenuKey(FormView& view);
    void updateTimer(FormView& view, const forms::Timer& timer);
    void focusChanged(QWidget* now);

    std::vector<std::unique_ptr<FormView>> m_views;
};

}  // namespace qtui
