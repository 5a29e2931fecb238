#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace tarvex {

// A file being replaced: the bytes go to a new file beside it, which takes the file's place
// only at commit. Destroyed without a commit, it leaves the file as it was and nothing
// beside it.
class FileReplacement
{
public:
    virtual ~FileReplacement() = default;
    // Writes bytes in full, in place of anything written before.
    virtual void write(QByteArrayView bytes) = 0;
    // Syncs what was written and puts it in the file's place. A commit that fails before the
    // file is in place leaves the file as it was and the replacement spent: trying again
    // takes a new one. A commit whose file is in place but whose folder could not be synced
    // fails with FolderNotSyncedNumber.
    virtual void commit() = 0;
};

// The file layer under the commands and the rich-text control. Every failure is a
// RuntimeFailure whose number says what went wrong in the file error table's terms
// (52 bad name, 53 not found, 58 exists, 71 device not ready, 75 access refused); other
// failures carry a number outside the table and the system's reason.
//
// The real one works on the disk; tests derive from it to inject faults a test cannot
// make for real.
class FileSystem
{
public:
    virtual ~FileSystem() = default;

    // The whole content of a file. A file larger than the program can hold in memory as a
    // document (largestReadable) is refused before it is read, with FileTooLargeNumber.
    virtual QByteArray readAll(const QString &path);
    // Whether anything, a dangling link included, has that name.
    virtual bool exists(const QString &path);
    // The first length bytes of a file, fewer when it is shorter; fails as readAll does.
    virtual QByteArray readStart(const QString &path, qsizetype length);
    // Replaces the file by bytes: written in full to a temporary file in the same folder,
    // synced, then renamed over the target, so a failure leaves any earlier file whole.
    // A symlink is written through; the file's permissions are kept.
    virtual void replaceAtomically(const QString &path, QByteArrayView bytes);
    // The same replacement in its three stages, for a caller that meets the failures of
    // each stage on its own: beginning it fails for a name, folder or medium that cannot
    // take the file. Where the folder refuses new files but the file may be written, the
    // file is written in place, its old bytes put back should the write fail.
    virtual std::unique_ptr<FileReplacement> beginReplacement(const QString &path);

    // The memory the machine can give a document now, in bytes (what the kernel counts as
    // available: free memory and caches it can drop).
    virtual qint64 availableMemory();

    // The largest file readAll takes: what a document of that size would need stays well
    // within the machine's memory, and its characters within 32-bit offsets.
    static qint64 largestReadable();

    // The real file system.
    static FileSystem &disk();
};

} // namespace tarvex
