/*
 * Files are remembered by absolute path, so a bare name and its full path match.
 */
#include "files/savehistory.h"

#include <QFileInfo>

namespace tarvex {

void SaveHistory::wrote(const QString &name)
{
    m_written.insert(QFileInfo(name).absoluteFilePath());
}

bool SaveHistory::hasWritten(const QString &name) const
{
    return m_written.count(QFileInfo(name).absoluteFilePath()) > 0;
}

} // namespace tarvex
