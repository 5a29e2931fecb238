#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tarvex {

// True when bytes are UTF-8 but for a few bytes that are no part of a UTF-8 character, as a
// UTF-8 file gets from a byte edited in another encoding or cut in two: they hold characters
// of more than one byte, at least as many as such stray bytes. Text in an 8-bit or an East
// Asian code page makes such characters only now and then, among many more stray bytes.
bool isUtf8WithStrayBytes(QByteArrayView bytes);

// The text of UTF-8 bytes, each run of stray bytes as decodeStray reads it.
QString decodeUtf8KeepingStrayBytes(QByteArrayView bytes,
                                    const std::function<QString(QByteArrayView)> &decodeStray);

} // namespace tarvex
