#pragma once

#include "check/CheckTypes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

namespace check::sandbox {

// The user a student's program runs as: the caller itself, or `nobody` when the caller is root
// (root ignores the process limit, so a fork bomb would reach the whole machine).
struct RunUser {
    bool drop = false;
    uid_t uid = 0;
    gid_t gid = 0;
};
RunUser runUser();

// What the child process sets up for itself between fork and exec.
struct ChildSetup {
    int cpuSeconds = 0;       // 0: no limit
    qint64 addressSpace = 0;  // bytes; 0: no limit
    qint64 fileSize = 0;      // bytes; 0: no limit
    int processes = 0;        // 0: no limit
    int niceness = 0;         // added to the priority
    RunUser user;             // dropped to when user.drop
};

// The function QProcess runs in the child: a new session, the priority, the user, the limits.
// Only async-signal-safe calls; on a failure the child ends at once with status 127.
std::function<void()> childModifier(const ChildSetup& setup);

// Whether runs go through bwrap: it is installed, makes its namespaces for the run user here,
// and LESSON_CHECK_SANDBOX is not "limited". Probed once per process.
Sandbox chooseSandbox(bool forceLimited);
QString bwrapPath();
// bwrap's arguments that run `program` (a path outside) with nothing of the outside but the
// system's read-only folders: own namespaces, no network, an empty private /tmp as the current
// folder, the environment cleared. `processes` > 0 limits the processes inside: the limit is set
// there (with prlimit), where the count starts afresh; set outside, it would count every process
// of the user and keep bwrap from starting on a busy desktop.
QStringList bwrapArguments(const QString& program, int processes = 0);

// Ends the process `pid` started in a session of its own, and everything it started: its group,
// its session, its descendants and, where this process adopts orphans (the limited sandbox),
// the orphans of the run user it adopted. Waits for nothing.
void killTree(qint64 pid);
// Makes this process adopt the orphaned descendants of its children, so that a program that
// leaves its session is still found by killTree. Used with the limited sandbox only.
void adoptOrphans();
// Reaps adopted orphans that have ended (they are not QProcess's to reap).
void reapAdopted();

// Processes this engine started and still owns, so that killTree never takes one run's process
// for another's adopted orphan.
void registerChild(qint64 pid);
void unregisterChild(qint64 pid);

}  // namespace check::sandbox
