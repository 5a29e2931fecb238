/*
 * Fills a document from RTF bytes: once the opening is recognised, an Interpreter does all the
 * reading and success is reported. The byte-order mark is cut off again for it, as isRtf drops it
 * only for its own test.
 */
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

} // namespace tarvex::rtf
