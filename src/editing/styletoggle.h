#pragma once

#include "editing/commandsource.h"

class QLabel;

namespace tarvex {

class RichTextBox;

enum class TextStyle
{
    Bold,
    Italic,
    Underline
};

// The style toggles B, I, U and Bold, Italicize, Underline: a selection without the style
// takes it, any other (all styled, or mixed) loses it; the indicator shows the value
// written.
void toggleStyle(RichTextBox &editor, TextStyle style, QLabel &indicator, From from);

} // namespace tarvex
