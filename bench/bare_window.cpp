// The yardstick of the startup benchmark: the least a Qt Widgets program with a main window, a
// menu bar and a list costs to reach its first paint. It reports that moment exactly as
// lesson_startup does (first_paint_ns=<CLOCK_MONOTONIC ns> on stdout) and leaves.

#include <QApplication>
#include <QEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <cstdio>
#include <ctime>

using namespace Qt::StringLiterals;

namespace {

void reportFirstPaint()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
    std::printf("first_paint_ns=%lld\n", ns);
    std::fflush(stdout);
    // Leaves the event loop the same way lesson_startup must (see there).
    QCoreApplication::exit(0);
}

// Same moment as the lesson program's watcher: after the first paint event has been delivered.
class FirstPaintWatcher : public QObject {
public:
    explicit FirstPaintWatcher(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint && !m_reported) {
            m_reported = true;
            QTimer::singleShot(0, &m_window, [] { reportFirstPaint(); });
        }
        return false;
    }

private:
    QWidget& m_window;
    bool m_reported = false;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);

    QMainWindow window;
    window.setWindowTitle(u"Празен прозорец"_s);
    QMenuBar* menus = window.menuBar();
    for (const QString& title : {u"Урок"_s, u"Задачи"_s, u"Речник"_s, u"Изход"_s})
        menus->addMenu(title)->addAction(title);

    auto* list = new QListWidget(&window);
    for (int i = 1; i <= 20; ++i)
        list->addItem(u"Точка %1"_s.arg(i));
    window.setCentralWidget(list);
    window.resize(800, 600);

    new FirstPaintWatcher(window);
    window.show();
    return QApplication::exec();
}
