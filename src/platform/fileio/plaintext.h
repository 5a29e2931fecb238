#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace tarvex {

// The text of a plain-text file. A byte-order mark decides between UTF-8 and UTF-16 (little
// or big endian); without one, bytes that are valid UTF-8 are read as UTF-8 and anything else
// in the locale's 8-bit code page (Windows-1252 where the locale itself is UTF-8 or ASCII).
// CR LF, LF and CR each become one "\n"; a final line break is kept.
QString decodePlainText(QByteArrayView bytes);

// The bytes a plain-text save writes: the text in the locale's encoding, the one
// decodePlainText falls back to. *lossless turns false when a character had no place in it.
QByteArray encodePlainText(QStringView text, bool *lossless = nullptr);

// The 8-bit code page used for bytes that are not UTF-8 ("windows-1252" or the locale's).
QByteArray localeCodePage();

} // namespace tarvex
