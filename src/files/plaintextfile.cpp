#include "files/plaintextfile.h"

#include "platform/fileio/plaintext.h"
#include "platform/richtext/richtextbox.h"

namespace tarvex {

QByteArray plainTextFileBytes(const RichTextBox &editor, QByteArrayView codeSet, bool *lossless)
{
    // The document's own text, its line breaks made CR LF as it is encoded: neither Text
    // nor a copy of the document's text is built.
    PlainTextEncoder encoder(codeSet);
    encoder.reserve(editor.TextLength() + 2);
    editor.forEachDocumentTextPiece(
        [&encoder](QStringView piece) { encoder.appendWithLineBreaks(piece); });
    encoder.append(u"\r\n");
    return encoder.take(lossless);
}

} // namespace tarvex
