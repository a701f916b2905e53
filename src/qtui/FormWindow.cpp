#include "FormWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShortcut>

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

void FormWindow::setClientSize(QSize size, bool resizable)
{
    const QSize total(size.width(), size.height() + menuBarHeight(size.width()));
    if (resizable) {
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
