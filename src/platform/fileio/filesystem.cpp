#include "platform/fileio/filesystem.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"

#include <QFile>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvex {

namespace {

// The path as the kernel wants it; names that no file can have fail as bad names before any
// system call sees them.
std::string nativePath(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        throw RuntimeFailure(FileErrorCode::BadFileName, QStringLiteral("Invalid file name"));
    return QFile::encodeName(path).toStdString();
}

QString displayName(const std::string &path)
{
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Closes a descriptor when it goes out of scope, for the error paths.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    // Closes now and reports close's own failure, which can carry a late write error.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// Where a write to path really lands: symlinks are followed, so that saving through a link
// replaces the file it points to and keeps the link.
std::string followSymlinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) {
            if (errno == EINVAL || errno == ENOENT)
                return path; // not a link, or nothing there yet
            raiseFileError(errno, FileAction::Write, displayName(path));
        }
        std::string next(target, static_cast<std::size_t>(length));
        if (next.front() != '/') {
            const auto slash = path.rfind('/');
            if (slash != std::string::npos)
                next = path.substr(0, slash + 1) + next;
        }
        path = std::move(next);
    }
    raiseFileError(ELOOP, FileAction::Write, displayName(path));
}

std::string folderOf(const std::string &path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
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
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// The permissions a new file gets: what the umask allows of rw for everyone.
mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

QByteArray FileSystem::readAll(const QString &path)
{
    const std::string name = nativePath(path);
    // Non-blocking, so that opening a FIFO with no writer does not wait forever; anything
    // but a regular file is refused before a single byte is read.
    Descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.get() < 0)
        raiseFileError(errno, FileAction::Read, path);
    struct stat info
    {
    };
    if (::fstat(fd.get(), &info) != 0)
        raiseFileError(errno, FileAction::Read, path);
    if (S_ISDIR(info.st_mode))
        raiseFileError(EISDIR, FileAction::Read, path);
    if (!S_ISREG(info.st_mode))
        throw RuntimeFailure(FileErrorCode::InvalidMediaType,
                             QStringLiteral("Not a regular file: ") + path);

    QByteArray bytes;
    qsizetype used = 0;
    // The size is a hint: keep reading to the end in case the file grows meanwhile.
    qsizetype capacity = static_cast<qsizetype>(info.st_size) + 1;
    bytes.resize(capacity);
    for (;;) {
        if (used == capacity) {
            capacity = capacity * 2;
            bytes.resize(capacity);
        }
        const ssize_t got =
            ::read(fd.get(), bytes.data() + used, static_cast<std::size_t>(capacity - used));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            raiseFileError(errno, FileAction::Read, path);
        }
        if (got == 0)
            break;
        used += got;
    }
    bytes.resize(used);
    return bytes;
}

void FileSystem::replaceAtomically(const QString &path, QByteArrayView bytes)
{
    const std::string target = followSymlinks(nativePath(path));
    const std::string folder = folderOf(target);

    struct stat existing
    {
    };
    const bool exists = ::stat(target.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode))
        raiseFileError(EISDIR, FileAction::Write, path);
    if (exists && !S_ISREG(existing.st_mode))
        throw RuntimeFailure(FileErrorCode::InvalidMediaType,
                             QStringLiteral("Not a regular file: ") + path);
    // The rename below needs only a writable folder; a file that may not be written is
    // refused as such rather than replaced behind its owner's back.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        raiseFileError(errno, FileAction::Write, path);

    std::string temporary = folder + "/.tarvex-save-XXXXXX";
    Descriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0)
        raiseFileError(errno, FileAction::Write, path);

    int failure = 0;
    if (!writeFully(fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size())))
        failure = errno;
    if (!failure && exists) {
        // Keep the owner where we may (root saving someone's file), and the permissions.
        if (::fchown(fd.get(), existing.st_uid, existing.st_gid) != 0) {
            // Not allowed for others; the file then belongs to whoever saved it.
        }
    }
    if (!failure && ::fchmod(fd.get(), exists ? existing.st_mode & 07777 : modeForNewFile()) != 0)
        failure = errno;
    if (!failure && ::fsync(fd.get()) != 0)
        failure = errno;
    if (fd.close() != 0 && !failure)
        failure = errno;
    if (!failure && ::rename(temporary.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure) {
        ::unlink(temporary.c_str());
        raiseFileError(failure, FileAction::Write, path);
    }

    // The rename is only durable once the folder is synced too. The new file is already in
    // place, so a folder that cannot be synced is not reported as a failed save.
    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        ::fsync(directory.get());
}

FileSystem &FileSystem::disk()
{
    static FileSystem files;
    return files;
}

} // namespace tarvex
