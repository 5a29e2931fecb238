#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace tarvex {

class RichTextBox;

// The plain-text document file that Save and Save As write: the editor's Text in the
// character set's encoding (see encodePlainText), no byte-order mark, then one CR LF,
// always. *lossless turns false when a character had no place in the encoding.
QByteArray plainTextFileBytes(const RichTextBox &editor, QByteArrayView codeSet, bool *lossless);

} // namespace tarvex
