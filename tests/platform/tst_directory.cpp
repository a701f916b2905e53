#include "platform/Directory.h"
#include "support/MemoryDirectory.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using platform::LocalDirectory;
using platform::WriteStatus;
Q_DECLARE_METATYPE(platform::WriteStatus)
Q_DECLARE_METATYPE(platform::TextEncoding)

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every entry of a directory, hidden ones included.
QStringList entriesOf(const QString& path)
{
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

mode_t modeOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode;
}

}  // namespace

class TestDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void writeAndReadBack_data();
    void writeAndReadBack();
    void replacingLeavesNoTemporaryFiles();
    void plantedSymlinkIsReplacedNotFollowed();
    void newFileHonoursUmask_data();
    void newFileHonoursUmask();
    void replacedFileKeepsItsMode();
    void unrepresentableTextWritesNothing_data();
    void unrepresentableTextWritesNothing();
    void failedRenameCleansUp();
    void faultsOfTheRealFolder_data();
    void faultsOfTheRealFolder();
    void controlCharactersNeverReachTheFile();
    void leftoverTemporariesAreRemovedAtStart();
    void nonPlainNamesAreRefused_data();
    void nonPlainNamesAreRefused();
    void lengthExistsAndRemove();
    void onlyRegularFilesAreRead();
    void pathIsTakenAtConstruction();
    void withCrLf_data();
    void withCrLf();
    void fixedRecord_data();
    void fixedRecord();
    void memoryDirectoryWritesLikeTheDisk();

private:
    QString m_previousDirectory;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDirectory::init()
{
    m_previousDirectory = QDir::currentPath();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir::setCurrent(m_dir->path()));
}

void TestDirectory::cleanup()
{
    QVERIFY(QDir::setCurrent(m_previousDirectory));
    m_dir.reset();
}

void TestDirectory::writeAndReadBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<platform::TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");

    constexpr auto cp1251 = platform::TextEncoding::Windows1251;
    constexpr auto utf8 = platform::TextEncoding::Utf8;
    QTest::newRow("empty") << QString() << cp1251 << QByteArray();
    QTest::newRow("Cyrillic, LF") << u"Урок 1\nДа"_s << cp1251 << QByteArray("\xD3\xF0\xEE\xEA 1\r\n\xC4\xE0");
    QTest::newRow("CR LF kept single") << u"a\r\nb"_s << cp1251 << QByteArray("a\r\nb");
    QTest::newRow("lone CR") << u"a\rb\r"_s << cp1251 << QByteArray("a\r\nb\r\n");
    QTest::newRow("blank lines") << u"\n\n"_s << cp1251 << QByteArray("\r\n\r\n");
    QTest::newRow("numero and dash") << u"№ 5 — ё"_s << cp1251 << QByteArray("\xB9 5 \x97 \xB8");
    // A file the teacher edits by hand: UTF-8, with the same line ends and no control characters.
    QTest::newRow("UTF-8 Cyrillic") << u"# Урок\ncpu = 2"_s << utf8 << u"# Урок\r\ncpu = 2"_s.toUtf8();
    QTest::newRow("UTF-8 beyond the code page")
        << u"x ≤ α\u0007"_s << utf8 << QByteArray("x \xE2\x89\xA4 \xCE\xB1");
}

void TestDirectory::writeAndReadBack()
{
    QFETCH(QString, text);
    QFETCH(platform::TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    LocalDirectory directory;
    const platform::WriteResult result = directory.writeText(u"lesson.txt"_s, text, encoding);
    QCOMPARE(result.status, WriteStatus::Ok);
    QCOMPARE(contentsOf(m_dir->filePath(u"lesson.txt"_s)), bytes);
    QCOMPARE(directory.read(u"lesson.txt"_s), std::optional<QByteArray>(bytes));
    QCOMPARE(directory.length(u"lesson.txt"_s), bytes.size());
    testsupport::MemoryDirectory memory;
    QVERIFY(memory.writeText(u"lesson.txt"_s, text, encoding).ok());
    QCOMPARE(memory.fileBytes(u"lesson.txt"_s), bytes);
}

void TestDirectory::replacingLeavesNoTemporaryFiles()
{
    LocalDirectory directory;
    QVERIFY(writeRaw(m_dir->filePath(u"other.dat"_s), "keep"));
    QVERIFY(directory.writeText(u"list.txt"_s, u"first"_s).ok());
    QVERIFY(directory.writeText(u"list.txt"_s, u"second, longer than the first"_s).ok());
    QVERIFY(directory.writeText(u"list.txt"_s, u"3"_s).ok());
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{u"list.txt"_s, u"other.dat"_s}));
    QCOMPARE(contentsOf(m_dir->filePath(u"list.txt"_s)), QByteArray("3"));
    QCOMPARE(contentsOf(m_dir->filePath(u"other.dat"_s)), QByteArray("keep"));
}

void TestDirectory::plantedSymlinkIsReplacedNotFollowed()
{
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QString victim = elsewhere.filePath(u"victim.txt"_s);
    QVERIFY(writeRaw(victim, "precious"));
    const QString link = m_dir->filePath(u"result.txt"_s);
    QVERIFY(QFile::link(victim, link));

    LocalDirectory directory;
    QVERIFY(directory.writeText(u"result.txt"_s, u"written"_s).ok());

    QVERIFY(S_ISREG(modeOf(link)));
    QCOMPARE(contentsOf(link), QByteArray("written"));
    QCOMPARE(contentsOf(victim), QByteArray("precious"));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{u"result.txt"_s});
}

void TestDirectory::newFileHonoursUmask_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<int>("expectedMode");
    QTest::newRow("022") << 022 << 0644;
    QTest::newRow("002") << 002 << 0664;
    QTest::newRow("077") << 077 << 0600;
}

void TestDirectory::newFileHonoursUmask()
{
    QFETCH(int, mask);
    QFETCH(int, expectedMode);
    const mode_t previous = ::umask(static_cast<mode_t>(mask));
    LocalDirectory directory;
    const bool written = directory.writeText(u"new.txt"_s, u"x"_s).ok();
    ::umask(previous);
    QVERIFY(written);
    QCOMPARE(int(modeOf(m_dir->filePath(u"new.txt"_s)) & 07777), expectedMode);
}

void TestDirectory::replacedFileKeepsItsMode()
{
    const QString path = m_dir->filePath(u"kept.txt"_s);
    QVERIFY(writeRaw(path, "old"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    LocalDirectory directory;
    QVERIFY(directory.writeText(u"kept.txt"_s, u"new"_s).ok());
    QCOMPARE(int(modeOf(path) & 07777), 0640);
    QCOMPARE(contentsOf(path), QByteArray("new"));
}

void TestDirectory::unrepresentableTextWritesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<qsizetype>("position");

    QTest::newRow("Greek") << u"abc α"_s << QChar(u'α') << qsizetype(4);
    // Positions count in the text as given, not after line breaks became CR LF.
    QTest::newRow("after LF breaks") << u"a\nb\nä"_s << QChar(u'ä') << qsizetype(4);
    QTest::newRow("after CR breaks") << u"1\r2\r\u00E9"_s << QChar(u'é') << qsizetype(4);
    QTest::newRow("emoji") << u"ok\n\U0001F600"_s << QChar(char16_t(0xD83D)) << qsizetype(3);
}

void TestDirectory::unrepresentableTextWritesNothing()
{
    QFETCH(QString, text);
    QFETCH(QChar, character);
    QFETCH(qsizetype, position);

    LocalDirectory directory;
    QVERIFY(writeRaw(m_dir->filePath(u"old.txt"_s), "untouched"));
    for (const QString& name : {u"old.txt"_s, u"fresh.txt"_s}) {
        const platform::WriteResult result = directory.writeText(name, text);
        QCOMPARE(result.status, WriteStatus::Unrepresentable);
        QCOMPARE(result.character, character);
        QCOMPARE(result.position, position);
    }
    QCOMPARE(contentsOf(m_dir->filePath(u"old.txt"_s)), QByteArray("untouched"));
    QCOMPARE(entriesOf(m_dir->path()), QStringList{u"old.txt"_s});
}

void TestDirectory::failedRenameCleansUp()
{
    // A non-empty directory under the name cannot be replaced by a file.
    QVERIFY(QDir(m_dir->path()).mkpath(u"busy/inner"_s));
    LocalDirectory directory;
    const platform::WriteResult result = directory.writeText(u"busy"_s, u"text"_s);
    QCOMPARE(result.status, WriteStatus::NotAFile);
    QCOMPARE(result.error, EISDIR);
    QCOMPARE(entriesOf(m_dir->path()), QStringList{u"busy"_s});
    QVERIFY(QFileInfo(m_dir->filePath(u"busy/inner"_s)).isDir());
}

namespace {

// A small tmpfs over a folder, unmounted again when the test ends. Only where the test may mount
// (as root, with the right to mount); otherwise error() says why not.
class ScopedMount {
public:
    ScopedMount(const QString& folder, const char* options) : m_folder(QFile::encodeName(folder))
    {
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options) == 0)
            m_mounted = true;
        else
            m_error = errno;
    }
    ~ScopedMount()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return QString::fromLocal8Bit(std::strerror(m_error)); }
    bool makeReadOnly()
    {
        return ::mount(nullptr, m_folder.constData(), nullptr, MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr)
               == 0;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    int m_error = 0;
};

// Creates empty files until the file system takes no more; true when it ran out.
bool useUpEntries(const QString& folder)
{
    for (int i = 0; i < 10000; ++i) {
        const int fd =
            ::open(QFile::encodeName(folder + u"/filler%1"_s.arg(i)).constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0)
            return errno == ENOSPC;
        ::close(fd);
    }
    return false;
}

// Fills the free space with one file; true when the disk is full.
bool useUpSpace(const QString& folder)
{
    QFile filler(folder + u"/filler"_s);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray block(4096, 'f');
    for (int i = 0; i < 100000; ++i) {
        if (filler.write(block) != block.size() || !filler.flush())
            return true;
    }
    return false;
}

}  // namespace

void TestDirectory::faultsOfTheRealFolder_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<WriteStatus>("status");
    QTest::addColumn<int>("error");
    QTest::addColumn<QByteArray>("recordAfter");  // what the name holds afterwards; empty: no file

    QTest::newRow("folder in the record's place") << u"folder"_s << WriteStatus::NotAFile << EISDIR << QByteArray();
    QTest::newRow("pipe in the record's place") << u"pipe"_s << WriteStatus::NotAFile << 0 << QByteArray();
    QTest::newRow("folder without write permission")
        << u"read-only folder"_s << WriteStatus::Failed << EACCES << QByteArray();
    QTest::newRow("read-only medium") << u"read-only medium"_s << WriteStatus::Failed << EROFS << QByteArray("old");
    QTest::newRow("full disk keeps the earlier record")
        << u"full disk"_s << WriteStatus::Failed << ENOSPC << QByteArray("old");
    // No new file can be made, but the record may be overwritten: it is, in place.
    QTest::newRow("folder refuses new files") << u"no new files"_s << WriteStatus::Ok << 0 << QByteArray("new record");
    QTest::newRow("no free file entries") << u"no entries"_s << WriteStatus::Ok << 0 << QByteArray("new record");
}

void TestDirectory::faultsOfTheRealFolder()
{
    QFETCH(QString, fault);
    QFETCH(WriteStatus, status);
    QFETCH(int, error);
    QFETCH(QByteArray, recordAfter);

    const QString folder = m_dir->filePath(u"lesson"_s);
    QVERIFY(QDir().mkpath(folder));
    const QString record = folder + u"/record"_s;
    std::unique_ptr<ScopedMount> mount;
    const bool root = ::geteuid() == 0;

    if (fault == u"folder") {
        QVERIFY(QDir().mkpath(record + u"/inner"_s));
    } else if (fault == u"pipe") {
        QCOMPARE(::mkfifo(QFile::encodeName(record).constData(), 0644), 0);
    } else if (fault == u"read-only folder" || fault == u"no new files") {
        if (root)
            QSKIP("root writes into a folder whatever its permission bits say");
        if (fault == u"no new files")
            QVERIFY(writeRaw(record, "old"));
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    } else {
        const char* options = fault == u"no entries" ? "size=256k,nr_inodes=8,mode=0755" : "size=64k,mode=0755";
        mount = std::make_unique<ScopedMount>(folder, options);
        if (!mount->mounted())
            QSKIP(qPrintable(u"a small file system cannot be mounted here: "_s + mount->error()));
        QVERIFY(writeRaw(record, "old"));
        if (fault == u"read-only medium")
            QVERIFY(mount->makeReadOnly());
        else if (fault == u"full disk")
            QVERIFY(useUpSpace(folder));
        else
            QVERIFY(useUpEntries(folder));
    }

    QVERIFY(QDir::setCurrent(folder));
    LocalDirectory directory;
    // Large enough not to fit in what a full disk has left.
    const QString text = fault == u"full disk" ? QString(20000, u'ж') : u"new record"_s;
    const platform::WriteResult result = directory.writeText(u"record"_s, text);
    QVERIFY(QDir::setCurrent(m_dir->path()));
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    QCOMPARE(result.status, status);
    QCOMPARE(result.error, error);
    if (fault == u"folder")
        QVERIFY(QFileInfo(record + u"/inner"_s).isDir());
    else if (fault == u"pipe")
        QVERIFY(S_ISFIFO(modeOf(record)));
    else
        QCOMPARE(contentsOf(record), recordAfter);
    // No temporary file is left behind on any path.
    for (const QString& name : entriesOf(folder))
        QVERIFY2(!platform::isTemporaryName(name), qPrintable(name));
}

void TestDirectory::controlCharactersNeverReachTheFile()
{
    LocalDirectory directory;
    const QString text = u"a"_s + QChar(0) + u'b' + QChar(7) + u"c\td"_s + QChar(0x1B) + u'e' + QChar(0x7F) + u'f'
                         + QChar(0x85) + u"g\r\nh"_s;
    QVERIFY(directory.writeText(u"answer.txt"_s, text).ok());
    QCOMPARE(contentsOf(m_dir->filePath(u"answer.txt"_s)), QByteArray("abc\tdefg\r\nh"));
}

void TestDirectory::leftoverTemporariesAreRemovedAtStart()
{
    const QString crashed = u".lp-0123456789abcdef.tmp"_s;
    QVERIFY(writeRaw(m_dir->filePath(crashed), "half a record"));
    // Alike but not ours: another name, a folder, a link to a file elsewhere.
    QVERIFY(writeRaw(m_dir->filePath(u".lp-0123.tmp"_s), "keep"));
    QVERIFY(writeRaw(m_dir->filePath(u"record"_s), "keep"));
    QVERIFY(QDir(m_dir->path()).mkdir(u".lp-00000000000000aa.tmp"_s));
    QTemporaryDir elsewhere;
    QVERIFY(writeRaw(elsewhere.filePath(u"target"_s), "keep"));
    QVERIFY(QFile::link(elsewhere.filePath(u"target"_s), m_dir->filePath(u".lp-00000000000000bb.tmp"_s)));

    LocalDirectory directory;
    QCOMPARE(entriesOf(m_dir->path()), (QStringList{u".lp-00000000000000aa.tmp"_s, u".lp-00000000000000bb.tmp"_s,
                                                    u".lp-0123.tmp"_s, u"record"_s}));
    QCOMPARE(contentsOf(elsewhere.filePath(u"target"_s)), QByteArray("keep"));
}

void TestDirectory::nonPlainNamesAreRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("dot") << u"."_s;
    QTest::newRow("dot dot") << u".."_s;
    QTest::newRow("subdirectory") << u"a/b"_s;
    QTest::newRow("parent") << u"../x"_s;
    QTest::newRow("backslash") << u"a\\b"_s;
    QTest::newRow("absolute") << u"/x"_s;
    QTest::newRow("trailing slash") << u"x/"_s;
    QTest::newRow("NUL") << u"x\0y"_s;
}

void TestDirectory::nonPlainNamesAreRefused()
{
    QFETCH(QString, name);
    QVERIFY(!platform::isPlainFileName(name));

    // Files that each name would reach if it were followed: "../x", "a/b", the name cut at
    // NUL, and a\b, which Linux takes as an ordinary name.
    QVERIFY(QDir(m_dir->path()).mkpath(u"work/a"_s));
    QVERIFY(writeRaw(m_dir->filePath(u"x"_s), "parent"));
    QVERIFY(writeRaw(m_dir->filePath(u"work/x"_s), "in work"));
    QVERIFY(writeRaw(m_dir->filePath(u"work/a/b"_s), "inside"));
    QVERIFY(writeRaw(m_dir->filePath(u"work/a\\b"_s), "backslash"));
    QVERIFY(QDir::setCurrent(m_dir->filePath(u"work"_s)));

    LocalDirectory local;
    testsupport::MemoryDirectory memory;
    memory.putFile(name, "stored under a bad name");
    for (platform::Directory* directory :
         {static_cast<platform::Directory*>(&local), static_cast<platform::Directory*>(&memory)}) {
        QVERIFY(!directory->exists(name));
        QCOMPARE(directory->length(name), -1);
        QVERIFY(!directory->read(name).has_value());
        QCOMPARE(directory->writeText(name, u"overwritten"_s).status, WriteStatus::InvalidName);
        QVERIFY(!directory->remove(name));
    }
    QCOMPARE(memory.fileBytes(name), QByteArray("stored under a bad name"));
    QCOMPARE(contentsOf(m_dir->filePath(u"x"_s)), QByteArray("parent"));
    QCOMPARE(contentsOf(m_dir->filePath(u"work/x"_s)), QByteArray("in work"));
    QCOMPARE(contentsOf(m_dir->filePath(u"work/a/b"_s)), QByteArray("inside"));
    QCOMPARE(contentsOf(m_dir->filePath(u"work/a\\b"_s)), QByteArray("backslash"));
    QCOMPARE(entriesOf(m_dir->filePath(u"work"_s)), (QStringList{u"a"_s, u"a\\b"_s, u"x"_s}));
    QCOMPARE(entriesOf(m_dir->filePath(u"work/a"_s)), QStringList{u"b"_s});
}

void TestDirectory::lengthExistsAndRemove()
{
    LocalDirectory directory;
    QVERIFY(!directory.exists(u"data.bin"_s));
    QCOMPARE(directory.length(u"data.bin"_s), -1);
    QVERIFY(!directory.read(u"data.bin"_s).has_value());
    QVERIFY(!directory.remove(u"data.bin"_s));

    QVERIFY(writeRaw(m_dir->filePath(u"data.bin"_s), QByteArray(250, 'z')));
    QVERIFY(directory.exists(u"data.bin"_s));
    QCOMPARE(directory.length(u"data.bin"_s), 250);

    QVERIFY(writeRaw(m_dir->filePath(u"empty.bin"_s), QByteArray()));
    QVERIFY(directory.exists(u"empty.bin"_s));
    QCOMPARE(directory.length(u"empty.bin"_s), 0);
    QCOMPARE(directory.read(u"empty.bin"_s), std::optional<QByteArray>(QByteArray()));

    // A read-only file stays read-only: there is nothing to clear, and nothing may be widened.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->filePath(u"data.bin"_s)).constData(), 0440), 0);
    directory.clearSpecialAttributes(u"data.bin"_s);
    QCOMPARE(int(modeOf(m_dir->filePath(u"data.bin"_s)) & 07777), 0440);

    QVERIFY(directory.remove(u"data.bin"_s));
    QVERIFY(!directory.exists(u"data.bin"_s));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"data.bin"_s)));
}

void TestDirectory::onlyRegularFilesAreRead()
{
    QVERIFY(QDir(m_dir->path()).mkdir(u"folder"_s));
    QVERIFY(QFile::link(m_dir->filePath(u"folder"_s), m_dir->filePath(u"to-folder"_s)));
    QVERIFY(QFile::link(u"/dev/zero"_s, m_dir->filePath(u"to-device"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(m_dir->filePath(u"pipe"_s)).constData(), 0600), 0);
    QVERIFY(writeRaw(m_dir->filePath(u"real.txt"_s), "real"));
    QVERIFY(QFile::link(m_dir->filePath(u"real.txt"_s), m_dir->filePath(u"to-real"_s)));

    LocalDirectory directory;
    for (const QString& name : {u"folder"_s, u"to-folder"_s, u"to-device"_s, u"pipe"_s}) {
        QVERIFY2(!directory.read(name).has_value(), qPrintable(name));
        QVERIFY2(!directory.exists(name), qPrintable(name));
        QCOMPARE(directory.length(name), -1);
    }
    QVERIFY(!directory.remove(u"folder"_s));
    QVERIFY(QFileInfo(m_dir->filePath(u"folder"_s)).isDir());
    // A link to a regular file is an ordinary way to provide one.
    QCOMPARE(directory.read(u"to-real"_s), std::optional<QByteArray>("real"));
    // Removing the link leaves its target alone.
    QVERIFY(directory.remove(u"to-real"_s));
    QCOMPARE(contentsOf(m_dir->filePath(u"real.txt"_s)), QByteArray("real"));
}

void TestDirectory::pathIsTakenAtConstruction()
{
    LocalDirectory directory;
    QVERIFY(QDir(m_dir->path()).mkdir(u"later"_s));
    QVERIFY(QDir::setCurrent(m_dir->filePath(u"later"_s)));
    QVERIFY(directory.writeText(u"here.txt"_s, u"1"_s).ok());
    QVERIFY(QFileInfo::exists(m_dir->filePath(u"here.txt"_s)));
    QVERIFY(!QFileInfo::exists(m_dir->filePath(u"later/here.txt"_s)));
    QVERIFY(directory.exists(u"here.txt"_s));
}

void TestDirectory::withCrLf_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << u"abc"_s << u"abc"_s;
    QTest::newRow("LF") << u"a\nb"_s << u"a\r\nb"_s;
    QTest::newRow("CR") << u"a\rb"_s << u"a\r\nb"_s;
    QTest::newRow("CR LF") << u"a\r\nb"_s << u"a\r\nb"_s;
    QTest::newRow("LF CR is two breaks") << u"a\n\rb"_s << u"a\r\n\r\nb"_s;
    QTest::newRow("CR CR LF") << u"\r\r\n"_s << u"\r\n\r\n"_s;
    QTest::newRow("trailing CR") << u"x\r"_s << u"x\r\n"_s;
    QTest::newRow("mixed") << u"1\n2\r3\r\n4"_s << u"1\r\n2\r\n3\r\n4"_s;
}

void TestDirectory::withCrLf()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(platform::withCrLf(text), expected);
}

void TestDirectory::fixedRecord_data()
{
    QTest::addColumn<int>("contentSize");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("expectedStart");  // -1: no record

    QTest::newRow("first") << 300 << 1 << 100 << 0;
    QTest::newRow("last whole") << 300 << 3 << 100 << 200;
    QTest::newRow("past the end") << 300 << 4 << 100 << -1;
    QTest::newRow("partial record") << 250 << 3 << 100 << -1;
    QTest::newRow("exactly fits") << 100 << 1 << 100 << 0;
    QTest::newRow("zero number") << 300 << 0 << 100 << -1;
    QTest::newRow("negative number") << 300 << -1 << 100 << -1;
    QTest::newRow("zero size") << 300 << 1 << 0 << -1;
    QTest::newRow("small records") << 10 << 5 << 2 << 8;
    QTest::newRow("huge number does not wrap") << 300 << 2147483647 << 100 << -1;
    QTest::newRow("empty contents") << 0 << 1 << 100 << -1;
}

void TestDirectory::fixedRecord()
{
    QFETCH(int, contentSize);
    QFETCH(int, number);
    QFETCH(int, size);
    QFETCH(int, expectedStart);

    QByteArray contents(contentSize, Qt::Uninitialized);
    for (int i = 0; i < contentSize; ++i)
        contents[i] = static_cast<char>(i % 251);

    const QByteArray record = platform::fixedRecord(contents, number, size);
    if (expectedStart < 0)
        QVERIFY(record.isEmpty());
    else
        QCOMPARE(record, contents.mid(expectedStart, size));
}

void TestDirectory::memoryDirectoryWritesLikeTheDisk()
{
    const QString text = u"Итог: 5\nМесто №1\r"_s;
    LocalDirectory local;
    testsupport::MemoryDirectory memory;
    QVERIFY(local.writeText(u"f.txt"_s, text).ok());
    QVERIFY(memory.writeText(u"f.txt"_s, text).ok());
    QCOMPARE(memory.fileBytes(u"f.txt"_s), contentsOf(m_dir->filePath(u"f.txt"_s)));
    QCOMPARE(memory.files(), QStringList{u"f.txt"_s});

    const platform::WriteResult refused = memory.writeText(u"g.txt"_s, u"a\nα"_s);
    QCOMPARE(refused.status, WriteStatus::Unrepresentable);
    QCOMPARE(refused.position, 2);
    QCOMPARE(memory.files(), QStringList{u"f.txt"_s});
}

QTEST_GUILESS_MAIN(TestDirectory)
#include "tst_directory.moc"
