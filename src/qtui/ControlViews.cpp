#include "ControlViews.h"

#include "ControlWidgets.h"
#include "Convert.h"

#include "forms/Form.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace qtui {

using forms::Property;

ControlView::ControlView(forms::Control& control, QWidget* widget) : m_control(control), m_widget(widget)
{
    widget->setObjectName(control.displayName());
    // A press on a control is the control's, never the form surface's beneath it.
    widget->setAttribute(Qt::WA_NoMousePropagation);
}

void ControlView::updateAll()
{
    for (Property property :
         {Property::Geometry, Property::Enabled, Property::Visible, Property::Locked, Property::Text, Property::ToolTip,
          Property::BackColour, Property::Font, Property::Items, Property::ListIndex, Property::Picture,
          Property::Value, Property::ShownPosition, Property::Fit})
        update(property);
}

void ControlView::update(Property property)
{
    switch (property) {
    case Property::Geometry:
        updateGeometry();
        break;
    case Property::Enabled:
        m_widget->setEnabled(m_control.isEnabled());
        break;
    case Property::Visible:
        m_widget->setVisible(m_control.isVisible());
        break;
    case Property::ToolTip:
        m_widget->setToolTip(toWidgetText(m_control.toolTip()));
        updateAccessibility();
        break;
    case Property::BackColour:
    case Property::ForeColour:
        updateColours();
        break;
    case Property::Font:
        updateFont();
        break;
    case Property::Accessibility:
        updateAccessibility();
        break;
    case Property::Text:
        updateOwn(property);
        updateAccessibility();
        break;
    default:
        updateOwn(property);
        break;
    }
}

void ControlView::updateColours()
{
}

void ControlView::updateGeometry()
{
    m_widget->setGeometry(TwipScale::of(m_widget).toPixels(m_control.geometry()));
}

void ControlView::updateFont()
{
    m_widget->setFont(toQFont(m_control.fontName(), m_control.fontSize()));
}

void ControlView::applyColours(QPalette::ColorRole back, QPalette::ColorRole fore, bool fillBackground)
{
    const QPalette system = QApplication::palette(m_widget);
    QPalette palette = m_widget->palette();
    palette.setColor(back, toQColor(m_control.backColour(), system));
    // The disabled look keeps the desktop's greyed text, so that a disabled control reads as one.
    const QColor text = toQColor(m_control.foreColour(), system);
    palette.setColor(QPalette::Active, fore, text);
    palette.setColor(QPalette::Inactive, fore, text);
    m_widget->setPalette(palette);
    m_widget->setAutoFillBackground(fillBackground);
}

void ControlView::updateAccessibility()
{
    QString name = m_control.accessibleName();
    // A status line is named by what it says, so that the change of its name is what a screen
    // reader is told; when it says nothing it keeps its own name.
    if (m_control.kind() == forms::ControlKind::Label && static_cast<const forms::Label&>(m_control).isLive()
        && !caption().isEmpty())
        name = toWidgetText(caption()).simplified();
    if (name.isEmpty())
        name = toWidgetText(caption()).simplified();
    if (name.isEmpty())
        name = m_control.toolTip().trimmed();
    if (name.isEmpty())
        name = m_control.displayName();
    m_widget->setAccessibleName(name);
    m_widget->setAccessibleDescription(m_control.accessibleDescription());
}

// ---------------------------------------------------------------------------------------------

namespace {

// While the view copies the model into the widget, the widget's change signals are its own echo
// and must not go back to the model as user input.
class Mirroring {
public:
    explicit Mirroring(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~Mirroring() { m_flag = m_was; }
    Mirroring(const Mirroring&) = delete;
    Mirroring& operator=(const Mirroring&) = delete;

private:
    bool& m_flag;
    bool m_was;
};

class ListView final : public ControlView {
public:
    ListView(forms::ListBox& list, ListWidget* widget) : ControlView(list, widget), m_list(list), m_widget(widget)
    {
        widget->setSelectionMode(QAbstractItemView::SingleSelection);
        widget->setFocusPolicy(Qt::StrongFocus);
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Selection, not the current row: tabbing into a list with nothing selected makes its
        // first row current without selecting it, and that is no click.
        QObject::connect(widget->selectionModel(), &QItemSelectionModel::selectionChanged, widget,
                         [this] { selectionChanged(); });
        widget->onSelectedRowClicked = [this](int row) {
            m_list.userSelect(row);
            mirrorSelection();
        };
        // Enter on the current entry, or a double click (as the desktop's style has it).
        QObject::connect(widget, &QAbstractItemView::activated, widget, [this](const QModelIndex& index) {
            if (index.isValid())
                m_list.userActivate(index.row());
        });
    }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Items) {
            mirrorItems();
            mirrorSelection();
        } else if (property == Property::ListIndex) {
            mirrorSelection();
        }
    }

    void updateColours() override { applyColours(QPalette::Base, QPalette::Text, false); }

private:
    int selectedRow() const
    {
        const QModelIndexList selected = m_widget->selectionModel()->selectedIndexes();
        return selected.isEmpty() ? -1 : selected.first().row();
    }

    void selectionChanged()
    {
        if (m_mirroring)
            return;
        const int row = selectedRow();
        if (row >= 0 && m_widget->firstSelectionOfKeyPress())
            m_list.userSelect(row);
        // The handler may have moved the selection elsewhere, and the user cannot clear it.
        if (m_list.listIndex() != selectedRow())
            mirrorSelection();
    }

    void mirrorItems()
    {
        Mirroring guard(m_mirroring);
        const QStringList& items = m_list.items();
        // Entries are mostly appended one at a time: keep the common head, redo the rest.
        int same = 0;
        const int shown = m_widget->count();
        while (same < shown && same < items.size() && m_widget->item(same)->text() == items.at(same))
            ++same;
        for (int row = shown - 1; row >= same; --row)
            delete m_widget->takeItem(row);
        if (same < items.size())
            m_widget->addItems(items.mid(same));
    }

    void mirrorSelection()
    {
        Mirroring guard(m_mirroring);
        const int index = m_list.listIndex();
        if (index < 0 || index >= m_widget->count()) {
            m_widget->clearSelection();
            m_widget->setCurrentRow(-1);
            return;
        }
        m_widget->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        m_widget->scrollToItem(m_widget->item(index));
    }

    forms::ListBox& m_list;
    ListWidget* m_widget;
    bool m_mirroring = false;
};

class MultiLineTextView final : public ControlView {
public:
    MultiLineTextView(forms::TextBox& box, QPlainTextEdit* widget)
        : ControlView(box, widget),
          m_box(box),
          m_widget(widget)
    {
        widget->setTabChangesFocus(true);
        widget->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        widget->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QObject::connect(widget, &QPlainTextEdit::textChanged, widget, [this] {
            if (!m_mirroring)
                m_box.userEdited(toModelText(m_widget->toPlainText()));
        });
    }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Text) {
            const QString text = toWidgetText(m_box.text());
            if (text == m_widget->toPlainText())
                return;
            Mirroring guard(m_mirroring);
            const int position = m_widget->textCursor().position();
            m_widget->setPlainText(text);
            if (m_widget->hasFocus()) {
                QTextCursor cursor = m_widget->textCursor();
                cursor.setPosition(std::min(position, static_cast<int>(text.size())));
                m_widget->setTextCursor(cursor);
            }
        } else if (property == Property::ShownPosition) {
            showPosition();
        } else if (property == Property::Locked) {
            m_widget->setReadOnly(m_box.isLocked());
            // A locked box is still read by keyboard and screen reader: a caret, selection, focus.
            if (m_box.isLocked())
                m_widget->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            m_widget->setFocusPolicy(Qt::StrongFocus);
        } else if (property == Property::Selection) {
            markLine(m_box.markedLine());
        }
    }

    void updateColours() override { applyColours(QPalette::Base, QPalette::Text, false); }

    // A box laid out anew wraps its lines anew: the place it shows stays on its top line.
    void updateGeometry() override
    {
        ControlView::updateGeometry();
        showPosition();
    }

private:
    // The widget's paragraphs are the model's lines (wrapping makes no new paragraph).
    void markLine(int line)
    {
        if (line < 1)
            return;
        QTextDocument* document = m_widget->document();
        const QTextBlock block = document->findBlockByNumber(std::min(line, document->blockCount()) - 1);
        QTextCursor cursor(block);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        m_widget->setTextCursor(cursor);
        m_widget->ensureCursorVisible();
    }

    // Scrolls so that the model's position is on the box's first line; when the rest of the text
    // fits below it, the box scrolls only as far as its end allows. The caret goes there too, so
    // that a screen reader reading on from it starts at that place.
    void showPosition()
    {
        const int position = m_box.shownPosition();
        if (position < 0)
            return;
        const int at = static_cast<int>(toWidgetText(m_box.text().left(position)).size());
        QTextCursor cursor(m_widget->document());
        cursor.movePosition(QTextCursor::End);
        m_widget->setTextCursor(cursor);
        m_widget->ensureCursorVisible();
        cursor.setPosition(std::min(at, static_cast<int>(m_widget->document()->characterCount() - 1)));
        m_widget->setTextCursor(cursor);
        m_widget->ensureCursorVisible();
    }

    forms::TextBox& m_box;
    QPlainTextEdit* m_widget;
    bool m_mirroring = false;
};

class SingleLineTextView final : public ControlView {
public:
    SingleLineTextView(forms::TextBox& box, QLineEdit* widget) : ControlView(box, widget), m_box(box), m_widget(widget)
    {
        widget->setFocusPolicy(Qt::StrongFocus);
        // Only the user's edits: setText from the view raises no textEdited.
        QObject::connect(widget, &QLineEdit::textEdited, widget,
                         [this](const QString& text) { m_box.userEdited(toModelText(text)); });
    }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Text) {
            const QString text = toWidgetText(m_box.text());
            if (text == m_widget->text())
                return;
            const int position = m_widget->cursorPosition();
            m_widget->setText(text);
            if (m_widget->hasFocus())
                m_widget->setCursorPosition(std::min(position, static_cast<int>(text.size())));
        } else if (property == Property::Locked) {
            m_widget->setReadOnly(m_box.isLocked());
        }
    }

    void updateColours() override { applyColours(QPalette::Base, QPalette::Text, false); }

private:
    forms::TextBox& m_box;
    QLineEdit* m_widget;
};

// A caption is read whole: when it does not fit its rectangle in the font the screen really
// has, a one-line caption takes the width it needs (up to the next control on its right or the
// window's edge), and what still does not fit is drawn in a smaller size. The model keeps its
// rectangle and font.
class LabelView final : public ControlView {
public:
    LabelView(forms::Label& label, ClickableLabel* widget)
        : ControlView(label, widget),
          m_label(label),
          m_widget(widget)
    {
        widget->setTextFormat(Qt::PlainText);
        widget->setWordWrap(true);
        widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget->setFocusPolicy(Qt::NoFocus);
        widget->onClicked = [this] { m_label.userClicked(); };
    }

    bool canTakeFocus() const override { return false; }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Text) {
            m_widget->setText(toWidgetText(m_label.caption()));
            fitCaption();
            // A caption-less label is a bare hot spot (a tooltip, a click) over what lies beneath.
            updateColours();
        }
    }

    void updateGeometry() override { fitCaption(); }
    void updateFont() override { fitCaption(); }

    void updateColours() override
    {
        applyColours(QPalette::Window, QPalette::WindowText, !m_label.caption().isEmpty());
    }

    QString caption() const override { return m_label.caption(); }

private:
    static constexpr double SmallestPoints = 6;

    bool fits(const QFont& font, const QRect& rect, const QString& text) const
    {
        const QFontMetrics metrics(font, m_widget);
        const QRect needed = metrics.boundingRect(QRect(0, 0, rect.width(), QWIDGETSIZE_MAX),
                                                  Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
        return needed.width() <= rect.width() && needed.height() <= rect.height();
    }

    // The right edge, in twips, that a widened label may reach: the nearest control that starts
    // at or beyond the label's right edge on the same rows, or the window's edge.
    int rightLimit() const
    {
        const forms::Rect& own = m_label.geometry();
        const int right = own.left + own.width;
        int limit = std::max(m_label.form().clientWidth(), right);
        for (const auto& other : m_label.form().controls()) {
            if (other.get() == &m_label || other->kind() == forms::ControlKind::Timer)
                continue;
            const forms::Rect& r = other->geometry();
            const bool sameRows = r.top < own.top + own.height && r.top + r.height > own.top;
            if (sameRows && r.left >= right)
                limit = std::min(limit, r.left);
        }
        return limit;
    }

    void fitCaption()
    {
        const TwipScale scale = TwipScale::of(m_widget);
        QRect rect = scale.toPixels(m_label.geometry());
        // A label the design lets run past the window's edge (a bare hot spot over a bar) ends
        // at the edge: nothing of the window lies outside it.
        if (const QWidget* area = m_widget->parentWidget();
            area && rect.right() >= area->width() && rect.left() < area->width())
            rect.setRight(area->width() - 1);
        QFont font = toQFont(m_label.fontName(), m_label.fontSize());
        const QString text = toWidgetText(m_label.caption());
        if (!text.isEmpty() && !fits(font, rect, text)) {
            if (!text.contains(u'\n')) {
                const int needed = QFontMetrics(font, m_widget).horizontalAdvance(text) + 1;
                const int room = scale.xToPixels(rightLimit()) - rect.left();
                rect.setWidth(std::max(rect.width(), std::min(needed, room)));
            }
            while (!fits(font, rect, text) && font.pointSizeF() - 0.5 >= SmallestPoints)
                font.setPointSizeF(font.pointSizeF() - 0.5);
        }
        m_widget->setGeometry(rect);
        m_widget->setFont(font);
    }

    forms::Label& m_label;
    ClickableLabel* m_widget;
};

class PictureView final : public ControlView {
public:
    PictureView(forms::PictureBox& box, PictureWidget* widget) : ControlView(box, widget), m_box(box), m_widget(widget)
    {
        widget->onMousePressed = [this](Qt::MouseButton qtButton, QPointF position) {
            forms::MouseButton button;
            if (!toModelButton(qtButton, button))
                return;
            const TwipScale scale = TwipScale::of(m_widget);
            m_box.userMouseDown(button, scale.xToTwips(position.x()), scale.yToTwips(position.y()));
        };
        widget->onClicked = [this] { m_box.userClicked(); };
    }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Picture)
            m_widget->setSource(m_box.picture());
        else if (property == Property::Fit)
            m_widget->setScaling(m_box.fit() != forms::PictureFit::Natural, m_box.fit() == forms::PictureFit::Fill);
    }

    void updateColours() override { m_widget->setFill(toQColor(m_box.backColour(), QApplication::palette(m_widget))); }

private:
    forms::PictureBox& m_box;
    PictureWidget* m_widget;
};

class ShapeView final : public ControlView {
public:
    ShapeView(forms::Shape& shape, ShapeWidget* widget) : ControlView(shape, widget), m_widget(widget) {}

    bool canTakeFocus() const override { return false; }

protected:
    void updateOwn(Property) override {}
    void updateColours() override
    {
        m_widget->setFill(toQColor(control().backColour(), QApplication::palette(m_widget)));
    }

private:
    ShapeWidget* m_widget;
};

class SliderView final : public ControlView {
public:
    SliderView(forms::Slider& slider, QSlider* widget) : ControlView(slider, widget), m_slider(slider), m_widget(widget)
    {
        widget->setFocusPolicy(Qt::StrongFocus);
        {
            Mirroring guard(m_mirroring);
            widget->setRange(slider.minimum(), slider.maximum());
        }
        QObject::connect(widget, &QSlider::valueChanged, widget, [this](int value) {
            if (m_mirroring)
                return;
            m_slider.userMoved(value);
            if (m_slider.value() != m_widget->value())
                updateOwn(Property::Value);
        });
    }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Value) {
            Mirroring guard(m_mirroring);
            m_widget->setValue(m_slider.value());
        }
    }

private:
    forms::Slider& m_slider;
    QSlider* m_widget;
    bool m_mirroring = false;
};

class OptionView final : public ControlView {
public:
    OptionView(forms::OptionButton& option, QRadioButton* widget, QButtonGroup* group)
        : ControlView(option, widget),
          m_option(option),
          m_widget(widget)
    {
        widget->setFocusPolicy(Qt::StrongFocus);
        if (group)
            group->addButton(widget);
        // clicked comes from the user only (mouse, Space, arrow keys), never from setChecked.
        QObject::connect(widget, &QRadioButton::clicked, widget, [this] {
            m_option.userClicked();
            updateOwn(Property::Value);
        });
    }

protected:
    void updateOwn(Property property) override
    {
        if (property == Property::Text) {
            m_widget->setText(literalCaption(toWidgetText(m_option.caption())));
        } else if (property == Property::Value) {
            if (m_widget->isChecked() == m_option.isChecked())
                return;
            // An exclusive group refuses to uncheck its checked button, yet the model may leave
            // none checked.
            QButtonGroup* group = m_widget->group();
            const bool exclusive = group && group->exclusive();
            if (exclusive)
                group->setExclusive(false);
            m_widget->setChecked(m_option.isChecked());
            if (exclusive)
                group->setExclusive(true);
        }
    }

    // The whole button is a swatch of its colour: a button's background is drawn in its own
    // role (Button), not in the window's.
    void updateColours() override { applyColours(m_widget->backgroundRole(), m_widget->foregroundRole(), true); }
    QString caption() const override { return m_option.caption(); }

private:
    forms::OptionButton& m_option;
    QRadioButton* m_widget;
};

}  // namespace

std::unique_ptr<ControlView> createControlView(forms::Control& control, QWidget* clientArea, QButtonGroup* optionGroup)
{
    std::unique_ptr<ControlView> view;
    switch (control.kind()) {
    case forms::ControlKind::ListBox:
        view = std::make_unique<ListView>(static_cast<forms::ListBox&>(control), new ListWidget(clientArea));
        break;
    case forms::ControlKind::TextBox: {
        auto& box = static_cast<forms::TextBox&>(control);
        if (box.isMultiLine())
            view = std::make_unique<MultiLineTextView>(box, new QPlainTextEdit(clientArea));
        else
            view = std::make_unique<SingleLineTextView>(box, new QLineEdit(clientArea));
        break;
    }
    case forms::ControlKind::Label:
        view = std::make_unique<LabelView>(static_cast<forms::Label&>(control), new ClickableLabel(clientArea));
        break;
    case forms::ControlKind::PictureBox:
        view = std::make_unique<PictureView>(static_cast<forms::PictureBox&>(control), new PictureWidget(clientArea));
        break;
    case forms::ControlKind::Shape:
        view = std::make_unique<ShapeView>(static_cast<forms::Shape&>(control), new ShapeWidget(clientArea));
        break;
    case forms::ControlKind::Slider:
        view =
            std::make_unique<SliderView>(static_cast<forms::Slider&>(control), new QSlider(Qt::Horizontal, clientArea));
        break;
    case forms::ControlKind::OptionButton:
        view = std::make_unique<OptionView>(static_cast<forms::OptionButton&>(control), new QRadioButton(clientArea),
                                            optionGroup);
        break;
    case forms::ControlKind::Timer:
        return nullptr;
    }
    if (!control.isTabStop())
        view->widget()->setFocusPolicy(Qt::NoFocus);
    view->updateAll();
    return view;
}

}  // namespace qtui
