/*
 * Packs and unpacks colours by byte shifts.
 */
#include "platform/dialogs/colorref.h"

namespace tarvex {

QColor colorFromRef(std::uint32_t ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

std::uint32_t colorToRef(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // Orange (255, 128, 0) packs to 0x000080FF, with red lowest.
    return static_cast<std::uint32_t>(rgb.red()) | static_cast<std::uint32_t>(rgb.green()) << 8 |
           static_cast<std::uint32_t>(rgb.blue()) << 16;
}

} // namespace tarvex
