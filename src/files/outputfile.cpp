/*
 * Holds one pending file replacement and a flag for whether its last write went through; the calls
 * go open, write, close. The flag is cleared before the bytes are handed on and set after, so a
 * write that throws leaves close refusing to commit.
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
    // Dropped first, so that when beginReplacement throws nothing is open and a later write raises
    // BadFileName.
    m_replacement.reset();
    m_written = false;
    m_name = name;
    m_replacement = files.beginReplacement(name);
}

void OutputFile::write(QByteArrayView bytes)
{
    if (!m_replacement)
        throw RuntimeFailure(FileErrorCode::BadFileName, QStringLiteral("Bad file name or number"));
    m_written = false;
    m_replacement->write(bytes);
    m_written = true;
}

void OutputFile::close()
{
    if (!m_replacement)
        return;
    // Also the case when open was followed by no write at all.
    if (!m_written) {
        m_replacement.reset();
        throw RuntimeFailure(SystemErrorBase + EIO,
                             QStringLiteral("The text was not written in full, so the file "
                                            "was left as it was: ") +
                                 m_name);
    }
    m_replacement->commit();
    m_replacement.reset();
}

} // namespace tarvex
