#include "MemoryDirectory.h"

#include <cerrno>

namespace testsupport {

using platform::isPlainFileName;
using platform::WriteResult;
using platform::WriteStatus;

bool MemoryDirectory::exists(const QString& name) const
{
    return isPlainFileName(name) && m_files.contains(name);
}

qint64 MemoryDirectory::length(const QString& name) const
{
    if (!exists(name))
        return -1;
    return m_files.value(name).size();
}

std::optional<QByteArray> MemoryDirectory::read(const QString& name) const
{
    if (!exists(name))
        return std::nullopt;
    return m_files.value(name);
}

WriteResult MemoryDirectory::writeText(const QString& name, const QString& text, platform::TextEncoding encoding)
{
    WriteResult result;
    if (!isPlainFileName(name)) {
        result.status = WriteStatus::InvalidName;
        return result;
    }
    platform::TextFileBytes prepared = platform::textFileBytes(text, encoding);
    if (!prepared.result.ok())
        return prepared.result;
    if (m_failuresLeft != 0) {
        if (m_failuresLeft > 0)
            --m_failuresLeft;
        return m_failure;
    }
    m_files.insert(name, prepared.bytes);
    return result;
}

bool MemoryDirectory::remove(const QString& name)
{
    return isPlainFileName(name) && m_files.remove(name) > 0;
}

void MemoryDirectory::clearSpecialAttributes(const QString& name)
{
    m_attributeClears.append(name);
}

platform::DriveType MemoryDirectory::driveType() const
{
    return m_driveType;
}

void MemoryDirectory::setDriveType(platform::DriveType type)
{
    m_driveType = type;
}

void MemoryDirectory::putFile(const QString& name, const QByteArray& bytes)
{
    m_files.insert(name, bytes);
}

QByteArray MemoryDirectory::fileBytes(const QString& name) const
{
    return m_files.value(name);
}

QStringList MemoryDirectory::files() const
{
    return m_files.keys();  // QMap keeps its keys sorted
}

void MemoryDirectory::setWritesFail(bool fail)
{
    if (fail)
        failWrites(WriteStatus::Failed, ENOSPC);
    else
        m_failuresLeft = 0;
}

void MemoryDirectory::failWrites(WriteStatus status, int error, int times)
{
    m_failure = WriteResult{};
    m_failure.status = status;
    m_failure.error = error;
    m_failuresLeft = times;
}

const QStringList& MemoryDirectory::attributeClears() const
{
    return m_attributeClears;
}

}  // namespace testsupport
