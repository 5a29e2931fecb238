#pragma once

#include <QtGlobal>

class QColor;
class QPainter;
class QTextBlock;
class QTextBlockFormat;

namespace tarvex {

// The rules a file draws above and below a paragraph (rtf::ParagraphRule), shown as
// LibreOffice shows them: each across the paragraph between its indents, as heavy as the file
// says, in its line (solid, double, dotted or dashed) and colour (the text's where the file
// names none), in room of its own between the paragraph's text and its spacing, as far from
// the text as the file says. Paragraphs one after another with the same rules make one box:
// the rule above only over the first, the rule below only under the last.

// Whether the two paragraphs follow one another in one flow: the body, one frame or one cell
// of a table, and not across a cell's or a table's edge.
bool sameFlow(const QTextBlock &first, const QTextBlock &second);

// Whether the paragraph has rules of the file's (Qt's own trailing ruler is not one).
bool hasParagraphRules(const QTextBlock &block);

// The room in pixels the rules between a paragraph and the one before it in its flow (the
// body, a frame, a table's cell) take: the rule below the one before and the paragraph's rule
// above, where the two do not make one box. scale is the paint device's to the screen's
// resolution.
qreal paragraphRulesRoom(const QTextBlock &block, qreal scale);

// The room in pixels the paragraph's rule below takes where nothing follows it in its flow,
// such as the last paragraph of a table's cell.
qreal paragraphRuleRoomBelow(const QTextBlockFormat &format, qreal scale);

// Draws the paragraph's rules around its laid-out lines.
void drawParagraphRules(QPainter *painter, const QTextBlock &block, qreal scale,
                        const QColor &color);

} // namespace tarvex
