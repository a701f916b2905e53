#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The class view's logic: a folder with one sub-folder per student, each holding what the
// player left there (the answers record and the saved task files, Windows-1251 with CR LF).
// Read-only; nothing in the students' folders is ever changed.
namespace package {
class LessonPackage;
}

namespace setup {

// What the class view must know of the lesson to recognise its files.
struct LessonFiles {
    QString identifier;       // task files are <identifier>_NN.TXT
    QStringList recordNames;  // the answers record's possible names, the usual one first
    int tasks = 0;
};
LessonFiles lessonFilesOf(const package::LessonPackage& package);

struct TaskFile {
    QString fileName;
    qint64 size = 0;
    bool withCondition = false;  // "Запис условие+решение": the condition, then the answer
    QString text;                // the whole file, decoded
    QString answer;              // the student's part: after the condition, or the whole text
    QDateTime modified;          // when the player last wrote it
};

struct Student {
    QString name;                      // the sub-folder's name
    QString recordFile;                // the answers record read, or empty when there is none
    QDateTime recordModified;          // when the player wrote the record
    QMap<int, QString> answers;        // task -> answer text from the record
    QMap<int, QList<TaskFile>> files;  // task -> saved task files
    QStringList problems;              // a partial, foreign or damaged file, each naming the file
};

struct ClassAnswers {
    QString folder;
    int tasks = 0;
    QList<Student> students;  // in name order
    QStringList problems;     // of the class folder itself
};

// Files larger than this are not anything the player writes and are not read.
inline constexpr qint64 MaxFileSize = 1024 * 1024;

ClassAnswers readClass(const QString& folder, const LessonFiles& lesson);

// One student's answers record, parsed; `problems` gains a sentence naming `fileName` when the
// contents are partial, foreign or damaged (whatever could be read is kept).
QMap<int, QString> parseRecord(const QByteArray& bytes, const QString& fileName, int tasks, QStringList& problems);
// One saved task file.
TaskFile parseTaskFile(const QByteArray& bytes, const QString& fileName, QStringList& problems);

// The table cell of a student and a task: "" (nothing), "123 зн." (an answer of that many
// characters), "файл" (a saved file), or both joined by " + ".
QString cellSummary(const Student& student, int task);
// Everything known of a cell, for the text pane: the answer from the record, then each file.
QString cellText(const Student& student, int task);

// The class check's result of one answer as the table and the exports show it.
struct CheckCell {
    enum class Tone {
        Accepted,  // every case: "6/6 ✓"
        Partial,   // some cases: "5/6"
        Failed,    // a compile error, or no case accepted
        None,      // no program, or not checked
    };
    QString text;    // "6/6 ✓", "5/6", "✗ компилация", "няма програма"
    QString detail;  // each case's verdict, or the first compile error explained
    Tone tone = Tone::None;
};
// The background of a cell of that tone, as "#rrggbb", the same in the class view and the HTML.
QString toneColour(CheckCell::Tone tone);
// Student name -> task -> cell; empty when the class has not been checked.
using CheckCells = QMap<QString, QMap<int, CheckCell>>;

// A field as a spreadsheet takes it without running anything: quoted where it holds the
// separator, a quote or a line end, and one that begins with =, +, -, @, tab or CR (a folder
// name can) is written as text, behind an apostrophe.
QString csvField(const QString& field);

// The table as CSV: UTF-8 with a byte-order mark, CR LF line ends, ";" between fields. With the
// class checked, each task's column is followed by its check's.
QByteArray toCsv(const ClassAnswers& answers, const CheckCells& checked = {});
// A printable page: the table (with the check's cells, coloured and in words), then every
// student's answers with each check's detail.
QString toHtml(const ClassAnswers& answers, const QString& title, const CheckCells& checked = {});

}  // namespace setup
