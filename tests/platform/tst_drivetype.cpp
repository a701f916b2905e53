/*
 * Tests how a folder's storage is classified. The kernel mount table is parsed into entries, the
 * entry a path lies under is looked up, that entry is classified from its file system and its
 * device's removable flag, and the removable flag is read from a /sys-like tree. Most tests parse
 * the shared kMountInfo and name entries by their position in the parsed list, so adding, removing
 * or reordering a table line shifts every index in the data tables. fakeRemovable answers the
 * removable question from a fixed map instead of sysfs. The last test runs driveTypeOfPath against
 * this machine's own table.
 */
#include "platform/DriveType.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <map>
#include <utility>

using namespace Qt::StringLiterals;
using platform::DriveType;

namespace {

// A machine's table as the kernel writes it: optional fields vary in number, blanks in mount
// points are escaped, and mounts stack on one another.
const QString kMountInfo = uR"(22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro
23 22 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw
24 22 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8107640k,nr_inodes=2026910,mode=755
25 24 0:26 / /dev/shm rw,nosuid,nodev shared:4 - tmpfs tmpfs rw,inode64
26 22 0:27 / /run/ram rw,relatime - ramfs ramfs rw
30 22 8:17 / /mnt/usb rw,nosuid,nodev,relatime shared:100 - vfat /dev/sdb1 rw,fmask=0022,dmask=0022
31 22 8:33 / /mnt/usb2 rw,relatime shared:101 master:7 - ext4 /dev/sdc1 rw
32 22 11:0 / /media/user/CD\040ROM ro,nosuid,nodev,relatime shared:102 - iso9660 /dev/sr0 ro,nojoliet
33 22 11:1 / /media/dvd ro,relatime - udf /dev/sr1 ro,utf8
34 22 0:50 / /net/home rw,relatime shared:103 - nfs4 server:/export/home rw,vers=4.2,addr=10.0.0.2
35 34 0:51 / /net/home/share rw,relatime shared:104 - cifs //fileserver/share rw,vers=3.1.1
36 22 0:52 / /mnt/nfs rw,relatime - nfs server:/old rw,vers=3
37 22 0:53 / /mnt/smb rw,relatime - smb3 //fileserver/x rw
38 22 0:54 / /mnt/ssh rw,nosuid,nodev,relatime shared:110 - fuse.sshfs user@host:/home/user rw,user_id=1000
39 22 8:49 / /mnt/data rw,relatime shared:120 - ext4 /dev/sdd1 rw
40 22 8:65 / /mnt/data rw,relatime shared:121 - vfat /dev/sde1 rw
41 22 0:60 / /var/lib/docker/overlay2/abc/merged rw,relatime - overlay overlay rw,lowerdir=/l,upperdir=/u,workdir=/w
42 22 0:61 / /srv/btrfs rw,relatime shared:130 - btrfs /dev/sdf2 rw,subvolid=5
43 22 8:81 / /mnt/odd rw,relatime - ext4 /dev/sdg1 rw
44 30 8:18 / /mnt/usb/inner\040dir\134x rw,relatime - ext4 /dev/sdb2 rw
45 22 0:70 / /tank/lessons rw,xattr,noacl - zfs tank/lessons rw,xattr,noacl
46 22 0:71 / /mnt/pool rw,relatime - bcachefs /dev/sdh1:/dev/sdi1 rw
47 22 0:72 / /mnt/ntfs rw,relatime - fuse.ntfs-3g /dev/sdj1 rw,user_id=0
48 22 0:73 / /mnt/cloud rw,relatime - fuse.rclone remote: rw
)"_s;

// Device numbers the fake sysfs knows; major 0 answers "removable" so that consulting it for an
// anonymous device would show.
int fakeRemovable(int major, int minor)
{
    // Keys are the major:minor numbers of kMountInfo's block devices. The answers are 1 for
    // removable, 0 for fixed and -1 for "cannot tell". For example 8:17 (/mnt/usb) answers 1, 8:49
    // and 8:65 differ so that the stacked /mnt/data mounts can be told apart, and 8:81 (/mnt/odd)
    // answers -1.
    static const std::map<std::pair<int, int>, int> flags = {
        {{8, 2}, 0},  {{8, 17}, 1},  {{8, 18}, 1}, {{8, 33}, 0}, {{8, 49}, 0},
        {{8, 65}, 1}, {{8, 81}, -1}, {{11, 0}, 1}, {{11, 1}, 1},
    };
    // proc, tmpfs, nfs, overlay, btrfs and the other anonymous mounts in the table all have major
    // 0. Answering 1 here would turn any of their Fixed, Network or RamDisk expectations into
    // Removable if the classifier asked about them.
    if (major == 0)
        return 1;
    const auto found = flags.find({major, minor});
    // A pair missing from the map gets the same -1 as a disk that cannot tell.
    return found == flags.end() ? -1 : found->second;
}

// Truncates and writes the exact bytes. It returns false when the open fails or the write is
// short, so a broken fake tree fails its QVERIFY before the lookup is tested.
bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace

class TestDriveType : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseFields_data();
    void parseFields();
    void malformedLinesAreSkipped();
    void mountForPath_data();
    void mountForPath();
    void driveTypeOfMountedPath_data();
    void driveTypeOfMountedPath();
    void anonymousDevicesAreNotLookedUp();
    void classifyByFileSystem_data();
    void classifyByFileSystem();
    void sysfsRemovableFlag_data();
    void sysfsRemovableFlag();
    void everyMountOfThisMachineIsKnown();
};

// The index is the position in the parsed list. It equals the line's position in kMountInfo only
// because all 24 lines parse. The rows vary the number of optional fields before the "-" separator
// (one, none, two), because the file-system type and source are found after that separator, not at
// a fixed column.
void TestDriveType::parseFields_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<QString>("fsType");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    QTest::newRow("root") << 0 << u"/"_s << u"ext4"_s << u"/dev/sda2"_s << 8 << 2;
    // Index 4 is /run/ram, whose line has no optional field at all, so "-" directly follows the
    // mount options.
    QTest::newRow("no optional fields") << 4 << u"/run/ram"_s << u"ramfs"_s << u"ramfs"_s << 0 << 27;
    QTest::newRow("two optional fields") << 6 << u"/mnt/usb2"_s << u"ext4"_s << u"/dev/sdc1"_s << 8 << 33;
    // The table writes the blank as \040. The parsed mountPoint must hold a real blank.
    QTest::newRow("escaped blank") << 7 << u"/media/user/CD ROM"_s << u"iso9660"_s << u"/dev/sr0"_s << 11 << 0;
    QTest::newRow("network source") << 10 << u"/net/home/share"_s << u"cifs"_s << u"//fileserver/share"_s << 0 << 51;
    // Index 19 is the mount inside /mnt/usb, whose point escapes both a blank (\040) and a
    // backslash (\134).
    QTest::newRow("escaped blank and backslash")
        << 19 << u"/mnt/usb/inner dir\\x"_s << u"ext4"_s << u"/dev/sdb2"_s << 8 << 18;
}

void TestDriveType::parseFields()
{
    QFETCH(int, index);
    QFETCH(QString, mountPoint);
    QFETCH(QString, fsType);
    QFETCH(QString, source);
    QFETCH(int, major);
    QFETCH(int, minor);

    const QList<platform::MountEntry> mounts = platform::parseMountInfo(kMountInfo);
    // 24 is the full line count of kMountInfo, so no line is dropped and the trailing newline adds
    // no empty entry.
    QCOMPARE(mounts.size(), 24);
    const platform::MountEntry& entry = mounts.at(index);
    QCOMPARE(entry.mountPoint, mountPoint);
    QCOMPARE(entry.fsType, fsType);
    QCOMPARE(entry.source, source);
    QCOMPARE(entry.major, major);
    QCOMPARE(entry.minor, minor);
}

void TestDriveType::malformedLinesAreSkipped()
{
    // Only the line for /c is well formed. The others fail as follows: "garbage" has too few
    // fields, 22 has no "-" separator, 23 has a minor that is not a number, 24 has a relative
    // mount point, 25 has nothing after "-", and the blank line is empty.
    const QString text = uR"(garbage
22 1 8:2 / / rw shared:1 ext4 /dev/sda2 rw
23 1 8:x / /a rw - ext4 /dev/sda3 rw
24 1 8:4 / relative rw - ext4 /dev/sda4 rw
25 1 8:5 / /b rw -

26 1 8:6 / /c rw - ext4 /dev/sda6 rw
27 1 8:7 / /d - ext4 /dev/sda7 rw
)"_s;
    const QList<platform::MountEntry> mounts = platform::parseMountInfo(text);
    // Line 27 lacks its options field, so its "-" sits where the options belong.
    QCOMPARE(mounts.size(), 1);
    QCOMPARE(mounts.front().mountPoint, u"/c"_s);
    QCOMPARE(mounts.front().minor, 6);
    // Empty input yields an empty list rather than an error.
    QVERIFY(platform::parseMountInfo(QString()).isEmpty());
}

// Indices refer to kMountInfo order. The rows show that a mount matches only whole path
// components: /mnt/usbx falls back to root (0), while /mnt/usb2/x gets 6, not 5. They also show
// that of two entries with the same point (/mnt/data at 14 and 15), the later one wins.
void TestDriveType::mountForPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("index");  // -1: no mount

    QTest::newRow("root itself") << u"/"_s << 0;
    QTest::newRow("under root only") << u"/home/user/lesson"_s << 0;
    QTest::newRow("mount point itself") << u"/mnt/usb"_s << 5;
    QTest::newRow("trailing slash") << u"/mnt/usb/"_s << 5;
    QTest::newRow("inside") << u"/mnt/usb/a/b"_s << 5;
    QTest::newRow("sibling with common prefix") << u"/mnt/usb2/x"_s << 6;
    QTest::newRow("name only starting like a mount") << u"/mnt/usbx"_s << 0;
    // /net/home (9) is a prefix too, but the longer, nested /net/home/share (10) is chosen.
    QTest::newRow("nested mount") << u"/net/home/share/doc"_s << 10;
    QTest::newRow("parent of nested mount") << u"/net/home/user"_s << 9;
    QTest::newRow("later mount hides earlier") << u"/mnt/data/file"_s << 15;
    QTest::newRow("escaped name") << u"/media/user/CD ROM/track"_s << 7;
    // The match is against the decoded point "CD ROM", so "CD" alone is only a component prefix
    // and falls back to root.
    QTest::newRow("escaped name prefix only") << u"/media/user/CD"_s << 0;
    // A relative or empty path matches nothing, not even root.
    QTest::newRow("relative path") << u"mnt/usb"_s << -1;
    QTest::newRow("empty path") << QString() << -1;
}

void TestDriveType::mountForPath()
{
    QFETCH(QString, path);
    QFETCH(int, index);
    const QList<platform::MountEntry> mounts = platform::parseMountInfo(kMountInfo);
    const platform::MountEntry* found = platform::mountFor(mounts, path);
    if (index < 0) {
        QCOMPARE(found, nullptr);
    } else {
        QVERIFY(found);
        // The pointer difference only gives an index if mountFor returns a pointer into the very
        // list it was given.
        QCOMPARE(found - mounts.constData(), index);
    }
}

// Each path goes through mountFor and then classifyMount with fakeRemovable. For example,
// /mnt/data resolves to entry 15 (8:65), and the map answers 1, giving Removable. Picking entry 14
// (8:49, answer 0) would give Fixed instead.
void TestDriveType::driveTypeOfMountedPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<DriveType>("expected");

    QTest::newRow("fixed root disk") << u"/home/user"_s << DriveType::Fixed;
    QTest::newRow("removable stick") << u"/mnt/usb/lesson"_s << DriveType::Removable;
    // The path resolves to the nested entry 19 on 8:18, which the map answers 1, rather than to
    // the parent /mnt/usb.
    QTest::newRow("second partition of the stick") << u"/mnt/usb/inner dir\\x/a"_s << DriveType::Removable;
    QTest::newRow("fixed disk beside it") << u"/mnt/usb2"_s << DriveType::Fixed;
    QTest::newRow("later removable over fixed") << u"/mnt/data"_s << DriveType::Removable;
    QTest::newRow("nfs4") << u"/net/home/user"_s << DriveType::Network;
    QTest::newRow("cifs inside nfs") << u"/net/home/share"_s << DriveType::Network;
    QTest::newRow("nfs") << u"/mnt/nfs/x"_s << DriveType::Network;
    QTest::newRow("smb3") << u"/mnt/smb"_s << DriveType::Network;
    QTest::newRow("sshfs") << u"/mnt/ssh/y"_s << DriveType::Network;
    QTest::newRow("iso9660") << u"/media/user/CD ROM"_s << DriveType::Optical;
    QTest::newRow("udf") << u"/media/dvd/VIDEO_TS"_s << DriveType::Optical;
    QTest::newRow("tmpfs") << u"/dev/shm/x"_s << DriveType::RamDisk;
    QTest::newRow("ramfs") << u"/run/ram"_s << DriveType::RamDisk;
    // /dev/null has no mount of its own. It lies under /dev, which is devtmpfs.
    QTest::newRow("devtmpfs") << u"/dev/null"_s << DriveType::RamDisk;
    QTest::newRow("rclone") << u"/mnt/cloud/x"_s << DriveType::Network;
    // Local file systems without one disk to ask about are fixed like any other.
    QTest::newRow("proc") << u"/proc/1"_s << DriveType::Fixed;
    QTest::newRow("overlay") << u"/var/lib/docker/overlay2/abc/merged/etc"_s << DriveType::Fixed;
    // btrfs here is on 0:61. Since fakeRemovable answers 1 for major 0, Fixed shows that no lookup
    // happened.
    QTest::newRow("btrfs on an anonymous device") << u"/srv/btrfs"_s << DriveType::Fixed;
    QTest::newRow("zfs dataset") << u"/tank/lessons/7b"_s << DriveType::Fixed;
    QTest::newRow("bcachefs over two disks") << u"/mnt/pool"_s << DriveType::Fixed;
    QTest::newRow("ntfs through FUSE") << u"/mnt/ntfs"_s << DriveType::Fixed;
    // 8:81 answers -1, and a disk that cannot tell counts as Fixed rather than Unknown.
    QTest::newRow("disk that cannot tell") << u"/mnt/odd"_s << DriveType::Fixed;
}

void TestDriveType::driveTypeOfMountedPath()
{
    QFETCH(QString, path);
    QFETCH(DriveType, expected);
    const QList<platform::MountEntry> mounts = platform::parseMountInfo(kMountInfo);
    const platform::MountEntry* mount = platform::mountFor(mounts, path);
    QVERIFY(mount);
    QCOMPARE(platform::classifyMount(*mount, fakeRemovable), expected);
}

void TestDriveType::anonymousDevicesAreNotLookedUp()
{
    QList<std::pair<int, int>> asked;
    // Records every device number the classifier asks about, then returns the same answers as
    // fakeRemovable.
    const auto recording = [&asked](int major, int minor) {
        asked.append({major, minor});
        return fakeRemovable(major, minor);
    };
    // The classifications are thrown away; only the recorded calls are checked.
    for (const platform::MountEntry& mount : platform::parseMountInfo(kMountInfo))
        platform::classifyMount(mount, recording);
    for (const auto& [major, minor] : std::as_const(asked))
        QVERIFY2(major > 0, qPrintable(u"asked about %1:%2"_s.arg(major).arg(minor)));
    // Every local block device was asked about: root, stick (two), usb2, data (two), odd.
    QCOMPARE(asked.size(), 7);
}

// Each row builds a bare entry with the given file system and major, plus a callback that always
// gives removableAnswer. Rows whose answer is 1 but whose expectation is not Removable show the
// answer was ignored or never asked for. Network rows use major 0 and answer 0.
void TestDriveType::classifyByFileSystem_data()
{
    QTest::addColumn<QString>("fsType");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("removableAnswer");
    QTest::addColumn<DriveType>("expected");

    for (const char* network : {"nfs",         "nfs4",   "cifs", "smb3",      "smbfs",          "fuse.sshfs", "sshfs",
                                "9p",          "afs",    "ceph", "glusterfs", "fuse.glusterfs", "ncpfs",      "davfs",
                                "fuse.davfs2", "lustre", "gpfs", "beegfs",    "fuse.rclone",    "fuse.s3fs"})
        QTest::newRow(network) << QString::fromLatin1(network) << 0 << 0 << DriveType::Network;
    // The file system decides before the device does.
    QTest::newRow("iso9660 on a removable drive") << u"iso9660"_s << 11 << 1 << DriveType::Optical;
    QTest::newRow("udf") << u"udf"_s << 11 << 0 << DriveType::Optical;
    QTest::newRow("tmpfs") << u"tmpfs"_s << 0 << 1 << DriveType::RamDisk;
    QTest::newRow("ramfs") << u"ramfs"_s << 0 << 1 << DriveType::RamDisk;
    QTest::newRow("vfat removable") << u"vfat"_s << 8 << 1 << DriveType::Removable;
    QTest::newRow("exfat removable") << u"exfat"_s << 8 << 1 << DriveType::Removable;
    // 259 is an ordinary nonzero major, so its answer of 0 decides: Fixed.
    QTest::newRow("ext4 fixed") << u"ext4"_s << 259 << 0 << DriveType::Fixed;
    QTest::newRow("ext4 cannot tell") << u"ext4"_s << 8 << -1 << DriveType::Fixed;
    QTest::newRow("overlay") << u"overlay"_s << 0 << 1 << DriveType::Fixed;
    QTest::newRow("zfs") << u"zfs"_s << 0 << 1 << DriveType::Fixed;
    QTest::newRow("bcachefs") << u"bcachefs"_s << 0 << 1 << DriveType::Fixed;
    // The "fuse." prefix alone does not make a file system Network.
    QTest::newRow("fuse of a local kind") << u"fuse.ntfs-3g"_s << 0 << 0 << DriveType::Fixed;
    // A negative major is not trusted as a device either: the answer 1 still gives Fixed.
    QTest::newRow("unknown major") << u"ext4"_s << -1 << 1 << DriveType::Fixed;
    // Network names are matched whole, so "nfsd" containing "nfs" stays Fixed.
    QTest::newRow("name containing nfs") << u"nfsd"_s << 0 << 0 << DriveType::Fixed;
}

void TestDriveType::classifyByFileSystem()
{
    QFETCH(QString, fsType);
    QFETCH(int, major);
    QFETCH(int, removableAnswer);
    QFETCH(DriveType, expected);

    // source is left empty, so each result depends only on fsType, major and the callback's
    // answer.
    platform::MountEntry mount;
    mount.mountPoint = u"/m"_s;
    mount.fsType = fsType;
    mount.major = major;
    mount.minor = 1;
    QCOMPARE(platform::classifyMount(mount, [removableAnswer](int, int) { return removableAnswer; }), expected);
}

// Expected values follow the same 1, 0 and -1 convention as fakeRemovable.
void TestDriveType::sysfsRemovableFlag_data()
{
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("expected");

    QTest::newRow("fixed disk") << 8 << 0 << 0;
    // 8:1 links to sda1, which holds only a "partition" file, so its flag must come from the
    // enclosing sda directory.
    QTest::newRow("partition of fixed disk") << 8 << 1 << 0;
    QTest::newRow("removable disk") << 8 << 16 << 1;
    QTest::newRow("partition of removable disk") << 8 << 17 << 1;
    // sdc's removable file holds "?", which is neither 0 nor 1.
    QTest::newRow("unreadable flag") << 8 << 32 << -1;
    // The 8:48 link points into devices/gone, which is never created.
    QTest::newRow("dangling device link") << 8 << 48 << -1;
    // No link named 8:99 exists.
    QTest::newRow("unknown device") << 8 << 99 << -1;
    QTest::newRow("negative numbers") << -1 << -1 << -1;
}

void TestDriveType::sysfsRemovableFlag()
{
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, expected);

    // The layout of /sys: /sys/dev/block/MAJ:MIN links into the device tree, where a partition's
    // directory lies inside its disk's and has no flag of its own.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    const QDir root(sys.path());
    QVERIFY(root.mkpath(u"devices/pci0000:00/block/sda/sda1"_s));
    QVERIFY(root.mkpath(u"devices/usb1/block/sdb/sdb1"_s));
    QVERIFY(root.mkpath(u"devices/usb2/block/sdc"_s));
    QVERIFY(root.mkpath(u"dev/block"_s));
    QVERIFY(writeRaw(sys.filePath(u"devices/pci0000:00/block/sda/removable"_s), "0\n"));
    QVERIFY(writeRaw(sys.filePath(u"devices/pci0000:00/block/sda/sda1/partition"_s), "1\n"));
    QVERIFY(writeRaw(sys.filePath(u"devices/usb1/block/sdb/removable"_s), "1\n"));
    QVERIFY(writeRaw(sys.filePath(u"devices/usb1/block/sdb/sdb1/partition"_s), "1\n"));
    QVERIFY(writeRaw(sys.filePath(u"devices/usb2/block/sdc/removable"_s), "?\n"));
    // The targets are relative, as in /sys. From dev/block, "../.." climbs back to the root before
    // entering devices.
    const std::pair<QLatin1StringView, QLatin1StringView> links[] = {
        {"8:0"_L1, "../../devices/pci0000:00/block/sda"_L1}, {"8:1"_L1, "../../devices/pci0000:00/block/sda/sda1"_L1},
        {"8:16"_L1, "../../devices/usb1/block/sdb"_L1},      {"8:17"_L1, "../../devices/usb1/block/sdb/sdb1"_L1},
        {"8:32"_L1, "../../devices/usb2/block/sdc"_L1},      {"8:48"_L1, "../../devices/gone/block/sdd"_L1},
    };
    for (const auto& [name, target] : links) {
        const QString linkPath = sys.filePath(u"dev/block/"_s + QString(name));
        QVERIFY(QFile::link(QString(target), linkPath));
    }

    // The root is a parameter, so the lookup reads the temporary tree instead of the real /sys.
    QCOMPARE(platform::sysfsRemovableFlagUnder(sys.path(), major, minor), expected);
}

void TestDriveType::everyMountOfThisMachineIsKnown()
{
    // Unknown is only for a folder whose mount cannot be read: every mount this machine has
    // (overlay, proc, tmpfs, whatever the test runs on) gets a type.
    QFile table(u"/proc/self/mountinfo"_s);
    // Skipped rather than failed where there is no /proc, as on other systems.
    if (!table.open(QIODevice::ReadOnly))
        QSKIP("this machine has no readable mount table");
    const QList<platform::MountEntry> mounts = platform::parseMountInfo(QString::fromUtf8(table.readAll()));
    QVERIFY(!mounts.isEmpty());
    for (const platform::MountEntry& mount : mounts) {
        // Mount points that are not directories here, such as files mounted over files or points
        // hidden by later mounts, are left out.
        if (!QFileInfo(mount.mountPoint).isDir())
            continue;
        QVERIFY2(platform::driveTypeOfPath(mount.mountPoint) != DriveType::Unknown,
                 qPrintable(mount.mountPoint + u' ' + mount.fsType));
    }
    // The working directory is usually not a mount point itself, so this also exercises the lookup
    // of a path under one.
    QVERIFY(platform::driveTypeOfPath(QDir::currentPath()) != DriveType::Unknown);
}

QTEST_GUILESS_MAIN(TestDriveType)
#include "tst_drivetype.moc"
