#include "platform/richtext/controltext.h"

#include <QString>

namespace tarvex {

namespace {

// Breaks and pictures lie above U+2027; most characters of most texts lie below it, so one
// comparison passes them.
bool isMarked(QChar ch)
{
    return ch.unicode() >= QChar::LineSeparator &&
           (isControlTextBreak(ch) || isLeftOutOfControlText(ch));
}

} // namespace

QString toControlText(QStringView rawText)
{
    QString text;
    text.reserve(rawText.size() + rawText.size() / 32);
    const QChar *const begin = rawText.data();
    const QChar *const end = begin + rawText.size();
    const QChar *from = begin;
    for (const QChar *at = begin; at != end; ++at) {
        if (!isMarked(*at))
            continue;
        text.append(QStringView(from, at));
        if (isControlTextBreak(*at))
            text.append(u"\r\n");
        from = at + 1;
    }
    text.append(QStringView(from, end));
    return text;
}

} // namespace tarvex
