#pragma once

#include <QString>

#include <cstdint>

namespace tarvex {

// Failures of the file layer that the file error table has no row for. A command that
// meets one shows no table message; the reason carries the system's own words.
inline constexpr std::int32_t DiskFullNumber = 61;
// A file that was read but whose content makes no sense as a document.
inline constexpr std::int32_t UnreadableContentNumber = 321;
// A file too large to hold in memory as a document.
inline constexpr std::int32_t FileTooLargeNumber = 7;
// A file put in its place whose folder could not be synced: written, but it may not
// survive a crash.
inline constexpr std::int32_t FolderNotSyncedNumber = 59;
// A save whose file never took its place, although the user went on past the failure.
inline constexpr std::int32_t NotSavedNumber = 60;
// Any other system error: this base plus errno (the number stays within 16 bits).
inline constexpr std::int32_t SystemErrorBase = 1000;

// What an operation was doing when errno was set; ENOENT means different things for a file
// being read and for the folder a file is saved into.
enum class FileAction
{
    Read,
    Write
};

// The failure number for errno in the file error table's terms.
std::int32_t fileErrorNumber(int errnoValue, FileAction action);

// Throws the RuntimeFailure for errno, with the system's reason for it.
[[noreturn]] void raiseFileError(int errnoValue, FileAction action, const QString &path);

// Throws FolderNotSyncedNumber for a file at path that is in place, with the system's reason
// its folder could not be synced. The reason says the file was written: a warning that
// whatever wrote it may give without calling the write failed.
[[noreturn]] void raiseFolderNotSynced(int errnoValue, const QString &path);

} // namespace tarvex
