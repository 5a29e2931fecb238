/*
 * Converts both ways through one table for 0x80 to 0x9F; outside that range a byte and its
 * character have the same value.
 */
#include "platform/fileio/windows1252.h"

#include <array>

namespace tarvex {

namespace {

constexpr std::array<char16_t, 32> high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

char16_t fromWindows1252(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? high[byte - 0x80] : char16_t(byte);
}

unsigned char toWindows1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<unsigned char>(unit);
    // The index is the byte less 0x80: U+2026 is found at 5 and gives 0x85.
    for (std::size_t i = 0; i < high.size(); ++i) {
        if (high[i] == unit)
            return static_cast<unsigned char>(0x80 + i);
    }
    return 0;
}

} // namespace tarvex
