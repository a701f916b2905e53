#pragma once

#include <QString>

// What each of the 40 settings slots opens or changes, so that the windows, the teacher's tools
// and their texts name a slot by its meaning rather than by its number.
namespace package {

enum class Slot {
    TaskList = 1,
    Unused2 = 2,
    TaskClockShown = 3,
    Dictionary = 4,
    HintsByTime = 5,
    AuthorSolutions = 6,
    ColourAndFontMenu = 7,
    ChooserLevels = 8,
    ExtraMaterial = 9,
    Plan = 10,
    SaveAnswerOnly = 11,
    AnswersRecord = 12,
    PointBar = 13,
    MoreTasksMenu = 14,
    SaveConditionAndAnswer = 15,
    TasksFromStart = 16,
    PlanWhilePointRuns = 17,
    ResumePoint = 18,
    InfoStandardsAndProgress = 19,
    InfoDuration = 20,
    InfoInnerLinks = 21,
    InfoAids = 22,
    InfoCourse = 23,
    FocusView = 24,
    WarnHarderTask = 25,
    ChooserKinds = 26,
    Unused27 = 27,
    Unused28 = 28,
    Unused29 = 29,
    Unused30 = 30,
    TaskTextsScrambled = 31,
    Unused32 = 32,
    Unused33 = 33,
    Unused34 = 34,
    Unused35 = 35,
    Unused36 = 36,
    Unused37 = 37,
    Unused38 = 38,
    Unused39 = 39,
    Unused40 = 40,
};

inline constexpr int SlotCount = 40;

// What a slot governs. Unused slots have no effect in this lesson.
enum class SlotGroup { LessonWindow, TasksWindow, Clocks, Saving, Unused };

constexpr int slotNumber(Slot slot)
{
    return static_cast<int>(slot);
}
// n must be 1..40.
constexpr Slot slotAt(int n)
{
    return static_cast<Slot>(n);
}

SlotGroup slotGroup(Slot slot);
// One plain sentence saying what the slot opens or changes when it is 1.
QString slotMeaning(Slot slot);
// The group's heading, as the teacher reads it.
QString slotGroupTitle(SlotGroup group);

}  // namespace package
