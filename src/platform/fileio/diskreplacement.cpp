#include "platform/fileio/diskreplacement.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/fileio/posixfile.h"

#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tarvex {

using posix::Descriptor;
using posix::displayName;
using posix::folderOf;

namespace {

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

// The file a save replaces, as it stands before the save.
struct Target
{
    QString path;     // as the caller named it, for messages
    std::string real; // where the bytes land
    struct stat existing
    {
    };
    bool exists = false;

    [[noreturn]] void fail(int errnoValue) const
    {
        raiseFileError(errnoValue, FileAction::Write, path);
    }
};

Target targetOf(const QString &path)
{
    Target target{path, followSymlinks(posix::nativePath(path))};
    target.exists = ::stat(target.real.c_str(), &target.existing) == 0;
    if (!target.exists)
        return target;
    if (S_ISDIR(target.existing.st_mode))
        target.fail(EISDIR);
    if (!S_ISREG(target.existing.st_mode))
        throw RuntimeFailure(FileErrorCode::InvalidMediaType,
                             QStringLiteral("Not a regular file: ") + path);
    // The rename needs only a writable folder; a file that may not be written is refused
    // as such rather than replaced behind its owner's back.
    if (::access(target.real.c_str(), W_OK) != 0)
        target.fail(errno);
    return target;
}

// The permissions a new file gets: what the umask allows of rw for everyone.
mode_t modeForNewFile()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string temporaryNameIn(const std::string &folder)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string name = folder + "/.tarvex-save-";
    for (int i = 0; i < 6; ++i)
        name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
    return name;
}

// What open gives for O_TMPFILE where the kernel or the file system has no unnamed files.
bool noUnnamedFiles(int errnoValue)
{
    return errnoValue == EOPNOTSUPP || errnoValue == EISDIR || errnoValue == EINVAL;
}

// The new content in a file of its own, named only at the commit when it was made unnamed.
class NewFileReplacement : public FileReplacement
{
public:
    NewFileReplacement(Target target, int fd, std::string temporaryName)
        : m_target(std::move(target))
        , m_fd(fd)
        , m_temporary(std::move(temporaryName))
    {
    }
    ~NewFileReplacement() override { abandon(); }
    NewFileReplacement(const NewFileReplacement &) = delete;
    NewFileReplacement &operator=(const NewFileReplacement &) = delete;

    void write(QByteArrayView bytes) override
    {
        if (m_fd.get() < 0)
            m_target.fail(EBADF);
        if (::ftruncate(m_fd.get(), 0) != 0 || ::lseek(m_fd.get(), 0, SEEK_SET) != 0 ||
            !posix::writeFully(m_fd.get(), bytes.data(), static_cast<std::size_t>(bytes.size())))
            m_target.fail(errno);
    }

    // A commit that fails leaves this replacement spent: after a failed sync, Linux may
    // report a later sync of the same file as a success for data that was lost, so whatever
    // tries again starts from a new file.
    void commit() override
    {
        if (m_fd.get() < 0)
            m_target.fail(EBADF);
        try {
            finishFile();
        } catch (...) {
            abandon();
            throw;
        }
        m_temporary.clear(); // that name is the target's now
        syncFolder();
    }

private:
    void finishFile()
    {
        const int fd = m_fd.get();
        if (m_target.exists) {
            // Keep the owner where we may (root saving someone's file), and the permissions.
            if (::fchown(fd, m_target.existing.st_uid, m_target.existing.st_gid) != 0) {
                // Not allowed for others; the file then belongs to whoever saved it.
            }
        }
        const mode_t mode = m_target.exists ? m_target.existing.st_mode & 07777 : modeForNewFile();
        if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
            m_target.fail(errno);
        if (m_temporary.empty())
            giveName();
        if (!m_fd.close())
            m_target.fail(errno);
        if (::rename(m_temporary.c_str(), m_target.real.c_str()) != 0)
            m_target.fail(errno);
    }

    // The unnamed file gets its hidden name only now that it is complete and synced.
    void giveName()
    {
        const std::string folder = folderOf(m_target.real);
        const std::string byDescriptor = "/proc/self/fd/" + std::to_string(m_fd.get());
        for (int tries = 0; tries < 100; ++tries) {
            std::string name = temporaryNameIn(folder);
            int linked =
                ::linkat(AT_FDCWD, byDescriptor.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno == ENOENT) // no /proc: allowed to privileged users only
                linked = ::linkat(m_fd.get(), "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH);
            if (linked == 0) {
                m_temporary = std::move(name);
                return;
            }
            if (errno != EEXIST)
                m_target.fail(errno);
        }
        m_target.fail(EEXIST);
    }

    // The rename lasts through a crash only once the folder is synced too. The file is in
    // place by now, so this is told as a file written that may not last, not a failed one.
    void syncFolder()
    {
        // A folder that may be written but not listed cannot be opened to sync it; that is
        // no sign of a fault, and neither is a file system without folder syncs (EINVAL).
        Descriptor folder(
            ::open(folderOf(m_target.real).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0 || ::fsync(folder.get()) == 0 || errno == EINVAL)
            return;
        raiseFolderNotSynced(errno, m_target.path);
    }

    void abandon()
    {
        m_fd.reset();
        if (!m_temporary.empty())
            ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }

    Target m_target;
    Descriptor m_fd;
    std::string m_temporary; // empty while the new file has no name
};

bool readFully(int fd, QByteArray &bytes)
{
    constexpr qsizetype Chunk = 64 * 1024;
    for (;;) {
        const qsizetype used = bytes.size();
        bytes.resize(used + Chunk);
        const ssize_t got = posix::readUpTo(fd, bytes.data() + used, Chunk);
        if (got < 0)
            return false;
        bytes.resize(used + got);
        if (got < Chunk)
            return true;
    }
}

// Bytes in the file's place from its start, the file cut to their length, then synced.
bool putBytes(int fd, const QByteArray &bytes)
{
    return ::lseek(fd, 0, SEEK_SET) == 0 &&
           posix::writeFully(fd, bytes.constData(), static_cast<std::size_t>(bytes.size())) &&
           ::ftruncate(fd, bytes.size()) == 0 && ::fsync(fd) == 0;
}

// A writable file in a folder that refuses new files: the file itself is written over.
class InPlaceReplacement : public FileReplacement
{
public:
    // refusal: why the folder refused a new file, the failure when the file cannot be read.
    InPlaceReplacement(Target target, int refusal)
        : m_target(std::move(target))
    {
        Descriptor fd(::open(m_target.real.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0 || !readFully(fd.get(), m_old))
            m_target.fail(refusal);
    }

    void write(QByteArrayView bytes) override { m_new = bytes.toByteArray(); }

    void commit() override
    {
        if (m_spent)
            m_target.fail(EBADF);
        m_spent = true;
        Descriptor fd(::open(m_target.real.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0)
            m_target.fail(errno);
        if (!putBytes(fd.get(), m_new)) {
            const int failure = errno;
            if (!putBytes(fd.get(), m_old))
                throw RuntimeFailure(fileErrorNumber(failure, FileAction::Write),
                                     qt_error_string(failure) +
                                         QStringLiteral(", and the file could not be put back "
                                                        "as it was: ") +
                                         m_target.path);
            m_target.fail(failure);
        }
        if (!fd.close())
            m_target.fail(errno);
    }

private:
    Target m_target;
    QByteArray m_old;
    QByteArray m_new;
    bool m_spent = false;
};

} // namespace

std::unique_ptr<FileReplacement> replaceOnDisk(const QString &path, TemporaryFile temporary)
{
    Target target = targetOf(path);
    const std::string folder = folderOf(target.real);
    int fd = -1;
    std::string name;
    if (temporary == TemporaryFile::Unnamed)
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (temporary == TemporaryFile::Named || (fd < 0 && noUnnamedFiles(errno))) {
        name = folder + "/.tarvex-save-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
    }
    if (fd >= 0)
        return std::make_unique<NewFileReplacement>(std::move(target), fd, std::move(name));
    const int refusal = errno;
    if (target.exists && (refusal == EACCES || refusal == EPERM))
        return std::make_unique<InPlaceReplacement>(std::move(target), refusal);
    target.fail(refusal);
}

} // namespace tarvex
