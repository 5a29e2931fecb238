#pragma once

#include "platform/fileio/codepagedecoder.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

#include <optional>

namespace tarvex {

// The character set of the locale the program runs in (nl_langinfo(CODESET)), such as
// "UTF-8", "ANSI_X3.4-1968" or "ISO-8859-1". The functions below take it as a parameter so
// that they can be tried under any locale without the locale being installed.
QByteArray localeCodeSet();

// The 8-bit code page for bytes that are not UTF-8 under a character set: Windows-1252 where
// the character set is UTF-8, ASCII or ISO-8859-1 (of which Windows-1252 is the superset
// that files from such systems really use: it gives "€" and the typographic quotes where
// ISO-8859-1 has invisible control codes), else the character set itself.
QByteArray eightBitCodePage(QByteArrayView codeSet);
inline QByteArray localeCodePage()
{
    return eightBitCodePage(localeCodeSet());
}

// The text of a plain-text file, read in the first encoding that takes every byte: the one
// a byte-order mark names (UTF-8, UTF-16 or UTF-32, little or big endian), the code page of
// a multibyte character set (EUC-KR, BIG5...), UTF-8, then the 8-bit code page of the
// character set. Where none does, as little as can be is lost and the text is not exact:
// bytes that do not fit the mark's encoding, or a few stray bytes in otherwise valid UTF-8,
// are read as characters of the 8-bit code page, a cut-off UTF-16 or UTF-32 character as
// U+FFFD. CR LF, LF and CR each become one "\n"; a final line break is kept.
DecodedText decodePlainText(QByteArrayView bytes, QByteArrayView codeSet);
inline DecodedText decodePlainText(QByteArrayView bytes)
{
    return decodePlainText(bytes, localeCodeSet());
}

// True when bytes start with a UTF-16 or UTF-32 byte-order mark: text whose characters
// hold NUL bytes.
bool startsWithWideTextMark(QByteArrayView bytes);

// Encodes a text given in pieces into the bytes encodePlainText gives for the pieces joined,
// without the joined text being built: UTF-8 under a UTF-8 character set, else the 8-bit code
// page decodePlainText falls back to.
class PlainTextEncoder
{
public:
    explicit PlainTextEncoder(QByteArrayView codeSet);
    // Room for about this many characters' bytes, to spare growing the bytes step by step.
    void reserve(qsizetype characters);
    void append(QStringView piece);
    // Appends a document's raw text as the rich-text control's Text reads it
    // (platform/richtext/controltext.h): the bytes are those of toControlText(text), each
    // break CR LF and no picture's mark, without that text being built.
    void appendWithLineBreaks(QStringView text);
    // The bytes of all pieces so far; *lossless turns false when a character had no place
    // in the encoding.
    QByteArray take(bool *lossless = nullptr);

private:
    // Pieces with line breaks shorter than this are gathered before they are encoded, and
    // longer texts are encoded in slices of this size.
    static constexpr qsizetype StagedPiecesSize = 16 * 1024;

    void appendPiece(QStringView piece, bool separatorsBreak);
    void writeStaged();
    void appendUtf8(QStringView piece, bool separatorsBreak);
    void writeUtf8(QStringView text, bool separatorsBreak);
    // Room for this many more bytes after the ones written so far.
    char *room(qsizetype bytes);

    // None for Windows-1252, which is encoded here.
    std::optional<QStringEncoder> m_encoder;
    // The bytes written so far are the first m_size; the rest is room.
    QByteArray m_bytes;
    qsizetype m_size = 0;
    // A code page that is encoded as one text at the end: the pieces so far.
    QString m_text;
    bool m_whole = false;
    // UTF-8 pieces with line breaks, gathered, not encoded yet.
    QString m_staged;
    // A high surrogate that ended the last UTF-8 piece, not written yet.
    QChar m_heldSurrogate;
    bool m_lossless = true;
};

// The bytes a plain-text save writes: the text in the character set's encoding, UTF-8 or the
// 8-bit code page decodePlainText falls back to. *lossless turns false when a character had no
// place in it.
QByteArray encodePlainText(QStringView text, QByteArrayView codeSet, bool *lossless = nullptr);
inline QByteArray encodePlainText(QStringView text, bool *lossless = nullptr)
{
    return encodePlainText(text, localeCodeSet(), lossless);
}

} // namespace tarvex
