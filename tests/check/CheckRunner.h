#pragma once

// Runs lesson-check on a program for the tests, bounded in time, with a private cache and
// temporary folder.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct CheckRun {
    bool finished = false;  // false: it did not end within its bound and was killed
    int status = -1;
    QJsonObject json;
    QString output;
    QString errors;
};

class CheckRunner {
public:
    CheckRunner();
    bool isValid() const { return m_root.isValid(); }
    // The folder the runs use as TMPDIR: it must be empty again after every run.
    QString temporaryFolder() const;

    // lesson-check --task TASK --json on `source`; `limited` forces the fallback sandbox.
    CheckRun check(int task, const QString& source, bool limited = false, const QStringList& environment = {});
    // lesson-check with these arguments as they stand.
    CheckRun run(const QStringList& arguments, const QStringList& environment = {});

private:
    QTemporaryDir m_root;
    int m_files = 0;
};
