#include "check/Sandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <grp.h>
#include <map>
#include <mutex>
#include <pwd.h>
#include <set>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace check::sandbox {
namespace {

std::mutex registryMutex;
std::set<qint64>& registry()
{
    static std::set<qint64> pids;
    return pids;
}
std::set<qint64>& adopted()
{
    static std::set<qint64> pids;
    return pids;
}
bool adopting = false;

struct ProcInfo {
    qint64 ppid = 0;
    qint64 pgid = 0;
    qint64 sid = 0;
    uid_t uid = 0;
};

std::map<qint64, ProcInfo> processTable()
{
    std::map<qint64, ProcInfo> table;
    DIR* proc = opendir("/proc");
    if (!proc)
        return table;
    while (dirent* entry = readdir(proc)) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        QFile stat(u"/proc/%1/stat"_s.arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close < 0)
            continue;
        // After "pid (comm) ": state ppid pgrp session ...
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() < 4)
            continue;
        ProcInfo info{fields.at(1).toLongLong(), fields.at(2).toLongLong(), fields.at(3).toLongLong(), 0};
        // The real user from status: /proc/PID itself belongs to root once a process changed user.
        QFile status(u"/proc/%1/status"_s.arg(pid));
        if (status.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : status.readAll().split('\n')) {
                if (line.startsWith("Uid:")) {
                    info.uid = static_cast<uid_t>(line.mid(4).trimmed().split('\t').value(0).toUInt());
                    break;
                }
            }
        }
        table.emplace(pid, info);
    }
    closedir(proc);
    return table;
}

std::set<qint64> treeOf(qint64 root, const std::map<qint64, ProcInfo>& table, uid_t runUid)
{
    std::set<qint64> victims;
    const qint64 self = getpid();
    std::set<qint64> owned;
    {
        std::lock_guard lock(registryMutex);
        owned = registry();
    }
    for (const auto& [pid, info] : table) {
        if (pid == self)
            continue;
        if (pid == root || info.pgid == root || info.sid == root)
            victims.insert(pid);
        else if (adopting && info.ppid == self && info.uid == runUid && !owned.count(pid))
            victims.insert(pid);
    }
    // Descendants of everything found so far.
    bool grew = true;
    while (grew) {
        grew = false;
        for (const auto& [pid, info] : table) {
            if (!victims.count(pid) && victims.count(info.ppid) && pid != self) {
                victims.insert(pid);
                grew = true;
            }
        }
    }
    return victims;
}

}  // namespace

RunUser runUser()
{
    RunUser user;
    if (geteuid() != 0)
        return user;
    user.drop = true;
    user.uid = 65534;
    user.gid = 65534;
    if (const passwd* nobody = getpwnam("nobody")) {
        user.uid = nobody->pw_uid;
        user.gid = nobody->pw_gid;
    }
    return user;
}

std::function<void()> childModifier(const ChildSetup& setup)
{
    return [setup] {
        if (setsid() < 0)
            _exit(127);
        if (setup.niceness != 0 && setpriority(PRIO_PROCESS, 0, setup.niceness) != 0)
            _exit(127);
        const auto limit = [](int resource, rlim_t soft, rlim_t hard) {
            const rlimit value{soft, hard};
            if (setrlimit(resource, &value) != 0)
                _exit(127);
        };
        limit(RLIMIT_CORE, 0, 0);
        if (setup.cpuSeconds > 0)
            limit(RLIMIT_CPU, static_cast<rlim_t>(setup.cpuSeconds), static_cast<rlim_t>(setup.cpuSeconds + 1));
        if (setup.addressSpace > 0)
            limit(RLIMIT_AS, static_cast<rlim_t>(setup.addressSpace), static_cast<rlim_t>(setup.addressSpace));
        if (setup.fileSize > 0)
            limit(RLIMIT_FSIZE, static_cast<rlim_t>(setup.fileSize), static_cast<rlim_t>(setup.fileSize));
        if (setup.user.drop) {
            if (setgroups(0, nullptr) != 0 || setgid(setup.user.gid) != 0 || setuid(setup.user.uid) != 0)
                _exit(127);
            if (setuid(0) == 0)
                _exit(127);
        }
        // After the user change: the kernel weighs the process count against the new user's.
        if (setup.processes > 0)
            limit(RLIMIT_NPROC, static_cast<rlim_t>(setup.processes), static_cast<rlim_t>(setup.processes));
    };
}

QString bwrapPath()
{
    static const QString path = QStandardPaths::findExecutable(u"bwrap"_s);
    return path;
}

QStringList bwrapArguments(const QString& program, int processes)
{
    QStringList arguments{u"--unshare-all"_s, u"--die-with-parent"_s, u"--new-session"_s,
                          u"--clearenv"_s,    u"--ro-bind"_s,         u"/usr"_s,
                          u"/usr"_s};
    // Merged-/usr systems keep /bin, /lib, ... as links into /usr; others as folders of their own.
    for (const QString& top : {u"/bin"_s, u"/sbin"_s, u"/lib"_s, u"/lib32"_s, u"/lib64"_s, u"/libx32"_s}) {
        const QFileInfo info(top);
        if (info.isSymLink())
            arguments << u"--symlink"_s << info.symLinkTarget() << top;
        else if (info.isDir())
            arguments << u"--ro-bind"_s << top << top;
    }
    arguments << u"--ro-bind-try"_s << u"/etc/ld.so.cache"_s << u"/etc/ld.so.cache"_s;
    arguments << u"--proc"_s << u"/proc"_s << u"--dev"_s << u"/dev"_s;
    arguments << u"--size"_s << QString::number(16 * 1024 * 1024) << u"--tmpfs"_s << u"/tmp"_s;
    arguments << u"--ro-bind"_s << program << u"/run/lesson-check/program"_s;
    arguments << u"--chdir"_s << u"/tmp"_s << u"--setenv"_s << u"PATH"_s << u"/usr/bin:/bin"_s << u"--setenv"_s
              << u"HOME"_s << u"/tmp"_s << u"--setenv"_s << u"LANG"_s << u"C.UTF-8"_s;
    static const QString prlimit = QStandardPaths::findExecutable(u"prlimit"_s);
    if (processes > 0 && !prlimit.isEmpty())
        arguments << prlimit << u"--nproc=%1:%1"_s.arg(processes) << u"--"_s;
    arguments << u"/run/lesson-check/program"_s;
    return arguments;
}

Sandbox chooseSandbox(bool forceLimited)
{
    if (forceLimited || qEnvironmentVariable("LESSON_CHECK_SANDBOX") == u"limited"_s)
        return Sandbox::Limited;
    static const Sandbox probed = [] {
        if (bwrapPath().isEmpty())
            return Sandbox::Limited;
        // Run /usr/bin/true the way a program will run, as the run user.
        QProcess probe;
        ChildSetup setup;
        setup.user = runUser();
        probe.setChildProcessModifier(childModifier(setup));
        QStringList arguments = bwrapArguments(u"/usr/bin/true"_s);
        probe.start(bwrapPath(), arguments);
        if (!probe.waitForFinished(10'000)) {
            probe.kill();
            probe.waitForFinished();
            return Sandbox::Limited;
        }
        return probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0 ? Sandbox::Bwrap : Sandbox::Limited;
    }();
    return probed;
}

void killTree(qint64 pid)
{
    if (pid <= 0)
        return;
    const uid_t runUid = runUser().drop ? runUser().uid : getuid();
    // A fork bomb makes new processes while we look: freeze what we find, then kill, a few rounds.
    ::kill(static_cast<pid_t>(-pid), SIGKILL);
    for (int round = 0; round < 8; ++round) {
        const std::set<qint64> victims = treeOf(pid, processTable(), runUid);
        if (victims.empty())
            break;
        for (qint64 victim : victims)
            ::kill(static_cast<pid_t>(victim), SIGSTOP);
        for (qint64 victim : victims)
            ::kill(static_cast<pid_t>(victim), SIGKILL);
        const qint64 self = getpid();
        const std::map<qint64, ProcInfo> table = processTable();
        std::lock_guard lock(registryMutex);
        for (qint64 victim : victims) {
            const auto it = table.find(victim);
            if (it != table.end() && it->second.ppid == self && !registry().count(victim))
                adopted().insert(victim);
        }
    }
    reapAdopted();
}

void adoptOrphans()
{
    if (!adopting && prctl(PR_SET_CHILD_SUBREAPER, 1) == 0)
        adopting = true;
}

void reapAdopted()
{
    std::lock_guard lock(registryMutex);
    // They were sent SIGKILL: each ends within moments; wait a little for the slow ones.
    for (int round = 0; round < 200 && !adopted().empty(); ++round) {
        for (auto it = adopted().begin(); it != adopted().end();) {
            const pid_t done = waitpid(static_cast<pid_t>(*it), nullptr, WNOHANG);
            if (done == static_cast<pid_t>(*it) || (done < 0 && errno == ECHILD))
                it = adopted().erase(it);
            else
                ++it;
        }
        if (!adopted().empty())
            ::usleep(5'000);
    }
}

void registerChild(qint64 pid)
{
    std::lock_guard lock(registryMutex);
    registry().insert(pid);
}

void unregisterChild(qint64 pid)
{
    std::lock_guard lock(registryMutex);
    registry().erase(pid);
}

}  // namespace check::sandbox
