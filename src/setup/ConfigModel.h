#pragma once

#include "ConfigDescription.h"
#include "package/LessonPackage.h"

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

class ConfigModel {
public:
    explicit ConfigModel(package::LessonPackage package = package::LessonPackage::shipped());

    const lessonconfig::Lesson& lesson() const { return m_lesson; }
    const Description& description() const { return m_description; }
    // Replaces every value at once (a file opened, a preset); slot 31 is not checked here.
    void setDescription(const Description& description) { m_description = description; }

    // ---- the 40 settings
    bool slot(int n) const;
    // False, and nothing changes, when the slot may not take that value here (31 for a lesson
    // whose task texts are stored plain).
    bool setSlot(int n, bool on);
    bool slotAllowed(int n, bool on) const;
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
    // After the level multiplier, as the task clock counts them.
    qint64 effectiveHint(int t) const;
    qint64 effectiveBudget(int t) const;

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

    QString fileName() const;

private:
    package::LessonPackage m_package;
    lessonconfig::Lesson m_lesson;
    Description m_description;
};

// ---- the folder's file

struct Opened {
    bool present = false;  // false: the folder has no file; the shipped values are shown
    bool accepted = false;
    QString verdict;  // lesson-config show's verdict and warnings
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
