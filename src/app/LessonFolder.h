#pragma once

// Where the lesson plays when it is started from the desktop menu. A launcher starts programs in
// the user's home, which is no place for the configuration file and the answers record, so the
// menu entry asks for the lesson folder: the one a settings file names (the user's own first,
// then the machine's), or else a folder named after the lesson in the user's documents.
//
// The settings file is plain UTF-8 text, one "key = value" per line, '#' starting a comment line:
//     folder = /srv/lessons/functions
// The folder must be an absolute path (a leading "~/" stands for the user's home) to a folder
// that exists or can be created.
//
// No widgets here: the teacher's setup program uses the same rules to write its configuration
// file straight into the folder the player will use.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace package {
class LessonPackage;
}

namespace lessonfolder {

// Name of the settings file in each configuration place (~/.config, /etc/xdg, ...).
QString settingsFileName();

// Everything the choice depends on, so that tests can give their own.
struct Places {
    QStringList settingsFiles;  // the files to read, the one that wins first; missing ones are passed over
    QString home;               // what a leading "~/" stands for
    QString documents;          // the user's documents folder
    QString lessonName;         // name of the fallback folder inside `documents`
};

// The places of the user running the program: the settings files of the XDG configuration
// places (the user's own first, then the system-wide ones), the home and documents folders.
Places placesForThisUser(const QString& lessonName);

struct Choice {
    QString folder;        // absolute and clean; empty when no folder could be had
    QString settingsFile;  // the settings file that named the folder; empty for the documents folder
    QStringList problems;  // settings that were passed over, each with its reason
    QString error;         // why there is no folder at all (only when `folder` is empty), lower case
    bool ok() const { return !folder.isEmpty(); }
};

// Chooses the lesson folder and creates it when it does not exist yet. A setting that cannot be
// used (not absolute, not a folder, cannot be created, unreadable file) is passed over for the
// next one and named in `problems`; the documents folder is the last resort.
Choice chooseFolder(const Places& places);

// The folder the player started from the menu plays in, for the user running this program.
// `lessonName` is folderNameFor(the lesson).
Choice chooseFolderForThisUser(const QString& lessonName);

// What a settings file says.
struct Setting {
    std::optional<QString> folder;  // the value as written (not checked); none when not set or empty
    QStringList problems;           // lines that are not settings this program knows, by line number
};
Setting readSetting(const QByteArray& text);

// A settings file's text that names `folder`; readSetting() gives `folder` back unchanged.
QByteArray settingText(const QString& folder);

// The settings file a user writes for themselves, and the one for every user of the machine.
QString userSettingsFile();
QString systemSettingsFile();

// The name of the lesson's folder in the documents: its topic, made a folder name. The player and
// the teacher's setup program both take it from here, so that they find the same folder.
QString folderNameFor(const package::LessonPackage& lesson);

// A folder name made of the lesson's title: no path separators or control characters, no leading
// dot, blanks trimmed; "Урок" when nothing is left.
QString folderNameFor(const QString& lessonTitle);

}  // namespace lessonfolder
