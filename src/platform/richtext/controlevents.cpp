/*
 * Translates Qt's modifiers, keys, mouse buttons and pixel distances into the plain numbers the
 * control's events carry. The functions share no state and can be called in any order. A key needs
 * its modifiers as well, since only the keypad flag tells a keypad key from its twin on the main
 * keyboard. Keys and buttons without a number give 0, not an error.
 */
#include "platform/richtext/controlevents.h"

#include <utility>

namespace tarvex {

int shiftState(Qt::KeyboardModifiers modifiers)
{
    // The bits add up, so Shift with Alt gives 5. Other modifiers, such as Meta or the keypad
    // flag, leave no trace.
    int state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= 1;
    if (modifiers & Qt::ControlModifier)
        state |= 2;
    if (modifiers & Qt::AltModifier)
        state |= 4;
    return state;
}

// Looks at keypad keys first, then at ranges that can be calculated, then at a table. The keypad
// must come first because Qt uses one key value for both places: Key_5 is 101 with the keypad flag
// and 53 without, Key_Plus 107 or 187.
int keyCode(int qtKey, Qt::KeyboardModifiers modifiers)
{
    if (modifiers & Qt::KeypadModifier) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
            return 96 + (qtKey - Qt::Key_0);
        switch (qtKey) {
        case Qt::Key_Asterisk:
            return 106;
        case Qt::Key_Plus:
            return 107;
        case Qt::Key_Minus:
            return 109;
        // The keypad's decimal key gives a period or a comma depending on the keyboard layout, and
        // both must report the same code.
        case Qt::Key_Period:
        case Qt::Key_Comma:
            return 110;
        case Qt::Key_Slash:
            return 111;
        case Qt::Key_Enter:
            return 13;
        // Other keys with the keypad flag, such as the arrows and Home, have no separate code and
        // go on to the ranges and the table below.
        default:
            break;
        }
    }
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey; // Qt uses the capital ASCII codes for these
    // Qt numbers the function keys in sequence, so F5 is 112 + 4 = 116 and F24 is 135.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 112 + (qtKey - Qt::Key_F1);

    // The shifted symbols report their unshifted key, as on a US keyboard.
    static constexpr std::pair<int, int> codes[]{
        {Qt::Key_Backspace, 8},      {Qt::Key_Tab, 9},           {Qt::Key_Backtab, 9},
        {Qt::Key_Clear, 12},         {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
        {Qt::Key_Shift, 16},         {Qt::Key_Control, 17},      {Qt::Key_Alt, 18},
        {Qt::Key_AltGr, 18},         {Qt::Key_Pause, 19},        {Qt::Key_CapsLock, 20},
        {Qt::Key_Escape, 27},        {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},
        {Qt::Key_PageDown, 34},      {Qt::Key_End, 35},          {Qt::Key_Home, 36},
        {Qt::Key_Left, 37},          {Qt::Key_Up, 38},           {Qt::Key_Right, 39},
        {Qt::Key_Down, 40},          {Qt::Key_Print, 44},        {Qt::Key_Insert, 45},
        {Qt::Key_Delete, 46},        {Qt::Key_Help, 47},         {Qt::Key_Meta, 91},
        {Qt::Key_Menu, 93},          {Qt::Key_NumLock, 144},     {Qt::Key_ScrollLock, 145},
        {Qt::Key_Semicolon, 186},    {Qt::Key_Colon, 186},       {Qt::Key_Equal, 187},
        {Qt::Key_Plus, 187},         {Qt::Key_Comma, 188},       {Qt::Key_Less, 188},
        {Qt::Key_Minus, 189},        {Qt::Key_Underscore, 189},  {Qt::Key_Period, 190},
        {Qt::Key_Greater, 190},      {Qt::Key_Slash, 191},       {Qt::Key_Question, 191},
        {Qt::Key_QuoteLeft, 192},    {Qt::Key_BracketLeft, 219}, {Qt::Key_Backslash, 220},
        {Qt::Key_BracketRight, 221}, {Qt::Key_Apostrophe, 222},  {Qt::Key_QuoteDbl, 222},
        {Qt::Key_ParenRight, 48},    {Qt::Key_Exclam, 49},       {Qt::Key_At, 50},
        {Qt::Key_NumberSign, 51},    {Qt::Key_Dollar, 52},       {Qt::Key_Percent, 53},
        {Qt::Key_AsciiCircum, 54},   {Qt::Key_Ampersand, 55},    {Qt::Key_Asterisk, 56},
        {Qt::Key_ParenLeft, 57},     {Qt::Key_AsciiTilde, 192},  {Qt::Key_BraceLeft, 219},
        {Qt::Key_Bar, 220},          {Qt::Key_BraceRight, 221},
    };
    // No key stands in the table twice, so the order of its rows does not matter. Several keys may
    // share a code, as Semicolon and Colon do with 186.
    for (const auto &[key, code] : codes) {
        if (key == qtKey)
            return code;
    }
    return 0;
}

int mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

float toTwips(qreal pixels)
{
    // Fractions of a pixel are kept: 10.5 pixels are 157.5 twips.
    return static_cast<float>(pixels) * TwipsPerPixel;
}

} // namespace tarvex
