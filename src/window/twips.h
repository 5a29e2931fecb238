#pragma once

#include <QRect>

namespace tarvex {

// The window is designed in twips; 15 twips are one device-independent pixel, so Qt's
// high-DPI scaling keeps the design on any screen.
inline constexpr int TwipsPerPixel = 15;

constexpr int twipsToPixels(int twips)
{
    return twips / TwipsPerPixel;
}

// A place and size given in twips: left, top, width, height.
struct TwipRect
{
    int left;
    int top;
    int width;
    int height;

    constexpr QRect toPixels() const
    {
        return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                twipsToPixels(height)};
    }
};

} // namespace tarvex
