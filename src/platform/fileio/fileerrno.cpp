/*
 * Maps an errno value to the number a RuntimeFailure carries, and throws such failures with the
 * system's text and the path. A caller with its own wording can use the mapping alone.
 */
#include "platform/fileio/fileerrno.h"

#include "platform/failures/runtimefailure.h"

#include <cerrno>

namespace tarvex {

std::int32_t fileErrorNumber(int errnoValue, FileAction action)
{
    switch (errnoValue) {
    case EINVAL:
    case ENAMETOOLONG:
    case EILSEQ:
        return static_cast<std::int32_t>(FileErrorCode::BadFileName);
    case ENOENT:
    case ENOTDIR:
        // A file that is not there when reading; when saving, the folder that should hold
        // the file is the one that is missing, so the path refuses the write.
        return static_cast<std::int32_t>(action == FileAction::Read
                                             ? FileErrorCode::FileNotFound
                                             : FileErrorCode::InvalidMediaType);
    case EEXIST:
        return static_cast<std::int32_t>(FileErrorCode::FileAlreadyExists);
    case EIO:
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return static_cast<std::int32_t>(FileErrorCode::DiskNotReady);
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
        return static_cast<std::int32_t>(FileErrorCode::InvalidMediaType);
    // A quota or a file size limit counts as a full disk too.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return DiskFullNumber;
    default:
        // A spent replacement's EBADF (9), for one, becomes 1009, clear of the table's numbers.
        return SystemErrorBase + errnoValue;
    }
}

void raiseFileError(int errnoValue, FileAction action, const QString &path)
{
    throw RuntimeFailure(fileErrorNumber(errnoValue, action),
                         qt_error_string(errnoValue) + QStringLiteral(": ") + path);
}

void raiseFolderNotSynced(int errnoValue, const QString &path)
{
    // The number is fixed whatever errno says: EIO through the mapping would give 71 and look like
    // a failed write. The path is appended after arg has run, so a %1 in a file name stays as it
    // is.
    throw RuntimeFailure(FolderNotSyncedNumber,
                         QStringLiteral("The file was written, but the system could not sync "
                                        "its folder to the disk (%1), so it may not survive a "
                                        "crash or a power cut: ")
                                 .arg(qt_error_string(errnoValue)) +
                             path);
}

} // namespace tarvex
