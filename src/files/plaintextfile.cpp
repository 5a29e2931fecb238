#include "files/plaintextfile.h"

#include "platform/fileio/plaintext.h"
#include "platform/richtext/richtextbox.h"

namespace tarvex {

QByteArray plainTextFileBytes(const RichTextBox &editor, QByteArrayView codeSet, bool *lossless)
{
    // The document's own text, its line breaks made CR LF as it is encoded: the converted
    // Text is never built.
    PlainTextEncoder encoder(codeSet);
    encoder.appendWithLineBreaks(editor.documentText());
    encoder.append(u"\r\n");
    return encoder.take(lossless);
}

} // namespace tarvex
