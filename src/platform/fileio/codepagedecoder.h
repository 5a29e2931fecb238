#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace tarvex {

// A file's text, and whether it is every byte of the file as it stands: false where some
// bytes had no character in the encoding and stand for a replacement or a guess instead,
// so that saving the text writes other bytes than the file's.
struct DecodedText
{
    QString text;
    bool exact = true;
};

// Bytes in a code page the C library converts (every character set a locale can have:
// EUC-KR, EUC-JP, BIG5, GB18030, KOI8-R, ISO-8859-7...). A byte that starts no character
// becomes U+FFFD. Nothing (a null text) for a code page the C library does not know.
DecodedText decodeInCodePage(QByteArrayView bytes, const QByteArray &codePage);

// True for a code page whose characters can take more than one byte (EUC-KR, BIG5,
// GB18030, Shift_JIS), false for an 8-bit one and for one the C library does not know.
bool isMultibyteCodePage(const QByteArray &codePage);

} // namespace tarvex
