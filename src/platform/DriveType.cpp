#include "DriveType.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <array>
#include <optional>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

// The kernel writes blank, tab, line feed and backslash in mount table fields as \ooo. The
// digits stand for bytes of the (UTF-8) path, so they are decoded before the text is.
QString decodeOctalEscapes(QStringView field)
{
    const QByteArray raw = field.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 3 < raw.size()) {
            bool octal = true;
            int value = 0;
            for (qsizetype k = 1; octal && k <= 3; ++k) {
                const char digit = raw[i + k];
                octal = digit >= '0' && digit <= '7';
                value = value * 8 + (digit - '0');
            }
            if (octal && value <= 0xFF) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(raw[i]);
    }
    return QString::fromUtf8(bytes);
}

std::optional<MountEntry> parseMountLine(QStringView line)
{
    const QList<QStringView> fields = line.split(u' ', Qt::SkipEmptyParts);
    // id, parent, major:minor, root, mount point, options, optional fields..., "-", fs type,
    // source, super options.
    constexpr qsizetype kFixedFields = 6;
    qsizetype separator = -1;
    for (qsizetype i = kFixedFields; i < fields.size(); ++i) {
        if (fields[i] == u"-") {
            separator = i;
            break;
        }
    }
    if (separator < 0 || separator + 1 >= fields.size())
        return std::nullopt;

    const QStringView device = fields[2];
    const qsizetype colon = device.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool majorOk = false;
    bool minorOk = false;
    const int major = device.first(colon).toInt(&majorOk);
    const int minor = device.sliced(colon + 1).toInt(&minorOk);
    if (!majorOk || !minorOk || major < 0 || minor < 0)
        return std::nullopt;

    MountEntry entry;
    entry.mountPoint = decodeOctalEscapes(fields[4]);
    if (!entry.mountPoint.startsWith(u'/'))
        return std::nullopt;
    entry.fsType = fields[separator + 1].toString();
    if (separator + 2 < fields.size())
        entry.source = decodeOctalEscapes(fields[separator + 2]);
    entry.major = major;
    entry.minor = minor;
    return entry;
}

bool isOneOf(const QString& value, std::initializer_list<QLatin1StringView> names)
{
    for (const QLatin1StringView name : names) {
        if (value == name)
            return true;
    }
    return false;
}

// The flag file holds "0" or "1"; nullopt when it is not there at all.
std::optional<int> readFlagFile(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray value = file.read(16).trimmed();
    if (value == "1")
        return 1;
    if (value == "0")
        return 0;
    return -1;
}

}  // namespace

QList<MountEntry> parseMountInfo(QStringView text)
{
    QList<MountEntry> mounts;
    for (const QStringView line : text.split(u'\n', Qt::SkipEmptyParts)) {
        if (std::optional<MountEntry> entry = parseMountLine(line))
            mounts.append(std::move(*entry));
    }
    return mounts;
}

const MountEntry* mountFor(const QList<MountEntry>& mounts, QStringView absolutePath)
{
    if (!absolutePath.startsWith(u'/'))
        return nullptr;
    const MountEntry* best = nullptr;
    qsizetype bestLength = -1;
    for (const MountEntry& mount : mounts) {
        // "/" becomes empty, so the check below reads "the path continues with a separator".
        QStringView point = mount.mountPoint;
        while (point.endsWith(u'/'))
            point.chop(1);
        const bool holds = absolutePath.startsWith(point)
                           && (absolutePath.size() == point.size() || absolutePath[point.size()] == u'/');
        // >= : a later mount on the same point hides the earlier one.
        if (holds && point.size() >= bestLength) {
            best = &mount;
            bestLength = point.size();
        }
    }
    return best;
}

DriveType classifyMount(const MountEntry& mount, const std::function<int(int major, int minor)>& removable)
{
    static constexpr std::initializer_list<QLatin1StringView> kNetwork = {
        "nfs"_L1,         "nfs4"_L1,           "cifs"_L1,         "smb3"_L1,        "smbfs"_L1,
        "fuse.sshfs"_L1,  "sshfs"_L1,          "9p"_L1,           "afs"_L1,         "ceph"_L1,
        "glusterfs"_L1,   "fuse.glusterfs"_L1, "ncpfs"_L1,        "davfs"_L1,       "fuse.davfs2"_L1,
        "lustre"_L1,      "gpfs"_L1,           "beegfs"_L1,       "coda"_L1,        "orangefs"_L1,
        "fuse.rclone"_L1, "fuse.s3fs"_L1,      "fuse.gcsfuse"_L1, "fuse.cephfs"_L1, "fuse.ceph-fuse"_L1,
    };
    if (isOneOf(mount.fsType, kNetwork))
        return DriveType::Network;
    if (isOneOf(mount.fsType, {"iso9660"_L1, "udf"_L1}))
        return DriveType::Optical;
    if (isOneOf(mount.fsType, {"tmpfs"_L1, "ramfs"_L1, "devtmpfs"_L1}))
        return DriveType::RamDisk;

    // Major 0 is the kernel's anonymous devices (overlay, zfs, btrfs and bcachefs over several
    // disks, FUSE...): no single disk stands behind the number to ask about, and the file system
    // is a local one all the same.
    if (mount.major > 0 && mount.minor >= 0 && removable && removable(mount.major, mount.minor) == 1)
        return DriveType::Removable;
    return DriveType::Fixed;
}

int sysfsRemovableFlagUnder(const QString& sysRoot, int major, int minor)
{
    if (major < 0 || minor < 0)
        return -1;
    const QString device = sysRoot + u"/dev/block/%1:%2"_s.arg(major).arg(minor);
    if (const std::optional<int> flag = readFlagFile(device + u"/removable"_s))
        return *flag;
    // A partition has no flag of its own; its directory lies inside the whole disk's.
    const QString resolved = QFileInfo(device).canonicalFilePath();
    if (resolved.isEmpty())
        return -1;
    return readFlagFile(QFileInfo(resolved).absolutePath() + u"/removable"_s).value_or(-1);
}

int sysfsRemovableFlag(int major, int minor)
{
    return sysfsRemovableFlagUnder(u"/sys"_s, major, minor);
}

DriveType driveTypeOfPath(const QString& absolutePath)
{
    QString path = QFileInfo(absolutePath).canonicalFilePath();
    if (path.isEmpty())
        path = QDir::cleanPath(absolutePath);
    QFile table(u"/proc/self/mountinfo"_s);
    if (!table.open(QIODevice::ReadOnly))
        return DriveType::Unknown;
    const QList<MountEntry> mounts = parseMountInfo(QString::fromUtf8(table.readAll()));
    const MountEntry* mount = mountFor(mounts, path);
    if (!mount)
        return DriveType::Unknown;
    MountEntry resolved = *mount;
    // Btrfs and a few others report an anonymous device number; the device they were mounted
    // from still tells which disk holds them.
    // A file system over several devices names them all, joined by ':' (bcachefs); the first
    // stands for the set.
    const QString device = resolved.source.section(u':', 0, 0);
    struct stat source {};
    if (resolved.major == 0 && device.startsWith(u"/dev/"_s)
        && ::stat(QFile::encodeName(device).constData(), &source) == 0 && S_ISBLK(source.st_mode)) {
        resolved.major = static_cast<int>(major(source.st_rdev));
        resolved.minor = static_cast<int>(minor(source.st_rdev));
    }
    return classifyMount(resolved, sysfsRemovableFlag);
}

}  // namespace platform
