#pragma once

#include <QByteArray>
#include <QString>

namespace tarvex::test {

// The whole file's bytes, or none when it cannot be read.
QByteArray fileBytes(const QString &path);

} // namespace tarvex::test
