#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace tarvex {

// A file being replaced: the bytes go to a temporary file beside it, which takes the file's
// place only at commit. Destroyed without a commit, it removes the temporary file and leaves
// the file as it was.
class FileReplacement
{
public:
    virtual ~FileReplacement() = default;
    // Writes bytes in full, in place of anything written before.
    virtual void write(QByteArrayView bytes) = 0;
    // Syncs what was written and renames it over the file.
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
    // Replaces the file by bytes: written in full to a temporary file in the same folder,
    // synced, then renamed over the target, so a failure leaves any earlier file whole.
    // A symlink is written through; the file's permissions are kept.
    virtual void replaceAtomically(const QString &path, QByteArrayView bytes);
    // The same replacement in its three stages, for a caller that meets the failures of
    // each stage on its own: creating the temporary file here fails for a name, folder or
    // medium that cannot take the file.
    virtual std::unique_ptr<FileReplacement> beginReplacement(const QString &path);

    // The largest file readAll takes: what a document of that size would need stays well
    // within the machine's memory, and its characters within 32-bit offsets.
    static qint64 largestReadable();

    // The real file system.
    static FileSystem &disk();
};

} // namespace tarvex
