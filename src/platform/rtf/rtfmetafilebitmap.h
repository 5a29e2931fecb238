#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tarvex::rtf {

// The first device-independent bitmap a Windows metafile draws, as a BMP file; empty when
// it draws none whole. Only the records that carry a bitmap are looked at: nothing of the
// metafile is played.
QByteArray metafileBitmap(QByteArrayView metafile);

} // namespace tarvex::rtf
