#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace platform {

// Drive type numbering of the operating systems the lesson grew up on; the lesson only ever
// distinguishes "removable or fixed" from the rest.
enum class DriveType : std::uint8_t {
    Unknown = 0,
    Removable = 1,
    Fixed = 2,
    Network = 3,
    Optical = 4,
    RamDisk = 5,
};

enum class WriteStatus {
    Ok,
    Unrepresentable,  // the text holds a character the code page cannot hold; nothing was written
    InvalidName,      // the name is not a plain file name of the current directory
    NotAFile,         // a folder or another non-regular file bears the name; it is left alone
    Failed,           // the file could not be created, written or renamed into place
};

// How writeText encodes a text. The lesson's own files are in Windows-1251, as the lesson has
// always kept them; a file the teacher writes by hand beside them is in UTF-8, as the editors of
// the teacher's desktop expect.
enum class TextEncoding {
    Windows1251,
    Utf8,
};

struct WriteResult {
    WriteStatus status = WriteStatus::Ok;
    // For Unrepresentable: the offending character and its index in the text.
    QChar character;
    qsizetype position = -1;
    // For Failed: the system's error number of the step that failed. For NotAFile: EISDIR when
    // a folder bears the name, 0 for any other kind of entry.
    int error = 0;
    bool ok() const { return status == WriteStatus::Ok; }
};

// The program's current directory. Every file the lesson touches lies here under a fixed plain
// name; a name with a directory part (or "." / "..") is refused by every operation.
class Directory {
public:
    virtual ~Directory() = default;

    virtual bool exists(const QString& name) const = 0;
    // Whether anything at all bears the name: a regular file, a folder, a pipe, a device or a
    // link. Tells a missing file from one that cannot be a file.
    virtual bool hasEntry(const QString& name) const { return exists(name); }
    // Length in bytes, or -1 when the file does not exist or cannot be examined.
    virtual qint64 length(const QString& name) const = 0;
    // The whole file, or nothing when it cannot be opened or read.
    virtual std::optional<QByteArray> read(const QString& name) const = 0;
    // Creates or replaces a text file: the text is encoded (in Windows-1251 unless told otherwise)
    // with every line break written as CR LF and without control characters, written whole to a
    // temporary name and renamed over the old file, so a crash or a planted link never leaves a
    // half-written or misplaced file. Where the folder refuses new files but lets an existing
    // regular file of the name be overwritten, that file is rewritten in place and flushed
    // instead; should that fail, its old contents are put back.
    WriteResult writeText(const QString& name, const QString& text)
    {
        return writeText(name, text, TextEncoding::Windows1251);
    }
    virtual WriteResult writeText(const QString& name, const QString& text, TextEncoding encoding) = 0;
    virtual bool remove(const QString& name) = 0;
    // Clears read-only, hidden and system attributes where the file system has them. Where files
    // carry no such attributes this does nothing; it never widens a file's permissions.
    virtual void clearSpecialAttributes(const QString& name) = 0;
    // Type of the drive that holds the directory.
    virtual DriveType driveType() const = 0;
};

// True for a plain file name: not empty, no '/', '\\' or NUL, not "." or "..".
bool isPlainFileName(QStringView name);

// Record `number` (1-based) of `size` bytes from a file's contents; empty when the file is too
// short to hold the whole record.
QByteArray fixedRecord(const QByteArray& contents, int number, int size = 100);

// Text as it goes into a file: every line break (CR LF, lone LF or lone CR) becomes CR LF.
QString withCrLf(const QString& text);

// The bytes writeText stores for a text (in the encoding, CR LF, control characters dropped), or
// the Unrepresentable result naming the first character, by its index in `text`, that Windows-1251
// cannot hold. Shared by every Directory so that all of them refuse and encode alike.
struct TextFileBytes {
    QByteArray bytes;  // only when result.ok()
    WriteResult result;
};
TextFileBytes textFileBytes(const QString& text, TextEncoding encoding = TextEncoding::Windows1251);

// Whether a name is one of the hidden temporary names writeText uses while it writes.
bool isTemporaryName(QStringView name);

// The real current directory of the process.
class LocalDirectory final : public Directory {
public:
    // Takes the current directory and removes the temporary files a crashed run left there.
    LocalDirectory();
    // The folder at `path`, left as it is: for the teacher's tools, which read a lesson folder
    // without playing in it.
    explicit LocalDirectory(const QString& path);
    bool exists(const QString& name) const override;
    bool hasEntry(const QString& name) const override;
    qint64 length(const QString& name) const override;
    std::optional<QByteArray> read(const QString& name) const override;
    using Directory::writeText;
    WriteResult writeText(const QString& name, const QString& text, TextEncoding encoding) override;
    bool remove(const QString& name) override;
    void clearSpecialAttributes(const QString& name) override;
    DriveType driveType() const override;

private:
    void removeLeftoverTemporaries();
    WriteResult overwriteInPlace(const QByteArray& target, const QByteArray& bytes) const;

    QString m_path;  // absolute path of the current directory, taken at construction
};

}  // namespace platform
