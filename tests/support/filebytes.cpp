/*
 * Reads in binary mode, so line ends stay exactly as stored.
 */
#include "filebytes.h"

#include <QFile>

namespace tarvex::test {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tarvex::test
