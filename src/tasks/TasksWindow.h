#pragma once

#include "forms/Form.h"

#include <QString>
#include <array>
#include <cstdint>

namespace package {
class LessonPackage;
}
namespace platform {
class MessageBoxes;
}

namespace tasks {

// The tasks and dictionary window `Sorel_n`: terms with definitions and pictures, the task list,
// condition, hint, solution and answer boxes, the task clock. Created hidden while the lesson
// window loads and never destroyed, so everything it holds survives every visit to the lesson.
class TasksWindow {
public:
    TasksWindow(package::LessonPackage& package, platform::MessageBoxes& messages);
    TasksWindow(const TasksWindow&) = delete;
    TasksWindow& operator=(const TasksWindow&) = delete;

    forms::Form& form() { return m_form; }

    forms::PictureBox& Picture_Un(int i);
    forms::ListBox& List_Un(int i);        // 0 terms, 1 tasks, 2 appearance, 3 answers, 4 register
    forms::TextBox& Text_Un(int i);        // 0 answer, 1 definition, 2 condition, 3 solution, 4 hint, 5 transfer
    forms::Label& Chasownik_Label(int i);  // task clock
    forms::Timer& Timer_n() { return *m_Timer_n; }

    forms::MenuItem& mnu_IzhodN() { return *m_mnu_IzhodN; }
    forms::MenuItem& mnu_Tip_Wid() { return *m_mnu_Tip_Wid; }
    forms::MenuItem& mnu_Pylen_Ekran() { return *m_mnu_Pylen_Ekran; }
    forms::MenuItem& mnu_All_zadachi() { return *m_mnu_All_zadachi; }
    forms::MenuItem& zap_resheshenie() { return *m_zap_resheshenie; }
    forms::MenuItem& mnu_ZapReshen(int i);

    // Value of settings slot n from this window's copy of the register, `List_Un(4)`.
    int Read_Task_Setting(int n) const;
    // Message catalogue of this window: "Yes" or "No".
    QString Greska_Otgowor2(int code);
    // Marks the text box that has the keyboard focus.
    void Text_Un_GotFocus(int index);

    // Window-level state.
    std::int16_t Current_Task = 0;
    double Task_Time_Left = 0;
    double Hint_Threshold = 0;
    int Picture_Mode = 0;
    double Full_View_Picture = 0;
    std::uint8_t Chosen_Term = 0;
    std::uint8_t Focused_Box = 0;
    QString Save_File_Name;

    static const QString StoredCaption;
    static constexpr forms::Colour FocusHighlight = forms::rgb(125, 110, 105);

private:
    void Form_Load();

    package::LessonPackage& m_package;
    platform::MessageBoxes& m_messages;
    forms::Form m_form{QStringLiteral("Sorel_n")};
    forms::PictureBox* m_Picture_Un = nullptr;
    std::array<forms::ListBox*, 5> m_List_Un{};
    std::array<forms::TextBox*, 6> m_Text_Un{};
    forms::Label* m_Chasownik_Label = nullptr;
    forms::Timer* m_Timer_n = nullptr;
    forms::MenuItem* m_mnu_IzhodN = nullptr;
    forms::MenuItem* m_mnu_Tip_Wid = nullptr;
    forms::MenuItem* m_mnu_Pylen_Ekran = nullptr;
    forms::MenuItem* m_mnu_All_zadachi = nullptr;
    forms::MenuItem* m_zap_resheshenie = nullptr;
    std::array<forms::MenuItem*, 4> m_mnu_ZapReshen{};
};

}  // namespace tasks
