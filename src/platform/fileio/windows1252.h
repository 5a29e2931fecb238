#pragma once

namespace tarvex {

// Windows-1252 both ways. The five bytes Windows leaves unassigned (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) stand for the C1 controls of the same value, so every byte has a character.
char16_t fromWindows1252(unsigned char byte);
// The byte for a character, or 0 when Windows-1252 has none (and for U+0000 itself).
unsigned char toWindows1252(char16_t unit);

} // namespace tarvex
