#include "platform/rtf/rtfwriteroutput.h"

#include "platform/fileio/windows1252.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

QByteArray RtfOutput::take()
{
    m_bytes.resize(static_cast<qsizetype>(m_used));
    m_data = nullptr;
    m_used = m_capacity = m_lineStart = 0;
    return std::move(m_bytes);
}

RtfOutput::Recording RtfOutput::recordedSince(const Place &from) const
{
    Recording recording;
    recording.from = from;
    recording.bytes = QByteArray(m_data + from.at, static_cast<qsizetype>(m_used - from.at));
    recording.lineStart = m_lineStart > from.at ? m_lineStart - from.at : 0;
    recording.delimiterPending = m_delimiterPending;
    return recording;
}

bool RtfOutput::repeat(const Recording &recording)
{
    if (!standsAsAt(recording.from))
        return false;
    const std::size_t at = m_used;
    put(recording.bytes.constData(), static_cast<std::size_t>(recording.bytes.size()));
    if (recording.lineStart > 0)
        m_lineStart = at + recording.lineStart;
    m_delimiterPending = recording.delimiterPending;
    return true;
}

void RtfOutput::appendNumber(int number)
{
    // Straight into the buffer: an int takes at most 11 characters.
    constexpr std::size_t longest = 11;
    ensure(longest);
    m_used = static_cast<std::size_t>(
        std::to_chars(m_data + m_used, m_data + m_used + longest, number).ptr - m_data);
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
// One bit per ASCII code, so that the loop over a run of text tests each character once.
constexpr std::array<std::uint64_t, 2> plainBits = [] {
    std::array<std::uint64_t, 2> bits{};
    for (char16_t unit = 0x20; unit < 0x7F; ++unit)
        if (unit != u'\\' && unit != u'{' && unit != u'}')
            bits[unit >> 6] |= std::uint64_t(1) << (unit & 63);
    return bits;
}();

bool isPlain(char16_t unit)
{
    return unit < 0x80 && (plainBits[unit >> 6] >> (unit & 63) & 1);
}

// How many of the units at in, up to count, are plain, tested eight at a time; the rest
// is left to the loop that takes one at a time.
std::size_t plainPrefix8(const char16_t *in, char *out, std::size_t count)
{
    std::size_t done = 0;
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi16(0x20);
    const __m128i span = _mm_set1_epi16(0x7F - 0x20 - 1);
    const __m128i zero = _mm_setzero_si128();
    const __m128i backslash = _mm_set1_epi16(u'\\');
    const __m128i open = _mm_set1_epi16(u'{');
    const __m128i close = _mm_set1_epi16(u'}');
    while (count - done >= 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + done));
        // unit - 0x20 <= 0x5E, unsigned: printable ASCII
        const __m128i printable =
            _mm_cmpeq_epi16(_mm_subs_epu16(_mm_sub_epi16(units, space), span), zero);
        const __m128i special =
            _mm_or_si128(_mm_cmpeq_epi16(units, backslash),
                         _mm_or_si128(_mm_cmpeq_epi16(units, open), _mm_cmpeq_epi16(units, close)));
        if (_mm_movemask_epi8(_mm_andnot_si128(special, printable)) != 0xFFFF)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + done), _mm_packus_epi16(units, units));
        done += 8;
    }
#else
    Q_UNUSED(in);
    Q_UNUSED(out);
    Q_UNUSED(count);
#endif
    return done;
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
            std::size_t copied = plainPrefix8(in, out, room);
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

void RtfOutput::hexByte(unsigned char byte)
{
    beginToken();
    const char escape[] = {'\\', '\'', hexDigits[byte >> 4], hexDigits[byte & 0xF]};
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
