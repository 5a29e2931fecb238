#include "platform/fileio/filesystem.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/diskreplacement.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/posixfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvex {

namespace {

using posix::Descriptor;

qint64 physicalMemory()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(1) << 32;
}

[[noreturn]] void refuseTooLarge(const QString &path)
{
    throw RuntimeFailure(FileTooLargeNumber,
                         QStringLiteral("The file is too large to open: ") + path);
}

// Non-blocking, so that opening a FIFO with no writer does not wait forever; anything but a
// regular file is refused before a single byte is read.
void openForReading(const QString &path, Descriptor &fd, struct stat &info)
{
    const std::string name = posix::nativePath(path);
    fd.reset(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        raiseFileError(errno, FileAction::Read, path);
    if (::fstat(fd.get(), &info) != 0)
        raiseFileError(errno, FileAction::Read, path);
    if (S_ISDIR(info.st_mode))
        raiseFileError(EISDIR, FileAction::Read, path);
    if (!S_ISREG(info.st_mode))
        throw RuntimeFailure(FileErrorCode::InvalidMediaType,
                             QStringLiteral("Not a regular file: ") + path);
}

} // namespace

QByteArray FileSystem::readAll(const QString &path)
{
    Descriptor fd;
    struct stat info
    {
    };
    openForReading(path, fd, info);

    const qint64 largest = largestReadable();
    if (info.st_size > largest)
        refuseTooLarge(path);

    QByteArray bytes;
    qsizetype used = 0;
    // The size is a hint: keep reading to the end in case the file grows meanwhile.
    qsizetype capacity = static_cast<qsizetype>(info.st_size) + 1;
    bytes.resize(capacity);
    for (;;) {
        if (used == capacity) {
            // Only a file that grows while it is read gets here.
            if (capacity > largest)
                refuseTooLarge(path);
            capacity = capacity * 2;
            bytes.resize(capacity);
        }
        const ssize_t got = posix::readUpTo(fd.get(), bytes.data() + used,
                                            static_cast<std::size_t>(capacity - used));
        if (got < 0)
            raiseFileError(errno, FileAction::Read, path);
        used += got;
        if (used < capacity)
            break; // the end of the file
    }
    bytes.resize(used);
    return bytes;
}

bool FileSystem::exists(const QString &path)
{
    struct stat info
    {
    };
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

QByteArray FileSystem::readStart(const QString &path, qsizetype length)
{
    Descriptor fd;
    struct stat info
    {
    };
    openForReading(path, fd, info);
    QByteArray bytes(length, Qt::Uninitialized);
    const ssize_t got = posix::readUpTo(fd.get(), bytes.data(), static_cast<std::size_t>(length));
    if (got < 0)
        raiseFileError(errno, FileAction::Read, path);
    bytes.resize(got);
    return bytes;
}

void FileSystem::replaceAtomically(const QString &path, QByteArrayView bytes)
{
    const std::unique_ptr<FileReplacement> replacement = beginReplacement(path);
    replacement->write(bytes);
    replacement->commit();
}

std::unique_ptr<FileReplacement> FileSystem::beginReplacement(const QString &path)
{
    return replaceOnDisk(path);
}

qint64 FileSystem::availableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (meminfo.open(QIODevice::ReadOnly)) {
        // "MemAvailable:   18874368 kB"
        for (QByteArray line; !(line = meminfo.readLine()).isEmpty();) {
            if (!line.startsWith("MemAvailable:"))
                continue;
            bool read = false;
            const qint64 kilobytes =
                line.sliced(13).trimmed().chopped(2).trimmed().toLongLong(&read);
            if (read)
                return kilobytes * 1024;
        }
    }
    // No figure (an old kernel, no /proc): the whole memory, as the size check counts it.
    return physicalMemory();
}

qint64 FileSystem::largestReadable()
{
    // A document takes many times its file's size: the bytes, the decoded text, the
    // document's own copy, its layout. Beyond an eighth of the memory the machine would
    // swap itself to a standstill first.
    constexpr qint64 BytesOfMemoryPerFileByte = 8;
    return std::min<qint64>(physicalMemory() / BytesOfMemoryPerFileByte, INT_MAX / 2);
}

FileSystem &FileSystem::disk()
{
    static FileSystem files;
    return files;
}

} // namespace tarvex
