#pragma once

#include "forms/Controls.h"

#include <QPalette>
#include <QString>
#include <memory>

class QButtonGroup;
class QWidget;

namespace qtui {

// One control of a form drawn as a widget: keeps the widget in line with the model and passes
// the user's input on the widget back to the control. The widget belongs to the window; the
// view must not outlive it in use, and never touches it on destruction.
class ControlView {
public:
    virtual ~ControlView() = default;
    ControlView(const ControlView&) = delete;
    ControlView& operator=(const ControlView&) = delete;

    forms::Control& control() const { return m_control; }
    QWidget* widget() const { return m_widget; }
    // Whether the control can take the keyboard focus (and so has a place in the tab order).
    bool takesFocus() const { return canTakeFocus() && m_control.isTabStop(); }

    // Brings the whole widget in line with the model.
    void updateAll();
    // Brings in line what one change of the model touched.
    void update(forms::Property property);

protected:
    ControlView(forms::Control& control, QWidget* widget);

    // Whether this kind of widget can take the keyboard focus at all.
    virtual bool canTakeFocus() const { return true; }

    // What only this kind of control shows: texts, items, values, pictures.
    virtual void updateOwn(forms::Property property) = 0;
    // The widget's place and font; by default exactly the control's.
    virtual void updateGeometry();
    virtual void updateFont();
    virtual void updateColours();
    // The text a caption-bearing control shows, which names it for a screen reader.
    virtual QString caption() const { return {}; }

    // Paints the widget's background and text roles with the control's colours; a widget that
    // does not fill its background shows the form through it.
    void applyColours(QPalette::ColorRole back, QPalette::ColorRole fore, bool fillBackground);

private:
    void updateAccessibility();

    forms::Control& m_control;
    QWidget* m_widget;
};

// The view of a control of any kind but Timer (which has no widget): the widget is created as a
// child of the client area; option buttons join the form's exclusive group.
std::unique_ptr<ControlView> createControlView(forms::Control& control, QWidget* clientArea, QButtonGroup* optionGroup);

}  // namespace qtui
