#pragma once

#include "Controls.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace forms {

class Form;

// A menu entry: a command on the menu bar, a sub-menu, or an entry inside one.
class MenuItem {
public:
    MenuItem(Form& form, MenuItem* parent, QString name, int index, QString caption);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    Form& form() const { return m_form; }
    MenuItem* parent() const { return m_parent; }
    const QString& name() const { return m_name; }
    int index() const { return m_index; }
    QString displayName() const;

    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);
    // The access key: a letter of the caption that a view underlines and that chooses the entry
    // with Alt (on the bar) or alone (in an open menu). Null for none.
    QChar mnemonic() const { return m_mnemonic; }
    void setMnemonic(QChar letter);
    // Enabled and visible, and so is every menu it sits in.
    bool isAvailable() const;

    const QString& accessibleDescription() const { return m_accessibleDescription; }
    void setAccessibleDescription(const QString& description) { m_accessibleDescription = description; }

    // Keys that choose the entry from anywhere in its window, in Qt's portable text ("F5",
    // "Ctrl+Return"); the first is the one a menu shows. Set before the window is first shown.
    const QStringList& shortcuts() const { return m_shortcuts; }
    void setShortcuts(const QStringList& keys) { m_shortcuts = keys; }

    MenuItem& addChild(QString name, int index, QString caption);
    const std::vector<std::unique_ptr<MenuItem>>& children() const { return m_children; }
    MenuItem* child(int position) const;

    // Called by a view when the user chooses the entry; does nothing while it is not available.
    void userChose();
    std::function<void()> onClick;

private:
    void changed();

    Form& m_form;
    MenuItem* m_parent;
    QString m_name;
    int m_index;
    QString m_caption;
    QString m_accessibleDescription;
    QStringList m_shortcuts;
    bool m_enabled = true;
    bool m_visible = true;
    QChar m_mnemonic;
    std::vector<std::unique_ptr<MenuItem>> m_children;
};

// Loaded: the form was loaded or unloaded (an unloaded form starts afresh at its next load).
enum class FormProperty { Caption, Visible, Size, BackColour, Font, Enabled, Loaded };

// The view side of a form: told of every change so that it can redraw exactly that.
class FormObserver {
public:
    virtual ~FormObserver() = default;
    virtual void formChanged(Form& form, FormProperty property) = 0;
    virtual void controlChanged(Control& control, Property property) = 0;
    virtual void menuChanged(MenuItem& item) = 0;
    virtual void popupRequested(Form& form, MenuItem& menu) = 0;
    virtual void focusRequested(Control& control) = 0;
};

// A window: a caption, a client area in twips, controls, a menu bar and its events.
class Form {
public:
    explicit Form(QString name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const QString& name() const { return m_name; }

    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);

    int clientWidth() const { return m_clientWidth; }
    int clientHeight() const { return m_clientHeight; }
    // Resizing from code raises the resize event, as a user's resize does.
    void setClientSize(int width, int height);
    // Called by a view when the user (or the window manager) has resized the window.
    void userResized(int width, int height);
    bool isResizable() const { return m_resizable; }
    void setResizable(bool resizable) { m_resizable = resizable; }
    // A main window: when its window is first made, the view gives it the largest client size
    // with the design's proportions that suits the screen (never smaller than the design size),
    // as a resize.
    bool fitsScreenAtOpening() const { return m_fitsScreen; }
    void setFitsScreenAtOpening(bool fits) { m_fitsScreen = fits; }

    Colour backColour() const { return m_backColour; }
    void setBackColour(Colour colour);
    const QString& fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    void setFont(const QString& name, double points);

    const QString& accessibleDescription() const { return m_accessibleDescription; }
    void setAccessibleDescription(const QString& description) { m_accessibleDescription = description; }

    // Load runs once, before anything else of the window is used; unload lets it load afresh.
    bool isLoaded() const { return m_loaded; }
    void load();
    void unload();
    std::function<void()> onLoad;
    std::function<void()> onUnload;

    bool isVisible() const { return m_visible; }
    void show();  // modeless; loads the form first when needed
    void hide();

    // Raised when the client area changes size.
    std::function<void()> onResize;
    // Mouse button pressed on the form's own surface, not on one of its controls.
    std::function<void(MouseButton, int x, int y)> onMouseDown;
    void userMouseDown(MouseButton button, int x, int y);
    // The user asks to close the window (title bar, Alt+F4). Without a handler the form hides.
    std::function<void()> onCloseRequest;
    void userRequestedClose();

    // Opens one of the form's menus as a pop-up at the mouse position.
    void popupMenu(MenuItem& menu);
    // Moves the keyboard focus to a control of this form.
    void setFocus(Control& control);

    template <class T, class... Args>
    T& add(QString name, int index, Args&&... args)
    {
        auto control = std::make_unique<T>(*this, std::move(name), index, std::forward<Args>(args)...);
        T& ref = *control;
        m_controls.push_back(std::move(control));
        return ref;
    }
    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }
    Control* findControl(const QString& name, int index) const;

    MenuItem& addMenu(QString name, int index, QString caption);
    const std::vector<std::unique_ptr<MenuItem>>& menuBar() const { return m_menuBar; }
    MenuItem* findMenu(const QString& name, int index) const;

    FormObserver* observer() const { return m_observer; }
    void setObserver(FormObserver* observer) { m_observer = observer; }

    // Forwarded by controls and menu entries of this form.
    void notifyControl(Control& control, Property property);
    void notifyMenu(MenuItem& item);

private:
    void changed(FormProperty property);

    QString m_name;
    QString m_caption;
    QString m_accessibleDescription;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_resizable = true;
    bool m_fitsScreen = false;
    Colour m_backColour = rgb(240, 240, 240);
    QString m_fontName = QStringLiteral("Times New Roman");
    double m_fontSize = 12;
    bool m_loaded = false;
    bool m_visible = false;
    std::vector<std::unique_ptr<Control>> m_controls;
    std::vector<std::unique_ptr<MenuItem>> m_menuBar;
    FormObserver* m_observer = nullptr;
};

}  // namespace forms
