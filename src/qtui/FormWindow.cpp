#include "FormWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QResizeEvent>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace qtui {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void ClientArea::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    if (onMousePressed)
        onMousePressed(event->button(), event->position());
}

void ClientArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (onResized)
        onResized(event->size());
}

namespace {

// The desktop's own style, except that Alt pressed and released alone moves the keyboard to the
// menu bar, as F10 does: only some styles do that of their own (Fusion does not).
class AltKeyMenuStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One for the menu bars made while the application has one style, made on that style; each
// lives as long as the application, so no menu bar outlives its style.
QStyle* altKeyMenuStyle()
{
    static QPointer<QStyle> style;
    static QString madeOn;
    const QString current = QApplication::style()->name();
    if (!style || madeOn != current) {
        style = new AltKeyMenuStyle(QStyleFactory::create(current));
        style->setParent(qApp);
        madeOn = current;
    }
    return style;
}

}  // namespace

FormWindow::FormWindow() : m_client(new ClientArea(this))
{
    setCentralWidget(m_client);

    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &FormWindow::focusMenuBar);

    for (const QKeySequence& keys : {QKeySequence(Qt::SHIFT | Qt::Key_F10), QKeySequence(Qt::Key_Menu)}) {
        auto* popupKey = new QShortcut(keys, this);
        connect(popupKey, &QShortcut::activated, this, [this] {
            if (onContextMenuKey)
                onContextMenuKey();
        });
    }
}

QMenuBar* FormWindow::formMenuBar()
{
    QMenuBar* bar = menuBar();
    if (bar->style() != altKeyMenuStyle())
        bar->setStyle(altKeyMenuStyle());
    return bar;
}

QMenuBar* FormWindow::visibleMenuBar() const
{
    auto* bar = qobject_cast<QMenuBar*>(menuWidget());
    return bar && !bar->isHidden() ? bar : nullptr;
}

int FormWindow::menuBarHeight(int width) const
{
    const QMenuBar* bar = visibleMenuBar();
    if (!bar)
        return 0;
    const int height = bar->heightForWidth(width);
    return height > 0 ? height : bar->sizeHint().height();
}

QSize FormWindow::frameAllowance() const
{
    if (isVisible()) {
        const QSize client = m_client->size();
        const QSize frame = frameGeometry().size();
        return {frame.width() - client.width(), frame.height() - client.height()};
    }
    const QStyle* look = style();
    const int border = look->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, this);
    const int title = look->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    return {2 * border, 2 * border + title + menuBarHeight(width())};
}

int FormWindow::captionWidth() const
{
    const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
    // The caption in the title bar's font, beside an icon and three buttons of the bar's height.
    return QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(windowTitle()) + 5 * title;
}

void FormWindow::setClientSize(QSize size, bool resizable)
{
    QSize total(size.width(), size.height() + menuBarHeight(size.width()));
    if (resizable) {
        // A window the user may resize opens wide enough to read its caption whole.
        total.setWidth(std::max(total.width(), captionWidth()));
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        resize(total);
    } else {
        setFixedSize(total);
    }
}

void FormWindow::focusMenuBar()
{
    QMenuBar* bar = visibleMenuBar();
    if (!bar)
        return;
    QAction* first = nullptr;
    for (QAction* action : bar->actions()) {
        if (action->isVisible() && action->isEnabled() && !action->isSeparator()) {
            first = action;
            break;
        }
    }
    if (!first)
        return;
    if (!m_menuBarWatched) {
        m_menuBarWatched = true;
        bar->installEventFilter(this);
        connect(bar, &QMenuBar::triggered, this, &FormWindow::leaveMenuBar);
    }
    if (QWidget* focus = QApplication::focusWidget(); focus != bar)
        m_focusBeforeMenu = focus;
    // The bar takes key presses only while it has the focus: arrows, Enter and Escape then work
    // on it as on any menu bar.
    bar->setFocus(Qt::MenuBarFocusReason);
    bar->setActiveAction(first);
}

void FormWindow::leaveMenuBar()
{
    QMenuBar* bar = qobject_cast<QMenuBar*>(menuWidget());
    if (!bar || QApplication::focusWidget() != bar)
        return;
    bar->setActiveAction(nullptr);
    if (m_focusBeforeMenu)
        m_focusBeforeMenu->setFocus(Qt::MenuBarFocusReason);
    else
        bar->clearFocus();
}

bool FormWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == menuWidget() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        leaveMenuBar();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FormWindow::closeEvent(QCloseEvent* event)
{
    event->ignore();
    if (onCloseRequested)
        onCloseRequested();
}

}  // namespace qtui
