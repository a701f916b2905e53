#pragma once

#include "forms/Form.h"
#include "package/ConfigFile.h"
#include "package/Slots.h"

#include <QString>
#include <array>
#include <cstdint>

namespace appearance {
class AppearanceWindow;
}
namespace package {
class LessonPackage;
}
namespace platform {
class Directory;
class MessageBoxes;
class Terminator;
}  // namespace platform
namespace tasks {
class TasksWindow;
class ChooserWindow;
}  // namespace tasks
namespace focus {
class FocusWindow;
}

namespace lesson {

class PictureWindow;

// Entries of `Strip_Geometry`, the bars' live measures in twips; the other entries are unused.
namespace strip {
enum Entry : std::size_t {
    ElapsedTop = 12,       // top of `Shape_Lenta(1)`, the point's time used
    RemainingHeight = 15,  // height of `Shape_Lenta(0)`, the point's time left
    ElapsedHeight = 16,    // height of `Shape_Lenta(1)`
    SecondStep = 20,       // what one second of the point moves from time left to time used
    MaterialLeft = 21,     // left of `Shape_Lenta(2)`, the plan's material still to come
    MaterialWidth = 25,    // width of `Shape_Lenta(2)`
    CoveredWidth = 26,     // width of `Shape_Lenta(3)`, the material covered
    PointsCovered = 29,    // points counted into the progress bar
    PointStep = 30,        // what one covered point moves from material to come to covered
};
}  // namespace strip

// Items of the identity list `List_Ur(3)` that the lesson writes from the configuration file.
namespace identity {
enum Item { LessonIdentifier = 1, Version = 3, Issued = 10 };
}

// The lesson window `Sorel`: the startup window. Its load step brings the whole lesson up; it
// lives for the whole run.
class LessonWindow {
public:
    // The other windows are references held for the whole run; none of them is used before the
    // lesson loads, so `Session` may hand over windows it has not finished making yet.
    LessonWindow(package::LessonPackage& package, tasks::TasksWindow& tasks, tasks::ChooserWindow& chooser,
                 PictureWindow& pictures, appearance::AppearanceWindow& appearance, focus::FocusWindow& focus,
                 platform::Directory& directory, platform::MessageBoxes& messages, platform::Terminator& terminator);
    LessonWindow(const LessonWindow&) = delete;
    LessonWindow& operator=(const LessonWindow&) = delete;

    forms::Form& form() { return m_form; }

    forms::ListBox& List_Ur(int i);  // 0 the plan, 1 service list, 2 plan sorter, 3 identifier and version
    // State that outlives a visit to the tasks window or the focus view lives as text in the
    // service list `List_Ur(1)`; these name its items, read as numbers at each use.
    int lastChosenTerm() const;  // position in the term list
    void setLastChosenTerm(int position);
    // Number of the task whose clock runs (0 for none yet): showing any other task starts that
    // task's clock afresh.
    int runningTaskMarker() const;
    void setRunningTaskMarker(int task);
    double taskTimeLeftAtReturn() const;  // seconds left on the task clock at the last return
    void setTaskTimeLeftAtReturn(double seconds);
    QString focusFontSize() const;  // the size entry last chosen in the focus view
    void setFocusFontSize(const QString& size);
    int focusSizePosition() const;  // that entry's position in the focus view's size list
    void setFocusSizePosition(int position);
    forms::TextBox& Text_U(int i);  // 0 topic, 1 point text, 2 spare buffer
    forms::PictureBox& Picture_Ur(int i);
    forms::Label& Label_U(int i);
    forms::Shape& Shape_Lenta(int i);  // 0, 1 the point bar; 2, 3 the progress bar
    forms::ListBox& Otgowori(int i);   // 2: this window's copy of the settings register
    forms::Timer& Timer1() { return *m_Timer1; }

    forms::MenuItem& Izhod() { return *m_Izhod; }
    forms::MenuItem& mnu_Fokus() { return *m_mnu_Fokus; }
    forms::MenuItem& mnu_Cwqt() { return *m_mnu_Cwqt; }
    forms::MenuItem& mnu_Wyprosi() { return *m_mnu_Wyprosi; }
    forms::MenuItem& mnu_Sydyrv_plan() { return *m_mnu_Sydyrv_plan; }
    forms::MenuItem& Sydyrv_pla(int i);
    forms::MenuItem& awtor0() { return *m_awtor0; }
    forms::MenuItem& awtori(int i);

    // Value of a settings slot from this window's copy of the register.
    int Read_Setting(package::Slot slot) const;
    // Message catalogue of this window: "Yes" or "No". `detail` fills the situation's own line
    // of the codes that have one.
    QString Greska_Otgowor1(int code, const QString& detail = {});
    // Drive type of the current directory (0 unknown, 1 removable, 2 fixed, 3 network, 4 optical,
    // 5 RAM disk).
    std::uint8_t Current_Drive_Type() const;

    void Apply_Settings();
    void Fill_Plan_List();
    void Fill_Term_List();
    void Build_Layout_Table();
    // Lays out this window's controls of the layout table on its own client size.
    void Form_Resize();
    // The same for the tasks window's controls of the table, on the tasks window's client size.
    void layOutTasksWindow();
    void Set_Point_Bar(int row);
    void Init_Progress_Bar();

    // Plan navigation: shows the chosen point and hands its budget to the clock.
    void List_Ur_Click();
    // The lesson clock: a tick every 100 ms, a step every tenth tick.
    void Timer1_Timer();
    void Clock_Second();
    void Stop_Point_Bar();
    void Advance_Progress();

    // Information and authors menus, and the pop-up of the information menu.
    void Sydyrv_pla_Click(int i);
    void awtori_Click(int i);
    void Form_MouseDown(forms::MouseButton button, int x, int y);
    // Opens the current picture at full size when the box cuts it off.
    void Picture_Ur_Click();
    // Over to the tasks window: the lesson clock stops, the task clock starts.
    void mnu_Wyprosi_Click();
    // The full-size picture window, shared with the tasks window.
    PictureWindow& pictureWindow() { return m_pictures; }
    // The colour and font window: seeded with this window's look and shown.
    void mnu_Cwqt_Click();
    // Leaving the lesson: asks, writes the answers record, ends the program. Only a written
    // record or the student's own choice ends it; otherwise the lesson goes on as it was.
    void Izhod_Click();
    // True when the program may end: the record was written, is not to be written here, or the
    // student chose to leave without it. False: the student went back to the lesson.
    bool Write_Answers_Record();
    // The record's text, answers exactly as typed.
    QString answersRecordText() const;
    // The focus view, showing the current point's text.
    void mnu_Fokus_Click();

    // The teacher's configuration file.
    int ReportFileStatus(const QString& filespec) const;
    void Read_Configuration_File();
    QString Unscramble_Short_Text() const;
    void Apply_Configuration_Record(int w);
    package::config::Record Config_Record;

    // Window-level state shared by startup, plan navigation and the lesson clock.
    static constexpr int MaxPoints = 50;
    std::int16_t Point_Count = 0;
    std::array<std::int16_t, MaxPoints + 1> Point_Time{};
    std::array<std::uint8_t, MaxPoints + 1> Point_Done{};
    std::int32_t Tick_Count = 0;
    std::int16_t Strip_Steps = 0;
    std::uint8_t Strip_Row = 0;
    double Point_Picture = 0;
    std::uint8_t Picture_Source = 0;
    std::array<float, 31> Strip_Geometry{};
    std::array<std::array<float, 4>, 71> Layout_Table{};
    std::array<std::uint8_t, 15> Layout_Last{};

    static const QString StoredCaption;
    static const QString PlanLockedText;
    static const QString DictionaryLockedText;

private:
    void Form_Load();
    void Prepare_Appearance();
    QString caption() const;
    // Marks point p covered: counts it, releases the tasks menu by the rules, moves the progress bar.
    void pointCovered(int p);
    // Red and green parts of the progress bar for the layout row of its red part.
    void measureProgressBar(int row);
    // One second of the point bar, and one covered point of the progress bar: the clock takes
    // them as time passes, a resize replays them over the new rectangles.
    void stepPointBar();
    void stepProgressBar();
    // The bars' shapes set from their measures.
    void showPointBar();
    void showProgressBar();
    // The laid-out controls in layout order: both windows' groups, one row each.
    std::array<forms::Control*, 21> layoutControls();
    // Moves the controls of the layout table that belong to this window to its client size.
    void moveLaidOutControls(const forms::Form& window);

    package::LessonPackage& m_package;
    tasks::TasksWindow& m_tasks;
    tasks::ChooserWindow& m_chooser;
    PictureWindow& m_pictures;
    appearance::AppearanceWindow& m_appearance;
    platform::Directory& m_directory;
    platform::MessageBoxes& m_messages;
    platform::Terminator& m_terminator;
    focus::FocusWindow& m_focus;

    forms::Form m_form{QStringLiteral("Sorel")};
    std::array<forms::ListBox*, 4> m_List_Ur{};
    std::array<forms::TextBox*, 3> m_Text_U{};
    forms::PictureBox* m_Picture_Ur = nullptr;
    std::array<forms::Label*, 4> m_Label_U{};
    std::array<forms::Shape*, 4> m_Shape_Lenta{};
    forms::ListBox* m_Otgowori = nullptr;
    forms::Timer* m_Timer1 = nullptr;
    forms::MenuItem* m_Izhod = nullptr;
    forms::MenuItem* m_mnu_Fokus = nullptr;
    forms::MenuItem* m_mnu_Cwqt = nullptr;
    forms::MenuItem* m_mnu_Wyprosi = nullptr;
    forms::MenuItem* m_mnu_Sydyrv_plan = nullptr;
    std::array<forms::MenuItem*, 10> m_Sydyrv_pla{};
    forms::MenuItem* m_awtor0 = nullptr;
    std::array<forms::MenuItem*, 4> m_awtori{};
};

}  // namespace lesson
