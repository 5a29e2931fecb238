#pragma once

#include <QtGlobal>

class QColor;
class QPainter;
class QTextBlock;
class QTextBlockFormat;

namespace tarvex {

// The rules a file draws above and below a paragraph (rtf::TopBorderProperty,
// rtf::BottomBorderProperty), shown as LibreOffice shows them: each across the paragraph
// between its indents, as heavy as the file says, in room of its own between the paragraph's
// text and its spacing. Paragraphs one after another with the same rules make one box: the
// rule above only over the first, the rule below only under the last.

// Whether the paragraph has rules of the file's (Qt's own trailing ruler is not one).
bool hasParagraphRules(const QTextBlock &block);

// The room in pixels the rules between a paragraph and the one before it take, by their
// formats: the rule below the one before and the paragraph's rule above, where the two do not
// make one box. scale is the paint device's to the screen's resolution.
qreal paragraphRulesRoom(const QTextBlockFormat &previous, const QTextBlockFormat &own,
                         qreal scale);

// Draws the paragraph's rules around its laid-out lines.
void drawParagraphRules(QPainter *painter, const QTextBlock &block, qreal scale,
                        const QColor &color);

} // namespace tarvex
