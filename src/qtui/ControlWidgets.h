#pragma once

#include <QColor>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <functional>

// The few widgets Qt has no ready equivalent for. They know nothing of the model: they report
// what the user did through the callbacks, and the views translate that for the controls.
namespace qtui {

// A list that also reports a click on the entry that is already selected, which changes no
// selection and so raises no selection signal.
class ListWidget final : public QListWidget {
    Q_OBJECT
public:
    explicit ListWidget(QWidget* parent = nullptr);
    std::function<void(int row)> onSelectedRowClicked;
    // True for the first selection change of a key press, and outside key presses. Qt selects
    // the new current row once more after the selection signal, so a handler that put the
    // selection back would otherwise see the same key press as a second choice.
    bool firstSelectionOfKeyPress();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool m_inKeyPress = false;
    bool m_keySelected = false;
};

// A label that reports clicks (press and release with the left button inside it).
class ClickableLabel final : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);
    std::function<void()> onClicked;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A picture from the top left corner over a fill colour: at its natural size, cut off at the
// edges, unless it may be scaled (smoothly, whole, its proportions kept) to the widget. The picture is a resource decoded the first time it is painted, so a picture that is
// never seen costs nothing; equal sources share one decoded pixmap.
class PictureWidget final : public QWidget {
    Q_OBJECT
public:
    explicit PictureWidget(QWidget* parent = nullptr);

    void setSource(const QString& source);
    const QString& source() const { return m_source; }
    void setFill(const QColor& colour);
    // shrink: a picture larger than the widget is scaled down to fit; enlarge: a smaller one up.
    void setScaling(bool shrink, bool enlarge);
    // The rectangle the picture takes when painted, in the widget's pixels; empty without one.
    QRect pictureRect();
    // Whether the current source has been decoded (by painting it).
    bool hasDecoded() const { return m_decoded; }

    std::function<void(Qt::MouseButton, QPointF)> onMousePressed;
    // A press and release of the left or the right button inside the picture, Enter or Space.
    std::function<void()> onClicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    const QPixmap& pixmap();

    QString m_source;
    QColor m_fill;
    QPixmap m_pixmap;
    // The picture scaled to the size last painted, kept while that size holds.
    QPixmap m_scaled;
    bool m_decoded = false;
    bool m_shrink = false;
    bool m_enlarge = false;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
};

// A filled rectangle with a thin dark border. It takes neither the mouse nor the keyboard: what
// lies under it (a label's tooltip, the form's surface) gets the mouse.
class ShapeWidget final : public QWidget {
    Q_OBJECT
public:
    explicit ShapeWidget(QWidget* parent = nullptr);
    void setFill(const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill;
};

}  // namespace qtui
