#pragma once

#include <QColor>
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
// The rest of each rule's look, each set only where the file gives it: its line (an int of
// QTextFrameFormat::BorderStyle, solid where unset), its colour (a QColor, the text's where
// unset) and the room in twips between the rule and the text (\brsp).
constexpr int TopBorderStyleProperty = QTextFormat::UserProperty + 0x4C53;
constexpr int BottomBorderStyleProperty = QTextFormat::UserProperty + 0x4C54;
constexpr int TopBorderColorProperty = QTextFormat::UserProperty + 0x4C55;
constexpr int BottomBorderColorProperty = QTextFormat::UserProperty + 0x4C56;
constexpr int TopBorderSpaceProperty = QTextFormat::UserProperty + 0x4C57;
constexpr int BottomBorderSpaceProperty = QTextFormat::UserProperty + 0x4C58;

// One rule of a paragraph as its format keeps it.
struct ParagraphRule
{
    int twips = 0; // its width, 0 for no rule
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_Solid;
    QColor color; // invalid: the text's
    int spaceTwips = 0;

    friend bool operator==(const ParagraphRule &, const ParagraphRule &) = default;
};

// The properties one edge's rule is kept in.
struct ParagraphRuleProperties
{
    int width;
    int style;
    int color;
    int space;
};
constexpr ParagraphRuleProperties RuleAbove{TopBorderProperty, TopBorderStyleProperty,
                                            TopBorderColorProperty, TopBorderSpaceProperty};
constexpr ParagraphRuleProperties RuleBelow{BottomBorderProperty, BottomBorderStyleProperty,
                                            BottomBorderColorProperty, BottomBorderSpaceProperty};

inline ParagraphRule paragraphRule(const QTextFormat &format, const ParagraphRuleProperties &edge)
{
    ParagraphRule rule;
    rule.twips = format.intProperty(edge.width);
    if (rule.twips <= 0)
        return {};
    if (format.hasProperty(edge.style))
        rule.style = QTextFrameFormat::BorderStyle(format.intProperty(edge.style));
    if (format.hasProperty(edge.color))
        rule.color = format.colorProperty(edge.color);
    rule.spaceTwips = format.intProperty(edge.space);
    return rule;
}

// Sets the rule's properties, leaving out those that say what an unset one means.
inline void setParagraphRule(QTextFormat &format, const ParagraphRuleProperties &edge,
                             const ParagraphRule &rule)
{
    if (rule.twips <= 0)
        return;
    format.setProperty(edge.width, rule.twips);
    if (rule.style != QTextFrameFormat::BorderStyle_Solid)
        format.setProperty(edge.style, int(rule.style));
    if (rule.color.isValid())
        format.setProperty(edge.color, rule.color);
    if (rule.spaceTwips > 0)
        format.setProperty(edge.space, rule.spaceTwips);
}

// A tab position as a file gives it: its kind and leader apply to the \tx they come before.
struct TabStop
{
    int twips = 0;
    char kind = 'l';   // 'l' left, 'r' right, 'c' centre, 'd' decimal
    char leader = ' '; // as in TabLeadersProperty

    friend bool operator==(const TabStop &, const TabStop &) = default;
};

} // namespace tarvex::rtf
