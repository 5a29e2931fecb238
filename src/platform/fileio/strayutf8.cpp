/*
 * Both entry points walk the bytes with one test, which gives the length of the character at the
 * front, or 0 for a stray byte. One weighs characters against strays to judge the text; the other
 * splits it into valid and stray runs and decodes each its own way.
 */
#include "platform/fileio/strayutf8.h"

#include <QStringDecoder>

#include <algorithm>

namespace tarvex {

namespace {

// The length of the UTF-8 character at the start of bytes, or 0 where none starts there:
// the well-formed sequences of the Unicode standard (no overlong forms, no surrogates,
// nothing beyond U+10FFFF).
qsizetype utf8CharacterLength(QByteArrayView bytes)
{
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // Only the second byte's range depends on the lead: after E0 a byte below A0 would be
        // overlong, after ED one above 9F a surrogate.
        low = lead == 0xE0 ? 0xA0 : low;
        high = lead == 0xED ? 0x9F : high;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : low;
        high = lead == 0xF4 ? 0x8F : high;
    } else {
        return 0;
    }
    // The size is tested first, as a cut-off character may have no second byte to read.
    if (bytes.size() < length || at(1) < low || at(1) > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (at(i) < 0x80 || at(i) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

bool isUtf8WithStrayBytes(QByteArrayView bytes)
{
    qsizetype multibyte = 0;
    qsizetype stray = 0;
    while (!bytes.isEmpty()) {
        const qsizetype length = utf8CharacterLength(bytes);
        multibyte += length > 1;
        stray += length == 0;
        bytes = bytes.sliced(std::max<qsizetype>(length, 1));
    }
    // ASCII counts on neither side: C3 A9 E9 holds one character and one stray byte and passes,
    // while "abc" with a lone E9 does not.
    return stray > 0 && multibyte >= stray;
}

QString decodeUtf8KeepingStrayBytes(QByteArrayView bytes,
                                    const std::function<QString(QByteArrayView)> &decodeStray)
{
    QString text;
    text.reserve(bytes.size());
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    while (!bytes.isEmpty()) {
        qsizetype valid = 0;
        for (qsizetype length;
             valid < bytes.size() && (length = utf8CharacterLength(bytes.sliced(valid))) > 0;)
            valid += length;
        text += utf8.decode(bytes.first(valid));
        qsizetype stray = valid;
        while (stray < bytes.size() && utf8CharacterLength(bytes.sliced(stray)) == 0)
            ++stray;
        // The stray run is empty when the text ends in valid bytes, so decodeStray must accept an
        // empty view.
        text += decodeStray(bytes.sliced(valid, stray - valid));
        bytes = bytes.sliced(stray);
    }
    return text;
}

} // namespace tarvex
