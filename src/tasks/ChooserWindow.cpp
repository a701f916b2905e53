#include "ChooserWindow.h"

#include "TasksWindow.h"

#include "lesson/WindowDesign.h"
#include "package/LessonPackage.h"
#include "platform/Numbers.h"

using namespace Qt::Literals::StringLiterals;

namespace tasks {

ChooserWindow::ChooserWindow(const package::LessonPackage& package, TasksWindow& tasks) : m_tasks(tasks)
{
    m_form.setCaption(u"Тип и сложност на задачи"_s);
    m_form.setClientSize(7470, 2040);
    m_form.setResizable(false);
    m_form.setFont(design::fontName(), 12);

    m_levels = &m_form.add<forms::ListBox>(u"Wremena"_s, 3);
    m_levels->setGeometry({100, 120, 7260, 915});
    m_levels->setAccessibleName(u"Задачи по ниво на сложност"_s);
    m_levels->setAccessibleDescription(u"Изберете задача по нейното ниво на сложност"_s);
    m_levels->setTabIndex(0);
    m_kinds = &m_form.add<forms::ListBox>(u"Wremena"_s, 5);
    m_kinds->setGeometry({100, 1080, 7260, 915});
    m_kinds->setAccessibleName(u"Задачи по вид на решението"_s);
    m_kinds->setAccessibleDescription(u"Изберете задача по вида на нейното решение"_s);
    m_kinds->setTabIndex(1);
    for (auto* list : {m_levels, m_kinds})
        list->setItems(package.list(package::holder::Wremena, list->index()));
    m_levels->onClick = [this] { Wremena_Click(3); };
    m_kinds->onClick = [this] { Wremena_Click(5); };
}

forms::ListBox& ChooserWindow::Wremena(int i)
{
    Q_ASSERT(i == 3 || i == 5);
    return i == 3 ? *m_levels : *m_kinds;
}

void ChooserWindow::Wremena_Click(int index)
{
    // The chooser acts only beside the tasks window; hidden, that window has no task to switch.
    if (!m_tasks.form().isVisible())
        return;
    forms::ListBox& clicked = Wremena(index);
    const QString s = clicked.item(clicked.listIndex());
    Wremena(index == 3 ? 5 : 3).setListIndex(-1);
    const auto c = design::whole(platform::readNumber(s.right(2))) - 1;
    m_form.hide();
    m_tasks.chooseTask(c);
}

}  // namespace tasks
