#include "Form.h"

namespace forms {

MenuItem::MenuItem(Form& form, MenuItem* parent, QString name, int index, QString caption)
    : m_form(form),
      m_parent(parent),
      m_name(std::move(name)),
      m_index(index),
      m_caption(std::move(caption))
{
}

QString MenuItem::displayName() const
{
    if (m_index < 0)
        return m_name;
    return m_name + u'(' + QString::number(m_index) + u')';
}

void MenuItem::changed()
{
    m_form.notifyMenu(*this);
}

void MenuItem::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    changed();
}

void MenuItem::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    changed();
}

void MenuItem::setVisible(bool visible)
{
    if (m_visible == visible)
        return;
    m_visible = visible;
    changed();
}

void MenuItem::setMnemonic(QChar letter)
{
    if (m_mnemonic == letter)
        return;
    m_mnemonic = letter;
    changed();
}

bool MenuItem::isAvailable() const
{
    for (const MenuItem* item = this; item; item = item->m_parent) {
        if (!item->m_enabled || !item->m_visible)
            return false;
    }
    return true;
}

MenuItem& MenuItem::addChild(QString name, int index, QString caption)
{
    m_children.push_back(std::make_unique<MenuItem>(m_form, this, std::move(name), index, std::move(caption)));
    return *m_children.back();
}

MenuItem* MenuItem::child(int position) const
{
    if (position < 0 || position >= static_cast<int>(m_children.size()))
        return nullptr;
    return m_children[static_cast<size_t>(position)].get();
}

void MenuItem::userChose()
{
    if (isAvailable() && onClick)
        onClick();
}

// ---------------------------------------------------------------------------------------------

Form::Form(QString name) : m_name(std::move(name))
{
}

Form::~Form() = default;

void Form::changed(FormProperty property)
{
    if (m_observer)
        m_observer->formChanged(*this, property);
}

void Form::notifyControl(Control& control, Property property)
{
    if (m_observer)
        m_observer->controlChanged(control, property);
}

void Form::notifyMenu(MenuItem& item)
{
    if (m_observer)
        m_observer->menuChanged(item);
}

void Form::setCaption(const QString& caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    changed(FormProperty::Caption);
}

void Form::setClientSize(int width, int height)
{
    if (m_clientWidth == width && m_clientHeight == height)
        return;
    m_clientWidth = width;
    m_clientHeight = height;
    changed(FormProperty::Size);
    if (m_loaded && onResize)
        onResize();
}

void Form::userResized(int width, int height)
{
    if (m_clientWidth == width && m_clientHeight == height)
        return;
    m_clientWidth = width;
    m_clientHeight = height;
    if (m_loaded && onResize)
        onResize();
}

void Form::setBackColour(Colour colour)
{
    if (m_backColour == colour)
        return;
    m_backColour = colour;
    changed(FormProperty::BackColour);
}

void Form::setFont(const QString& name, double points)
{
    if (m_fontName == name && m_fontSize == points)
        return;
    m_fontName = name;
    m_fontSize = points;
    changed(FormProperty::Font);
}

void Form::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (onLoad)
        onLoad();
}

void Form::unload()
{
    if (!m_loaded)
        return;
    hide();
    m_loaded = false;
    changed(FormProperty::Loaded);
    if (onUnload)
        onUnload();
}

void Form::show()
{
    load();
    if (m_visible) {
        // Showing a shown window brings it to the front.
        changed(FormProperty::Visible);
        return;
    }
    m_visible = true;
    changed(FormProperty::Visible);
}

void Form::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    changed(FormProperty::Visible);
}

void Form::userMouseDown(MouseButton button, int x, int y)
{
    if (onMouseDown)
        onMouseDown(button, x, y);
}

void Form::userRequestedClose()
{
    if (onCloseRequest)
        onCloseRequest();
    else
        hide();
}

void Form::popupMenu(MenuItem& menu)
{
    if (m_observer)
        m_observer->popupRequested(*this, menu);
}

void Form::setFocus(Control& control)
{
    if (m_observer)
        m_observer->focusRequested(control);
}

Control* Form::findControl(const QString& name, int index) const
{
    for (const auto& control : m_controls) {
        if (control->index() == index && control->name() == name)
            return control.get();
    }
    return nullptr;
}

MenuItem& Form::addMenu(QString name, int index, QString caption)
{
    m_menuBar.push_back(std::make_unique<MenuItem>(*this, nullptr, std::move(name), index, std::move(caption)));
    return *m_menuBar.back();
}

static MenuItem* findIn(const std::vector<std::unique_ptr<MenuItem>>& items, const QString& name, int index)
{
    for (const auto& item : items) {
        if (item->index() == index && item->name() == name)
            return item.get();
        if (MenuItem* found = findIn(item->children(), name, index))
            return found;
    }
    return nullptr;
}

MenuItem* Form::findMenu(const QString& name, int index) const
{
    return findIn(m_menuBar, name, index);
}

}  // namespace forms
