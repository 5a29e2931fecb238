#include "platform/richtext/tableaders.h"

#include "platform/richtext/filetabstops.h"
#include "platform/rtf/rtfblockproperties.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The tab stop a tab that starts at x (from where its line starts) goes to, as Qt's layout
// picks it: the first beyond x; -1 past the last.
qsizetype stopAfter(const QList<QTextOption::Tab> &stops, qreal x, qreal scale)
{
    for (qsizetype i = 0; i < stops.size(); ++i) {
        if (stops[i].position * scale > x)
            return i;
    }
    return -1;
}

QColor colorAt(const QList<QTextLayout::FormatRange> &selections, int position,
               const QTextCharFormat &format, const QColor &text)
{
    for (const QTextLayout::FormatRange &range : selections) {
        if (position >= range.start && position < range.start + range.length &&
            range.format.foreground().style() != Qt::NoBrush)
            return range.format.foreground().color();
    }
    return format.foreground().style() != Qt::NoBrush ? format.foreground().color() : text;
}

// Copies of one character across [from, to] on the line's baseline, on a grid of the
// character's width from the paragraph's edge, so that the leaders of lines one above the
// other line up.
void drawRepeated(QPainter *painter, QChar character, const QFont &font, qreal from, qreal to,
                  qreal baseline)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(character);
    if (width <= 0)
        return;
    const qreal first = std::ceil(from / width) * width;
    const int count = int(std::floor((to - first) / width));
    if (count <= 0)
        return;
    painter->setFont(font);
    painter->drawText(QPointF(first, baseline), QString(count, character));
}

} // namespace

void drawTabLeaders(QPainter *painter, const QTextBlock &block, const QPaintDevice *device,
                    const QList<QTextLayout::FormatRange> &selections, const QColor &text)
{
    const QTextBlockFormat format = block.blockFormat();
    const QString leaders = format.stringProperty(rtf::TabLeadersProperty);
    if (leaders.trimmed().isEmpty())
        return;
    const QList<QTextOption::Tab> stops = format.tabPositions();
    const FileTabStops fileTabs(block);
    const QTextLayout *layout = block.layout();
    // Qt's layout scales the stops for the paint device's resolution.
    const qreal scale = device ? device->logicalDpiY() / 96.0 : 1;
    const bool rightToLeft = block.textDirection() == Qt::RightToLeft;
    painter->save();
    painter->translate(layout->position());
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const QString fragmentText = fragment.text();
        for (qsizetype i = fragmentText.indexOf(u'\t'); i >= 0;
             i = fragmentText.indexOf(u'\t', i + 1)) {
            const int position = fragment.position() - block.position() + int(i);
            const QTextLine line = layout->lineForTextPosition(position);
            if (!line.isValid())
                continue;
            const qreal start = line.cursorToX(position);
            const qreal end = line.cursorToX(position + 1);
            const qreal lineStart = line.cursorToX(line.textStart());
            const qsizetype stop =
                fileTabs.apply()
                    ? fileTabs.fileStopAfter(*layout, start - lineStart, scale)
                    : stopAfter(stops, rightToLeft ? lineStart - start : start - lineStart, scale);
            if (stop < 0 || stop >= leaders.size() || leaders[stop] == u' ')
                continue;
            const qreal from = std::min(start, end);
            const qreal to = std::max(start, end);
            const QTextCharFormat charFormat = fragment.charFormat();
            const QFont font = device ? QFont(charFormat.font(), device) : charFormat.font();
            const QColor color = colorAt(selections, position, charFormat, text);
            const qreal baseline = line.y() + line.ascent();
            painter->setPen(color);
            const QChar leader = leaders[stop];
            if (leader == u'_' || leader == u'=') {
                // A line where the font underlines, a thick one twice as heavy.
                const QFontMetricsF metrics(font);
                const qreal weight =
                    std::max<qreal>(1, std::round(metrics.lineWidth())) * (leader == u'=' ? 2 : 1);
                const qreal top = std::round(baseline + metrics.underlinePos());
                painter->fillRect(QRectF(from, top, to - from, weight), color);
            } else {
                drawRepeated(painter, leader, font, from, to, baseline);
            }
        }
    }
    painter->restore();
}

} // namespace tarvex
