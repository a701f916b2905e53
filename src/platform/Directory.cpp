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

WriteResult withStatus(WriteStatus status)
{
    WriteResult result;
    result.status = status;
    return result;
}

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

TextFileBytes textFileBytes(const QString& text)
{
    TextFileBytes out;
    // Line breaks always encode and withCrLf changes nothing else, so searching the original
    // text reports the position the caller knows.
    const cp1251::Encoded probe = cp1251::encode(text);
    if (!probe.ok()) {
        out.result.status = WriteStatus::Unrepresentable;
        out.result.position = probe.firstUnencodable;
        out.result.character = text[probe.firstUnencodable];
        return out;
    }
    out.bytes = cp1251::encode(withCrLf(text)).bytes;
    return out;
}

LocalDirectory::LocalDirectory() : m_path(QDir::currentPath()) {}

bool LocalDirectory::exists(const QString& name) const
{
    if (!isPlainFileName(name))
        return false;
    struct stat info{};
    return ::stat(nativePathIn(m_path, name).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

qint64 LocalDirectory::length(const QString& name) const
{
    if (!isPlainFileName(name))
        return -1;
    struct stat info{};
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
    FileDescriptor fd(::open(nativePathIn(m_path, name).constData(),
                             O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return std::nullopt;
    struct stat info{};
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

WriteResult LocalDirectory::writeText(const QString& name, const QString& text)
{
    if (!isPlainFileName(name))
        return withStatus(WriteStatus::InvalidName);
    const TextFileBytes prepared = textFileBytes(text);
    if (!prepared.result.ok())
        return prepared.result;

    const QByteArray target = nativePathIn(m_path, name);

    // A replaced file keeps its permission bits; lstat, so a planted link lends nothing.
    struct stat old{};
    const bool replacingFile = ::lstat(target.constData(), &old) == 0 && S_ISREG(old.st_mode);

    // A fresh name created exclusively and without following links: nobody can have prepared
    // it. Mode 0666 lets open() apply the umask as for any file the user creates.
    QByteArray temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 64 && rawFd < 0; ++attempt) {
        const QString tempName =
            u".lp-%1.tmp"_s.arg(QRandomGenerator::global()->generate64(), 16, 16, QChar(u'0'));
        temporary = nativePathIn(m_path, tempName);
        rawFd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                       0666);
        if (rawFd < 0 && errno != EEXIST)
            return withStatus(WriteStatus::Failed);
    }
    FileDescriptor fd(rawFd);
    if (!fd.valid())
        return withStatus(WriteStatus::Failed);

    bool written = writeAll(fd.get(), prepared.bytes);
    if (written && replacingFile)
        written = ::fchmod(fd.get(), old.st_mode & 0777) == 0;
    written = written && ::fsync(fd.get()) == 0;
    written = fd.close() && written;
    // rename() replaces whatever entry bears the name, a symbolic link included, and never
    // writes through it.
    if (!written || ::rename(temporary.constData(), target.constData()) != 0) {
        ::unlink(temporary.constData());
        return withStatus(WriteStatus::Failed);
    }

    // Make the rename itself durable; the file is in place either way, so a failure here is
    // not reported.
    FileDescriptor directory(
        ::open(QFile::encodeName(m_path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.valid())
        ::fsync(directory.get());
    return {};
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
