#include "platform/rtf/rtfwriteroutput.h"

#include "platform/windows1252.h"

#include <QChar>

#include <cmath>

namespace tarvex::rtf {

namespace {

// A line is broken before the next token from here on; a token is at most about a dozen
// characters, so lines stay well below the 255 that some readers allow.
constexpr qsizetype LineBreakColumn = 200;
// Within text a break waits for a space, up to here.
constexpr qsizetype TextBreakColumn = 240;

constexpr char hexDigits[] = "0123456789abcdef";

} // namespace

int twipsFromPixels(double pixels)
{
    return static_cast<int>(std::lround(pixels * 15.0));
}

void RtfOutput::beginToken()
{
    if (m_bytes.size() - m_lineStart >= LineBreakColumn)
        newLine();
}

void RtfOutput::endDelimiter()
{
    // A control word ends at the first character that is not a letter or digit; a space
    // there belongs to the word, so text after it never runs into it.
    if (m_delimiterPending) {
        m_bytes += ' ';
        m_delimiterPending = false;
    }
}

void RtfOutput::newLine()
{
    endDelimiter();
    m_bytes += "\r\n";
    m_lineStart = m_bytes.size();
}

void RtfOutput::openGroup()
{
    beginToken();
    m_bytes += '{';
    m_delimiterPending = false;
}

void RtfOutput::closeGroup()
{
    beginToken();
    m_bytes += '}';
    m_delimiterPending = false;
}

void RtfOutput::controlWord(const char *word)
{
    beginToken();
    m_bytes += word;
    // A control symbol such as \* or \~ needs no delimiter.
    m_delimiterPending = QChar::isLetter(static_cast<unsigned char>(word[1]));
}

void RtfOutput::controlWord(const char *word, int parameter)
{
    beginToken();
    m_bytes += word;
    m_bytes += QByteArray::number(parameter);
    m_delimiterPending = true;
}

void RtfOutput::text(QStringView text)
{
    for (const QChar ch : text)
        outChar(ch.unicode());
}

void RtfOutput::outChar(char16_t unit)
{
    if (unit >= 0x20 && unit < 0x7F) {
        const qsizetype column = m_bytes.size() - m_lineStart;
        if (column >= TextBreakColumn)
            newLine();
        switch (unit) {
        case u'\\':
        case u'{':
        case u'}':
            m_bytes += '\\';
            m_delimiterPending = false;
            break;
        default:
            endDelimiter();
        }
        m_bytes += static_cast<char>(unit);
        if (unit == u' ' && column >= LineBreakColumn)
            newLine();
        return;
    }
    switch (unit) {
    case u'\t':
        controlWord("\\tab");
        return;
    case QChar::LineSeparator:
        controlWord("\\line");
        return;
    case 0xFDD0: // the marks Qt keeps where a frame or table begins and ends
    case 0xFDD1:
        return;
    default:
        unicodeEscape(unit);
    }
}

void RtfOutput::unicodeEscape(char16_t unit)
{
    // \uN takes a signed 16-bit N; under \uc1 one fallback character follows, the
    // Windows-1252 byte where there is one.
    beginToken();
    m_bytes += "\\u";
    m_bytes += QByteArray::number(static_cast<int>(static_cast<std::int16_t>(unit)));
    unsigned char fallback = toWindows1252(unit);
    if (fallback < 0x20)
        fallback = '?';
    m_bytes += "\\'";
    m_bytes += hexDigits[fallback >> 4];
    m_bytes += hexDigits[fallback & 0xF];
    m_delimiterPending = false;
}

void RtfOutput::hexData(QByteArrayView data)
{
    constexpr qsizetype BytesPerLine = 64;
    newLine();
    for (qsizetype start = 0; start < data.size(); start += BytesPerLine) {
        const qsizetype end = std::min(data.size(), start + BytesPerLine);
        for (qsizetype i = start; i < end; ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            m_bytes += hexDigits[byte >> 4];
            m_bytes += hexDigits[byte & 0xF];
        }
        newLine();
    }
}

} // namespace tarvex::rtf
