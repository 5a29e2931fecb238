#pragma once

#include <QString>

namespace tarvex {

// Message box styles: the button set plus the icon.
namespace MsgStyle {
inline constexpr int OkOnly = 0;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int RetryCancel = 5;
inline constexpr int Critical = 16;
inline constexpr int Exclamation = 48;
} // namespace MsgStyle

// The answers a message box gives.
namespace MsgAnswer {
inline constexpr int Ok = 1;
inline constexpr int Cancel = 2;
inline constexpr int Retry = 4;
inline constexpr int Yes = 6;
inline constexpr int No = 7;
} // namespace MsgAnswer

// The title a message box shows when the caller gives none.
inline constexpr char ApplicationTitle[] = "Tarvex";

// Modal message boxes. The first button of the style is the default; Escape answers
// Cancel, or OK in a box with OK alone. An empty title shows ApplicationTitle.
class MessageBoxes
{
public:
    virtual ~MessageBoxes() = default;
    virtual int show(const QString &text, int style, const QString &title = {}) = 0;
};

} // namespace tarvex
