#include "Session.h"

#include "check/Checker.h"

#include <QMetaObject>

#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace lesson {

namespace {

// The check of a program that has none: every check ends, a moment later, in one sentence.
class UnavailableChecker final : public check::Checker {
public:
    void start(const QString&, const QList<check::Case>&) override
    {
        const int run = ++m_run;
        m_running = true;
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (!m_running || run != m_run)
                    return;
                m_running = false;
                check::Report report;
                report.problem = u"В тази програма проверката на решения не е достъпна."_s;
                Q_EMIT finished(report);
            },
            Qt::QueuedConnection);
    }
    void stop() override { m_running = false; }
    bool isRunning() const override { return m_running; }

private:
    int m_run = 0;
    bool m_running = false;
};

}  // namespace

Session::Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
                 platform::Terminator& terminator, platform::ScreenFonts& fonts, check::Checker& checker)
    : Session(std::move(package), directory, messages, terminator, fonts, nullptr, &checker)
{
}

Session::Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
                 platform::Terminator& terminator, platform::ScreenFonts& fonts)
    : Session(std::move(package), directory, messages, terminator, fonts, std::make_unique<UnavailableChecker>(),
              nullptr)
{
}

Session::~Session() = default;

Session::Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
                 platform::Terminator& terminator, platform::ScreenFonts& fonts, std::unique_ptr<check::Checker> own,
                 check::Checker* given)
    : m_package(std::move(package)),
      m_ownChecker(std::move(own)),
      m_terminator(terminator, given ? *given : *m_ownChecker),
      // Every link between the windows is made here, once. A window may be handed one that is
      // made after it: no constructor uses the windows it is given, only their handlers do.
      m_tasks(m_package, m_lesson, m_chooser, m_focus, m_checkResults, given ? *given : *m_ownChecker, directory,
              messages),
      m_chooser(m_package, m_tasks),
      m_checkResults(m_tasks),
      m_lesson(m_package, m_tasks, m_chooser, m_pictures, m_appearance, m_focus, directory, messages, m_terminator),
      m_appearance(m_lesson, m_tasks, m_focus, fonts),
      m_focus(m_lesson, m_tasks)
{
}

void Session::CheckEndingTerminator::terminateNow()
{
    m_checker.stop();
    m_next.terminateNow();
    // The attribute of a virtual function is no promise of its overrides.
    std::abort();
}

void Session::start()
{
    m_lesson.form().show();
}

std::vector<forms::Form*> Session::forms()
{
    return {&m_lesson.form(),     &m_tasks.form(), &m_chooser.form(),     &m_pictures.form(),
            &m_appearance.form(), &m_focus.form(), &m_checkResults.form()};
}

}  // namespace lesson
