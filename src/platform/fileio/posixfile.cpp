/*
 * Converts Qt paths to the byte strings system calls take and back, and carries reads and writes
 * through short transfers and interruptions. A bad name throws, while the descriptor calls report
 * failure by their return value.
 */
#include "platform/fileio/posixfile.h"

#include "platform/failures/runtimefailure.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>
#include <utility>

namespace tarvex::posix {

std::string nativePath(const QString &path)
{
    // The system reads a path up to its first NUL, so "a\0b" would otherwise act on the file "a".
    if (path.isEmpty() || path.contains(QChar(0)))
        throw RuntimeFailure(FileErrorCode::BadFileName, QStringLiteral("Invalid file name"));
    return QFile::encodeName(path).toStdString();
}

QString displayName(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // For "/a" the slash is at 0, and substr would give an empty name instead of the root.
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeFully(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            // A write that returns 0 sets no errno, and trying again could loop forever.
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

ssize_t readUpTo(int fd, char *data, std::size_t size)
{
    std::size_t used = 0;
    while (used < size) {
        const ssize_t got = ::read(fd, data + used, size - used);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(used);
}

bool Descriptor::close()
{
    // The member is cleared first, so the destructor cannot close the same number again, even when
    // this close fails.
    const int fd = std::exchange(m_fd, -1);
    return fd < 0 || ::close(fd) == 0;
}

void Descriptor::reset(int fd)
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = fd;
}

} // namespace tarvex::posix
