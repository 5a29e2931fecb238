#pragma once

#include "platform/richtext/blockheights.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QTextFrame>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class QTextTable;
class QTextTableCell;

namespace tarvex {

using Units = BlockHeights::Units; // 64ths of a pixel, as Qt's layout counts

// A paragraph's lines as a cell holds them: their height, and the narrowest and widest the
// paragraph can be with its margins.
struct CellLines
{
    Units height = 0;
    Units minimumWidth = 0;
    Units maximumWidth = 0;
};

// What a table needs of the paragraph layout around it.
class CellParagraphs
{
public:
    // Lays the paragraph's lines out between 0 and width, as a paragraph of a cell; its
    // layout is then placed at (0, y) of the cell. Measuring, only its widths are wanted.
    virtual CellLines layOutCellLines(const QTextBlock &block, Units width,
                                      bool measuring) const = 0;
    virtual qreal deviceScale() const = 0;
    // Draws a paragraph of a cell whose layout has been moved to where it is drawn.
    virtual void drawCellBlock(QPainter *painter,
                               const QAbstractTextDocumentLayout::PaintContext &context,
                               const QTextBlock &block) const = 0;

protected:
    ~CellParagraphs() = default;
};

enum class HitKind
{
    Before,
    After,
    Inside,
    Exact
};
struct FlowHit
{
    HitKind kind;
    int position;
    const QTextLayout *layout = nullptr;
};

// The layout of one table, kept with it (QTextFrame's layout data), laid out as Qt's
// document layout lays out the tables of a QTextDocument without pages: columns from the
// width constraints and the cells' narrowest widths, rows as high as their highest cell,
// the cells' padding with half of each collapsed border, row and column spans, tables in
// cells. Unlike Qt's, a table wider than the room it has is narrowed to fit, each column
// keeping its share.
//
// Each row's height is kept in a tree of its own, so that a table of many rows lays out only
// the rows edited and shown: the rest keep an estimate until the background reaches them.
class TableLayout final : public QTextFrameLayoutData
{
public:
    // The layout kept with the table, made if it has none.
    static TableLayout &of(QTextTable &table);
    // Whether the table has been set up for this room (and this generation of settings).
    bool isSetUp(Units room, int generation) const;
    // Columns and the frame for the room: every cell's narrowest width is measured, and every
    // row is marked to be laid out with an estimated height.
    void setUp(const CellParagraphs &paragraphs, Units room, int generation);
    // Marks the rows of the cells a change of the document touched.
    void markChanged(int from, int to);
    // Sets it up anew when next laid out: its cells' formats changed.
    void invalidate() { m_generation = -1; }
    // The rows that reach between the heights (from the table's top).
    QList<int> rowsBetween(Units top, Units bottom) const;
    bool rowHasLines(int row) const;
    void clearRowLines(int row) const;
    bool isRowDirty(int row) const { return m_rowDirty[size_t(row)] != 0; }
    // Lays out the row (with the rows that spans join to it); true if some size changed.
    bool layOutRow(const CellParagraphs &paragraphs, int row);
    void layOutAllRows(const CellParagraphs &paragraphs);
    // The row whose cells hold the position.
    int rowOf(int position) const;
    int rows() const { return m_rows; }
    // Whether a cell measured late made the columns wider since this was last asked: every
    // row then waits to be laid out again.
    bool takeColumnChange() { return std::exchange(m_columnsChanged, false); }
    bool allRowsLaidOut() const { return m_dirtyRows == 0; }

    Units width() const { return m_width; }
    Units height() const;
    // Its place in the flow that holds it (the page, or a cell's content).
    Units x = 0, y = 0;

    // Where the cell's content starts, from the table's top left corner.
    QPointF cellOrigin(const QTextTableCell &cell) const;
    // The narrowest the table can be, for the cell that holds it.
    Units minimumWidth() const { return m_minimumWidth; }
    Units maximumWidth() const { return m_maximumWidth; }

    FlowHit hit(const CellParagraphs &paragraphs, Units px, Units py,
                Qt::HitTestAccuracy accuracy); // relative to the flow that holds it
    void draw(const CellParagraphs &paragraphs, QPainter *painter,
              const QAbstractTextDocumentLayout::PaintContext &context, QPointF offset);
    // The offset of the block's layout in the table's coordinates, for a block of it or of a
    // table inside it.
    QPointF blockOffset(int position) const;

    // A cell's flow laid out in width; its height, and its narrowest and widest widths.
    struct Flow
    {
        Units height = 0;
        Units minimumWidth = 0;
        Units maximumWidth = -1; // none
    };
    static Flow layOutFlow(const CellParagraphs &paragraphs, QTextFrame::iterator it, Units width,
                           bool measuring, int generation);
    static FlowHit hitFlow(const CellParagraphs &paragraphs, QTextFrame::iterator it, FlowHit hit,
                           Units px, Units py, Qt::HitTestAccuracy accuracy);
    static void drawFlow(const CellParagraphs &paragraphs, QPainter *painter,
                         const QAbstractTextDocumentLayout::PaintContext &context,
                         QTextFrame::iterator it, QPointF offset);

    explicit TableLayout(QTextTable &table);

private:
    struct Cell
    {
        int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
        Units contentHeight = 0;
        Units minimumWidth = 0, maximumWidth = INT_MAX / 256; // none until measured
        Units verticalOffset = 0;
        bool paddingsKnown = false;
        Units top = 0, bottom = 0, left = 0, right = 0; // padding with half the border
    };
    Cell &cellAt(int row, int column)
    {
        return m_cells[size_t(m_grid[size_t(row * m_columns + column)])];
    }
    const Cell &cellAt(int row, int column) const
    {
        return m_cells[size_t(m_grid[size_t(row * m_columns + column)])];
    }
    void readGrid();
    void findPaddings(Cell &cell) const;
    void measureCell(const CellParagraphs &paragraphs, Cell &cell);
    // Column widths from the constraints and the cells' widths; true if they changed.
    bool placeColumns();
    // The same, narrowed to the room if too wide for it.
    bool fitColumns();
    void columnWidths(std::vector<Units> &minWidths, std::vector<Units> &maxWidths) const;
    Units rowTop(int row) const;
    Units rowHeight(int row) const;
    QTextTableCell qtCell(const Cell &cell) const;
    std::vector<QTextTableCell> cellsStartingIn(int row) const;
    // How a cell is painted: its background, and each side's border where the collapsed
    // borders' rules put it, from the cell's box. Known until the cells' formats change.
    struct EdgePaint
    {
        bool drawn = false;
        QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;
        QBrush brush;
        QPointF start, end; // from the box's corners
        QPointF across;     // the border's width
    };
    struct CellPaint
    {
        bool known = false;
        bool configured = false;
        QBrush background;
        std::array<EdgePaint, 4> edges; // top, right, bottom, left
        std::array<qreal, 4> reach{};
    };
    const CellPaint &paintOf(const Cell &cell, const QTextTableCell &qt) const;
    mutable std::vector<CellPaint> m_paint;
    Units estimatedRowHeight() const;

    QTextTable &m_table;
    int m_generation = -1;
    Units m_room = -1;
    int m_rows = 0, m_columns = 0;
    std::vector<int> m_grid; // each place's cell
    std::vector<Cell> m_cells;
    std::vector<Units> m_columnPositions, m_widths;
    BlockHeights m_rowHeights; // each row's height and the gap to the next
    std::vector<std::uint8_t> m_rowDirty;
    int m_dirtyRows = 0;
    bool m_rowSpans = false;
    // The frame, as Qt's layout takes it from the format.
    Units m_topMargin = 0, m_bottomMargin = 0, m_leftMargin = 0, m_rightMargin = 0;
    Units m_border = 0, m_padding = 0, m_cellSpacing = 0, m_cellPadding = 0, m_borderCell = 0;
    Units m_effectiveTop = 0, m_effectiveBottom = 0, m_effectiveLeft = 0, m_effectiveRight = 0;
    bool m_collapse = false, m_drawGrid = false;
    Units m_contentsWidth = 0, m_width = 0;
    Units m_minimumWidth = 0, m_maximumWidth = 0;
    qreal m_scale = 1;
    bool m_shrunk = false;
    bool m_allFixed = false;
    bool m_columnsChanged = false;
    std::vector<Units> m_fixedWidths; // each column's own width, if it has one
};

// Where in the paragraph the point (in the coordinates of the flow holding it) is.
FlowHit hitLines(const QTextBlock &block, QPointF point, Qt::HitTestAccuracy accuracy);

// Drops the layouts kept with the frames inside root, for another layout that keeps its own.
void forgetTableLayouts(QTextFrame &root);

// The top-level table that holds the position, or null.
QTextTable *outermostTable(const QTextDocument &document, int position);

// Qt hides an empty paragraph right before a table in the table's top border, and one
// right after it beside its bottom right corner.
bool isEmptyBlockBeforeTable(const QTextBlock &block);
QTextTable *tableBefore(const QTextBlock &block);
bool isEmptyBlockAfterTable(const QTextBlock &block);

} // namespace tarvex
