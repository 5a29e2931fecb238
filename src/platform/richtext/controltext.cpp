#include "platform/richtext/controltext.h"

#include <QString>

#include <algorithm>

namespace tarvex {

namespace {

// Breaks and pictures lie above U+2027, and most characters of most texts below it.
constexpr char16_t FirstMark = QChar::LineSeparator;

bool isMarked(QChar ch)
{
    return ch.unicode() >= FirstMark && (isControlTextBreak(ch) || isLeftOutOfControlText(ch));
}

// The first break or picture from `at` on, or end. Blocks of characters all below the
// marks are passed whole, in a loop the compiler makes vector instructions of.
const QChar *findMark(const QChar *at, const QChar *end)
{
    constexpr qsizetype Block = 32;
    for (;;) {
        while (end - at >= Block) {
            const auto *codes = reinterpret_cast<const char16_t *>(at);
            char16_t highest = 0;
            for (qsizetype i = 0; i < Block; ++i)
                highest = std::max(highest, codes[i]);
            if (highest >= FirstMark)
                break;
            at += Block;
        }
        const QChar *const stop = end - at >= Block ? at + Block : end;
        for (; at != stop; ++at) {
            if (isMarked(*at))
                return at;
        }
        if (at == end)
            return end;
    }
}

} // namespace

QString toControlText(QStringView rawText)
{
    QString text;
    text.reserve(rawText.size() + rawText.size() / 32);
    const QChar *const begin = rawText.data();
    const QChar *const end = begin + rawText.size();
    const QChar *from = begin;
    for (const QChar *at = findMark(begin, end); at != end; at = findMark(at + 1, end)) {
        text.append(QStringView(from, at));
        if (isControlTextBreak(*at))
            text.append(u"\r\n");
        from = at + 1;
    }
    text.append(QStringView(from, end));
    return text;
}

} // namespace tarvex
