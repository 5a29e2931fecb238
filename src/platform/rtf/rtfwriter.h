#pragma once

#include <QByteArray>

class QTextDocument;

namespace tarvex::rtf {

// Writes the whole document as RTF.
QByteArray writeRtf(const QTextDocument &document);

} // namespace tarvex::rtf
