#pragma once

#include "forms/Form.h"

#include <QString>
#include <array>
#include <cstdint>

namespace platform {
class ScreenFonts;
}
namespace lesson {
class LessonWindow;
}
namespace tasks {
class TasksWindow;
}
namespace focus {
class FocusWindow;
}

namespace appearance {

// The colour and font window `Cwiat`: mixes the four colours of the appearance list (the tasks
// window's hidden `List_Un(2)`) from red, green and blue parts and picks a font and a size. Every
// choice is written into that list at once; "Запис" applies the list to the lesson window, the
// tasks window and the focus view. The window is loaded afresh at each opening and unloaded when
// it closes, so every opening starts from the window's design.
class AppearanceWindow {
public:
    // The focus view takes its share of a save: its window's background and its text field's
    // colours; a save loads it hidden when it is not loaded. The windows are held for the whole run.
    AppearanceWindow(lesson::LessonWindow& lesson, tasks::TasksWindow& tasks, focus::FocusWindow& focusView,
                     platform::ScreenFonts& fonts);
    AppearanceWindow(const AppearanceWindow&) = delete;
    AppearanceWindow& operator=(const AppearanceWindow&) = delete;

    forms::Form& form() { return m_form; }

    forms::PictureBox& picColor() { return *m_picColor; }
    // 0..2 the letters beside the sliders, 3 the colour code, 4 the size heading, 5..8 the group
    // names beside the option buttons.
    forms::Label& Label_Cv(int i);
    forms::Slider& Slider1(int i);        // 0 red, 1 green, 2 blue
    forms::Label& Label_ST(int i);        // the sliders' values
    forms::OptionButton& Option1(int i);  // the colour groups, doubling as their swatches
    forms::ListBox& List_font(int i);     // 0 fonts (sorted), 1 sizes
    forms::TextBox& Text_Cv(int i);       // 0 the preview
    forms::MenuItem& mnu_zapis() { return *m_mnu_zapis; }
    forms::MenuItem& mnu_Otkaz() { return *m_mnu_Otkaz; }

    // Splits a colour into Red_Part, Green_Part and Blue_Part by its low three bytes.
    void cwetowe_RGB(std::int32_t& colour);
    // Shows the four stored colours and recomputes each group's parts from its colour.
    void Opredeli_cwqt();
    // Shows Mixed_Colour on the edited group, the swatch, the value labels and the code label.
    void Otdelni_Update();

    void Option1_Click(int i);
    void Slider1_Change(int j);
    // 0 a font choice, 1 a size choice.
    void List_font_Click(int index);
    void mnu_zapis_Click();
    void mnu_Otkaz_Click();

    static const QString StoredCaption;
    static const QString ColourCodeCaption;
    static const QString PreviewText;
    static constexpr forms::Colour DesignBack = forms::rgb(128, 128, 128);

    // Window state.
    std::int32_t Mixed_Colour = 0;
    std::uint8_t Colour_Target = 0;
    int Red_Part = 0;
    int Green_Part = 0;
    std::uint8_t Blue_Part = 0;

private:
    void Form_Load();
    // Puts every property that the window changes at run time back to its design.
    void Design();
    void Fill_Font_List();
    // Appearance list item n, and item n read as a colour.
    QString item(int n) const;
    forms::Colour colourItem(int n) const;
    void setItem(int n, const QString& text);
    std::int32_t sliderColour() const;

    lesson::LessonWindow& m_lesson;
    tasks::TasksWindow& m_tasks;
    platform::ScreenFonts& m_fonts;
    focus::FocusWindow& m_focusView;

    forms::Form m_form{QStringLiteral("Cwiat")};
    forms::PictureBox* m_picColor = nullptr;
    std::array<forms::Label*, 9> m_Label_Cv{};
    std::array<forms::Slider*, 3> m_Slider1{};
    std::array<forms::Label*, 3> m_Label_ST{};
    std::array<forms::OptionButton*, 4> m_Option1{};
    std::array<forms::ListBox*, 2> m_List_font{};
    forms::TextBox* m_Text_Cv = nullptr;
    forms::MenuItem* m_mnu_zapis = nullptr;
    forms::MenuItem* m_mnu_Otkaz = nullptr;
};

}  // namespace appearance
