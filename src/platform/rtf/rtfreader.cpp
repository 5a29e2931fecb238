#include "rtfreader.h"

#include <QTextCursor>
#include <QTextDocument>

#include <cctype>

namespace tarvex::rtf {

bool isRtf(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    return bytes.startsWith("{\\rtf");
}

bool readRtf(QByteArrayView bytes, QTextDocument &document, QString *error)
{
    if (!isRtf(bytes)) {
        if (error)
            *error = QStringLiteral("not an RTF file");
        return false;
    }
    QString text;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes[i];
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '\\') {
            ++i;
            QByteArray word;
            while (i < n && std::isalpha(static_cast<unsigned char>(bytes[i])))
                word += bytes[i++];
            if (word.isEmpty()) {
                if (i < n)
                    text += QLatin1Char(bytes[i++]);
                continue;
            }
            while (i < n && (bytes[i] == '-' || std::isdigit(static_cast<unsigned char>(bytes[i]))))
                ++i;
            if (i < n && bytes[i] == ' ')
                ++i;
            if (word == "par")
                text += QLatin1Char('\n');
        } else {
            text += QLatin1Char(c);
            ++i;
        }
    }
    QTextCursor cursor(&document);
    cursor.insertText(text);
    return true;
}

} // namespace tarvex::rtf
