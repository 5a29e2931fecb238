#include "platform/fileio/filesystem.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"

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

[[noreturn]] void refuseTooLarge(const QString &path)
{
    throw RuntimeFailure(FileTooLargeNumber,
                         QStringLiteral("The file is too large to open: ") + path);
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

class DiskReplacement : public FileReplacement
{
public:
    explicit DiskReplacement(const QString &path)
        : m_path(path)
        , m_target(followSymlinks(nativePath(path)))
        , m_exists(::stat(m_target.c_str(), &m_existing) == 0)
        , m_temporary(folderOf(m_target) + "/.tarvex-save-XXXXXX")
    {
        if (m_exists && S_ISDIR(m_existing.st_mode))
            raiseFileError(EISDIR, FileAction::Write, path);
        if (m_exists && !S_ISREG(m_existing.st_mode))
            throw RuntimeFailure(FileErrorCode::InvalidMediaType,
                                 QStringLiteral("Not a regular file: ") + path);
        // The rename below needs only a writable folder; a file that may not be written is
        // refused as such rather than replaced behind its owner's back.
        if (m_exists && ::access(m_target.c_str(), W_OK) != 0)
            raiseFileError(errno, FileAction::Write, path);
        m_fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
        if (m_fd < 0)
            raiseFileError(errno, FileAction::Write, path);
    }
    ~DiskReplacement() override
    {
        if (m_fd >= 0)
            ::close(m_fd);
        if (!m_committed)
            ::unlink(m_temporary.c_str());
    }
    DiskReplacement(const DiskReplacement &) = delete;
    DiskReplacement &operator=(const DiskReplacement &) = delete;

    void write(QByteArrayView bytes) override
    {
        if (m_fd < 0)
            raiseFileError(EBADF, FileAction::Write, m_path);
        if (::ftruncate(m_fd, 0) != 0 || ::lseek(m_fd, 0, SEEK_SET) != 0 ||
            !writeFully(m_fd, bytes.data(), static_cast<std::size_t>(bytes.size())))
            raiseFileError(errno, FileAction::Write, m_path);
    }

    void commit() override
    {
        // A commit tried again after a failed rename has nothing left to sync.
        if (m_fd >= 0)
            syncAndClose();
        if (::rename(m_temporary.c_str(), m_target.c_str()) != 0)
            raiseFileError(errno, FileAction::Write, m_path);
        m_committed = true;
        // The rename is only durable once the folder is synced too. The new file is already
        // in place, so a folder that cannot be synced is not reported as a failed save.
        Descriptor folder(::open(folderOf(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() >= 0)
            ::fsync(folder.get());
    }

private:
    void syncAndClose()
    {
        if (m_exists) {
            // Keep the owner where we may (root saving someone's file), and the permissions.
            if (::fchown(m_fd, m_existing.st_uid, m_existing.st_gid) != 0) {
                // Not allowed for others; the file then belongs to whoever saved it.
            }
        }
        if (::fchmod(m_fd, m_exists ? m_existing.st_mode & 07777 : modeForNewFile()) != 0 ||
            ::fsync(m_fd) != 0)
            raiseFileError(errno, FileAction::Write, m_path);
        const int fd = std::exchange(m_fd, -1);
        // close can carry a late write error.
        if (::close(fd) != 0)
            raiseFileError(errno, FileAction::Write, m_path);
    }

    QString m_path;
    std::string m_target;
    struct stat m_existing
    {
    };
    bool m_exists;
    std::string m_temporary;
    int m_fd = -1;
    bool m_committed = false;
};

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
    const std::unique_ptr<FileReplacement> replacement = beginReplacement(path);
    replacement->write(bytes);
    replacement->commit();
}

std::unique_ptr<FileReplacement> FileSystem::beginReplacement(const QString &path)
{
    return std::make_unique<DiskReplacement>(path);
}

qint64 FileSystem::largestReadable()
{
    // A document takes many times its file's size: the bytes, the decoded text, the
    // document's own copy, its layout. Beyond an eighth of the memory the machine would
    // swap itself to a standstill first.
    constexpr qint64 BytesOfMemoryPerFileByte = 8;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    const qint64 memory = pages > 0 && pageSize > 0 ? qint64(pages) * pageSize : qint64(1) << 32;
    return std::min<qint64>(memory / BytesOfMemoryPerFileByte, INT_MAX / 2);
}

FileSystem &FileSystem::disk()
{
    static FileSystem files;
    return files;
}

} // namespace tarvex
