#pragma once

#include "platform/richtext/stylestate.h"

class QFont;
class QTextCharFormat;
class QTextCursor;

namespace tarvex {

enum class CharStyle
{
    Bold,
    Italic,
    Underline
};

// Whether a character of this format shows the style; what the format leaves unset comes
// from the document's default font.
bool hasCharStyle(const QTextCharFormat &format, const QFont &documentFont, CharStyle style);

// The style over the cursor's selection: True when every selected character has it, False
// when none has, Mixed otherwise. It walks the selection's format fragments and stops at
// the first one that differs. With nothing selected (or only line breaks), the style of
// the cursor's character format: the one the next typed character takes.
StyleState selectionStyle(const QTextCursor &cursor, CharStyle style);

// The three styles over the cursor's selection, read in one walk that stops as soon as
// all three are Mixed.
SelectionStyles selectionStyles(const QTextCursor &cursor);

} // namespace tarvex
