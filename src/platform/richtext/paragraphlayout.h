#pragma once

#include "platform/richtext/blockheights.h"
#include "platform/richtext/filelabels.h"
#include "platform/richtext/tablelayout.h"
#include "platform/rtf/filelistlabels.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCharFormat>
#include <QTextLayout>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class QTextBlock;
class QTextBlockFormat;

namespace tarvex {

// The rich-text control's document layout for documents of paragraphs only: a QTextLayout
// per paragraph, laid out the way Qt's own document layout does (margins, indents, lists,
// alignment, direction, tabs, line heights, pictures), but with the paragraphs' heights
// kept in a BlockHeights tree. An edit lays out the paragraphs it touched and updates
// their heights in O(log n); nothing walks the paragraphs that follow.
//
// Paragraphs not yet laid out carry an estimated height; those shown or asked about are
// laid out at once, the rest a slice per turn of the event loop, so the height is exact
// soon after a document is opened or the control resized. A paragraph the background laid
// out keeps its height but not its lines, which would cost most of a short paragraph's
// memory; it is laid out again when it is shown. Those shown or asked about keep theirs
// until many have gathered away from what was last drawn.
//
// A table is one entry in the tree, as high as the table; TableLayout lays out its rows, the
// rows edited or shown at once. Frames other than tables are beyond it: when a document
// gains one, framesAppeared() is emitted so that the owner can hand the document to Qt's
// layout; until then their paragraphs are laid out as if the frames were not there.
class ParagraphLayout final : public QAbstractTextDocumentLayout, private CellParagraphs
{
    Q_OBJECT
public:
    explicit ParagraphLayout(QTextDocument *document);

    // Whether the document can be laid out by this class: no frames but tables.
    static bool suits(const QTextDocument &document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override;
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // The paragraph at the height y (the first or the last beyond the ends).
    QTextBlock blockAt(qreal y) const;

    // True once every paragraph has its lines.
    bool isComplete() const;

    // Lays out the paragraphs and table rows still estimated within `above` pixels above the
    // paragraph and `below` pixels from its top down, so that a key moving the caret or the
    // view through them meets their real heights. Like a background slice, between
    // aboutToMoveParagraphs and paragraphsMoved, when any is laid out. The size, when due, is
    // reported at once. Whether any paragraph moved or the size changed.
    bool layOutAround(const QTextBlock &block, qreal above, qreal below);

signals:
    void framesAppeared();
    // Around each slice of the background layout, which moves paragraphs as their real
    // heights replace the estimates: a view can note what it shows before and scroll to
    // it after.
    void aboutToMoveParagraphs();
    void paragraphsMoved();

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    struct Frame
    {
        qreal left = 0, right = 0, top = 0, bottom = 0; // the content area's edges
        qreal width = 0;                                // the page's
    };

    struct Paragraph
    {
        std::int32_t spaceAbove = 0; // the margin between it and the one before
        float width = 0;             // its widest line with its margins
        bool dirty = true;
    };

    using Hit = FlowHit;
    Hit hitBlock(const QTextBlock &block, const QPointF &point, Qt::HitTestAccuracy accuracy) const;

    Frame frame() const;
    // Lays out one paragraph where its position in the tree puts it.
    void layOut(const QTextBlock &block) const;
    // Gives the paragraph its height and width, without lines kept anywhere.
    void measure(const QTextBlock &block) const;
    // Lays the paragraph's lines out in layout, and gives it their height and width.
    void layOutIn(QTextLayout &layout, const QTextBlock &block) const;
    struct Lines
    {
        Units height = 0;
        Units widest = 0;  // with its right margin
        Units margins = 0; // both sides'
    };
    // The lines between the edges of the flow that holds the paragraph.
    Lines layOutLines(QTextLayout &layout, const QTextBlock &block, Units frameLeft,
                      Units frameRight) const;

    // Tables: each one's rows laid out by its TableLayout, as the paragraphs ask for them.
    CellLines layOutCellLines(const QTextBlock &block, Units width, bool measuring) const override;
    qreal deviceScale() const override;
    void drawCellBlock(QPainter *painter, const PaintContext &context,
                       const QTextBlock &block) const override;
    QTextTable *tableOf(const QTextBlock &block) const;
    // The table set up for the page and placed where the paragraphs before it end.
    TableLayout &placedTable(QTextTable &table) const;
    // Lays out the row that holds the block, and gives the table its height in the tree.
    void layOutTableRow(QTextTable &table, const QTextBlock &block) const;
    void layOutShownRows(QTextTable &table, qreal top, qreal bottom) const;
    // Lays out the estimated rows within reach of the table's top, or of its bottom, calling
    // beforeChange before the first; whether any was laid out.
    bool layOutRowsWithin(QTextTable &table, qreal reach, bool fromBottom,
                          const std::function<void()> &beforeChange) const;
    void noteTableSize(QTextTable &table) const;
    void markTableDirty(const QTextTable &table) const;
    // The top of the paragraph's place (its table's, for a paragraph of a cell).
    qreal itemTop(const QTextBlock &block) const;
    // The paragraph at block, or the first of the table it is in: the tree's entry for it.
    QTextBlock itemAt(const QTextBlock &block) const;
    // The paragraph or table after the one at block.
    QTextBlock nextItem(const QTextBlock &block) const;
    // Whether a layout of the paragraph's text and formats alone places its lines as the
    // paragraph's own layout does: no pictures, no marks that the paragraph's layout adds.
    bool measurableApart(const QTextBlock &block) const;
    static bool capitalizes(const QList<QTextLayout::FormatRange> &formats);
    // Marks the paragraph as laid out; false for one that is not shown at all.
    bool startLayOut(const QTextBlock &block) const;
    void ensureLaidOut(const QTextBlock &block) const;
    // A paragraph's height and width before it is laid out, from its length alone.
    qreal estimate(int length, qreal contentWidth, bool wraps) const;
    float estimatedWidth(int length, bool wraps) const;
    void setWidth(Paragraph &paragraph, float width) const;
    void resetAll();
    // Notes each paragraph's length, clearing its lines on the way.
    void noteLengths();
    // Clears the lines of the paragraphs laid out since the last reset.
    void clearLaidOut();
    void replaceRange(int first, int removed, int inserted);
    void updateSpaceAbove(const QTextBlock &block) const;
    void layOutSlice();
    // Repaints from the first paragraph that met its real height on, reports the size and
    // emits paragraphsMoved.
    void finishMoving(int firstChanged);
    // Clears the lines of the paragraphs that keep them outside the last ones drawn.
    void clearUnshownLines() const;
    // Tells the view the size if it differs from the one it was last told.
    void reportSize() const;
    // The top of the paragraph's first line box, below its space above.
    qreal top(int blockNumber) const;
    void place(const QTextBlock &block) const;
    qreal contentWidth() const;
    // Text stays within the page's margins, as in Qt's layout: the selection's mark at the end
    // of a paragraph that reaches the right margin is cut there.
    QRectF textClip(const PaintContext &context) const;
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                   const QRectF &textClip) const;
    // An item read from a file: its label, counted as the file numbers it, placed on the first
    // line.
    FileLabel fileLabel(const QTextBlock &block, const QTextBlockFormat &format,
                        BlockHeights::Units frameLeft, BlockHeights::Units frameRight) const;
    void drawFileLabel(QPainter *painter, const QTextBlock &block, const QTextBlockFormat &format,
                       const QTextCharFormat *selection) const;
    // Drawn in the selection's colours when a selection runs from before the paragraph.
    void drawListMarker(QPainter *painter, const PaintContext &context, const QTextBlock &block,
                        const QTextCharFormat *selection) const;

    mutable BlockHeights m_heights; // each paragraph's space above and lines
    mutable rtf::FileListLabels m_labels;
    mutable std::vector<Paragraph> m_paragraphs;
    mutable int m_dirtyCount = 0;
    // Paragraphs whose lines were kept since the last clearUnshownLines, and the last
    // ones drawn.
    mutable int m_linesKept = 0;
    int m_firstDrawn = 0;
    int m_lastDrawn = -1;
    mutable int m_firstDirty = 0; // no paragraph before it is dirty
    mutable float m_widest = 0;
    mutable bool m_widestStale = false; // a paragraph as wide as m_widest narrowed
    qreal m_lineEstimate = 16;
    qreal m_charEstimate = 8;
    bool m_framesReported = false;
    bool m_hasTables = false;
    int m_generation = 0; // of the page size, fonts and options the tables were set up for
    mutable QRectF m_textClip;
    // Each paragraph's length at the last reset, and the document's; current until an edit.
    // A reset for a new page size, font or text option (a shown document gets all three)
    // then estimates from them without walking the paragraphs again.
    std::vector<int> m_lengths;
    int m_lengthsTotal = 0;
    bool m_lengthsCurrent = false;
    QTimer m_background;
    // Paragraphs laid out on demand (painted, asked about) change the size between edits;
    // one report for all of them, after the event that asked.
    mutable QTimer m_sizeReport;
    mutable QSizeF m_reportedSize;
    // The bounding rectangles of the last paragraphs asked for, by their layout, until any
    // paragraph's lines change: QTextLayout::boundingRect walks every line, and a selection
    // asks for those of the paragraphs it starts and ends in each time it changes.
    struct Bounds
    {
        const QTextLayout *layout = nullptr;
        QRectF rect;
    };
    mutable std::array<Bounds, 2> m_bounds;
    mutable std::size_t m_nextBounds = 0;
    void forgetBounds() const;
};

} // namespace tarvex
