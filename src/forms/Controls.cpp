#include "Controls.h"

#include "Form.h"

#include <algorithm>

namespace forms {

Control::Control(Form& form, ControlKind kind, QString name, int index)
    : m_form(form),
      m_kind(kind),
      m_name(std::move(name)),
      m_index(index)
{
}

QString Control::displayName() const
{
    if (m_index < 0)
        return m_name;
    return m_name + u'(' + QString::number(m_index) + u')';
}

void Control::changed(Property property)
{
    m_form.notifyControl(*this, property);
}

void Control::setGeometry(const Rect& rect)
{
    if (m_geometry == rect)
        return;
    m_geometry = rect;
    changed(Property::Geometry);
}

void Control::setLeft(int left)
{
    setGeometry({left, m_geometry.top, m_geometry.width, m_geometry.height});
}

void Control::setTop(int top)
{
    setGeometry({m_geometry.left, top, m_geometry.width, m_geometry.height});
}

void Control::setWidth(int width)
{
    setGeometry({m_geometry.left, m_geometry.top, width, m_geometry.height});
}

void Control::setHeight(int height)
{
    setGeometry({m_geometry.left, m_geometry.top, m_geometry.width, height});
}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    changed(Property::Enabled);
}

void Control::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed(Property::Visible);
}

void Control::setToolTip(const QString& toolTip)
{
    if (m_toolTip == toolTip)
        return;
    m_toolTip = toolTip;
    changed(Property::ToolTip);
}

void Control::setBackColour(Colour colour)
{
    if (m_backColour == colour)
        return;
    m_backColour = colour;
    changed(Property::BackColour);
}

void Control::setForeColour(Colour colour)
{
    if (m_foreColour == colour)
        return;
    m_foreColour = colour;
    changed(Property::ForeColour);
}

void Control::setFontName(const QString& name)
{
    if (m_fontName == name)
        return;
    m_fontName = name;
    changed(Property::Font);
}

void Control::setFontSize(double points)
{
    if (m_fontSize == points)
        return;
    m_fontSize = points;
    changed(Property::Font);
}

QString Control::accessibleDescription() const
{
    return m_accessibleDescription.isEmpty() ? m_toolTip.trimmed() : m_accessibleDescription;
}

void Control::setAccessibleName(const QString& name)
{
    m_accessibleName = name;
    changed(Property::Accessibility);
}

void Control::setAccessibleDescription(const QString& description)
{
    m_accessibleDescription = description;
    changed(Property::Accessibility);
}

void Control::userFocused()
{
    if (onGotFocus)
        onGotFocus();
}

// ---------------------------------------------------------------------------------------------

ListBox::ListBox(Form& form, QString name, int index, bool sorted)
    : Control(form, ControlKind::ListBox, std::move(name), index),
      m_sorted(sorted)
{
}

QString ListBox::item(int i) const
{
    if (i < 0 || i >= count())
        return {};
    return m_items.at(i);
}

void ListBox::setItem(int i, const QString& text)
{
    if (i < 0)
        return;
    while (count() <= i)
        m_items.append(QString());
    m_items[i] = text;
    changed(Property::Items);
}

bool ListBox::sortsBefore(const QString& a, const QString& b)
{
    return a.toCaseFolded() < b.toCaseFolded();
}

int ListBox::addItem(const QString& text)
{
    int position = count();
    if (m_sorted) {
        // After any equal entries, so that equal texts keep the order they were added in.
        const QString folded = text.toCaseFolded();
        const auto it =
            std::upper_bound(m_items.cbegin(), m_items.cend(), folded,
                             [](const QString& value, const QString& entry) { return value < entry.toCaseFolded(); });
        position = static_cast<int>(it - m_items.cbegin());
    }
    m_items.insert(position, text);
    if (m_listIndex >= position)
        ++m_listIndex;
    changed(Property::Items);
    return position;
}

void ListBox::removeItem(int i)
{
    if (i < 0 || i >= count())
        return;
    m_items.removeAt(i);
    if (m_listIndex == i)
        m_listIndex = -1;
    else if (m_listIndex > i)
        --m_listIndex;
    changed(Property::Items);
}

void ListBox::clear()
{
    m_items.clear();
    m_listIndex = -1;
    changed(Property::Items);
}

void ListBox::setItems(const QStringList& items)
{
    m_items = items;
    if (m_sorted) {
        std::stable_sort(m_items.begin(), m_items.end(),
                         [](const QString& a, const QString& b) { return sortsBefore(a, b); });
    }
    m_listIndex = -1;
    changed(Property::Items);
}

void ListBox::setListIndex(int i)
{
    if (i < -1 || i >= count())
        return;
    if (i != m_listIndex) {
        m_listIndex = i;
        changed(Property::ListIndex);
    }
    if (i >= 0 && onClick)
        onClick();
}

void ListBox::userSelect(int i)
{
    if (i < 0 || i >= count() || !isEnabled())
        return;
    if (i != m_listIndex) {
        m_listIndex = i;
        changed(Property::ListIndex);
    }
    if (onClick)
        onClick();
}

void ListBox::userActivate(int i)
{
    if (i < 0 || i >= count() || !isEnabled())
        return;
    if (i != m_listIndex)
        userSelect(i);
    if (onActivate)
        onActivate();
}

// ---------------------------------------------------------------------------------------------

TextBox::TextBox(Form& form, QString name, int index, bool multiLine)
    : Control(form, ControlKind::TextBox, std::move(name), index),
      m_multiLine(multiLine)
{
}

void TextBox::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    m_shownPosition = -1;
    changed(Property::Text);
    if (onChange)
        onChange();
}

void TextBox::showPosition(int position)
{
    m_shownPosition = position;
    changed(Property::ShownPosition);
}

void TextBox::setLocked(bool locked)
{
    if (m_locked == locked)
        return;
    m_locked = locked;
    changed(Property::Locked);
}

void TextBox::markLine(int line)
{
    if (line < 1)
        return;
    m_markedLine = line;
    changed(Property::Selection);
}

void TextBox::userEdited(const QString& text)
{
    if (m_locked || m_text == text)
        return;
    // The view already shows this text: no change notice back to it.
    m_text = text;
    if (onChange)
        onChange();
}

// ---------------------------------------------------------------------------------------------

Label::Label(Form& form, QString name, int index) : Control(form, ControlKind::Label, std::move(name), index)
{
}

void Label::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    changed(Property::Text);
}

void Label::userClicked()
{
    if (isEnabled() && onClick)
        onClick();
}

// ---------------------------------------------------------------------------------------------

PictureBox::PictureBox(Form& form, QString name, int index)
    : Control(form, ControlKind::PictureBox, std::move(name), index)
{
}

void PictureBox::setFit(PictureFit fit)
{
    if (m_fit == fit)
        return;
    m_fit = fit;
    changed(Property::Fit);
}

void PictureBox::setPicture(const QString& source)
{
    if (m_picture == source)
        return;
    m_picture = source;
    changed(Property::Picture);
}

void PictureBox::userClicked()
{
    if (isEnabled() && onClick)
        onClick();
}

void PictureBox::userMouseDown(MouseButton button, int x, int y)
{
    if (isEnabled() && onMouseDown)
        onMouseDown(button, x, y);
}

// ---------------------------------------------------------------------------------------------

Shape::Shape(Form& form, QString name, int index) : Control(form, ControlKind::Shape, std::move(name), index)
{
}

// ---------------------------------------------------------------------------------------------

Timer::Timer(Form& form, QString name, int index, int intervalMs)
    : Control(form, ControlKind::Timer, std::move(name), index),
      m_interval(intervalMs)
{
    setVisible(false);
}

void Timer::setInterval(int ms)
{
    if (m_interval == ms)
        return;
    m_interval = ms;
    changed(Property::Interval);
}

void Timer::tick()
{
    if (isEnabled() && m_interval > 0 && onTimer)
        onTimer();
}

// ---------------------------------------------------------------------------------------------

Slider::Slider(Form& form, QString name, int index, int minimum, int maximum)
    : Control(form, ControlKind::Slider, std::move(name), index),
      m_minimum(minimum),
      m_maximum(maximum),
      m_value(minimum)
{
}

void Slider::setValue(int value)
{
    value = std::clamp(value, m_minimum, m_maximum);
    if (m_value == value)
        return;
    m_value = value;
    changed(Property::Value);
}

void Slider::userMoved(int value)
{
    if (!isEnabled())
        return;
    value = std::clamp(value, m_minimum, m_maximum);
    if (m_value == value)
        return;
    m_value = value;
    if (onChange)
        onChange();
}

// ---------------------------------------------------------------------------------------------

OptionButton::OptionButton(Form& form, QString name, int index)
    : Control(form, ControlKind::OptionButton, std::move(name), index)
{
}

void OptionButton::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    changed(Property::Text);
}

void OptionButton::setChecked(bool checked)
{
    if (checked) {
        for (const auto& control : form().controls()) {
            if (control.get() != this && control->kind() == ControlKind::OptionButton) {
                auto* other = static_cast<OptionButton*>(control.get());
                if (other->m_checked) {
                    other->m_checked = false;
                    other->changed(Property::Value);
                }
            }
        }
    }
    if (m_checked == checked)
        return;
    m_checked = checked;
    changed(Property::Value);
}

void OptionButton::userClicked()
{
    if (!isEnabled())
        return;
    setChecked(true);
    if (onClick)
        onClick();
}

}  // namespace forms
