#include "files/plaintextfile.h"

#include "platform/fileio/plaintext.h"

namespace tarvex {

QByteArray plainTextFileBytes(QStringView text, QByteArrayView codeSet, bool *lossless)
{
    QByteArray bytes = encodePlainText(text, codeSet, lossless);
    bytes.append("\r\n");
    return bytes;
}

} // namespace tarvex
