#pragma once

// The teacher's settings of the check, kept beside the configuration file in the lesson folder as
// <lesson>.CHK: "key = value" lines with "#" comments. The configuration file has a fixed size and
// no room for them. One reader for the player, lesson-config and lesson-setup, so that all three
// judge a file alike.

#include "check/CheckTypes.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

namespace platform {
class Directory;
}

namespace check {

// What a failing case shows the student.
enum class CaseDetail {
    All,      // input, expected and received output of every failing case
    Verdict,  // only the verdict of the further cases; the statement's example stays in full
};

struct CheckSettings {
    static constexpr int MinCpuSeconds = 1;
    static constexpr int MaxCpuSeconds = 10;
    static constexpr int MinMemoryMiB = 64;
    static constexpr int MaxMemoryMiB = 1024;

    bool check = true;  // "Провери" offered at all
    CaseDetail cases = CaseDetail::All;
    int cpuSeconds = Limits{}.cpuSeconds;  // per case
    int memoryMiB = Limits{}.memoryMiB;

    // The default limits with this processor time and memory.
    Limits limits() const;
    friend bool operator==(const CheckSettings&, const CheckSettings&) = default;
};

// A line the file cannot be taken for; line 0 for the file as a whole (its size, its kind).
struct SettingsProblem {
    int line = 0;
    QString message;
    // "ред 3: ..." or the message alone for the whole file.
    QString text() const;
    friend bool operator==(const SettingsProblem&, const SettingsProblem&) = default;
};

// The file as read: the settings in force and why the file was not applied, if it was not.
struct CheckSettingsFile {
    enum class State {
        Absent,   // no file: the defaults
        Applied,  // every line taken
        Refused,  // a problem below: the defaults are in force
    };
    State state = State::Absent;
    CheckSettings settings;  // always the ones to use
    QList<SettingsProblem> problems;
    QString fileName;

    bool refused() const { return state == State::Refused; }
    // For the student's results window, once: the file was not applied and the defaults are
    // used. Empty unless refused.
    QString notice() const;
    // For the teacher: every problem with its line, or that the file is absent or applied.
    QString report() const;
};

// Larger files are not read: the settings take a few lines.
inline constexpr qint64 MaxSettingsFileSize = 4096;

// "FUNC96.CHK" for the lesson "FUNC96".
QString checkSettingsFileName(const QString& lessonIdentifier);

// Reads the text of a settings file (its bytes as stored). ASCII keys and values; a comment may
// hold any text; a byte-order mark is skipped.
CheckSettingsFile parseCheckSettings(QByteArrayView bytes);

// Reads <lesson>.CHK from the lesson folder. A missing file gives the defaults; a file that is not
// a regular one, larger than MaxSettingsFileSize or unreadable is refused like a bad line.
CheckSettingsFile readCheckSettings(const platform::Directory& folder, const QString& lessonIdentifier);

// The file's text for these settings: a comment line and the four keys.
QString checkSettingsText(const CheckSettings& settings);

// The keys documented, one "# ..." comment block, then each key at its default: the part of a
// lesson-config description that becomes the .CHK file.
QString checkSettingsHelp();

// A lesson-config description holds the configuration's keys and the check's. Each part keeps
// every line in its place (the other part's lines blanked), so a problem names the line of the
// description the teacher wrote.
struct DescriptionParts {
    QByteArray configuration;
    QByteArray check;
};
DescriptionParts splitCheckLines(QByteArrayView description);

}  // namespace check
