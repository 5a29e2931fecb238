#include "platform/richtext/filelabels.h"

#include "platform/rtf/filelistlabels.h"
#include "platform/rtf/rtflists.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

namespace tarvex {

namespace {

using Units = BlockHeights::Units;

// In 64ths of a pixel, truncated as Qt's layout counts.
Units units(qreal pixels)
{
    return Units(pixels * 64);
}

qreal pixels(Units units)
{
    return qreal(units) / 64;
}

qreal paintScale(const QPaintDevice *device)
{
    return device ? device->logicalDpiY() / 96.0 : 1;
}

} // namespace

ParagraphEdges paragraphEdges(const QTextBlock &block, const QTextBlockFormat &format,
                              const QPaintDevice *device, Units frameLeft, Units frameRight)
{
    const QTextDocument &doc = *block.document();
    const qreal scale = paintScale(device);
    Units separatorRoom = 0;
    if (doc.defaultTextOption().flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        separatorRoom =
            units(QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    qreal indent = format.indent();
    // An item read from a file stands where the file's indents put it, its label included.
    if (const QTextList *list = block.textList(); list && !rtf::isFileListItem(format))
        indent += list->format().indent();
    const Units indentUnits = indent == 0 ? 0 : units(indent * scale * doc.indentWidth());
    const bool rtl = block.textDirection() == Qt::RightToLeft;
    ParagraphEdges e;
    e.leftMargin = units(format.leftMargin()) + (rtl ? separatorRoom : indentUnits);
    e.rightMargin = units(format.rightMargin()) + (rtl ? indentUnits : separatorRoom);
    e.left = frameLeft + e.leftMargin;
    e.right = frameRight - e.rightMargin;
    return e;
}

FileLabel placeFileLabel(const QTextBlock &block, const QTextBlockFormat &format,
                         const QString &text, const QPaintDevice *device, Units frameLeft,
                         Units frameRight)
{
    // The label stands where the first line would start, and the text follows it: after a tab,
    // at the indent of the other lines where the label ends before it, else at the next
    // tab stop; after a space; or right after it.
    FileLabel label;
    label.text = text;
    const QTextBlock::iterator firstRun = block.begin();
    const QTextCharFormat textFormat =
        firstRun.atEnd() ? block.charFormat() : firstRun.fragment().charFormat();
    label.format = rtf::fileLabelFormat(format, textFormat);
    label.font = device ? QFont(label.format.font(), device) : label.format.font();
    const QFontMetricsF metrics(label.font);
    const bool rtl = block.textDirection() == Qt::RightToLeft;
    const ParagraphEdges e = paragraphEdges(block, format, device, frameLeft, frameRight);
    const Units edge = rtl ? e.right : e.left;
    const Units textIndent = units(format.textIndent());
    const Units forward = rtl ? -1 : 1;
    const Units width = units(metrics.horizontalAdvance(label.text));
    // Centred or ending at the first line's indent, where the level says.
    const int justification = format.intProperty(rtf::ListJustificationProperty);
    const Units before = justification == 2 ? width : justification == 1 ? width / 2 : 0;
    label.start = edge + forward * (textIndent - before);
    const Units end = label.start + forward * width;
    switch (format.intProperty(rtf::ListFollowProperty)) {
    case 1:
        label.textStart = end + forward * units(metrics.horizontalAdvance(QLatin1Char(' ')));
        return label;
    case 2:
        label.textStart = end;
        return label;
    default:
        break;
    }
    if (textIndent < 0 && forward * (edge - end) >= 0) {
        label.textStart = edge;
        return label;
    }
    // Tab stops are counted from the frame's edge, as the text's own tabs are, and scaled for
    // the paint device as Qt's layout scales those.
    const qreal scale = paintScale(device);
    const Units from = rtl ? frameRight : frameLeft;
    const Units past = forward * (end - from);
    Units stop = 0;
    for (const QTextOption::Tab &tab : format.tabPositions()) {
        if (units(tab.position * scale) > past) {
            stop = units(tab.position * scale);
            break;
        }
    }
    if (stop == 0) {
        const Units grid = std::max<Units>(
            units(block.document()->defaultTextOption().tabStopDistance() * scale), 1);
        stop = (past / grid + 1) * grid;
    }
    label.textStart = from + forward * stop;
    return label;
}

void drawFileLabel(QPainter *painter, const QTextBlock &block, const FileLabel &label,
                   const QPaintDevice *device, const QTextCharFormat *selection)
{
    if (label.text.isEmpty())
        return;
    QTextLayout text(label.text, label.font, const_cast<QPaintDevice *>(device));
    QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setTextDirection(block.textDirection());
    text.setTextOption(option);
    QTextLayout::FormatRange range{0, int(label.text.size()), label.format};
    if (selection) {
        range.format.setForeground(selection->foreground());
        range.format.setBackground(selection->background());
    }
    text.setFormats({range});
    text.beginLayout();
    QTextLine labelLine = text.createLine();
    if (!labelLine.isValid())
        return;
    labelLine.setLeadingIncluded(true);
    text.endLayout();
    // On the first line's baseline, in whole pixels as the text is drawn.
    qreal x = pixels(label.start);
    if (block.textDirection() == Qt::RightToLeft)
        x -= labelLine.naturalTextWidth();
    const QTextLayout *layout = block.layout();
    const QTextLine line = layout->lineAt(0);
    const QPointF at =
        layout->position() + QPointF(x, line.y() + line.ascent() - labelLine.ascent()).toPoint();
    text.draw(painter, at);
}

} // namespace tarvex
