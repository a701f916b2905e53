#include "ControlWidgets.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace qtui {

ListWidget::ListWidget(QWidget* parent) : QListWidget(parent)
{
}

void ListWidget::mousePressEvent(QMouseEvent* event)
{
    // Only the left button selects, as in the lesson's list boxes; others leave the list as is.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool wasSelected = at.isValid() && selectionModel()->isSelected(at);
    QListWidget::mousePressEvent(event);
    if (wasSelected && selectionModel()->isSelected(at) && onSelectedRowClicked)
        onSelectedRowClicked(at.row());
}

void ListWidget::keyPressEvent(QKeyEvent* event)
{
    const bool outer = !m_inKeyPress;
    if (outer) {
        m_inKeyPress = true;
        m_keySelected = false;
    }
    QListWidget::keyPressEvent(event);
    if (outer)
        m_inKeyPress = false;
}

bool ListWidget::firstSelectionOfKeyPress()
{
    if (!m_inKeyPress)
        return true;
    if (m_keySelected)
        return false;
    m_keySelected = true;
    return true;
}

// ---------------------------------------------------------------------------------------------

ClickableLabel::ClickableLabel(QWidget* parent) : QLabel(parent)
{
}

void ClickableLabel::mousePressEvent(QMouseEvent* event)
{
    // Taken here so that it does not count as a press on the form's surface.
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClicked)
        onClicked();
}

// ---------------------------------------------------------------------------------------------

PictureWidget::PictureWidget(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

void PictureWidget::setSource(const QString& source)
{
    if (m_source == source)
        return;
    m_source = source;
    m_pixmap = QPixmap();
    m_scaled = QPixmap();
    m_decoded = false;
    update();
}

void PictureWidget::setScaling(bool shrink, bool enlarge)
{
    if (m_shrink == shrink && m_enlarge == enlarge)
        return;
    m_shrink = shrink;
    m_enlarge = enlarge;
    update();
}

QRect PictureWidget::pictureRect()
{
    if (m_source.isEmpty() || pixmap().isNull())
        return {};
    const QSize natural = m_pixmap.deviceIndependentSize().toSize();
    const bool larger = natural.width() > width() || natural.height() > height();
    const bool smaller = natural.width() < width() && natural.height() < height();
    if ((m_shrink && larger) || (m_enlarge && smaller))
        return {QPoint(0, 0), natural.scaled(size(), Qt::KeepAspectRatio)};
    return {QPoint(0, 0), natural};
}

void PictureWidget::setFill(const QColor& colour)
{
    if (m_fill == colour)
        return;
    m_fill = colour;
    update();
}

const QPixmap& PictureWidget::pixmap()
{
    if (!m_decoded) {
        m_decoded = true;
        const QString key = QStringLiteral("lp-picture:") + m_source;
        if (!QPixmapCache::find(key, &m_pixmap)) {
            m_pixmap.load(m_source);
            if (!m_pixmap.isNull())
                QPixmapCache::insert(key, m_pixmap);
        }
    }
    return m_pixmap;
}

void PictureWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    const QRect target = pictureRect();
    if (!target.isEmpty()) {
        if (target.size() == m_pixmap.deviceIndependentSize().toSize()) {
            painter.drawPixmap(0, 0, m_pixmap);
        } else {
            // Scaled once per size with area averaging, so that fine lines and small print stay
            // readable; painting scaled on the fly would drop every other pixel.
            const qreal ratio = devicePixelRatioF();
            const QSize pixels = target.size() * ratio;
            if (m_scaled.size() != pixels) {
                m_scaled = m_pixmap.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
                m_scaled.setDevicePixelRatio(ratio);
            }
            painter.drawPixmap(target.topLeft(), m_scaled);
        }
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = m_fill;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

void PictureWidget::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Either button opens what the picture offers: its tooltip may ask for the right one.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        m_pressedButton = event->button();
    if (onMousePressed)
        onMousePressed(event->button(), event->position());
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != m_pressedButton)
        return;
    m_pressedButton = Qt::NoButton;
    if (rect().contains(event->position().toPoint()) && onClicked)
        onClicked();
}

void PictureWidget::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        if (!event->isAutoRepeat() && onClicked)
            onClicked();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

// ---------------------------------------------------------------------------------------------

ShapeWidget::ShapeWidget(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ShapeWidget::setFill(const QColor& colour)
{
    if (m_fill == colour)
        return;
    m_fill = colour;
    update();
}

void ShapeWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(palette().color(QPalette::Shadow));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace qtui
