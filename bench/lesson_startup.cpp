// The lesson program's own startup, unchanged, with a first-paint callback that reports the moment
// (first_paint_ns=<CLOCK_MONOTONIC ns> on stdout, as bare_window does) and leaves the event loop.

#include "app/LessonApp.h"

#include <QCoreApplication>

#include <cstdio>
#include <ctime>

int main(int argc, char** argv)
{
    return app::runLesson(argc, argv, [](QWidget&) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long ns = static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
        std::printf("first_paint_ns=%lld\n", ns);
        std::fflush(stdout);
        // exit(), not quit(): quit() asks the windows to close, and the lesson window answers a
        // close with its "leave the lesson?" question, which would wait for an answer forever.
        QCoreApplication::exit(0);
    });
}
