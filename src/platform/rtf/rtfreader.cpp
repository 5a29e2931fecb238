#include "rtfreader.h"

#include "rtfinterpreter.h"

#include <QTextDocument>

namespace tarvex::rtf {

namespace {

QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

} // namespace

bool isRtf(QByteArrayView bytes)
{
    return withoutByteOrderMark(bytes).startsWith("{\\rtf");
}

bool readRtf(QByteArrayView bytes, QTextDocument &document, QString *error)
{
    if (!isRtf(bytes)) {
        if (error)
            *error = QStringLiteral("The file does not start with {\\rtf.");
        return false;
    }
    Interpreter(withoutByteOrderMark(bytes), document).run();
    return true;
}

bool readRtfText(QStringView text, QTextDocument &document, QString *error)
{
    // As UTF-8, every character beyond ASCII is bytes the tokenizer takes for text, never
    // markup; the reader decodes them as UTF-8 instead of in a code page.
    const QByteArray bytes = text.toUtf8();
    if (!isRtf(bytes)) {
        if (error)
            *error = QStringLiteral("The file does not start with {\\rtf.");
        return false;
    }
    Interpreter(withoutByteOrderMark(bytes), document, Interpreter::Text::Utf8).run();
    return true;
}

} // namespace tarvex::rtf
