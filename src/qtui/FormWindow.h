#pragma once

#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QSize>
#include <functional>

class QMenuBar;

namespace qtui {

// The client area of a form: the surface the controls sit on at absolute positions.
class ClientArea final : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent = nullptr);

    // A press on the surface itself; controls keep their own presses.
    std::function<void(Qt::MouseButton, QPointF)> onMousePressed;
    std::function<void(QSize)> onResized;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

// The top-level window of a form: the menu bar (when the form has menus) over the client area.
class FormWindow final : public QMainWindow {
    Q_OBJECT
public:
    FormWindow();

    ClientArea* clientArea() const { return m_client; }
    // The window's menu bar, made on first use; Alt alone moves the keyboard to it in any style.
    QMenuBar* formMenuBar();
    // Sizes the window so that the client area below the menu bar gets this size; a fixed window
    // cannot be resized by the user.
    void setClientSize(QSize size, bool resizable);
    // What the window takes beyond its client area: the menu bar, and the title bar and frame
    // that a window manager adds, estimated from the style while the window is not yet shown.
    QSize frameAllowance() const;
    // Gives the keyboard to the menu bar, on its first entry that can be chosen (F10).
    void focusMenuBar();

    // The close box or Alt+F4: the window stays; the form's logic decides.
    std::function<void()> onCloseRequested;
    // Shift+F10 or the Menu key: the keyboard's way to the form's right-click pop-up.
    std::function<void()> onContextMenuKey;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QMenuBar* visibleMenuBar() const;
    int menuBarHeight(int width) const;
    // The width a window needs for its caption to be read whole in its title bar.
    int captionWidth() const;
    void leaveMenuBar();

    ClientArea* m_client;
    QPointer<QWidget> m_focusBeforeMenu;
    bool m_menuBarWatched = false;
};

}  // namespace qtui
