#pragma once

#include <QString>

// `lesson-check --class FOLDER [--json] [--csv FILE]`: every answer of every student in FOLDER
// (one sub-folder per student) checked as the class view checks it. One line per student, the
// JSON form, and the class view's CSV export written to FILE. Returns the exit status: 0 done,
// 3 no compiler, 64 a folder or file that cannot be used.
int classCheckCommand(const QString& folder, bool json, const QString& csvFile);
