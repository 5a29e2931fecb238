#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvex {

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

    // The whole content of a file.
    virtual QByteArray readAll(const QString &path);
    // Replaces the file by bytes: written in full to a temporary file in the same folder,
    // synced, then renamed over the target, so a failure leaves any earlier file whole.
    // A symlink is written through; the file's permissions are kept.
    virtual void replaceAtomically(const QString &path, QByteArrayView bytes);

    // The real file system.
    static FileSystem &disk();
};

} // namespace tarvex
