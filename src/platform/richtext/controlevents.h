#pragma once

#include <Qt>

class QPointF;

namespace tarvex {

// The values the rich-text control's KeyUp, MouseDown and MouseUp events carry.

// Shift state bits: 1 Shift, 2 Ctrl, 4 Alt.
int shiftState(Qt::KeyboardModifiers modifiers);

// The key code of a key as the events report it: letters and digits their capital ASCII
// code, F1 .. F12 112 .. 123, the keypad 96 .. 111, arrows 37 .. 40 and so on; 0 for a key
// without a code.
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// Mouse buttons: 1 left, 2 right, 4 middle; 0 for any other.
int mouseButton(Qt::MouseButton button);

// 15 twips to the device-independent pixel.
inline constexpr float TwipsPerPixel = 15.0f;
float toTwips(qreal pixels);

} // namespace tarvex
