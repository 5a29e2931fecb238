#include "platform/fileio/codepagedecoder.h"

#include <QScopeGuard>
#include <QSysInfo>

#include <iconv.h>

#include <cerrno>

namespace tarvex {

namespace {

constexpr const char *Utf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// The C library's converter rather than Qt's: it knows every character set glibc names a
// locale's, under the names nl_langinfo gives, whatever Qt was built with, and it reports
// each byte it cannot take.
iconv_t openConverter(const QByteArray &codePage)
{
    return ::iconv_open(Utf16, codePage.constData());
}

bool opened(iconv_t converter)
{
    return converter != reinterpret_cast<iconv_t>(-1);
}

} // namespace

DecodedText decodeInCodePage(QByteArrayView bytes, const QByteArray &codePage)
{
    const iconv_t converter = openConverter(codePage);
    if (!opened(converter))
        return {QString(), false};
    const auto close = qScopeGuard([&] { ::iconv_close(converter); });

    DecodedText decoded;
    // A character takes at least one byte and at most two UTF-16 units; the few pages that
    // give two units for one byte grow the text as they go.
    QString &text = decoded.text;
    text.resize(bytes.size() + 1);
    char *in = const_cast<char *>(bytes.data());
    std::size_t inLeft = std::size_t(bytes.size());
    qsizetype used = 0;
    while (inLeft > 0) {
        char *out = reinterpret_cast<char *>(text.data() + used);
        std::size_t outLeft = std::size_t(text.size() - used) * sizeof(QChar);
        const std::size_t converted = ::iconv(converter, &in, &inLeft, &out, &outLeft);
        used = reinterpret_cast<QChar *>(out) - text.data();
        if (converted != std::size_t(-1))
            break;
        if (errno == E2BIG) {
            text.resize(text.size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL for a character cut off by the end: one byte is given up.
        decoded.exact = false;
        if (used == text.size())
            text.resize(text.size() * 2);
        text[used++] = QChar::ReplacementCharacter;
        ++in;
        --inLeft;
    }
    text.truncate(used);
    return decoded;
}

bool isMultibyteCodePage(const QByteArray &codePage)
{
    const iconv_t converter = openConverter(codePage);
    if (!opened(converter))
        return false;
    const auto close = qScopeGuard([&] { ::iconv_close(converter); });
    // In a multibyte page some byte on its own is the start of a longer character, which
    // the converter reports as cut off; in an 8-bit page every byte is a whole character
    // or none.
    for (int value = 0x80; value <= 0xFF; ++value) {
        char byte = char(value);
        char16_t unit[2];
        char *in = &byte;
        char *out = reinterpret_cast<char *>(unit);
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof unit;
        ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
        if (::iconv(converter, &in, &inLeft, &out, &outLeft) == std::size_t(-1) && errno == EINVAL)
            return true;
    }
    return false;
}

} // namespace tarvex
