#include "platform/richtext/paragraphrules.h"

#include "platform/rtf/rtfblockproperties.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

using rtf::ParagraphRule;

struct Rules
{
    ParagraphRule above;
    ParagraphRule below;

    bool any() const { return above.twips > 0 || below.twips > 0; }
};

Rules rulesOf(const QTextBlockFormat &format)
{
    return {rtf::paragraphRule(format, rtf::RuleAbove), rtf::paragraphRule(format, rtf::RuleBelow)};
}

// The rules of a paragraph's neighbour that meet its own, none where it is of another flow.
Rules neighbourRules(const QTextBlock &neighbour, const QTextBlock &block)
{
    if (!neighbour.isValid())
        return {};
    Rules rules = rulesOf(neighbour.blockFormat());
    return rules.any() && sameFlow(neighbour, block) ? rules : Rules();
}

bool oneBox(const Rules &first, const Rules &second)
{
    return first.any() && first.above == second.above && first.below == second.below;
}

qreal pixels(int twips, qreal scale)
{
    return std::round(twips / 15.0 * scale);
}

// A line at least a pixel heavy, in whole pixels.
qreal lineWeight(const ParagraphRule &rule, qreal scale)
{
    return std::max<qreal>(1, pixels(rule.twips, scale));
}

// A double rule is two lines with a line's height between them.
qreal ruleHeight(const ParagraphRule &rule, qreal scale)
{
    const qreal weight = lineWeight(rule, scale);
    return rule.style == QTextFrameFormat::BorderStyle_Double ? 3 * weight : weight;
}

// The room a rule takes next to its paragraph's text: the rule and the space the file keeps
// between the two.
qreal extent(const ParagraphRule &rule, qreal scale)
{
    return rule.twips > 0 ? ruleHeight(rule, scale) + pixels(rule.spaceTwips, scale) : 0;
}

// Dots and dashes are as long whatever the rule's weight, as LibreOffice draws them: a dot
// of half a point a point apart, dashes of eight points two and a half apart.
void drawBroken(QPainter *painter, const QRectF &line, int onTwips, int offTwips, qreal scale,
                const QColor &color)
{
    const qreal on = std::max<qreal>(1, pixels(onTwips, scale));
    const qreal off = std::max<qreal>(1, pixels(offTwips, scale));
    for (qreal x = line.left(); x < line.right(); x += on + off)
        painter->fillRect(QRectF(x, line.top(), std::min(on, line.right() - x), line.height()),
                          color);
}

// Draws the rule whose top is at top, across the paragraph's lines.
void drawRule(QPainter *painter, const ParagraphRule &rule, const QRectF &lines, qreal top,
              qreal scale, const QColor &textColor)
{
    const QColor color = rule.color.isValid() ? rule.color : textColor;
    const qreal weight = lineWeight(rule, scale);
    const QRectF line(lines.left(), top, lines.width(), weight);
    switch (rule.style) {
    case QTextFrameFormat::BorderStyle_Double:
        painter->fillRect(line, color);
        painter->fillRect(line.translated(0, 2 * weight), color);
        break;
    case QTextFrameFormat::BorderStyle_Dotted:
        drawBroken(painter, line, 10, 20, scale, color);
        break;
    case QTextFrameFormat::BorderStyle_Dashed:
        drawBroken(painter, line, 160, 50, scale, color);
        break;
    default:
        painter->fillRect(line, color);
        break;
    }
}

} // namespace

bool sameFlow(const QTextBlock &first, const QTextBlock &second)
{
    const QTextCursor a(first);
    const QTextCursor b(second);
    if (a.currentFrame() != b.currentFrame())
        return false;
    const QTextTable *table = a.currentTable();
    return !table || table->cellAt(a) == table->cellAt(b);
}

bool hasParagraphRules(const QTextBlock &block)
{
    return block.isValid() && rulesOf(block.blockFormat()).any();
}

qreal paragraphRulesRoom(const QTextBlock &block, qreal scale)
{
    const Rules own = rulesOf(block.blockFormat());
    const Rules previous = neighbourRules(block.previous(), block);
    if (oneBox(previous, own))
        return 0;
    return extent(previous.below, scale) + extent(own.above, scale);
}

qreal paragraphRuleRoomBelow(const QTextBlockFormat &format, qreal scale)
{
    return extent(rulesOf(format).below, scale);
}

void drawParagraphRules(QPainter *painter, const QTextBlock &block, qreal scale,
                        const QColor &color)
{
    const Rules own = rulesOf(block.blockFormat());
    const QTextLayout *layout = block.layout();
    const QRectF lines = layout->boundingRect().translated(layout->position());
    if (own.above.twips > 0 && !oneBox(neighbourRules(block.previous(), block), own))
        drawRule(painter, own.above, lines, lines.top() - extent(own.above, scale), scale, color);
    if (own.below.twips > 0 && !oneBox(own, neighbourRules(block.next(), block)))
        drawRule(painter, own.below, lines, lines.bottom() + pixels(own.below.spaceTwips, scale),
                 scale, color);
}

} // namespace tarvex
