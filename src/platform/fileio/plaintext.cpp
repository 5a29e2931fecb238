#include "platform/fileio/plaintext.h"

#include "platform/fileio/strayutf8.h"
#include "platform/fileio/windows1252.h"
#include "platform/richtext/controltext.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <langinfo.h>

#include <algorithm>
#include <cstring>
#include <optional>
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

// Writes text in Windows-1252, a byte a character, where a document's text is read as the
// control's Text: CR LF for a break, nothing for a picture. Gives the end of the bytes
// written. *complete turns false when a character had no place in the code page.
char *writeWindows1252(QStringView text, bool separatorsBreak, char *out, bool *complete)
{
    for (const QChar ch : text) {
        if (separatorsBreak && isControlTextBreak(ch)) {
            *out++ = '\r';
            *out++ = '\n';
            continue;
        }
        if (separatorsBreak && isLeftOutOfControlText(ch))
            continue;
        const unsigned char byte = toWindows1252(ch.unicode());
        const bool held = byte != 0 || ch.unicode() == 0;
        *complete = *complete && held;
        *out++ = held ? static_cast<char>(byte) : '?';
    }
    return out;
}

// Replaces, in place, the three-byte UTF-8 characters led by `lead` for which `replacement`
// gives a replacement (CR LF or nothing; null keeps the character), and gives the new end.
// A lead byte of three never follows within a character, so a match is always a character;
// each replacement is shorter than the character, so one forward pass moves the rest down.
template<typename Replacement>
char *replaceUtf8Characters(char *begin, char *end, char lead, Replacement replacement)
{
    char *out = begin;
    const char *in = begin;
    for (const char *at; (at = static_cast<const char *>(std::memchr(in, lead, end - in)));) {
        const char *with = end - at >= 3 ? replacement(at[1], at[2]) : nullptr;
        const char *kept = with ? at : at + 1;
        if (out != in)
            std::memmove(out, in, size_t(kept - in));
        out += kept - in;
        in = kept;
        if (with) {
            while (*with)
                *out++ = *with++;
            in += 3;
        }
    }
    if (out != in)
        std::memmove(out, in, size_t(end - in));
    return out + (end - in);
}

// Makes UTF-8 bytes of a document's text the control's Text (controltext.h), in place, and
// gives the new end: the breaks U+2028 and U+2029 (E2 80 A8, E2 80 A9) and the table marks
// U+FDD0 and U+FDD1 (EF B7 90, EF B7 91) CR LF, a picture's U+FFFC (EF BF BC) nothing.
char *controlTextOfUtf8(char *begin, char *end)
{
    end = replaceUtf8Characters(begin, end, '\xE2', [](char second, char third) {
        return second == '\x80' && (third == '\xA8' || third == '\xA9') ? "\r\n" : nullptr;
    });
    return replaceUtf8Characters(begin, end, '\xEF', [](char second, char third) {
        if (second == '\xB7' && (third == '\x90' || third == '\x91'))
            return "\r\n";
        return second == '\xBF' && third == '\xBC' ? "" : nullptr;
    });
}

// A mark's UTF-16 or UTF-32: a character cut off by the end of the file is one U+FFFD,
// which Qt's decoder would leave out.
DecodedText decodeWide(QStringConverter::Encoding encoding, qsizetype unitSize,
                       QByteArrayView bytes)
{
    const qsizetype whole = bytes.size() - bytes.size() % unitSize;
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    DecodedText decoded{decoder.decode(bytes.first(whole)), true};
    decoded.exact = !decoder.hasError() && whole == bytes.size();
    if (whole < bytes.size())
        decoded.text += QChar::ReplacementCharacter;
    return decoded;
}

DecodedText decodeEightBit(QByteArrayView bytes, const QByteArray &codePage)
{
    if (!isWindows1252(codePage)) {
        DecodedText decoded = decodeInCodePage(bytes, codePage);
        if (!decoded.text.isNull())
            return decoded;
    }
    return {decodeWindows1252(bytes), true};
}

// UTF-8 that is not all valid: each stray byte as the 8-bit code page's character, which
// keeps what it meant where it came from that page (a Windows-1252 "é" in UTF-8 text).
DecodedText decodeDamagedUtf8(QByteArrayView bytes, const QByteArray &eightBitPage)
{
    return {
        decodeUtf8KeepingStrayBytes(
            bytes, [&](QByteArrayView stray) { return decodeEightBit(stray, eightBitPage).text; }),
        false};
}

// The 8-bit page for bytes that no other encoding takes: the character set's own where that
// is 8-bit, else Windows-1252.
QByteArray eightBitFallback(const QByteArray &codePage)
{
    if (isWindows1252(codePage) || !isMultibyteCodePage(codePage))
        return codePage;
    return QByteArrayLiteral("windows-1252");
}

std::optional<QString> decodeStrictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A multibyte character set goes before UTF-8: what the program saves under it is in its
// page, and a short text of its characters can be valid UTF-8 too ("毒" is D4 B8, an
// Armenian letter in UTF-8), while UTF-8 text of any length is seldom all valid in it.
// An 8-bit page takes almost any bytes, so it comes last.
DecodedText decodeUnmarked(QByteArrayView bytes, QByteArrayView codeSet)
{
    const QByteArray codePage = eightBitCodePage(codeSet);
    const QByteArray eightBitPage = eightBitFallback(codePage);
    if (eightBitPage != codePage) {
        DecodedText decoded = decodeInCodePage(bytes, codePage);
        if (decoded.exact)
            return decoded;
    }
    if (std::optional<QString> text = decodeStrictUtf8(bytes))
        return {std::move(*text), true};
    if (isUtf8WithStrayBytes(bytes))
        return decodeDamagedUtf8(bytes, eightBitPage);
    return decodeEightBit(bytes, eightBitPage);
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

DecodedText decodePlainText(QByteArrayView bytes, QByteArrayView codeSet)
{
    DecodedText decoded;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        const QByteArrayView text = bytes.sliced(3);
        std::optional<QString> strict = decodeStrictUtf8(text);
        decoded = strict ? DecodedText{std::move(*strict), true}
                         : decodeDamagedUtf8(text, eightBitFallback(eightBitCodePage(codeSet)));
    }
    // The UTF-32 little-endian mark begins like the UTF-16 one, so it is tried first.
    else if (bytes.startsWith(QByteArrayView("\xFF\xFE\0\0", 4)))
        decoded = decodeWide(QStringConverter::Utf32LE, 4, bytes.sliced(4));
    else if (bytes.startsWith(QByteArrayView("\0\0\xFE\xFF", 4)))
        decoded = decodeWide(QStringConverter::Utf32BE, 4, bytes.sliced(4));
    else if (bytes.startsWith("\xFF\xFE"))
        decoded = decodeWide(QStringConverter::Utf16LE, 2, bytes.sliced(2));
    else if (bytes.startsWith("\xFE\xFF"))
        decoded = decodeWide(QStringConverter::Utf16BE, 2, bytes.sliced(2));
    else
        decoded = decodeUnmarked(bytes, codeSet);
    unifyLineBreaks(decoded.text);
    return decoded;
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
    appendPiece(piece, false);
}

void PlainTextEncoder::appendWithLineBreaks(QStringView text)
{
    appendPiece(text, true);
}

void PlainTextEncoder::appendPiece(QStringView piece, bool separatorsBreak)
{
    if (m_whole && separatorsBreak) {
        m_text.append(toControlText(piece));
    } else if (m_whole) {
        m_text.append(piece);
    } else if (m_encoder && separatorsBreak && piece.size() < StagedPiecesSize) {
        // A document keeps each paragraph's text and its break apart: short pieces are
        // gathered and encoded together, which saves an encoder call for each, and a break
        // on its own is gathered as CR LF already.
        if (piece.size() == 1 && isControlTextBreak(piece.front()))
            m_staged.append(u"\r\n");
        else
            m_staged.append(piece);
        if (m_staged.size() >= StagedPiecesSize)
            writeStaged();
    } else if (m_encoder) {
        writeStaged();
        appendUtf8(piece, separatorsBreak);
    } else {
        char *out = room(separatorsBreak ? 2 * piece.size() : piece.size());
        m_size = writeWindows1252(piece, separatorsBreak, out, &m_lossless) - m_bytes.constData();
    }
}

void PlainTextEncoder::writeStaged()
{
    appendUtf8(m_staged, true);
    m_staged.truncate(0); // keeps its room for the next pieces
}

void PlainTextEncoder::appendUtf8(QStringView piece, bool separatorsBreak)
{
    if (piece.isEmpty())
        return;
    // The halves of a surrogate pair may come in two pieces (a document may keep them in
    // two places): a high surrogate that ends a piece waits for the next one.
    if (!m_heldSurrogate.isNull()) {
        const QChar pair[] = {std::exchange(m_heldSurrogate, QChar()), piece.front()};
        const bool joined = pair[1].isLowSurrogate();
        writeUtf8(QStringView(pair, joined ? 2 : 1), false);
        if (joined)
            piece = piece.sliced(1);
    }
    if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
        m_heldSurrogate = piece.back();
        piece.chop(1);
    }
    writeUtf8(piece, separatorsBreak);
}

void PlainTextEncoder::writeUtf8(QStringView text, bool separatorsBreak)
{
    // A slice at a time, each in one call, then the separators in its bytes made CR LF:
    // far cheaper than an encoder call for each line. Slices ask for little room at a time,
    // so what reserve set aside is enough for most texts; none ends inside a surrogate pair.
    while (!text.isEmpty()) {
        qsizetype size = std::min(text.size(), StagedPiecesSize);
        if (size < text.size() && text[size - 1].isHighSurrogate())
            ++size;
        char *begin = room(m_encoder->requiredSpace(size));
        char *end = m_encoder->appendToBuffer(begin, text.first(size));
        m_size = (separatorsBreak ? controlTextOfUtf8(begin, end) : end) - m_bytes.constData();
        text = text.sliced(size);
    }
}

QByteArray PlainTextEncoder::take(bool *lossless)
{
    if (m_whole) {
        m_bytes = m_encoder->encode(m_text);
        m_text.clear();
    } else {
        if (m_encoder)
            writeStaged();
        if (!m_heldSurrogate.isNull()) {
            const QChar unpaired = std::exchange(m_heldSurrogate, QChar());
            writeUtf8(QStringView(&unpaired, 1), false);
        }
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
