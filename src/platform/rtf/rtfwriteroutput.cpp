#include "platform/rtf/rtfwriteroutput.h"

#include "platform/windows1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace tarvex::rtf {

namespace {

// A line is broken before the next token from here on; a token is at most about a dozen
// characters, so lines stay well below the 255 that some readers allow.
constexpr std::size_t LineBreakColumn = 200;
// Within text a break waits for a space, up to here.
constexpr std::size_t TextBreakColumn = 240;

constexpr char hexDigits[] = "0123456789abcdef";

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

} // namespace

int twipsFromPixels(double pixels)
{
    return static_cast<int>(std::lround(pixels * 15.0));
}

void RtfOutput::grow(std::size_t room)
{
    m_capacity = std::max(m_capacity * 2, m_used + room + 4096);
    m_bytes.resize(static_cast<qsizetype>(m_capacity));
    m_data = m_bytes.data();
}

void RtfOutput::put(const char *bytes, std::size_t count)
{
    ensure(count);
    std::memcpy(m_data + m_used, bytes, count);
    m_used += count;
}

QByteArray RtfOutput::take()
{
    m_bytes.resize(static_cast<qsizetype>(m_used));
    m_data = nullptr;
    m_used = m_capacity = m_lineStart = 0;
    return std::move(m_bytes);
}

void RtfOutput::appendNumber(int number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    put(digits, static_cast<std::size_t>(result.ptr - digits));
}

void RtfOutput::beginToken()
{
    if (column() >= LineBreakColumn)
        newLine();
}

void RtfOutput::newLine()
{
    endDelimiter();
    put("\r\n", 2);
    m_lineStart = m_used;
}

void RtfOutput::openGroup()
{
    beginToken();
    put('{');
    m_delimiterPending = false;
}

void RtfOutput::closeGroup()
{
    beginToken();
    put('}');
    m_delimiterPending = false;
}

void RtfOutput::controlWord(std::string_view word)
{
    beginToken();
    put(word);
    // A control symbol such as \* or \~ needs no delimiter.
    m_delimiterPending = isLetter(word[1]);
}

void RtfOutput::controlWord(std::string_view word, int parameter)
{
    beginToken();
    put(word);
    appendNumber(parameter);
    m_delimiterPending = true;
}

namespace {

// Printable ASCII other than the three characters RTF gives a meaning: written as it is.
bool isPlain(char16_t unit)
{
    return unit >= 0x20 && unit < 0x7F && unit != u'\\' && unit != u'{' && unit != u'}';
}

} // namespace

void RtfOutput::text(QStringView text)
{
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    while (in != end) {
        if (!isPlain(*in)) {
            outChar(*in++);
            continue;
        }
        endDelimiter();
        // Most text is plain and far from the end of a line: it is copied as a block.
        const std::size_t at = column();
        if (at < LineBreakColumn) {
            const std::size_t room = std::min<std::size_t>(LineBreakColumn - at, end - in);
            ensure(room);
            char *out = m_data + m_used;
            std::size_t copied = 0;
            while (copied < room && isPlain(in[copied])) {
                out[copied] = static_cast<char>(in[copied]);
                ++copied;
            }
            m_used += copied;
            in += copied;
            continue;
        }
        // Near the end of a line: break after a space, or before the character at the latest.
        if (at >= TextBreakColumn)
            newLine();
        put(static_cast<char>(*in));
        if (*in == u' ')
            newLine();
        ++in;
    }
}

void RtfOutput::outChar(char16_t unit)
{
    switch (unit) {
    case u'\\':
    case u'{':
    case u'}':
        if (column() >= TextBreakColumn)
            newLine();
        put('\\');
        put(static_cast<char>(unit));
        m_delimiterPending = false;
        return;
    case u'\t':
        controlWord("\\tab");
        return;
    case 0x2028: // QChar::LineSeparator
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
    put("\\u", 2);
    appendNumber(static_cast<std::int16_t>(unit));
    unsigned char fallback = toWindows1252(unit);
    if (fallback < 0x20 || fallback == 0x7F)
        fallback = '?';
    const char escape[] = {'\\', '\'', hexDigits[fallback >> 4], hexDigits[fallback & 0xF]};
    put(escape, sizeof escape);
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
            const char digits[] = {hexDigits[byte >> 4], hexDigits[byte & 0xF]};
            put(digits, 2);
        }
        newLine();
    }
}

} // namespace tarvex::rtf
