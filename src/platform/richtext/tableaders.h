#pragma once

#include <QList>
#include <QTextLayout>

class QColor;
class QPainter;
class QPaintDevice;
class QTextBlock;

namespace tarvex {

// Fills the room each tab takes in a laid-out paragraph with the leader its tab stop has
// (dots, hyphens, middle dots, a line or a thick line), in the tab's font and colour, as
// word processors show a form's fill-in lines. The tab stops and leaders are the
// paragraph's (rtf::TabLeadersProperty); a tab past them has none.
// selections are those the paragraph is drawn with: a selected tab's leader takes the
// selection's colour. text is the colour of text that sets none.
void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QPaintDevice *device,
                    const QList<QTextLayout::FormatRange> &selections, const QColor &text);

} // namespace tarvex
