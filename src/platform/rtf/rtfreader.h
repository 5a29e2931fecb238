#pragma once

#include <QByteArrayView>
#include <QString>

class QTextDocument;

namespace tarvex::rtf {

// True when bytes hold an RTF document: they begin with "{\rtf" (after an optional UTF-8
// byte-order mark).
bool isRtf(QByteArrayView bytes);

// Reads RTF bytes into document, which the caller gives empty and not shown in any view.
// Bad input is read as far as it makes sense, the way word processors do; the reader
// never executes, fetches or opens anything a file names. Returns false, with a one-line
// reason in *error, only when nothing sensible can be read (the document is then
// unspecified and should be dropped).
bool readRtf(QByteArrayView bytes, QTextDocument &document, QString *error = nullptr);

// The same for RTF that came as text, from a UTF-16 or UTF-32 file: its characters are
// read as they are, whatever \uc says of the characters after a \u.
bool readRtfText(QStringView text, QTextDocument &document, QString *error = nullptr);

} // namespace tarvex::rtf
