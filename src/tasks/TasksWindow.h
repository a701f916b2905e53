#pragma once

#include "check/CheckSettings.h"
#include "forms/Form.h"
#include "package/Slots.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace package {
class LessonPackage;
}
namespace platform {
class Directory;
class MessageBoxes;
}  // namespace platform
namespace lesson {
class LessonWindow;
}
namespace focus {
class FocusWindow;
}
namespace check {
class Checker;
struct Progress;
struct Report;
}  // namespace check

namespace tasks {

class ChooserWindow;
class CheckResultsWindow;

// Items of the appearance list `List_Un(2)`; item 0 is a note. After the font come four colour
// groups (0 window background, 1 text box background, 2 text box letters, 3 buttons), each its
// colour followed by that colour's red, green and blue parts.
namespace look {
enum Item { FontName = 1, FontSize = 2, WindowColour = 3, BoxBackColour = 7, BoxTextColour = 11, ButtonColour = 15 };
constexpr int groupColour(int group)
{
    return 4 * group + 3;
}
// part: 0 red, 1 green, 2 blue.
constexpr int groupPart(int group, int part)
{
    return 4 * group + 4 + part;
}
}  // namespace look

// The key of the scrambled storage of task lines: a counter running round this cycle, plus the
// offset, combined with each character's code. The shipped lesson stores its lines plain.
inline constexpr int ScrambleCycle = 7;
inline constexpr int ScrambleOffset = 3;

// The tasks and dictionary window `Sorel_n`: terms with definitions and pictures, the task list,
// condition, hint, solution and answer boxes, the task clock. Created hidden while the lesson
// window loads and never destroyed, so everything it holds survives every visit to the lesson.
class TasksWindow {
public:
    // The other windows are references held for the whole run; none is used while this one is made.
    TasksWindow(package::LessonPackage& package, lesson::LessonWindow& lesson, ChooserWindow& chooser,
                focus::FocusWindow& focus, CheckResultsWindow& results, check::Checker& checker,
                platform::Directory& directory, platform::MessageBoxes& messages);
    TasksWindow(const TasksWindow&) = delete;
    TasksWindow& operator=(const TasksWindow&) = delete;

    forms::Form& form() { return m_form; }

    forms::PictureBox& Picture_Un(int i);
    forms::ListBox& List_Un(int i);        // 0 terms, 1 tasks, 2 appearance, 3 answers, 4 register
    forms::TextBox& Text_Un(int i);        // 0 answer, 1 definition, 2 condition, 3 solution, 4 hint, 5 transfer
    forms::Label& Chasownik_Label(int i);  // task clock
    forms::Timer& Timer_n() { return *m_Timer_n; }
    // The status line under the answer field and the timer that empties it.
    forms::Label& statusLine() { return *m_statusLine; }
    forms::Timer& statusTimer() { return *m_statusTimer; }

    forms::MenuItem& mnu_IzhodN() { return *m_mnu_IzhodN; }
    forms::MenuItem& mnu_Tip_Wid() { return *m_mnu_Tip_Wid; }
    forms::MenuItem& mnu_Pylen_Ekran() { return *m_mnu_Pylen_Ekran; }
    forms::MenuItem& mnu_All_zadachi() { return *m_mnu_All_zadachi; }
    forms::MenuItem& zap_resheshenie() { return *m_zap_resheshenie; }
    forms::MenuItem& mnu_ZapReshen(int i);
    forms::MenuItem& checkEntry() { return *m_checkEntry; }
    forms::MenuItem& stopCheckEntry() { return *m_stopCheckEntry; }
    // The status line tells how a running check goes, then its summary.
    forms::Label& checkStatus() { return *m_statusLine; }

    // Choosing a term or a task, and the task clock.
    void List_Un_Click(int index);
    // True when the student agrees to leave the task being worked on.
    bool Confirm_Task_Change();
    void Show_Task();
    void Show_Item_Picture(int n);
    void Picture_Un_Click();
    QString Fn_Decrypt(const QString& text) const;
    void Set_Task_Times(int kind);
    void Timer_n_Timer();
    void Release_Hint();
    void Show_Author_Solution();
    void Task_Time_Over();
    // Back to the lesson, with the answer kept.
    void mnu_IzhodN_Click();
    // All task numbers into the task list.
    void mnu_All_zadachi_Click();
    // The level and kind chooser.
    void mnu_Tip_Wid_Click();
    // A task picked in the chooser (its position in the task list): handled exactly as a click on
    // the task's number.
    void chooseTask(int position);
    // The focus view of the text box that last had the focus.
    void mnu_Pylen_Ekran_Click();
    // Saving the task to a text file: 1 condition and answer, 2 the answer, 3 the solution box.
    void mnu_ZapReshen_Click(int index);
    void Build_Save_File_Name();
    // True when the file was written; a failed write leaves any earlier file as it was and tells
    // the student what failed. Characters the file cannot hold are written as stand-ins only
    // when the student agrees.
    bool Write_Task_File(int kind);

    // With no task offered nothing would keep what is typed: the answer field is locked and
    // "Запис" disabled until tasks are offered.
    void holdAnswerWithoutTasks();
    // The task whose answer the answer field holds.
    int answerFieldTask() const { return selectedTask(); }
    // Text typed into the focus view for a task's answer. Taken only while that task is shown
    // and its answer field open; false otherwise.
    bool takeFocusAnswer(int task, const QString& text);

    // The lesson folder's check settings (<lesson>.CHK), read once as the window loads: whether
    // "Провери" is offered, what a failing case shows, the limits, and whether the file was refused.
    const check::CheckSettingsFile& checkSettings() const { return m_checkSettings; }
    // "Провери": the shown task's answer, as it stands now, compiled and run on the task's cases
    // without waiting for it; the clock runs on and the answer field takes typing meanwhile. The
    // check reads a copy: it changes no answer, clock, record or file.
    void checkAnswer();
    // "Спри": ends every process of the running check at once; no report follows.
    void stopCheck();
    bool isChecking() const;
    // Puts the cursor on line `line` of the answer field and selects it, when task `task` is
    // still the one shown; `bringForward` also brings this window to the front with the
    // keyboard in the answer field.
    void markAnswerLine(int task, int line, bool bringForward);
    // From the results window back to the task, with the keyboard in the answer field.
    void returnFromResults();
    // Whether the teacher's check settings offer "Провери" in this run.
    bool checkOffered() const;

    // Value of a settings slot from this window's copy of the register, `List_Un(4)`.
    int Read_Task_Setting(package::Slot slot) const;
    // Message catalogue of this window: "Yes" or "No". `detail` fills the situation's own line
    // of the codes that have one. The task clock stands still while a box is open.
    QString Greska_Otgowor2(int code, const QString& detail = {});
    // Marks the text box that has the keyboard focus.
    void Text_Un_GotFocus(int index);
    // Shows a short notice in the status line for `StatusShownMs`; a screen reader reads it out.
    void showStatus(const QString& text);
    // The window's controls laid out on its own client size: those of the lesson's layout table,
    // then the ones this window adds (`layOutWithWindow`).
    void Form_Resize();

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
    static const QString HintNotice;
    static const QString SolutionRefused;
    static constexpr forms::Colour FocusHighlight = forms::rgb(125, 110, 105);
    static constexpr int StatusShownMs = 6000;
    // What the status line says after a save, followed by the file's name.
    static const QString SavedNotice;

private:
    void Form_Load();
    // Whole number of a package list item (task tables are per task number).
    double number(QStringView holder, int index, int item) const;
    // The task shown by the task list's selection (its position + 1).
    int selectedTask() const;
    // The difficulty warning for a task the student is moving to; true when it may be shown.
    bool confirmHarderTask(int t);
    // Puts the task list's selection back on the task being worked on, leaving everything else
    // as it is.
    void restoreTaskSelection();
    void fillSolutionBox(int t);
    // The check's entries, status line and signals, made once by the constructor.
    void buildCheck();
    // "Провери" is offered while a task is shown.
    void updateCheckEntry();
    // The teacher's check settings, once read: the entries, the limits, what the results show.
    void applyCheckSettings();
    void checkProgressed(const check::Progress& progress);
    void checkFinished(const check::Report& report);
    // The task shown is no longer the one checked (another task, or back to the lesson): the
    // check stops and its results go.
    void dropCheck();
    void showCheckStatus(const QString& text);
    // 1, 10 or 1000 by the task's level: the factor of its budget and its hint time.
    double levelMultiplier(int t) const;
    // The answer kept for task t as the answer field shows it: an unanswered task's stored
    // single blank is no text of the student's.
    QString storedAnswer(int t) const;
    void clearStatus();
    // Keeps a control this window adds in the proportions its design rectangle has to the
    // design client size (measured now), at every size of the window.
    void layOutWithWindow(forms::Control& control);

    struct LaidOut {
        forms::Control* control;
        std::array<float, 4> proportions;  // client width ÷ left, height ÷ top, width ÷ width, height ÷ height
    };

    package::LessonPackage& m_package;
    platform::Directory& m_directory;
    platform::MessageBoxes& m_messages;
    check::CheckSettingsFile m_checkSettings;
    lesson::LessonWindow& m_lesson;
    ChooserWindow& m_chooser;
    focus::FocusWindow& m_focus;
    CheckResultsWindow& m_results;
    check::Checker& m_checker;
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
    forms::MenuItem* m_checkEntry = nullptr;
    forms::MenuItem* m_stopCheckEntry = nullptr;
    // The task whose answer the running check reads, 0 while none runs.
    int m_checkedTask = 0;
    // Receives the checker's signals; its connections end with this window.
    QObject m_checkReceiver;
    forms::Label* m_statusLine = nullptr;
    forms::Timer* m_statusTimer = nullptr;
    std::vector<LaidOut> m_ownLayout;
    bool m_restoringSelection = false;
    // "Запис" was disabled because no task was offered, not for the drive.
    bool m_savingHeldForTasks = false;
};

}  // namespace tasks
