#pragma once

#include "platform/fileio/filesystem.h"

#include <map>

namespace tarvex {

// The disk, with failures a test asks for at each stage of a read or a save: the kernel
// cannot be made to fail these on demand (a drive without a medium, a device error at the
// close, a folder that will not sync). Each fault carries its number and fails the next calls of
// its stage.
class FaultyDisk : public FileSystem
{
public:
    enum class Stage
    {
        Read,
        Open,      // beginning a replacement: the save's open of file number 1
        Write,     // writing into it
        Close,     // committing it
        FolderSync // after a commit put the file in place: its folder's sync
    };

    // The next `times` calls of the stage fail with number.
    void fail(Stage stage, int number, int times = 1);
    int calls(Stage stage) const;

    // The memory the machine offers a document, as a test sets it (the real figure until then).
    void setAvailableMemory(qint64 bytes) { m_availableMemory = bytes; }
    qint64 availableMemory() override;

    QByteArray readAll(const QString &path) override;
    std::unique_ptr<FileReplacement> beginReplacement(const QString &path) override;

    // Counts a call of the stage and throws its fault, if one is left.
    void reach(Stage stage, const QString &path);

private:
    struct Fault
    {
        int number = 0;
        int times = 0;
    };
    std::map<Stage, Fault> m_faults;
    std::map<Stage, int> m_calls;
    qint64 m_availableMemory = -1;
};

} // namespace tarvex
