#include "Directory.h"

#include "DriveType.h"
#include "Windows1251.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace platform {

namespace {

WriteResult withStatus(WriteStatus status, int error = 0)
{
    WriteResult result;
    result.status = status;
    result.error = error;
    return result;
}

WriteResult failed(int error)
{
    return withStatus(WriteStatus::Failed, error);
}

constexpr QLatin1StringView kTemporaryPrefix(".lp-");
constexpr QLatin1StringView kTemporarySuffix(".tmp");
constexpr qsizetype kTemporaryDigits = 16;

// Closes a descriptor on every way out of a function.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    // Closes now so that a late write error reported by close() is not lost.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

// The path of a plain name; callers check the name first.
QByteArray nativePathIn(const QString& directory, const QString& name)
{
    QString path = directory;
    if (!path.endsWith(u'/'))
        path += u'/';
    return QFile::encodeName(path + name);
}

}  // namespace

bool isPlainFileName(QStringView name)
{
    if (name.isEmpty() || name == u"." || name == u"..")
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\' || c == u'\0')
            return false;
    }
    return true;
}

QByteArray fixedRecord(const QByteArray& contents, int number, int size)
{
    if (number < 1 || size < 1)
        return {};
    const qint64 start = static_cast<qint64>(number - 1) * size;
    if (start + size > contents.size())
        return {};
    return contents.mid(start, size);
}

QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            out += u"\r\n";
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            out += u"\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

TextFileBytes textFileBytes(const QString& text, TextEncoding encoding)
{
    TextFileBytes out;
    if (encoding == TextEncoding::Utf8) {
        out.bytes = withCrLf(cp1251::withoutControlCharacters(text)).toUtf8();
        return out;
    }
    // Searched in the original text, so that the position is the one the caller knows.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!cp1251::isDroppedControl(c.unicode()) && !cp1251::canEncode(c)) {
            out.result.status = WriteStatus::Unrepresentable;
            out.result.position = i;
            out.result.character = c;
            return out;
        }
    }
    out.bytes = cp1251::encode(withCrLf(cp1251::withoutControlCharacters(text))).bytes;
    return out;
}

bool isTemporaryName(QStringView name)
{
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size()
        || !name.startsWith(kTemporaryPrefix) || !name.endsWith(kTemporarySuffix))
        return false;
    for (const QChar c : name.sliced(kTemporaryPrefix.size(), kTemporaryDigits)) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return false;
    }
    return true;
}

LocalDirectory::LocalDirectory() : m_path(QDir::currentPath())
{
    removeLeftoverTemporaries();
}

LocalDirectory::LocalDirectory(const QString& path) : m_path(QDir(path).absolutePath())
{
}

void LocalDirectory::removeLeftoverTemporaries()
{
    // Only our own regular files under our own hidden names: a link, a folder or another user's
    // file that happens to look alike is left alone.
    const QStringList names = QDir(m_path).entryList({u".lp-*.tmp"_s}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray path = nativePathIn(m_path, name);
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlink(path.constData());
    }
}

bool LocalDirectory::exists(const QString& name) const
{
    if (!isPlainFileName(name))
        return false;
    struct stat info {};
    return ::stat(nativePathIn(m_path, name).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

bool LocalDirectory::hasEntry(const QString& name) const
{
    if (!isPlainFileName(name))
        return false;
    struct stat info {};
    return ::lstat(nativePathIn(m_path, name).constData(), &info) == 0;
}

qint64 LocalDirectory::length(const QString& name) const
{
    if (!isPlainFileName(name))
        return -1;
    struct stat info {};
    if (::stat(nativePathIn(m_path, name).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<qint64>(info.st_size);
}

std::optional<QByteArray> LocalDirectory::read(const QString& name) const
{
    if (!isPlainFileName(name))
        return std::nullopt;
    // Non-blocking so that a FIFO planted under the name cannot hang the open; it is refused
    // by the type check below like any other non-regular file.
    FileDescriptor fd(::open(nativePathIn(m_path, name).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return std::nullopt;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    // Read to the end rather than trusting the size: the file may grow meanwhile.
    QByteArray contents;
    contents.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        contents.append(buffer, static_cast<qsizetype>(got));
    }
    return contents;
}

WriteResult LocalDirectory::writeText(const QString& name, const QString& text, TextEncoding encoding)
{
    if (!isPlainFileName(name))
        return withStatus(WriteStatus::InvalidName);
    const TextFileBytes prepared = textFileBytes(text, encoding);
    if (!prepared.result.ok())
        return prepared.result;

    const QByteArray target = nativePathIn(m_path, name);

    // A replaced file keeps its permission bits; lstat, so a planted link lends nothing. A
    // folder, a pipe or a device under the name is never replaced: it is not ours to remove.
    struct stat old {};
    const bool named = ::lstat(target.constData(), &old) == 0;
    if (named && S_ISDIR(old.st_mode))
        return withStatus(WriteStatus::NotAFile, EISDIR);
    if (named && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode))
        return withStatus(WriteStatus::NotAFile);
    const bool replacingFile = named && S_ISREG(old.st_mode);

    // A fresh name created exclusively and without following links: nobody can have prepared
    // it. Mode 0666 lets open() apply the umask as for any file the user creates.
    QByteArray temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 64 && rawFd < 0; ++attempt) {
        const QString tempName =
            kTemporaryPrefix + u"%1"_s.arg(QRandomGenerator::global()->generate64(), kTemporaryDigits, 16, QChar(u'0'))
            + kTemporarySuffix;
        temporary = nativePathIn(m_path, tempName);
        rawFd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (rawFd < 0 && errno != EEXIST) {
            const int refused = errno;
            // A folder that takes no new files (no right to create them, no free entry left) may
            // still let the existing file be rewritten.
            if (replacingFile && (refused == EACCES || refused == EPERM || refused == ENOSPC || refused == EDQUOT)) {
                const WriteResult inPlace = overwriteInPlace(target, prepared.bytes);
                if (inPlace.ok())
                    return inPlace;
            }
            return failed(refused);
        }
    }
    FileDescriptor fd(rawFd);
    if (!fd.valid())
        return failed(EEXIST);

    int error = 0;
    const auto step = [&error](bool done) {
        if (!done && error == 0)
            error = errno;
        return done;
    };
    bool written = step(writeAll(fd.get(), prepared.bytes));
    if (written && replacingFile)
        written = step(::fchmod(fd.get(), old.st_mode & 0777) == 0);
    written = written && step(::fsync(fd.get()) == 0);
    written = step(fd.close()) && written;
    // rename() replaces whatever entry bears the name, a symbolic link included, and never
    // writes through it.
    if (!written || !step(::rename(temporary.constData(), target.constData()) == 0)) {
        ::unlink(temporary.constData());
        return failed(error);
    }

    // Make the rename itself durable; the file is in place either way, so a failure here is
    // not reported.
    FileDescriptor directory(::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid())
        ::fsync(directory.get());
    return {};
}

WriteResult LocalDirectory::overwriteInPlace(const QByteArray& target, const QByteArray& bytes) const
{
    // Never through a link, never blocking on a pipe; only a regular file is rewritten.
    FileDescriptor fd(::open(target.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid())
        return failed(errno);
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0)
        return failed(errno);
    if (!S_ISREG(info.st_mode))
        return withStatus(WriteStatus::NotAFile);

    // The old contents, so that a write that fails half-way can put them back.
    QByteArray previous;
    previous.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failed(errno);
        if (got == 0)
            break;
        previous.append(buffer, static_cast<qsizetype>(got));
    }

    const auto rewrite = [&fd](const QByteArray& contents) {
        return ::lseek(fd.get(), 0, SEEK_SET) == 0 && writeAll(fd.get(), contents)
               && ::ftruncate(fd.get(), static_cast<off_t>(contents.size())) == 0 && ::fsync(fd.get()) == 0;
    };
    if (rewrite(bytes))
        return fd.close() ? WriteResult{} : failed(errno);
    const int error = errno;
    rewrite(previous);
    return failed(error);
}

bool LocalDirectory::remove(const QString& name)
{
    if (!isPlainFileName(name))
        return false;
    // unlink removes a link rather than its target and refuses directories.
    return ::unlink(nativePathIn(m_path, name).constData()) == 0;
}

void LocalDirectory::clearSpecialAttributes(const QString& name)
{
    // Linux files have no read-only, hidden or system attributes to clear, and the permission
    // bits are the user's choice: changing them here could only widen them.
    Q_UNUSED(name);
}

DriveType LocalDirectory::driveType() const
{
    return driveTypeOfPath(m_path);
}

}  // namespace platform
