#pragma once

#include "platform/richtext/blockheights.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>

class QPainter;
class QPaintDevice;
class QTextBlock;
class QTextBlockFormat;

namespace tarvex {

// Where a paragraph's lines start and end as Qt's layout puts them: its margins and indents
// within the frame's edges (an item read from a file stands at the file's indents alone, its
// list's own indent left out), on a paint device or the screen (device null).
struct ParagraphEdges
{
    BlockHeights::Units left = 0, right = 0;
    BlockHeights::Units leftMargin = 0, rightMargin = 0;
};
ParagraphEdges paragraphEdges(const QTextBlock &block, const QTextBlockFormat &format,
                              const QPaintDevice *device, BlockHeights::Units frameLeft,
                              BlockHeights::Units frameRight);

// An item read from a file: its label, and where the label and the text after it start on
// the first line.
struct FileLabel
{
    QString text;
    QTextCharFormat format;
    QFont font;
    BlockHeights::Units start = 0;
    BlockHeights::Units textStart = 0;
};
// The label text (rtf::FileListLabels) placed on the item's first line: the label where the
// first line would start, the text after it as the level says.
FileLabel placeFileLabel(const QTextBlock &block, const QTextBlockFormat &format,
                         const QString &text, const QPaintDevice *device,
                         BlockHeights::Units frameLeft, BlockHeights::Units frameRight);

// Draws the label on the laid-out item's first line; label is placed counting from the
// paragraph's left edge (frameLeft 0). Drawn in the selection's colours where one is given.
void drawFileLabel(QPainter *painter, const QTextBlock &block, const FileLabel &label,
                   const QPaintDevice *device, const QTextCharFormat *selection);

} // namespace tarvex
