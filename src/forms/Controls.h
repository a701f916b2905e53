#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

// The control kit of the lesson's windows: plain controls with exactly the properties the window
// logic works with (positions in twips, enabled, visible, locked, texts, tooltips, colours, fonts,
// list items and index, pictures). No widget lives here; the Qt layer draws a form of these
// controls and feeds the user's input back as the events below.
namespace forms {

class Form;

// Colour as the lesson stores it: red + 256 × green + 65536 × blue. A value with the top bit set
// is a system colour and is kept unchanged.
using Colour = qint32;
constexpr Colour rgb(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

// Position and size in twips (1/1440 inch).
struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

enum class MouseButton { Left = 1, Right = 2, Middle = 4 };

// What changed on a control, so that a view redraws only that.
enum class Property {
    Geometry,
    Enabled,
    Visible,
    Locked,
    Text,  // caption of a label or option button, text of a text box
    ToolTip,
    BackColour,
    ForeColour,
    Font,
    Items,
    ListIndex,
    Picture,
    Value,  // slider value, option button state
    Interval,
    Accessibility,
    Selection,  // a text box's marked line
    ShownPosition,  // a text box asks its view to bring a place of its text into sight
    Fit,            // how a picture box fits its picture
};

enum class ControlKind { ListBox, TextBox, Label, PictureBox, Shape, Timer, Slider, OptionButton };

class Control {
public:
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return m_kind; }
    Form& form() const { return m_form; }
    const QString& name() const { return m_name; }
    // Index in its control array, or -1 for a control outside any array.
    int index() const { return m_index; }
    // "List_Ur(0)", or the bare name outside an array.
    QString displayName() const;

    const Rect& geometry() const { return m_geometry; }
    int left() const { return m_geometry.left; }
    int top() const { return m_geometry.top; }
    int width() const { return m_geometry.width; }
    int height() const { return m_geometry.height; }
    // Moves and sizes in one step, as the layout does.
    void setGeometry(const Rect& rect);
    void setLeft(int left);
    void setTop(int top);
    void setWidth(int width);
    void setHeight(int height);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    const QString& toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);

    Colour backColour() const { return m_backColour; }
    void setBackColour(Colour colour);
    Colour foreColour() const { return m_foreColour; }
    void setForeColour(Colour colour);

    const QString& fontName() const { return m_fontName; }
    double fontSize() const { return m_fontSize; }
    void setFontName(const QString& name);
    void setFontSize(double points);

    // What a screen reader says of the control; the description defaults to the tooltip.
    const QString& accessibleName() const { return m_accessibleName; }
    QString accessibleDescription() const;
    void setAccessibleName(const QString& name);
    void setAccessibleDescription(const QString& description);

    // Keyboard order within the form; lower first. Controls that cannot take the focus ignore it.
    int tabIndex() const { return m_tabIndex; }
    void setTabIndex(int index) { m_tabIndex = index; }
    // Whether the keyboard stops at the control at all; a control that only shows something
    // (a colour swatch) need not.
    bool isTabStop() const { return m_tabStop; }
    void setTabStop(bool stop) { m_tabStop = stop; }

    // Raised when the control receives the keyboard focus.
    std::function<void()> onGotFocus;
    // Called by a view when the user moves the focus here.
    void userFocused();

protected:
    Control(Form& form, ControlKind kind, QString name, int index);
    void changed(Property property);

private:
    Form& m_form;
    ControlKind m_kind;
    QString m_name;
    int m_index;
    Rect m_geometry;
    bool m_enabled = true;
    bool m_visible = true;
    QString m_toolTip;
    Colour m_backColour = rgb(255, 255, 255);
    Colour m_foreColour = rgb(0, 0, 0);
    QString m_fontName = QStringLiteral("Times New Roman");
    double m_fontSize = 12;
    QString m_accessibleName;
    QString m_accessibleDescription;
    int m_tabIndex = 0;
    bool m_tabStop = true;
};

// A list of text entries with at most one selected. A sorted list keeps its entries in
// case-insensitive text order whatever order they are added in.
class ListBox final : public Control {
public:
    ListBox(Form& form, QString name, int index, bool sorted = false);

    bool isSorted() const { return m_sorted; }
    int count() const { return static_cast<int>(m_items.size()); }
    const QStringList& items() const { return m_items; }
    // Entry i, or an empty string past the end.
    QString item(int i) const;
    // Replaces entry i; a list shorter than that is first extended with empty entries.
    void setItem(int i, const QString& text);
    // Appends (or, in a sorted list, inserts in order); returns the new entry's position.
    int addItem(const QString& text);
    void removeItem(int i);
    void clear();
    // Replaces every entry at once (a sorted list orders them); the selection is cleared.
    void setItems(const QStringList& items);

    // The selected position, -1 for none.
    int listIndex() const { return m_listIndex; }
    // Selecting an entry from code runs the click handling at once, as a click would, also when
    // that entry is already selected. Clearing the selection (-1) raises nothing.
    void setListIndex(int i);
    // Called by a view for the user's click or keyboard selection: always raises the click.
    void userSelect(int i);
    // Called by a view when the user chooses an entry for action (Enter, a double click): selects
    // it first when it is not, then raises the activation.
    void userActivate(int i);

    std::function<void()> onClick;
    std::function<void()> onActivate;

    // The order a sorted list keeps: case-folded text, compared character by character, so that
    // blanks and digits come before letters and Latin before Cyrillic.
    static bool sortsBefore(const QString& a, const QString& b);

private:
    QStringList m_items;
    bool m_sorted;
    int m_listIndex = -1;
};

class TextBox final : public Control {
public:
    TextBox(Form& form, QString name, int index, bool multiLine = true);

    // Line breaks are CR LF, as in every text of the lesson.
    const QString& text() const { return m_text; }
    void setText(const QString& text);
    // A locked box shows its text but does not take typing.
    bool isLocked() const { return m_locked; }
    void setLocked(bool locked);
    bool isMultiLine() const { return m_multiLine; }
    // A place in the text (a character position) that the view brings to the top of the box when
    // the box cannot show the whole text; -1 for none. Setting the text clears it.
    int shownPosition() const { return m_shownPosition; }
    void showPosition(int position);

    // Puts the cursor on line `line` (1-based) of the text and selects that line, so that the
    // student sees where a message points; past the last line, the last. Every call is told to
    // the view, also for the same line, as the cursor may have moved since. Raises nothing.
    void markLine(int line);
    // The line last marked, 0 for none.
    int markedLine() const { return m_markedLine; }

    // Called by a view when the user has changed the text.
    void userEdited(const QString& text);
    std::function<void()> onChange;

private:
    QString m_text;
    bool m_locked = false;
    bool m_multiLine;
    int m_markedLine = 0;
    int m_shownPosition = -1;
};

class Label final : public Control {
public:
    Label(Form& form, QString name, int index);
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);
    void userClicked();
    std::function<void()> onClick;
    // A status line: a screen reader is told each new caption as it appears, wherever the focus is.
    bool isLive() const { return m_live; }
    void setLive(bool live) { m_live = live; }

private:
    QString m_caption;
    bool m_live = false;
};

// How a picture box shows a picture of another size than its own.
enum class PictureFit {
    Natural,  // at its natural size from the top left corner, cut off at the box's edges
    Shrink,   // a larger picture scaled down, smoothly and whole, into the box; a smaller one natural
    Fill,     // scaled up or down, smoothly and whole, to fill the box with its proportions kept
};

class PictureBox final : public Control {
public:
    PictureBox(Form& form, QString name, int index);
    PictureFit fit() const { return m_fit; }
    void setFit(PictureFit fit);
    // The picture's resource; empty for none.
    const QString& picture() const { return m_picture; }
    void setPicture(const QString& source);
    void userClicked();
    void userMouseDown(MouseButton button, int x, int y);
    std::function<void()> onClick;
    std::function<void(MouseButton, int x, int y)> onMouseDown;

private:
    QString m_picture;
    PictureFit m_fit = PictureFit::Natural;
};

// A filled rectangle; its back colour is the fill.
class Shape final : public Control {
public:
    Shape(Form& form, QString name, int index);
};

// An interval timer. The program drives it with a real timer; tests step it tick by tick.
class Timer final : public Control {
public:
    Timer(Form& form, QString name, int index, int intervalMs);
    int interval() const { return m_interval; }
    void setInterval(int ms);
    // Runs the handler once if the timer is enabled.
    void tick();
    std::function<void()> onTimer;

private:
    int m_interval;
};

class Slider final : public Control {
public:
    Slider(Form& form, QString name, int index, int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int value() const { return m_value; }
    // Setting the value from code is not a user move: it raises nothing.
    void setValue(int value);
    // Called by a view when the user moves the slider.
    void userMoved(int value);
    std::function<void()> onChange;

private:
    int m_minimum;
    int m_maximum;
    int m_value;
};

// Option buttons of one form form one group: checking one unchecks the others.
class OptionButton final : public Control {
public:
    OptionButton(Form& form, QString name, int index);
    const QString& caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool isChecked() const { return m_checked; }
    // Checks this button (and unchecks the rest of the group) without raising the click.
    void setChecked(bool checked);
    void userClicked();
    std::function<void()> onClick;

private:
    QString m_caption;
    bool m_checked = false;
};

}  // namespace forms
