#include "platform/fileio/plaintext.h"

#include "platform/fileio/windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <langinfo.h>

#include <algorithm>
#include <utility>

namespace tarvex {

namespace {

bool isWindows1252(const QByteArray &codePage)
{
    return codePage.compare("windows-1252", Qt::CaseInsensitive) == 0;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = QChar(fromWindows1252(static_cast<unsigned char>(byte)));
    return text;
}

// Writes text in Windows-1252, a byte a character; false when a character had no place in it.
bool writeWindows1252(QStringView text, char *out)
{
    bool complete = true;
    for (const QChar ch : text) {
        const unsigned char byte = toWindows1252(ch.unicode());
        const bool held = byte != 0 || ch.unicode() == 0;
        complete = complete && held;
        *out++ = held ? static_cast<char>(byte) : '?';
    }
    return complete;
}

QString decodeIn(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Strict UTF-8: a null string when the bytes are not valid UTF-8.
QString decodeStrictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

QString decodeCodePage(QByteArrayView bytes, QByteArrayView codeSet)
{
    const QByteArray codePage = eightBitCodePage(codeSet);
    if (isWindows1252(codePage))
        return decodeWindows1252(bytes);
    QStringDecoder decoder(codePage.constData());
    if (!decoder.isValid())
        return decodeWindows1252(bytes);
    return decoder.decode(bytes);
}

// CR LF and lone CR become LF, in place.
void unifyLineBreaks(QString &text)
{
    if (!text.contains(u'\r'))
        return;
    QChar *begin = text.data();
    const QChar *in = begin;
    const QChar *end = begin + text.size();
    QChar *out = begin;
    while (in != end) {
        const QChar ch = *in++;
        if (ch == u'\r') {
            *out++ = u'\n';
            if (in != end && *in == u'\n')
                ++in;
        } else {
            *out++ = ch;
        }
    }
    text.truncate(out - begin);
}

} // namespace

QByteArray localeCodeSet()
{
    return QByteArray(::nl_langinfo(CODESET));
}

QByteArray eightBitCodePage(QByteArrayView codeSet)
{
    // glibc calls plain ASCII "ANSI_X3.4-1968"; neither it nor UTF-8 is an 8-bit page.
    static constexpr QByteArrayView readAsWindows1252[] = {
        "", "UTF-8", "ANSI_X3.4-1968", "ASCII", "ISO-8859-1", "ISO8859-1", "ISO_8859-1", "LATIN1",
    };
    for (const QByteArrayView name : readAsWindows1252) {
        if (codeSet.compare(name, Qt::CaseInsensitive) == 0)
            return QByteArrayLiteral("windows-1252");
    }
    return codeSet.toByteArray();
}

bool startsWithWideTextMark(QByteArrayView bytes)
{
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF") ||
           bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4));
}

QString decodePlainText(QByteArrayView bytes, QByteArrayView codeSet)
{
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = decodeIn(QStringConverter::Utf8, bytes.sliced(3));
    // The UTF-32 little-endian mark begins like the UTF-16 one, so it is tried first.
    else if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        text = decodeIn(QStringConverter::Utf32LE, bytes.sliced(4));
    else if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        text = decodeIn(QStringConverter::Utf32BE, bytes.sliced(4));
    else if (bytes.startsWith("\xFF\xFE"))
        text = decodeIn(QStringConverter::Utf16LE, bytes.sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        text = decodeIn(QStringConverter::Utf16BE, bytes.sliced(2));
    else {
        text = decodeStrictUtf8(bytes);
        if (text.isNull())
            text = decodeCodePage(bytes, codeSet);
    }
    unifyLineBreaks(text);
    return text;
}

PlainTextEncoder::PlainTextEncoder(QByteArrayView codeSet)
{
    if (codeSet.compare("UTF-8", Qt::CaseInsensitive) == 0) {
        m_encoder.emplace(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        return;
    }
    const QByteArray codePage = eightBitCodePage(codeSet);
    if (!isWindows1252(codePage)) {
        m_encoder.emplace(codePage.constData(), QStringConverter::Flag::Stateless);
        // A code page of the system's converter may keep a state from piece to piece (a
        // shift sequence): the pieces are encoded together, at the end, as one text.
        m_whole = m_encoder->isValid();
        if (!m_whole)
            m_encoder.reset();
    }
}

void PlainTextEncoder::reserve(qsizetype characters)
{
    if (m_whole)
        m_text.reserve(characters);
    else // a sixteenth more: the last pieces need room for their longest encoding too
        room(characters + characters / 16 + 256);
}

char *PlainTextEncoder::room(qsizetype bytes)
{
    // Grown by doubling, and never shrunk until the end: a piece costs no resize of its own.
    if (m_bytes.size() - m_size < bytes)
        m_bytes.resize(std::max(m_bytes.size() * 2, m_size + bytes));
    return m_bytes.data() + m_size;
}

void PlainTextEncoder::append(QStringView piece)
{
    if (m_whole) {
        m_text.append(piece);
    } else if (piece == u"\r\n") {
        // Half of all pieces are line breaks, the same bytes in UTF-8 and Windows-1252.
        char *out = room(2);
        out[0] = '\r';
        out[1] = '\n';
        m_size += 2;
    } else if (m_encoder) {
        char *out = room(m_encoder->requiredSpace(piece.size()));
        m_size = m_encoder->appendToBuffer(out, piece) - m_bytes.constData();
    } else {
        m_lossless = writeWindows1252(piece, room(piece.size())) && m_lossless;
        m_size += piece.size();
    }
}

QByteArray PlainTextEncoder::take(bool *lossless)
{
    if (m_whole) {
        m_bytes = m_encoder->encode(m_text);
        m_text.clear();
    } else {
        m_bytes.truncate(m_size);
    }
    m_size = 0;
    if (lossless)
        *lossless = m_lossless && !(m_encoder && m_encoder->hasError());
    return std::exchange(m_bytes, QByteArray());
}

QByteArray encodePlainText(QStringView text, QByteArrayView codeSet, bool *lossless)
{
    PlainTextEncoder encoder(codeSet);
    encoder.reserve(text.size());
    encoder.append(text);
    return encoder.take(lossless);
}

} // namespace tarvex
