#pragma once

#include "platform/services/messagebox.h"

namespace tarvex {

// Message boxes shown as QMessageBox, modal over the active window (see ownerWindow).
//
// The button sets are OK alone (0), Yes, No, Cancel (3) and Retry, Cancel (5); any other
// button set shows OK alone. The icon is the stop sign (16) or the exclamation mark (48),
// none otherwise. The buttons stand in that order on every platform, the first is the
// default, and Escape or closing the box from its frame answers Cancel, or OK when OK is
// alone. The text is shown as plain text, so "&" and "<" appear as typed.
class QtMessageBoxes : public MessageBoxes
{
public:
    int show(const QString &text, int style, const QString &title = {}) override;
};

} // namespace tarvex
