#include "platform/richtext/paragraphrules.h"

#include "platform/rtf/rtfblockproperties.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

struct Rules
{
    int above = 0; // twips, 0 for none
    int below = 0;
};

Rules rulesOf(const QTextBlockFormat &format)
{
    return {format.intProperty(rtf::TopBorderProperty),
            format.intProperty(rtf::BottomBorderProperty)};
}

Rules rulesOf(const QTextBlock &block)
{
    return block.isValid() ? rulesOf(block.blockFormat()) : Rules();
}

bool oneBox(const Rules &first, const Rules &second)
{
    return (first.above > 0 || first.below > 0) && first.above == second.above &&
           first.below == second.below;
}

// A rule at least a pixel heavy, in whole pixels.
qreal weight(int twips, qreal scale)
{
    return twips > 0 ? std::max<qreal>(1, std::round(twips / 15.0 * scale)) : 0;
}

} // namespace

bool hasParagraphRules(const QTextBlock &block)
{
    const Rules rules = rulesOf(block);
    return rules.above > 0 || rules.below > 0;
}

qreal paragraphRulesRoom(const QTextBlockFormat &previousFormat, const QTextBlockFormat &ownFormat,
                         qreal scale)
{
    const Rules previous = rulesOf(previousFormat);
    const Rules own = rulesOf(ownFormat);
    if (oneBox(previous, own))
        return 0;
    return weight(previous.below, scale) + weight(own.above, scale);
}

void drawParagraphRules(QPainter *painter, const QTextBlock &block, qreal scale,
                        const QColor &color)
{
    const Rules own = rulesOf(block);
    const QTextLayout *layout = block.layout();
    const QRectF lines = layout->boundingRect().translated(layout->position());
    if (own.above > 0 && !oneBox(rulesOf(block.previous()), own)) {
        const qreal w = weight(own.above, scale);
        painter->fillRect(QRectF(lines.left(), lines.top() - w, lines.width(), w), color);
    }
    if (own.below > 0 && !oneBox(own, rulesOf(block.next()))) {
        const qreal w = weight(own.below, scale);
        painter->fillRect(QRectF(lines.left(), lines.bottom(), lines.width(), w), color);
    }
}

} // namespace tarvex
