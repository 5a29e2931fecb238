/*
 * Carries one file replacement from open through write to close, with flags that outlive a thrown
 * failure so that a repeated close knows whether to commit, refuse or rebuild.
 */
#include "files/outputfile.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"

#include <cerrno>

namespace tarvex {

OutputFile::OutputFile() = default;
OutputFile::~OutputFile() = default;

void OutputFile::open(FileSystem &files, const QString &name)
{
    // If beginReplacement throws, nothing is open: a later close returns without touching a file.
    m_replacement.reset();
    m_writeDone = false;
    m_closeFailed = false;
    m_inPlace = false;
    m_files = &files;
    m_name = name;
    m_replacement = files.beginReplacement(name);
}

void OutputFile::write(const QByteArray &bytes)
{
    if (!m_replacement)
        throw RuntimeFailure(FileErrorCode::BadFileName, QStringLiteral("Bad file name or number"));
    // Cleared first, so a write that throws leaves it false and close refuses to commit.
    m_writeDone = false;
    m_replacement->write(bytes);
    m_written = bytes;
    m_writeDone = true;
}

void OutputFile::close()
{
    if (m_closeFailed) {
        // Held locally until written: if either call throws, m_closeFailed stays true and the next
        // close rebuilds again.
        std::unique_ptr<FileReplacement> fresh = m_files->beginReplacement(m_name);
        fresh->write(m_written);
        m_replacement = std::move(fresh);
        m_closeFailed = false;
    }
    if (!m_replacement)
        return;
    if (!m_writeDone) {
        m_replacement.reset();
        throw RuntimeFailure(SystemErrorBase + EIO,
                             QStringLiteral("The text was not written in full, so the file "
                                            "was left as it was: ") +
                                 m_name);
    }
    try {
        m_replacement->commit();
    } catch (const RuntimeFailure &failure) {
        m_replacement.reset();
        // Here the new file is already in place, so another close has nothing to redo.
        if (failure.number() == FolderNotSyncedNumber)
            m_inPlace = true;
        else
            m_closeFailed = true;
        throw;
    }
    m_replacement.reset();
    m_inPlace = true;
}

} // namespace tarvex
