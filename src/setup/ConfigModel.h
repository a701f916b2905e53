#pragma once

#include "check/CheckSettings.h"
#include "package/ConfigDescription.h"
#include "package/LessonPackage.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

// The setup window's logic: the lesson's configuration held as a description, edited field by
// field, judged and saved exactly as lesson-config and the player judge it. No widgets here.
namespace setup {

using lessonconfig::Description;

enum class Preset {
    AllOpen,  // "Всичко отворено": every slot that opens something
    Shipped,  // "Като в доставения урок": every value as the lesson ships
    Exam,     // "Изпит: без подсказки и решения": all open but hints by time and the solutions
};
QString presetTitle(Preset preset);
QString presetDescription(Preset preset);

// The level multiplier of the task clock: 1 for level 1 or less, 10 for level 2, 1000 above.
// `levelEntry` is the value as stored in the file; the player keeps its last digit.
int levelMultiplier(int levelEntry);
// Seconds as "M мин S с" (minutes may run past 60, as the clock counts them).
QString minutesSeconds(qint64 seconds);
// Longer than any lesson can run (four school hours back to back); a clock time beyond it is
// said in words, since "51666 мин 40 с" tells a teacher nothing.
inline constexpr qint64 LongestLesson = 4 * 60 * 60;
inline const QString NoRealLimit = QStringLiteral("практически без ограничение");
// A clock time as the teacher reads it: minutesSeconds, or NoRealLimit beyond LongestLesson.
QString clockTimeText(qint64 seconds);

// ---- the settings, in the teacher's words
// One sentence saying what setting n (1..40) does; no setting is named by its number.
QString settingSentence(int n);
// The heading of the folded settings.
QString idleSettingsTitle();

// ---- the fields a teacher types into
// A whole number read from what was typed: the value, or the reason it is refused.
struct FieldValue {
    bool ok = false;
    qint64 value = 0;
    QString refusal;  // "„25“ не е прието: трябва да е цяло число от 0 до 20"
};
FieldValue readWhole(const QString& typed, qint64 lowest, qint64 highest);
// The version as typed ("0,96" or "0.96", at most two decimals), in hundredths.
FieldValue readVersion(const QString& typed);
inline constexpr int HighestVersion = 99999;  // 999,99
// A date as stored in the file (20251028) and back; nothing when the number is not a date.
std::optional<QDate> storedDate(qint32 stored);
qint32 storedNumber(const QDate& date);

// The range each number takes; a loaded file may hold values outside it, which are shown as
// they are and refused once edited.
struct Range {
    int lowest;
    int highest;
};
inline constexpr Range LevelRange{1, 3};
inline constexpr Range HintRange{0, 32767};
inline constexpr Range BudgetRange{1, 32767};
inline constexpr Range ReadingRange{0, 32767};

class ConfigModel {
public:
    explicit ConfigModel(package::LessonPackage package = package::LessonPackage::shipped());

    const lessonconfig::Lesson& lesson() const { return m_lesson; }
    const Description& description() const { return m_description; }
    // Replaces every value at once (a file opened, a preset); slot 31 is not checked here.
    void setDescription(const Description& description)
    {
        m_description = description;
        m_refused.clear();  // every field is shown afresh
    }

    // ---- the 40 settings
    bool slot(int n) const;
    // False, and nothing changes, when the slot may not take that value here (31 for a lesson
    // whose task texts are stored plain).
    bool setSlot(int n, bool on);
    bool slotAllowed(int n, bool on) const;
    // Whether setting n changes anything in this lesson; the 15 that do not are folded away.
    bool settingActsHere(int n) const;
    void applyPreset(Preset preset);

    // ---- tasks
    int taskCount() const;  // tasks of the lesson the file can describe
    QString taskTitle(int t) const;
    QString taskKind(int t) const;
    void setKept(int kept) { m_description.kept = kept; }
    void setOffered(int offered) { m_description.offered = offered; }
    int keptLimit() const { return taskCount(); }
    void setLevel(int t, int level);
    void setHint(int t, int seconds);
    void setBudget(int t, int seconds);
    int level(int t) const;
    int hint(int t) const;
    int budget(int t) const;
    // After the level multiplier, as the task clock counts them: the hint comes once m × H
    // seconds of the task's clock have passed, and the time runs out after m × B.
    qint64 effectiveHint(int t) const;
    qint64 effectiveBudget(int t) const;
    // Whether the author's solution of task t is shown when its time runs out: with solutions
    // allowed, and for task 1 always (the lesson never withholds it).
    bool solutionShown(int t) const;

    // ---- plan points
    int pointCount() const;
    QString pointTitle(int p) const;
    qsizetype pointCharacters(int p) const;
    void setReading(int p, int perHundred);
    int reading(int p) const;
    double readingBudget(int p) const;  // as the player stores it
    int readingSeconds(int p) const;    // as the point clock counts it

    // ---- version and date
    void setVersion(int hundredths) { m_description.version = hundredths; }
    void setDate(int date) { m_description.date = date; }

    // ---- judging
    // The file the values give, as the player would judge it, in lesson-config show's words.
    QString verdict() const;
    bool acceptable() const;  // the player takes the file and nothing in it spoils the lesson
    QStringList warnings() const;

    // ---- what the teacher typed and the model could not take
    // A field that shows something refused (a number out of range, a typing slip): saving is
    // refused, naming it, until it is corrected. `field` is the field's name as the teacher
    // reads it ("Предлагани задачи", "Задача 3, ниво"). The field's own text is kept as typed:
    // while it is refused, the number the field held before is not the teacher's, so no
    // verdict, warning or file is made from it.
    void refuseField(const QString& field, const QString& refusal, const QString& typed);
    void clearField(const QString& field);
    // "Предлагани задачи: „25“ не е прието: ..." per refused field.
    QStringList refusals() const;
    bool fieldRefused(const QString& field) const { return m_refused.contains(field); }
    // What a refused field shows; nothing for a field whose value the model holds.
    std::optional<QString> refusedText(const QString& field) const;

    QString fileName() const;

    // ---- the check of the students' programs (<lesson>.CHK beside the configuration file)
    const check::CheckSettings& checkSettings() const { return m_check; }
    void setCheckSettings(const check::CheckSettings& settings) { m_check = settings; }
    QString checkFileName() const;

private:
    package::LessonPackage m_package;
    lessonconfig::Lesson m_lesson;
    Description m_description;
    check::CheckSettings m_check;
    struct Refused {
        QString refusal;
        QString typed;
    };
    QMap<QString, Refused> m_refused;
};

// ---- the folder's file

struct Opened {
    bool present = false;  // false: the folder has no file; the shipped values are shown
    bool accepted = false;
    QString verdict;  // lesson-config show's verdict and warnings
    // The check's settings file as the player reads it; a refused one leaves the defaults shown.
    check::CheckSettingsFile check;
};
// Reads the folder's configuration file into the model (the shipped values when there is none
// or when it cannot be taken).
Opened openFolder(ConfigModel& model, const QString& folder);

struct Saved {
    bool ok = false;
    QString message;  // what happened, in plain words; on failure from the actual error
};
// Writes the file whole under a temporary name and renames it into place, then reads it back
// with the player's own startup and says whether the player took every value.
Saved saveFolder(const ConfigModel& model, const QString& folder);

struct ReadBack {
    bool accepted = false;    // the player's startup raised no message about the file
    QStringList messages;     // the player's messages, when any
    QStringList differences;  // values the player applied otherwise than described
};
// Starts the player's lesson over `folder` without a screen and compares what it applied with
// `expected`.
ReadBack readBackWithPlayer(const QString& folder, const Description& expected,
                            const package::LessonPackage& package = package::LessonPackage::shipped());

}  // namespace setup
