#pragma once

#include "platform/Directory.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace testsupport {

// A current directory held in memory. Writing follows the same name, encoding and line-break
// rules as the real directory, so what a test finds in it is what would be on disk.
class MemoryDirectory final : public platform::Directory {
public:
    bool exists(const QString& name) const override;
    qint64 length(const QString& name) const override;
    std::optional<QByteArray> read(const QString& name) const override;
    using platform::Directory::writeText;
    platform::WriteResult writeText(const QString& name, const QString& text, platform::TextEncoding encoding) override;
    bool remove(const QString& name) override;
    void clearSpecialAttributes(const QString& name) override;
    platform::DriveType driveType() const override;

    void setDriveType(platform::DriveType type);
    // Stores bytes as they are, e.g. a file some other program wrote.
    void putFile(const QString& name, const QByteArray& bytes);
    // The contents of a file; empty when there is none.
    QByteArray fileBytes(const QString& name) const;
    // The names of all files, sorted.
    QStringList files() const;

    // From now on every valid writeText fails (as on a full disk) and stores nothing.
    void setWritesFail(bool fail);
    // The next `times` valid writes (-1: every one from now on) fail as the real directory
    // reports a fault, e.g. Failed with EACCES for a locked folder, NotAFile with EISDIR for a
    // folder under the name; they store nothing.
    void failWrites(platform::WriteStatus status, int error, int times = -1);
    // Names passed to clearSpecialAttributes, in call order.
    const QStringList& attributeClears() const;

private:
    QMap<QString, QByteArray> m_files;
    platform::DriveType m_driveType = platform::DriveType::Fixed;
    platform::WriteResult m_failure;
    int m_failuresLeft = 0;  // -1: without end
    QStringList m_attributeClears;
};

}  // namespace testsupport
