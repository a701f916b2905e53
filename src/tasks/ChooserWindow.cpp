#include "ChooserWindow.h"

#include "package/LessonPackage.h"

using namespace Qt::Literals::StringLiterals;

namespace tasks {

ChooserWindow::ChooserWindow(const package::LessonPackage& package)
{
    m_form.setCaption(u"Тип и сложност на задачи"_s);
    m_form.setClientSize(7470, 2040);
    m_form.setResizable(false);
    m_form.setFont(u"Times New Roman"_s, 12);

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
}

forms::ListBox& ChooserWindow::Wremena(int i)
{
    Q_ASSERT(i == 3 || i == 5);
    return i == 3 ? *m_levels : *m_kinds;
}

}  // namespace tasks
