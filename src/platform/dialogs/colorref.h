#pragma once

#include <QColor>

#include <cstdint>

namespace tarvex {

// Colours are kept as 32-bit values laid out 0x00BBGGRR: red in the lowest byte.
// The top byte is ignored on the way in and zero on the way out; alpha is dropped.
QColor colorFromRef(std::uint32_t ref);
std::uint32_t colorToRef(const QColor &color);

} // namespace tarvex
