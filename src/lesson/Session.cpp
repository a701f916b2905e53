#include "Session.h"

namespace lesson {

Session::Session(package::LessonPackage package, platform::Directory& directory, platform::MessageBoxes& messages,
                 platform::Terminator& terminator, platform::ScreenFonts& fonts)
    : m_package(std::move(package)),
      m_tasks(m_package, directory, messages),
      m_chooser(m_package),
      m_lesson(m_package, m_tasks, m_chooser, m_pictures, directory, messages, terminator),
      m_appearance(m_lesson, m_tasks, fonts),
      m_focus(m_lesson, m_tasks)
{
    m_lesson.attachFocus(m_focus);
    m_tasks.attachFocus(m_focus);
    m_appearance.attachFocusView(m_focus);
    m_lesson.attachAppearance(m_appearance);
    m_tasks.attach(m_lesson, m_chooser);
}

void Session::start()
{
    m_lesson.form().show();
}

std::vector<forms::Form*> Session::forms()
{
    return {&m_lesson.form(), &m_tasks.form(), &m_chooser.form(), &m_pictures.form(), &m_appearance.form(), &m_focus.form()};
}

}  // namespace lesson
