#pragma once

#include <QString>

#include <memory>

namespace tarvex {

class FileReplacement;

// How the new content's file comes into being beside the target.
enum class TemporaryFile
{
    // Without a name until it is complete, where the file system can make such a file
    // (so a crash leaves nothing behind); a hidden named file where it cannot.
    Unnamed,
    // Always the hidden named file.
    Named
};

// The replacement of the file at path on the disk (FileSystem::beginReplacement): the new
// content goes to a file of its own beside the target, which takes the target's place in
// one rename at the commit, then the folder is synced. Where the folder refuses a new file
// but the file itself may be written, the file is written in place instead, its old bytes
// kept in memory to put back should the new ones not go down whole.
std::unique_ptr<FileReplacement> replaceOnDisk(const QString &path,
                                               TemporaryFile temporary = TemporaryFile::Unnamed);

} // namespace tarvex
