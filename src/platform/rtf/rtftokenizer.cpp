/*
 * Cuts RTF bytes into tokens in one forward pass. next() chooses by the byte at m_pos and hands
 * words to controlWord and \' escapes to hexByte, which move the same position on. Token data are
 * views into the input, so nothing is copied. At the end of the input next() returns an End token,
 * and does so again on each further call.
 */
#include "rtftokenizer.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tarvex::rtf {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// One table lookup a byte: most of a file is text, and the scan for its end is the
// tokenizer's inner loop.
constexpr std::array<bool, 256> textBytes = [] {
    std::array<bool, 256> table{};
    table.fill(true);
    // These must be the bytes that next() handles apart from text. One barred only here would give
    // empty Text tokens for ever, as m_pos would not move.
    for (unsigned char c : {'\\', '{', '}', '\r', '\n', '\0'})
        table[c] = false;
    return table;
}();

bool isTextByte(char c)
{
    // char may be signed, and a byte from 0x80 up would then be a negative index.
    return textBytes[static_cast<unsigned char>(c)];
}

} // namespace

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Token Tokenizer::next()
{
    const qsizetype size = m_input.size();
    for (;;) {
        if (m_pos >= size)
            return {};
        const char c = m_input[m_pos];
        if (c == '{') {
            ++m_pos;
            return {Token::Type::GroupStart};
        }
        if (c == '}') {
            ++m_pos;
            return {Token::Type::GroupEnd};
        }
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos;
            continue;
        }
        if (c != '\\') {
            const qsizetype start = m_pos;
            while (m_pos < size && isTextByte(m_input[m_pos]))
                ++m_pos;
            Token t{Token::Type::Text};
            t.data = m_input.sliced(start, m_pos - start);
            return t;
        }
        ++m_pos;
        if (m_pos >= size)
            return {};
        const char s = m_input[m_pos];
        // The letter is not consumed yet, as controlWord starts its word at m_pos.
        if (isLetter(s))
            return controlWord();
        ++m_pos;
        if (s == '\'') {
            Token t{Token::Type::HexByte};
            if (hexByte(&t.byte))
                return t;
            continue; // a broken escape stands for nothing
        }
        Token t{Token::Type::ControlSymbol};
        t.symbol = s;
        return t;
    }
}

// Reads two digits, "e9" giving 14 * 16 + 9 = 233. On failure the bad byte is left to be read
// next: after \'4g the 4 is gone and the g becomes text.
bool Tokenizer::hexByte(unsigned char *byte)
{
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        const int digit = m_pos < m_input.size() ? hexValue(m_input[m_pos]) : -1;
        if (digit < 0)
            return false;
        value = value * 16 + digit;
        ++m_pos;
    }
    *byte = static_cast<unsigned char>(value);
    return true;
}

Token Tokenizer::controlWord()
{
    const qsizetype size = m_input.size();
    const qsizetype start = m_pos;
    while (m_pos < size && isLetter(m_input[m_pos]))
        ++m_pos;
    Token t{Token::Type::ControlWord};
    t.data = m_input.sliced(start, m_pos - start);
    t.overlong = t.data.size() > maxWordLength;

    bool negative = false;
    // A '-' belongs to the word only before a digit; otherwise it stays in the input as text.
    if (m_pos + 1 < size && m_input[m_pos] == '-' && isDigit(m_input[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < size && isDigit(m_input[m_pos])) {
        // Saturate rather than overflow; the digits are all consumed either way.
        constexpr qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
        qint64 value = 0;
        while (m_pos < size && isDigit(m_input[m_pos])) {
            // The limit is 2^31, one above the largest int, so that the smallest int can still be
            // reached. 99999999999 stops growing at ten digits and ends as 2147483647, or with a
            // minus as -2147483648.
            if (value < limit)
                value = value * 10 + (m_input[m_pos] - '0');
            ++m_pos;
        }
        value = std::min(value, limit);
        if (negative)
            value = -value;
        t.parameter = int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                             std::numeric_limits<int>::max()));
        t.hasParameter = true;
    }
    // One space ends the word and is part of it; a second one is text. For \bin the data begins
    // right after it.
    if (m_pos < size && m_input[m_pos] == ' ')
        ++m_pos;

    if (!t.overlong && t.data == "bin") {
        // The raw bytes may hold anything, braces and backslashes included. A count past
        // the end of the input stops at the end; nothing is allocated for it.
        const qsizetype wanted = t.hasParameter ? std::max(0, t.parameter) : 0;
        const qsizetype length = std::min<qsizetype>(wanted, size - m_pos);
        Token bin{Token::Type::Binary};
        bin.data = m_input.sliced(m_pos, length);
        m_pos += length;
        return bin;
    }
    return t;
}

} // namespace tarvex::rtf
