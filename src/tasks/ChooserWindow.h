#pragma once

#include "forms/Form.h"

namespace package {
class LessonPackage;
}

namespace tasks {

// The level and kind chooser `Sorel_Glos`: two lists that name every offered task once by its
// difficulty level and once by its kind of solution.
class ChooserWindow {
public:
    explicit ChooserWindow(const package::LessonPackage& package);
    ChooserWindow(const ChooserWindow&) = delete;
    ChooserWindow& operator=(const ChooserWindow&) = delete;

    forms::Form& form() { return m_form; }
    // 3: the level list, 5: the kind list.
    forms::ListBox& Wremena(int i);

private:
    forms::Form m_form{QStringLiteral("Sorel_Glos")};
    forms::ListBox* m_levels = nullptr;
    forms::ListBox* m_kinds = nullptr;
};

}  // namespace tasks
