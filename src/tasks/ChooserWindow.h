#pragma once

#include "forms/Form.h"

namespace package {
class LessonPackage;
}

namespace tasks {

class TasksWindow;

// The level and kind chooser `Sorel_Glos`: two lists that name every offered task once by its
// difficulty level and once by its kind of solution.
class ChooserWindow {
public:
    // The tasks window is held for the whole run and not used while this one is made.
    ChooserWindow(const package::LessonPackage& package, TasksWindow& tasks);
    ChooserWindow(const ChooserWindow&) = delete;
    ChooserWindow& operator=(const ChooserWindow&) = delete;

    forms::Form& form() { return m_form; }
    // 3: the level list, 5: the kind list.
    forms::ListBox& Wremena(int i);

    // A task picked by its level (3) or kind (5): the other list lets go of its choice, the
    // chooser closes and the tasks window shows the task.
    void Wremena_Click(int index);

private:
    TasksWindow& m_tasks;
    forms::Form m_form{QStringLiteral("Sorel_Glos")};
    forms::ListBox* m_levels = nullptr;
    forms::ListBox* m_kinds = nullptr;
};

}  // namespace tasks
