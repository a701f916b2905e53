#pragma once

#include "Directory.h"

#include <QString>
#include <QStringView>
#include <functional>

// Drive type on Linux: the mount that holds a path, found in the mount table, and what its
// file system and device say about it.
namespace platform {

struct MountEntry {
    QString mountPoint;  // with octal escapes (\040 for a blank) decoded
    QString fsType;
    QString source;
    int major = -1;  // device numbers from /proc/self/mountinfo, -1 when unknown
    int minor = -1;
};

// Parses /proc/self/mountinfo text. Malformed lines are skipped.
QList<MountEntry> parseMountInfo(QStringView text);

// The entry whose mount point is the longest prefix (by whole path components) of an absolute,
// canonical path; the last such entry wins, as later mounts hide earlier ones. Null when none.
const MountEntry* mountFor(const QList<MountEntry>& mounts, QStringView absolutePath);

// Maps a mount to a drive type by naming the exceptions: network file systems (nfs, nfs4, cifs,
// smb3, smbfs, fuse.sshfs, 9p, afs, ceph, glusterfs, ...) give Network; iso9660 and udf give
// Optical; tmpfs, ramfs and devtmpfs give RamDisk; a device whose removable flag is 1 gives Removable.
// Every other file system is local and gives Fixed, whether a single disk stands behind it or
// not (zfs, overlay, btrfs and bcachefs over several devices, FUSE file systems of a local disk).
// `removable` answers for a device number: 1, 0, or -1 when it cannot be told.
DriveType classifyMount(const MountEntry& mount, const std::function<int(int major, int minor)>& removable);

// Reads /sys/dev/block/MAJ:MIN/removable, climbing to the whole disk for a partition.
int sysfsRemovableFlag(int major, int minor);
// The same lookup in a sysfs tree mounted at `sysRoot` instead of /sys.
int sysfsRemovableFlagUnder(const QString& sysRoot, int major, int minor);

// The whole lookup for an absolute path on this machine. Unknown only when the mount that holds
// the path cannot be read at all.
DriveType driveTypeOfPath(const QString& absolutePath);

}  // namespace platform
