#include "files/plaintextfile.h"

#include "platform/fileio/plaintext.h"
#include "platform/richtext/richtextbox.h"

namespace tarvex {

QByteArray plainTextFileBytes(const RichTextBox &editor, QByteArrayView codeSet, bool *lossless)
{
    // Encoded piece by piece, straight from the document: a long text is never built whole.
    PlainTextEncoder encoder(codeSet);
    encoder.reserve(editor.TextLength() + 2);
    editor.forEachTextPiece([&encoder](QStringView piece) { encoder.append(piece); });
    encoder.append(u"\r\n");
    return encoder.take(lossless);
}

} // namespace tarvex
