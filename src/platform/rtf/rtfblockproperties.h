#pragma once

#include <QTextFormat>

namespace tarvex::rtf {

// The leader that fills the room before each of a paragraph's tab positions, a QString of one
// character per position in the order of QTextBlockFormat::tabPositions(): ' ' none, '.'
// dots, '-' hyphens, '_' a line, '=' a thick line, '\u00b7' middle dots. Qt's tab positions
// have no leader of their own.
constexpr int TabLeadersProperty = QTextFormat::UserProperty + 0x4C50;

// The widths in twips of the rules above and below a paragraph (\brdrt, \brdrb). The rule
// below shows as the paragraph's trailing horizontal ruler, which Qt's layout draws.
constexpr int TopBorderProperty = QTextFormat::UserProperty + 0x4C51;
constexpr int BottomBorderProperty = QTextFormat::UserProperty + 0x4C52;

// A tab position as a file gives it: its kind and leader apply to the \tx they come before.
struct TabStop
{
    int twips = 0;
    char kind = 'l';   // 'l' left, 'r' right, 'c' centre, 'd' decimal
    char leader = ' '; // as in TabLeadersProperty

    friend bool operator==(const TabStop &, const TabStop &) = default;
};

} // namespace tarvex::rtf
