#include "Session.h"

namespace lesson {

Session::Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
                 platform::Terminator& terminator, platform::ScreenFonts& fonts)
    : m_package(std::move(package)),
      // Every link between the windows is made here, once. A window may be handed one that is
      // made after it: no constructor uses the windows it is given, only their handlers do.
      m_tasks(m_package, m_lesson, m_chooser, m_focus, directory, messages),
      m_chooser(m_package, m_tasks),
      m_lesson(m_package, m_tasks, m_chooser, m_pictures, m_appearance, m_focus, directory, messages, terminator),
      m_appearance(m_lesson, m_tasks, m_focus, fonts),
      m_focus(m_lesson, m_tasks)
{
}

void Session::start()
{
    m_lesson.form().show();
}

std::vector<forms::Form*> Session::forms()
{
    return {&m_lesson.form(),   &m_tasks.form(),      &m_chooser.form(),
            &m_pictures.form(), &m_appearance.form(), &m_focus.form()};
}

}  // namespace lesson
