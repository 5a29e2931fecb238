/*
 * Lays out, paints and hit-tests the tables of a text document, keeping each table's geometry in
 * an object stored as the table's layout data. setUp reads margins, grid and column widths and
 * marks the rows for layout; layOutRow then gives a row, and the rows that spans tie to it, their
 * heights, and may refit the columns. Row heights are estimates until then, and drawing and hit
 * testing read them as they stand. Tables inside cells take the same path through layOutFlow,
 * hitFlow and drawFlow. The lines of a paragraph are made and painted through the CellParagraphs
 * handed in.
 */
#include "platform/richtext/tablelayout.h"

#include "platform/richtext/paragraphrules.h"
#include "platform/richtext/tableborders.h"

#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// Qt's layout counts in 64ths of a pixel (QFixed) and rounds as it does; so does this one.
constexpr Units kMax = INT_MAX / 256; // "no limit", QFixed's largest
// A table of more cells than this is measured a row at a time, not all when it is set up.
constexpr std::size_t kCellsMeasuredAtOnce = 3000;

// Cuts off what is left below a 64th, towards zero: 1.99 pixels are 127.36 and become 127.
Units units(qreal pixels)
{
    return Units(int(pixels * 64));
}

qreal pixels(Units u)
{
    return qreal(u) / 64;
}

// To the nearest whole pixel, halves upwards: 95 becomes 64 and 96 becomes 128. Masking with -64
// clears the six fraction bits, which rounds down for negative values as well.
Units roundUnits(Units u)
{
    return (u + 32) & -64;
}

// To the next whole pixel up: 65 becomes 128, while 64 stays 64.
Units ceilUnits(Units u)
{
    return (u + 63) & -64;
}

// QFixed's own product and quotient, rounded as it rounds them.
Units times(Units a, Units b)
{
    // The sign is set aside first so that the added half rounds away from zero both ways: 96 times
    // 33 is 49.5 and gives 50, and -96 times 33 gives -50.
    const bool negative = (a < 0) != (b < 0);
    const Units r = (std::abs(a) * std::abs(b) + 0x20) >> 6;
    return negative ? -r : r;
}

// Shifts the dividend left by 6 so that the quotient is again in 64ths, and adds half the divisor
// to round: 64 over 128 gives 32, half a pixel. A zero divisor gives a huge value instead of a
// division; placeColumns can pass one when its percentages add up to 0.
Units over(Units a, Units b)
{
    if (b == 0)
        return 0x7FFFFFFF;
    const bool negative = (a < 0) != (b < 0);
    const Units r = ((std::abs(a) << 6) + (std::abs(b) >> 1)) / std::abs(b);
    return negative ? -r : r;
}

QPointF point(Units x, Units y)
{
    return QPointF(pixels(x), pixels(y));
}

// The brush origin ties a pattern or texture to the given point, so that it moves with the table
// or cell and not with the painter's own origin. The restore puts the old origin back for whatever
// is drawn next.
void fillBackground(QPainter *p, const QRectF &rect, const QBrush &brush, QPointF origin)
{
    p->save();
    p->setBrushOrigin(origin);
    p->fillRect(rect, brush);
    p->restore();
}

bool isTableCellsFrame(const QTextFrame *frame)
{
    return qobject_cast<const QTextTable *>(frame) != nullptr;
}

// The block's line boxes, found at point (in the coordinates of the flow holding it).
FlowHit hitBlock(const QTextBlock &block, QPointF at, Qt::HitTestAccuracy accuracy)
{
    const QTextLayout *layout = block.layout();
    const QRectF rect = layout->boundingRect().translated(layout->position());
    // The top margin still belongs to the block, so a point in the gap above the text does not
    // count as Before.
    if (at.y() < rect.top() - block.blockFormat().topMargin())
        return {HitKind::Before, block.position()};
    if (at.y() > rect.bottom())
        return {HitKind::After, block.position() + block.length()};
    const QPointF local = at - layout->position();
    // From here the block is the answer even if no line box holds the point; the loop just refines
    // the offset, starting from the block's first character.
    FlowHit hit{HitKind::Inside, block.position(), layout};
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        const QRectF box = line.naturalTextRect();
        if (box.top() > local.y()) {
            // The point lies in a gap above this line. The offset already stands at the end of the
            // line before, or at 0, and the minimum keeps it from moving past this line's start;
            // the lines further down leave it there too.
            offset = std::min(offset, line.textStart());
        } else if (box.bottom() <= local.y()) {
            offset = std::max(offset, line.textStart() + line.textLength());
        } else {
            // Level with the line but beside its text the hit stays Inside, so a click in the
            // blank part of a line still finds a cursor position without counting as on the text.
            if (box.left() <= local.x() && box.right() >= local.x())
                hit.kind = HitKind::Exact;
            // An exact hit names the character under the point, for links.
            offset = line.xToCursor(local.x(), accuracy == Qt::ExactHit
                                                   ? QTextLine::CursorOnCharacter
                                                   : QTextLine::CursorBetweenCharacters);
            break;
        }
    }
    hit.position += offset;
    return hit;
}

} // namespace

FlowHit hitLines(const QTextBlock &block, QPointF at, Qt::HitTestAccuracy accuracy)
{
    return hitBlock(block, at, accuracy);
}

// Goes through nested frames too; the root's own layout data is left alone. QTextFrame deletes the
// data it replaces, so a TableLayout reference taken before this call must not be used after it.
void forgetTableLayouts(QTextFrame &root)
{
    for (QTextFrame *child : root.childFrames()) {
        child->setLayoutData(nullptr);
        forgetTableLayouts(*child);
    }
}

// Climbs until the frame's parent is the root. The result is null for text outside frames, and
// also when the outermost frame is not a table, even if a table lies inside it.
QTextTable *outermostTable(const QTextDocument &document, int position)
{
    QTextFrame *frame = document.frameAt(position);
    const QTextFrame *root = document.rootFrame();
    if (!frame || frame == root)
        return nullptr;
    while (frame->parentFrame() != root)
        frame = frame->parentFrame();
    return qobject_cast<QTextTable *>(frame);
}

// Starts from the frame holding the character before the block and climbs to the one that stands
// beside the block in its flow. If that is the block's own frame, ordinary text comes before it.
// The table has to end exactly one position before the block.
QTextTable *tableBefore(const QTextBlock &block)
{
    if (!block.isValid())
        return nullptr;
    const QTextDocument &document = *block.document();
    QTextFrame *frame = document.frameAt(block.position());
    QTextFrame *previous = document.frameAt(block.position() - 1);
    // The table whose end is right before the block, in the same flow.
    while (previous && previous != frame && previous->parentFrame() != frame)
        previous = previous->parentFrame();
    if (!previous || previous == frame || previous->lastPosition() != block.position() - 1)
        return nullptr;
    return qobject_cast<QTextTable *>(previous);
}

bool isEmptyBlockAfterTable(const QTextBlock &block)
{
    return block.isValid() && block.length() == 1 && tableBefore(block);
}

// Such a paragraph gets no line of its own in layOutFlow, is passed over by hits, and has its
// caret drawn on top of the table. One with a ruler or a background has something to show, so it
// is treated as an ordinary paragraph.
bool isEmptyBlockBeforeTable(const QTextBlock &block)
{
    if (!block.isValid() || block.length() != 1)
        return false;
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth) ||
        format.hasProperty(QTextFormat::BackgroundBrush))
        return false;
    const QTextDocument &document = *block.document();
    QTextFrame *frame = document.frameAt(block.position());
    QTextFrame *next = document.frameAt(block.position() + 1);
    // The table must be a direct child of the paragraph's frame and start right after its break; a
    // table starting deeper, inside another frame, does not count.
    return next && next != frame && next->parentFrame() == frame &&
           next->firstPosition() == block.position() + 1 && isTableCellsFrame(next);
}

TableLayout::TableLayout(QTextTable &table)
    : m_table(table)
{
}

// The table owns the object through its layout data, and a repeated call finds the same one again.
// A new object holds no geometry until setUp has run.
TableLayout &TableLayout::of(QTextTable &table)
{
    auto *data = dynamic_cast<TableLayout *>(table.layoutData());
    if (!data) {
        data = new TableLayout(table);
        table.setLayoutData(data);
    }
    return *data;
}

// Tells whether the numbers from the last setUp still apply: the same generation and room, and a
// grid of the same size. Changed text inside the cells does not show here; markChanged records
// that row by row.
bool TableLayout::isSetUp(Units room, int generation) const
{
    return m_generation == generation && m_room == room && m_rows == m_table.rows() &&
           m_columns == m_table.columns();
}

QTextTableCell TableLayout::qtCell(const Cell &cell) const
{
    return m_table.cellAt(cell.row, cell.column);
}

// Each place of the grid holds an index into m_cells, and the places a span covers share the index
// of its top-left place. The walk goes row by row, so that place is filled before the others copy
// it: for a cell spanning rows 0 and 1 in column 0, place (1, 0) takes the index from (0, 0).
void TableLayout::readGrid()
{
    m_rows = m_table.rows();
    m_columns = m_table.columns();
    m_grid.assign(size_t(m_rows) * size_t(m_columns), 0);
    m_cells.clear();
    m_rowSpans = false;
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const QTextTableCell cell = m_table.cellAt(r, c);
            const int row = cell.row(), column = cell.column();
            if (row == r && column == c) {
                Cell data;
                data.row = r;
                data.column = c;
                data.rowSpan = cell.rowSpan();
                data.columnSpan = cell.columnSpan();
                m_rowSpans = m_rowSpans || data.rowSpan > 1;
                m_grid[size_t(r * m_columns + c)] = int(m_cells.size());
                m_cells.push_back(data);
            } else {
                m_grid[size_t(r * m_columns + c)] = m_grid[size_t(row * m_columns + column)];
            }
        }
    }
    // Runs parallel to m_cells, since paintOf uses a cell's index there; resetting it also drops
    // the borders worked out for the old grid.
    m_paint.assign(m_cells.size(), CellPaint());
}

// Worked out once per cell and kept until readGrid rebuilds the cells. The border is part of the
// padding: with collapsed borders, scale 1, a padding of 4 pixels and a border of 1, a side takes
// 256 + 32 = 288 units.
void TableLayout::findPaddings(Cell &cell) const
{
    if (cell.paddingsKnown)
        return;
    const QTextTableCell qt = qtCell(cell);
    const QTextCharFormat format = qt.format();
    const TableEdges edges{m_table, m_collapse, m_drawGrid};
    const auto padding = [&](Edge edge) {
        const QVariant v = format.property(sides[edge].padding);
        // The table's padding already has the scale in it, while a cell's own value comes in
        // unscaled pixels.
        const Units own = v.isNull() ? m_cellPadding : units(v.toReal() * m_scale);
        qreal border = edges.axisEdge(qt, edge).width;
        if (m_collapse)
            border /= 2; // each cell takes half the border between two
        return own + units(border * m_scale);
    };
    cell.top = padding(TopEdge);
    cell.bottom = padding(BottomEdge);
    cell.left = padding(LeftEdge);
    cell.right = padding(RightEdge);
    cell.paddingsKnown = true;
}

// Lays the cell out with no limit on its width and in measuring mode, and keeps just the two
// widths. A table inside the cell is set up with that limitless room here, and anew with the real
// width when the row is laid out.
void TableLayout::measureCell(const CellParagraphs &paragraphs, Cell &cell)
{
    findPaddings(cell);
    const Flow flow = layOutFlow(paragraphs, qtCell(cell).begin(), kMax, true, m_generation);
    cell.minimumWidth = flow.minimumWidth;
    cell.maximumWidth = flow.maximumWidth;
}

// The height a row counts for before it is laid out, so that a long table has a total height and
// rows can be looked up by position from the start.
Units TableLayout::estimatedRowHeight() const
{
    return units(16) + 2 * m_cellPadding;
}

// The steps depend on one another: findPaddings reads the collapse, grid, padding and scale
// values, so these come before any measuring; readGrid empties the cells and so comes before it
// too; and the columns need both the measured cells and the outer borders.
void TableLayout::setUp(const CellParagraphs &paragraphs, Units room, int generation)
{
    m_generation = generation;
    m_room = room;
    m_scale = paragraphs.deviceScale();
    const QTextTableFormat format = m_table.format();
    const auto scaled = [this](qreal v) { return roundUnits(units(v * m_scale)); };
    m_topMargin = scaled(format.topMargin());
    m_bottomMargin = scaled(format.bottomMargin());
    m_leftMargin = scaled(format.leftMargin());
    m_rightMargin = scaled(format.rightMargin());
    m_border = scaled(format.border());
    m_padding = scaled(format.padding());
    m_contentsWidth = room - 2 * (m_border + m_padding) - m_leftMargin - m_rightMargin;
    m_collapse = format.borderCollapse();
    // The border drawn around each cell, counted on both of its sides wherever columns or rows are
    // added up. With collapsed borders it is 0, because findPaddings puts half of the shared
    // border inside the cell.
    m_borderCell = m_collapse ? 0 : m_border;
    m_cellSpacing = scaled(m_collapse ? 0 : format.cellSpacing());
    m_drawGrid = m_collapse && format.border() >= 1;
    m_cellPadding = units(format.cellPadding() * m_scale);
    readGrid();

    m_effectiveTop = m_effectiveBottom = m_effectiveLeft = m_effectiveRight = m_border;
    if (m_collapse) {
        // The widest borders of the outermost cells.
        const TableEdges edges{m_table, m_collapse, m_drawGrid};
        qreal outer[4] = {0, 0, 0, 0};
        const auto widest = [&](const QTextTableCell &cell, Edge edge) {
            outer[edge] = std::max(outer[edge], edges.cellEdge(cell, edge).width);
        };
        for (int r = 0; r < m_rows; ++r) {
            if (r == 0 || r == m_rows - 1)
                for (int c = 0; c < m_columns; ++c) {
                    const QTextTableCell cell = m_table.cellAt(r, c);
                    if (r == 0)
                        widest(cell, TopEdge);
                    if (r == m_rows - 1)
                        widest(cell, BottomEdge);
                }
            widest(m_table.cellAt(r, 0), LeftEdge);
            widest(m_table.cellAt(r, m_columns - 1), RightEdge);
        }
        // The outer half of a collapsed border sticks out past the cells, so the table keeps half
        // of the widest one free on each side.
        m_effectiveTop = roundUnits(units(outer[TopEdge] * m_scale / 2));
        m_effectiveBottom = roundUnits(units(outer[BottomEdge] * m_scale / 2));
        m_effectiveLeft = roundUnits(units(outer[LeftEdge] * m_scale / 2));
        m_effectiveRight = roundUnits(units(outer[RightEdge] * m_scale / 2));
    }

    // A table of fixed columns wider than its room is narrowed, and the cells' own widths
    // do not count: they break their words to fit.
    QList<QTextLength> constraints = format.columnWidthConstraints();
    // Missing entries become variable lengths, so a table with fewer constraints than columns does
    // not count as all fixed.
    constraints.resize(m_columns);
    Units fixed = 0;
    m_allFixed = true;
    m_fixedWidths.clear();
    for (const QTextLength &length : constraints) {
        m_allFixed = m_allFixed && length.type() == QTextLength::FixedLength;
        const Units width =
            length.type() == QTextLength::FixedLength ? units(length.rawValue() * m_scale) : 0;
        m_fixedWidths.push_back(width);
        fixed += width;
    }
    // What the columns can share once the gaps are taken off. With 3 columns, cell borders of 1
    // pixel and a spacing of 2, that is 3 * 2 * 1 + 4 * 2 = 14 pixels less than the contents
    // width.
    const Units room0 = m_contentsWidth - m_columns * 2 * m_borderCell -
                        (m_columns + 1) * m_cellSpacing -
                        (m_collapse ? m_effectiveLeft + m_effectiveRight : 0);
    // A room of kMax means that an outer cell is being measured; the columns then keep their
    // stated widths, and the outer cell learns how wide the table wants to be.
    m_shrunk = m_allFixed && room < kMax && fixed > room0 && fixed > 0;
    // The cells of a long table are measured as their rows are laid out: a cell too wide
    // for its column then widens it, and the rows laid out before meet the new width.
    const bool measureNow = m_cells.size() <= kCellsMeasuredAtOnce;
    // In a shrunk table the cells' widths have no say in the columns, so measuring them would be
    // wasted.
    if (!m_shrunk && measureNow)
        for (Cell &cell : m_cells)
            measureCell(paragraphs, cell);
    fitColumns();

    // Each stored height includes the gap to the next row. layOutRow stores the same sum and
    // rowHeight takes the gap off again, so the three must change together.
    m_rowHeights.assign(size_t(m_rows), [&](std::size_t) {
        return estimatedRowHeight() + 2 * m_borderCell + m_cellSpacing;
    });
    // Bit 1 asks for the row to be laid out and bit 2 for its cells to be measured first; 0 means
    // done. m_dirtyRows counts the rows that are not 0.
    m_rowDirty.assign(size_t(m_rows), measureNow ? 1 : 3);
    m_dirtyRows = m_rows;
}

bool TableLayout::fitColumns()
{
    // The table's width is known only after its columns are placed, so the comparison with the
    // room comes second. Once set here, m_shrunk holds until the next setUp, and the second call
    // to placeColumns takes the narrowing branch.
    bool changed = placeColumns();
    // Cells too wide for their columns would widen the table past its room: its columns
    // keep their own widths instead, and the cells break their words.
    if (!m_shrunk && m_allFixed && m_room < kMax && m_width > m_room) {
        m_shrunk = true;
        placeColumns();
        changed = true;
    }
    return changed;
}

// Finds the least and the preferred width of each column from its cells. In a shrunk table the
// starting values stand, a pixel and no limit, so that the cells cannot widen it again.
void TableLayout::columnWidths(std::vector<Units> &minWidths, std::vector<Units> &maxWidths) const
{
    minWidths.assign(size_t(m_columns), 64); // an empty cell stays a pixel wide
    maxWidths.assign(size_t(m_columns), kMax);
    if (m_shrunk)
        return;
    for (int i = 0; i < m_columns; ++i) {
        for (int row = 0; row < m_rows; ++row) {
            const Cell &cell = cellAt(row, i);
            const int span = cell.columnSpan;
            // A cell spanning columns is dealt with once per row, at its first column, and spread
            // from there.
            if (span > 1 && i != cell.column)
                continue;
            const Units padding = cell.left + cell.right;
            Units share = cell.minimumWidth + padding;
            // Each column takes an even part of what is left or keeps its larger width, and the
            // rest passes on. A cell needing 300 pixels over two columns, the first already 200
            // wide, asks 150 of the first, which keeps 200, and leaves 100 for the second.
            for (int n = 0; n < span; ++n) {
                const size_t col = size_t(i + n);
                const Units w = share / (span - n);
                minWidths[col] = ceilUnits(std::max(minWidths[col], w));
                share -= minWidths[col];
                if (share <= 0)
                    break;
            }
            Units maxW = maxWidths[size_t(i)];
            // kMax marks a cell with no preferred width, such as an empty one. It leaves the
            // column's maximum alone, so one cell with text is enough to set it.
            if (cell.maximumWidth != kMax) {
                if (maxW == kMax)
                    maxW = cell.maximumWidth + padding;
                else
                    maxW = std::max(maxW, cell.maximumWidth + padding);
            }
            if (maxW == kMax)
                continue;
            maxW = ceilUnits(maxW);
            share = maxW;
            for (int n = 0; n < span; ++n) {
                const size_t col = size_t(i + n);
                Units w = share / (span - n);
                if (maxWidths[col] != kMax)
                    w = std::max(maxWidths[col], w);
                // A maximum never falls below the column's minimum, so the room between the two
                // that placeColumns hands out is not negative.
                maxWidths[col] = std::max(minWidths[col], w);
                share -= maxWidths[col];
                if (share <= 0)
                    break;
            }
        }
    }
}

// Hands out the contents width in order: fixed and variable columns first take what they need,
// percentages take their part next, and what remains lets the variable columns grow. Returns
// whether any width or position differs from before, which tells layOutRow that the rows no longer
// fit.
bool TableLayout::placeColumns()
{
    const QTextTableFormat format = m_table.format();
    QList<QTextLength> constraints = format.columnWidthConstraints();
    constraints.resize(m_columns);
    std::vector<Units> minWidths, maxWidths;
    columnWidths(minWidths, maxWidths);
    const int columns = m_columns;
    Units remaining = m_contentsWidth - columns * 2 * m_borderCell - (columns - 1) * m_cellSpacing -
                      2 * m_cellSpacing;
    if (m_collapse)
        remaining -= m_effectiveLeft + m_effectiveRight;
    const Units initialTotal = remaining;
    std::vector<Units> widths(size_t(columns), 0);
    if (m_shrunk) {
        Units fixed = 0;
        for (const QTextLength &length : constraints)
            fixed += units(length.rawValue() * m_scale);
        // Narrowed to the room, never widened.
        const Units room = std::min(initialTotal, fixed);
        // Keeps the proportions: columns of 300 and 100 pixels in a room of 200 become 150 and 50.
        // Multiplying before dividing keeps the fraction.
        for (int i = 0; i < columns; ++i)
            widths[size_t(i)] = units(constraints[i].rawValue() * m_scale) * room / fixed;
    } else {
        Units totalPercentage = 0;
        int variable = 0;
        Units totalMin = 0;
        for (int i = 0; i < columns; ++i) {
            const QTextLength &length = constraints[i];
            const size_t col = size_t(i);
            if (length.type() == QTextLength::FixedLength) {
                // A fixed width gives way to its cells' minimum, so a word too long for the column
                // widens it; fitColumns then checks whether the table has outgrown its room.
                minWidths[col] = widths[col] =
                    std::max(units(length.rawValue() * m_scale), minWidths[col]);
                remaining -= widths[col];
            } else if (length.type() == QTextLength::PercentageLength) {
                totalPercentage += units(length.rawValue());
            } else {
                ++variable;
                widths[col] = minWidths[col];
                remaining -= minWidths[col];
            }
            totalMin += minWidths[col];
        }
        // The percentages are in 64ths of a percent. With 400 pixels and columns of 25 and 50
        // percent, 300 pixels go to the two together, and each takes its part by weight: 100 and
        // 200.
        const Units percentaged = times(initialTotal, totalPercentage) / 100;
        Units remainingMin = totalMin;
        for (int i = 0; i < columns; ++i) {
            const size_t col = size_t(i);
            remainingMin -= minWidths[col];
            if (constraints[i].type() != QTextLength::PercentageLength)
                continue;
            const Units share =
                over(times(percentaged, units(constraints[i].rawValue())), totalPercentage);
            // Holds back the minimum widths of the columns after this one, so that an early
            // percentage does not use up what they need.
            const Units maxWidth = remaining - remainingMin;
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
            const bool fits = share >= minWidths[col] && maxWidth > minWidths[col];
#else
            const bool fits = share >= minWidths[col];
#endif
            // std::clamp requires its upper bound not to be below its lower one, which the inner
            // maximum ensures when maxWidth has become small or negative.
            widths[col] =
                fits ? std::clamp(share, minWidths[col], std::max(minWidths[col], maxWidth))
                     : minWidths[col];
            remaining -= widths[col];
        }
        if (variable > 0 && remaining > 0) {
            // The variable columns with a known maximum; a column without one has no target to
            // grow towards here.
            std::vector<int> bounded;
            for (int i = 0; i < columns; ++i)
                if (constraints[i].type() == QTextLength::VariableLength &&
                    maxWidths[size_t(i)] != kMax)
                    bounded.push_back(i);
            Units last = remaining;
            // With 300 pixels left and two columns that can still grow by 50 and 400, the first
            // takes 50 of its half and the second the other 250. A pass that hands out nothing
            // means that the columns are at their maximum, or that there are none, and ends the
            // loop.
            while (remaining > 0) {
                for (size_t k = 0; k < bounded.size(); ++k) {
                    const size_t col = size_t(bounded[k]);
                    const int left = int(bounded.size() - k);
                    const Units w = std::min(maxWidths[col] - widths[col], remaining / left);
                    widths[col] += w;
                    remaining -= w;
                }
                if (remaining == last)
                    break;
                last = remaining;
            }
            // A table with a width of its own fills it by sharing the rest evenly among its
            // variable columns. One without stays narrower than its room.
            if (remaining > 0 && format.width().type() != QTextLength::VariableLength) {
                const Units each = remaining / variable;
                for (int i = 0; i < columns; ++i)
                    if (constraints[i].type() == QTextLength::VariableLength)
                        widths[size_t(i)] += each;
            }
        }
    }
    // Whole pixels, each column's rounding passed on to the next.
    Units error = 0;
    // Two columns of 100.5 pixels become 101 and 100: the first gains half a pixel, which is taken
    // from the second before it is rounded. The total so stays within a pixel of the exact one.
    for (Units &w : widths) {
        const Units original = w;
        w = roundUnits(w - error);
        error = w - original;
    }
    const Units left = m_leftMargin + m_padding + m_effectiveLeft;
    const Units right = m_rightMargin + m_padding + m_effectiveRight;
    std::vector<Units> positions(static_cast<size_t>(columns));
    // Needs at least one column; this line and the calls to back() below read the vectors without
    // a check.
    positions[0] = left + m_cellSpacing + m_border;
    // From one column to the next lie the column's width, a cell border on either side and one
    // spacing: 100 pixels with borders of 1 and a spacing of 2 put the next start 104 further on.
    for (size_t i = 1; i < positions.size(); ++i)
        positions[i] = positions[i - 1] + widths[i - 1] + 2 * m_borderCell + m_cellSpacing;
    const Units contents =
        positions.back() + widths.back() + m_padding + m_border + m_cellSpacing - left;
    m_width = m_leftMargin + m_effectiveLeft + m_padding + contents + m_rightMargin +
              m_effectiveRight + m_padding;
    m_minimumWidth = positions[0];
    m_maximumWidth = positions[0];
    for (int i = 0; i < columns; ++i) {
        // The same gaps as between the real columns, so that an outer cell measuring this table
        // gets widths that match m_width. A column without a known maximum adds nothing to the
        // maximum.
        m_minimumWidth += minWidths[size_t(i)] + 2 * m_borderCell + m_cellSpacing;
        if (maxWidths[size_t(i)] != kMax)
            m_maximumWidth += maxWidths[size_t(i)] + 2 * m_borderCell + m_cellSpacing;
    }
    m_minimumWidth += right - m_border;
    m_maximumWidth += right - m_border;
    const bool changed = widths != m_widths || positions != m_columnPositions;
    m_widths = std::move(widths);
    m_columnPositions = std::move(positions);
    return changed;
}

// Takes document positions and clamps them to the table, so a change reaching past it on either
// side marks just the rows it touches. If the grid itself has changed the stored rows no longer
// match, and isSetUp will report that.
void TableLayout::markChanged(int from, int to)
{
    if (m_rows != m_table.rows() || m_columns != m_table.columns())
        return; // set up anew when next laid out
    const int first = rowOf(std::max(from, m_table.firstPosition()));
    const int last = rowOf(std::min(to, m_table.lastPosition()));
    for (int r = std::max(0, first); r <= last && r < m_rows; ++r) {
        // Adds 1 just for a row that was done, so that one already waiting is not counted twice.
        m_dirtyRows += m_rowDirty[size_t(r)] == 0;
        m_rowDirty[size_t(r)] = 3; // laid out and measured again
    }
}

// The bounds are measured from the table's own top, margins included, and a row that starts
// exactly at bottom is still returned. Rows not yet laid out count with their estimated heights,
// so the answer can change after layOutRow.
QList<int> TableLayout::rowsBetween(Units top, Units bottom) const
{
    QList<int> rows;
    if (m_rows == 0)
        return rows;
    const Units top0 = rowTop(0);
    int r = top <= top0 ? 0 : std::min(m_rowHeights.indexAt(top - top0), m_rows - 1);
    // A cell spanning into the first row shown starts above it.
    for (int c = 0; c < m_columns; ++c)
        r = std::min(r, cellAt(r, c).row);
    for (; r < m_rows && rowTop(r) <= bottom; ++r)
        rows.append(r);
    return rows;
}

// A place covered by a span is left out, so a cell over several rows is returned for its first row
// alone.
std::vector<QTextTableCell> TableLayout::cellsStartingIn(int row) const
{
    std::vector<QTextTableCell> cells;
    for (int c = 0; c < m_columns; ++c) {
        const Cell &cell = cellAt(row, c);
        if (cell.row == row && cell.column == c)
            cells.push_back(qtCell(cell));
    }
    return cells;
}

// Looks at the first paragraph of each cell starting in the row. An invisible paragraph has no
// lines to miss, so it does not count against the row.
bool TableLayout::rowHasLines(int row) const
{
    const QTextDocument &document = *m_table.document();
    for (const QTextTableCell &cell : cellsStartingIn(row)) {
        const QTextBlock block = document.findBlock(cell.firstPosition());
        if (block.isVisible() && block.layout()->lineCount() == 0)
            return false;
    }
    return true;
}

// Frees the lines but keeps the row's height and its mark, so the table's geometry stays as it
// was. The walk goes by document position and so reaches the paragraphs of tables nested in the
// cells too.
void TableLayout::clearRowLines(int row) const
{
    const QTextDocument &document = *m_table.document();
    for (const QTextTableCell &cell : cellsStartingIn(row))
        for (QTextBlock block = document.findBlock(cell.firstPosition());
             block.isValid() && block.position() <= cell.lastPosition(); block = block.next())
            block.clearLayout();
}

// A position that no cell holds gives row 0.
int TableLayout::rowOf(int position) const
{
    const QTextTableCell cell = m_table.cellAt(position);
    return cell.isValid() ? cell.row() : 0;
}

// The stored heights include the gaps, so the sum of the rows before this one leads straight to
// its top.
Units TableLayout::rowTop(int row) const
{
    return m_topMargin + m_padding + m_effectiveTop + m_cellSpacing + m_border +
           m_rowHeights.before(row);
}

Units TableLayout::rowHeight(int row) const
{
    return m_rowHeights.height(row) - 2 * m_borderCell - m_cellSpacing;
}

Units TableLayout::height() const
{
    if (m_rows == 0)
        return 0;
    return rowTop(m_rows - 1) + rowHeight(m_rows - 1) + m_padding + m_border + m_cellSpacing +
           m_bottomMargin + m_effectiveBottom + m_padding;
}

// Where the text of the cell starts, inside its padding and moved down by its vertical alignment.
// The offset dates from the last layOutRow, so it is meaningful only after the cell's row has been
// laid out.
QPointF TableLayout::cellOrigin(const QTextTableCell &qt) const
{
    const Cell &cell = cellAt(qt.row(), qt.column());
    return point(m_columnPositions[size_t(cell.column)] + cell.left,
                 rowTop(cell.row) + cell.verticalOffset + cell.top);
}

// Lays out the row together with the rows that spans tie to it, and clears their marks. Returns
// true when the table's height changed or a cell's needed width did, so that the caller knows that
// what follows may have moved.
bool TableLayout::layOutRow(const CellParagraphs &paragraphs, int row)
{
    // Spans join rows: the last row a cell spans grows to hold it.
    int first = row, last = row;
    if (m_rowSpans) {
        // Repeats until nothing is added, since a row taken in can hold a span reaching further.
        // With one cell over rows 1 and 2 and another over rows 2 to 4, asking for row 1 lays out
        // rows 1 to 4.
        for (bool grew = true; grew;) {
            grew = false;
            for (int c = 0; c < m_columns; ++c) {
                const Cell &top = cellAt(first, c);
                if (top.row < first) {
                    first = top.row;
                    grew = true;
                }
                const Cell &bottom = cellAt(last, c);
                if (bottom.row + bottom.rowSpan - 1 > last) {
                    last = bottom.row + bottom.rowSpan - 1;
                    grew = true;
                }
            }
        }
    }
    const Units oldHeight = height();
    // A cell whose text changed may need a wider column.
    bool measured = false;
    for (int r = first; r <= last; ++r) {
        if (!(m_rowDirty[size_t(r)] & 2) || m_shrunk)
            continue;
        for (int c = 0; c < m_columns; ++c) {
            Cell &cell = cellAt(r, c);
            if (cell.row != r || cell.column != c)
                continue;
            // Saved before measuring overwrites them; comparing old and new tells whether the
            // columns have to be fitted again.
            const Units min = cell.minimumWidth, max = cell.maximumWidth;
            measureCell(paragraphs, cell);
            if (m_allFixed && cell.columnSpan == 1) {
                // A column of its own width follows only a cell too narrow for its text.
                const Units padding = cell.left + cell.right;
                const auto wider = [&](Units width) {
                    return ceilUnits(width + padding) > m_fixedWidths[size_t(c)];
                };
                // In a fixed column of 100 pixels, a cell going from 40 to 60 changes nothing.
                // From 40 to 120 the column has to widen, and from 120 to 60 it may narrow again,
                // hence the test of the old width too.
                measured = measured ||
                           (cell.minimumWidth != min && (wider(cell.minimumWidth) || wider(min)));
            } else {
                measured = measured || cell.minimumWidth != min ||
                           (!m_allFixed && cell.maximumWidth != max);
            }
        }
    }
    // Runs before the rows get their heights, so that these are laid out with the new widths.
    // m_columnsChanged records that rows outside this group are out of date as well.
    if (measured && fitColumns()) {
        m_columnsChanged = true;
        // Every row meets the new columns.
        for (auto &dirty : m_rowDirty)
            dirty |= 1;
        m_dirtyRows = m_rows;
    }
    const Units gap = 2 * m_borderCell + m_cellSpacing;
    // By first column, the height a cell spanning rows still needs from the rows below the one
    // just done.
    std::vector<Units> toShare(size_t(m_columns), 0);
    bool spans = false;
    for (int r = first; r <= last; ++r) {
        Units h = 0;
        for (int c = 0; c < m_columns; ++c) {
            Cell &cell = cellAt(r, c);
            if (cell.columnSpan > 1 && cell.column != c)
                continue;
            if (cell.rowSpan > 1) {
                spans = true;
                // The span's last row grows to hold what is left; the rows between pass it by. A
                // cell needing 100 pixels over two rows, the first coming out at 30 with a gap of
                // 2, makes the second at least 68 high.
                if (cell.row != r) {
                    if (cell.row + cell.rowSpan - 1 == r)
                        h = std::max(h, roundUnits(toShare[size_t(c)]));
                    continue;
                }
            }
            // Cells that were not measured, as in a shrunk table, get their paddings here.
            findPaddings(cell);
            // From the left of the first column spanned to the right of the last, so the gaps
            // between the columns spanned belong to the cell.
            const Units width = m_columnPositions[size_t(c + cell.columnSpan - 1)] +
                                m_widths[size_t(c + cell.columnSpan - 1)] -
                                m_columnPositions[size_t(c)] - cell.left - cell.right;
            const Flow flow =
                layOutFlow(paragraphs, qtCell(cell).begin(), width, false, m_generation);
            cell.contentHeight = flow.height;
            const Units cellHeight = roundUnits(flow.height + cell.top + cell.bottom);
            if (cell.rowSpan > 1)
                toShare[size_t(c)] = cellHeight;
            else
                h = std::max(h, cellHeight);
        }
        m_rowHeights.set(r, h + gap);
        if (spans)
            for (Units &share : toShare)
                share = std::max<Units>(share - (h + gap), 0);
        // The comparison gives 0 or 1, so a row taken in through a span that was already done does
        // not lower the count.
        m_dirtyRows -= m_rowDirty[size_t(r)] != 0;
        m_rowDirty[size_t(r)] = 0;
    }
    // Cells placed in their rows as their vertical alignment says.
    for (int r = first; r <= last; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            Cell &cell = cellAt(r, c);
            if (cell.row != r || cell.column != c)
                continue;
            const int end = r + cell.rowSpan - 1;
            // Needs the heights of all the rows spanned, which is why the alignment has a loop of
            // its own after the one that sets them. With 100 pixels of room and 40 of content, a
            // cell in the middle is moved down by 30.
            const Units room = rowTop(end) + rowHeight(end) - rowTop(r);
            const Units content = cell.contentHeight + cell.top + cell.bottom;
            switch (qtCell(cell).format().verticalAlignment()) {
            case QTextCharFormat::AlignMiddle:
                cell.verticalOffset = (room - content) / 2;
                break;
            case QTextCharFormat::AlignBottom:
                cell.verticalOffset = room - content;
                break;
            default:
                cell.verticalOffset = 0;
                break;
            }
        }
    }
    return height() != oldHeight || measured;
}

void TableLayout::layOutAllRows(const CellParagraphs &paragraphs)
{
    // A column widened by a cell measured late sends every row round once more.
    for (int pass = 0; pass < 3 && m_dirtyRows > 0; ++pass)
        for (int r = 0; r < m_rows; ++r)
            if (m_rowDirty[size_t(r)])
                layOutRow(paragraphs, r);
}

// Stacks the paragraphs and tables of a cell from y = 0 and returns the height with the least and
// the preferred width. While measuring it sets no paragraph positions, but nested tables are set
// up and placed either way, so a cell needs the pass with its real width last.
TableLayout::Flow TableLayout::layOutFlow(const CellParagraphs &paragraphs, QTextFrame::iterator it,
                                          Units width, bool measuring, int generation)
{
    // The rule below a paragraph takes its room from what follows it in the flow; after the
    // flow's last paragraph, or before a table, the flow keeps that room.
    const auto ruleRoomBelow = [&](const QTextBlock &block) {
        return block.isValid() && block.isVisible()
                   ? units(paragraphRuleRoomBelow(block.blockFormat(), paragraphs.deviceScale()))
                   : Units(0);
    };
    Flow flow;
    flow.maximumWidth = kMax;
    Units y = 0;
    Units widestBlock = 0;
    QTextBlock previousBlock;
    TableLayout *previousTable = nullptr;
    for (; !it.atEnd(); ++it) {
        if (QTextFrame *frame = it.currentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table)
                continue;
            y += ruleRoomBelow(previousBlock);
            TableLayout &t = of(*table);
            t.setUp(paragraphs, width, generation);
            t.layOutAllRows(paragraphs);
            t.x = 0;
            t.y = y;
            // x and y are relative to the flow's origin; hit, draw and blockOffset add them to the
            // cell's place. A table wider than its room stays at the left whatever its alignment.
            if (width > t.width()) {
                const Qt::Alignment align = table->format().alignment();
                if (align & Qt::AlignRight)
                    t.x += width - t.width();
                else if (align & Qt::AlignHCenter)
                    t.x += (width - t.width()) / 2;
            }
            y += t.height();
            flow.minimumWidth = std::max(flow.minimumWidth, t.minimumWidth());
            // Starting from kMax, the smallest maximum among the tables is kept.
            flow.maximumWidth = std::min(flow.maximumWidth, t.maximumWidth());
            previousBlock = QTextBlock();
            previousTable = &t;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QTextBlockFormat format = block.blockFormat();
        const Units origin = y;
        if (block.isVisible()) {
            // Adjoining margins do not add up; the larger one counts, so 10 below and 6 above
            // leave 10. The first paragraph of the flow and one right after a table get no top
            // margin here, as there is no previous block.
            if (previousBlock.isValid()) {
                qreal margin =
                    std::max(format.topMargin(), previousBlock.blockFormat().bottomMargin());
                if (margin > 0)
                    margin *= paragraphs.deviceScale();
                y += units(margin);
            }
            y += units(paragraphRulesRoom(block, paragraphs.deviceScale()));
            const CellLines lines = paragraphs.layOutCellLines(block, width, measuring);
            if (!measuring)
                block.layout()->setPosition(point(0, y));
            y += lines.height;
            flow.minimumWidth = std::max(flow.minimumWidth, lines.minimumWidth);
            widestBlock = std::max(widestBlock, std::max<Units>(lines.maximumWidth, 0));
        }
        // Puts y back to where the paragraph began and adds just the margin and the room of the
        // previous paragraph's rule, so the line laid out above takes no height and the table
        // starts over it.
        if (isEmptyBlockBeforeTable(block)) {
            const qreal above =
                previousBlock.isValid() ? previousBlock.blockFormat().bottomMargin() : 0;
            y = origin + units(std::max(above, format.topMargin())) + ruleRoomBelow(previousBlock);
        } else if (previousTable && block.length() == 1) {
            // An empty paragraph right after a table takes no height either. Its line is placed at
            // the table's lower right corner with its bottom level with the table's, so that the
            // caret shows beside the table's end.
            if (!measuring) {
                QTextLayout *layout = block.layout();
                layout->setPosition(point(previousTable->x + previousTable->width(),
                                          previousTable->y + previousTable->height()) -
                                    QPointF(0, layout->boundingRect().height()));
            }
            y = origin;
        }
        previousBlock = block;
        previousTable = nullptr;
    }
    y += ruleRoomBelow(previousBlock);
    // If no table gave a maximum, the widest paragraph sets it; with no text either it stays kMax,
    // which columnWidths reads as no preference. Otherwise the wider of the two wins.
    if (flow.maximumWidth == kMax && widestBlock > 0)
        flow.maximumWidth = widestBlock;
    else
        flow.maximumWidth = std::max(flow.maximumWidth, widestBlock);
    flow.height = y;
    return flow;
}

// The point is in the coordinates of the flow holding the table. Outside the table, the position
// just before or after it is returned, which hitFlow weighs against its neighbours; inside, the
// result names a position in a cell.
FlowHit TableLayout::hit(const CellParagraphs &paragraphs, Units px, Units py,
                         Qt::HitTestAccuracy accuracy)
{
    const Units rx = px - x, ry = py - y;
    if (ry < 0 || rx < 0)
        return {HitKind::Before, m_table.firstPosition() - 1};
    if (ry > height() || rx > m_width)
        return {HitKind::After, m_table.lastPosition() + 1};
    // The row whose top is the last above the point (one at its very top is the one before).
    const Units top0 = rowTop(0);
    const auto rowAt = [&] {
        if (ry <= top0)
            return 0;
        return std::min(m_rowHeights.indexAt(ry - top0 - 1), m_rows - 1);
    };
    int row = rowAt();
    // Laying out a row replaces its estimated height, which can bring another row under the point,
    // so the row is looked up anew each time. The limit on the tries ends the search if the rows
    // keep moving.
    for (int tries = 0; tries < 8 && m_rowDirty[size_t(row)]; ++tries) {
        layOutRow(paragraphs, row);
        row = rowAt();
    }
    // Finds the first column starting at or beyond the point and steps back one. With starts at 10
    // and 110, a point at 50 finds 110 and lands in the first column, and so does one at exactly
    // 110. Left of the first start there is nothing to step back to.
    auto column = std::lower_bound(m_columnPositions.begin(), m_columnPositions.end(), rx);
    if (column == m_columnPositions.end())
        --column;
    else if (column != m_columnPositions.begin())
        --column;
    const QTextTableCell cell = m_table.cellAt(row, int(column - m_columnPositions.begin()));
    if (!cell.isValid())
        return {HitKind::Before, -1};
    // Looked up by the cell's own first row and column, since the row and column found may be a
    // place that its span covers.
    const Cell &data = cellAt(cell.row(), cell.column());
    const Units ox = m_columnPositions[size_t(data.column)] + data.left;
    const Units oy = rowTop(data.row) + data.verticalOffset + data.top;
    FlowHit found = hitFlow(paragraphs, cell.begin(), {HitKind::Inside, cell.firstPosition()},
                            rx - ox, ry - oy, accuracy);
    if (found.kind == HitKind::Exact)
        return found;
    // Below the last paragraph the cursor goes to the end of the cell, not into the next one.
    if (found.kind == HitKind::After)
        found.position = cell.lastPosition();
    found.kind = HitKind::Inside;
    return found;
}

// Returns the first paragraph or table that holds the point. Failing that, it keeps the smallest
// position the point lies before, or the largest it lies after, beginning with the hit passed in.
FlowHit TableLayout::hitFlow(const CellParagraphs &paragraphs, QTextFrame::iterator it, FlowHit hit,
                             Units px, Units py, Qt::HitTestAccuracy accuracy)
{
    for (; !it.atEnd(); ++it) {
        FlowHit found;
        QTextBlock block;
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            found = of(*table).hit(paragraphs, px, py, accuracy);
        } else if (it.currentFrame()) {
            continue;
        } else {
            block = it.currentBlock();
            found = hitBlock(block, point(px, py), accuracy);
        }
        if (found.kind >= HitKind::Inside) {
            // The table covers this paragraph, so the search goes on and lets the table answer.
            // For a table the block is still invalid and the test is false.
            if (isEmptyBlockBeforeTable(block))
                continue;
            return found;
        }
        if ((found.kind == HitKind::Before && found.position < hit.position) ||
            (found.kind == HitKind::After && found.position > hit.position))
            hit = {found.kind, found.position, hit.layout};
    }
    return hit;
}

// Adds up the text origins of the cells around the position, from this table inwards. A
// paragraph's own layout position is relative to the sum. The position has to lie in a cell of
// this table.
QPointF TableLayout::blockOffset(int position) const
{
    const QTextTableCell cell = m_table.cellAt(position);
    const QPointF origin = cellOrigin(cell);
    // A table inside the cell adds its own place in the cell.
    QTextFrame *frame = m_table.document()->frameAt(position);
    // Climbs to the frame lying directly in this table, so that tables nested several deep are
    // passed one level at a time by the recursion below.
    while (frame && frame != &m_table && frame->parentFrame() != &m_table)
        frame = frame->parentFrame();
    if (frame && frame != &m_table)
        if (auto *inner = qobject_cast<QTextTable *>(frame)) {
            const TableLayout &t = of(*inner);
            return origin + point(t.x, t.y) + t.blockOffset(position);
        }
    return origin;
}

namespace {

// The selections as a cell of the table shows them: a selection of whole cells selects
// each of them, and none spans the page's width.
QAbstractTextDocumentLayout::PaintContext
cellContext(const QAbstractTextDocumentLayout::PaintContext &context,
            const std::vector<std::array<int, 4>> &selectedCells, const QTextTableCell &cell, int r,
            int c)
{
    // A copy, as the cursors are changed for one cell alone. selectedCells has one entry for each
    // selection in the same order; a row start of -1 means that no cells of this table are
    // selected as a whole, and that cursor keeps its range.
    QAbstractTextDocumentLayout::PaintContext result = context;
    for (qsizetype i = 0; i < result.selections.size(); ++i) {
        const auto [rowStart, columnStart, rows, columns] = selectedCells[size_t(i)];
        QAbstractTextDocumentLayout::Selection &selection = result.selections[i];
        if (rowStart != -1) {
            if (r >= rowStart && r < rowStart + rows && c >= columnStart &&
                c < columnStart + columns) {
                const int first = cell.firstPosition();
                int last = cell.lastPosition();
                if (first == last)
                    ++last; // an empty cell shows its selection too
                selection.cursor.setPosition(first);
                selection.cursor.setPosition(last, QTextCursor::KeepAnchor);
            } else {
                // The cursor's plain range runs through the cells between its ends in document
                // order, which would also colour cells outside a selected block of columns.
                selection.cursor.clearSelection();
            }
        }
        selection.format.clearProperty(QTextFormat::FullWidthSelection);
    }
    return result;
}

} // namespace

void TableLayout::draw(const CellParagraphs &paragraphs, QPainter *painter,
                       const QAbstractTextDocumentLayout::PaintContext &context, QPointF offset)
{
    // Rounded to whole pixels, so that borders and cell backgrounds do not shift against each
    // other as the table moves by fractions.
    const QPointF off = QPointF((offset + point(x, y)).toPoint());
    const QRectF clip = context.clip;
    const qreal h = pixels(height()), w = pixels(m_width);
    if (clip.isValid() && (off.y() > clip.bottom() || off.y() + h < clip.top() ||
                           off.x() > clip.right() || off.x() + w < clip.left()))
        return;
    std::vector<std::array<int, 4>> selectedCells;
    for (const QAbstractTextDocumentLayout::Selection &s : context.selections) {
        int rowStart = -1, columnStart = -1, rows = -1, columns = -1;
        // Cursors in other tables, or in none, keep the -1 that cellContext tests for.
        if (s.cursor.currentTable() == &m_table)
            s.cursor.selectedTableCells(&rowStart, &rows, &columnStart, &columns);
        selectedCells.push_back({rowStart, columnStart, rows, columns});
    }
    const QTextTableFormat format = m_table.format();
    // With separate borders the table has a background and frame of its own; with collapsed ones
    // the outer border is drawn by the outermost cells.
    if (!m_collapse) {
        const QRectF rect(off, QSizeF(w, h));
        const QBrush background = format.background();
        if (background != Qt::NoBrush)
            fillBackground(painter,
                           rect.adjusted(pixels(m_leftMargin + m_border),
                                         pixels(m_topMargin + m_border),
                                         -pixels(m_rightMargin + m_border),
                                         -pixels(m_bottomMargin + m_border)),
                           background, rect.topLeft());
        if (m_border != 0) {
            const qreal border = pixels(m_border);
            const qreal left = rect.left() + pixels(m_leftMargin);
            const qreal top = rect.top() + pixels(m_topMargin);
            const qreal bw = rect.width() - 2 * border - pixels(m_leftMargin + m_rightMargin);
            const qreal bh = rect.height() - 2 * border - pixels(m_topMargin + m_bottomMargin);
            const QRectF r = QRectF(QRectF(left, top, bw + border, bh + border).toRect());
            const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
            painter->setRenderHint(QPainter::Antialiasing);
            const QBrush brush = format.borderBrush();
            const auto style = format.borderStyle();
            // Each corner goes to one side alone, so a translucent brush is not laid on twice: the
            // left side takes both of its corners, the top the upper right one and the bottom the
            // lower right one.
            drawEdge(painter, r.left(), r.top(), r.left() + border, r.bottom() + border, LeftEdge,
                     style, brush);
            drawEdge(painter, r.left() + border, r.top(), r.right() + border, r.top() + border,
                     TopEdge, style, brush);
            drawEdge(painter, r.right(), r.top() + border, r.right() + border, r.bottom(),
                     RightEdge, style, brush);
            drawEdge(painter, r.left() + border, r.bottom(), r.right() + border,
                     r.bottom() + border, BottomEdge, style, brush);
            painter->setRenderHint(QPainter::Antialiasing, antialiased);
        }
    }
    int firstRow = 0, lastRow = m_rows;
    if (clip.isValid()) {
        const Units top0 = rowTop(0);
        const Units clipTop = units(clip.top() - off.y()),
                    clipBottom = units(clip.bottom() - off.y());
        // The rows whose tops lie around the clip, as Qt's layout searches them.
        if (clipTop > top0) {
            const int below = m_rowHeights.indexAt(clipTop - top0 - 1) + 1; // first top >= clip
            if (below < m_rows)
                firstRow = below - 1;
        }
        // One row past the first that starts below the clip is the end, so that row is visited
        // too: its collapsed top border can reach up into the clip.
        const int after = clipBottom < top0 ? 0 : m_rowHeights.indexAt(clipBottom - top0) + 1;
        if (after < m_rows)
            lastRow = after + 1;
    }
    // A cell spanning into the first row is drawn from its own first row, so the loop has to start
    // there.
    for (int c = 0; c < m_columns && firstRow < m_rows; ++c)
        firstRow = std::min(firstRow, cellAt(firstRow, c).row);
    QTextBlock cursorBlock;
    QPointF cursorOffset;
    for (int r = firstRow; r < lastRow; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            const Cell &cell = cellAt(r, c);
            if (cell.row != r || cell.column != c)
                continue;
            const QTextTableCell qt = m_table.cellAt(r, c);
            const int end = r + cell.rowSpan - 1;
            const int endColumn = c + cell.columnSpan - 1;
            QRectF cellRect(pixels(m_columnPositions[size_t(c)]), pixels(rowTop(r)),
                            pixels(m_columnPositions[size_t(endColumn)] +
                                   m_widths[size_t(endColumn)] - m_columnPositions[size_t(c)]),
                            pixels(rowTop(end) + rowHeight(end) - rowTop(r)));
            cellRect.translate(off);
            // Borders can lie partly outside the cell, so the clip test is widened by how far they
            // reach; otherwise a cell just beside the clip would leave part of its border undrawn.
            const CellPaint &paint = paintOf(cell, qt);
            if (clip.isValid() && !cellRect
                                       .adjusted(-paint.reach[LeftEdge], -paint.reach[TopEdge],
                                                 paint.reach[RightEdge], paint.reach[BottomEdge])
                                       .intersects(clip))
                continue;
            const auto cellPaint = cellContext(context, selectedCells, qt, r, c);
            if (paint.background.style() != Qt::NoBrush)
                fillBackground(painter, cellRect, paint.background, cellRect.topLeft());
            // With Qt 6.8 or later, only a cell that sets a border width of its own has its sides
            // drawn here.
            if (paint.configured || QT_VERSION < QT_VERSION_CHECK(6, 8, 0)) {
                const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
                painter->setRenderHint(QPainter::Antialiasing);
                const QRectF box = QRectF(cellRect.toRect());
                for (const Edge edge : {TopEdge, LeftEdge, RightEdge, BottomEdge}) {
                    const EdgePaint &e = paint.edges[edge];
                    if (!e.drawn)
                        continue;
                    QPointF p1, p2;
                    switch (edge) {
                    case TopEdge:
                        p1 = box.topLeft();
                        p2 = box.topRight();
                        break;
                    case BottomEdge:
                        p1 = box.bottomLeft();
                        p2 = box.bottomRight();
                        break;
                    case LeftEdge:
                        p1 = box.topLeft();
                        p2 = box.bottomLeft();
                        break;
                    case RightEdge:
                        p1 = box.topRight();
                        p2 = box.bottomRight();
                        break;
                    }
                    // p1 and p2 begin as the two corners of this side. start and end move them
                    // along the side and across it, and across then gives the rectangle its
                    // thickness.
                    p1 += e.start;
                    p2 += e.end;
                    drawEdge(painter, p1.x(), p1.y(), p2.x() + e.across.x(), p2.y() + e.across.y(),
                             edge, e.style, e.brush);
                }
                painter->setRenderHint(QPainter::Antialiasing, antialiased);
            }
            const QPointF cellPos(cellRect.left() + pixels(cell.left),
                                  cellRect.top() + pixels(cell.top + cell.verticalOffset));
            drawFlow(paragraphs, painter, cellPaint, qt.begin(), cellPos);
            // The caret in an empty paragraph hidden under a table's border goes on top.
            const bool caretHere = context.cursorPosition >= qt.firstPosition() &&
                                   context.cursorPosition <= qt.lastPosition();
            for (auto it = qt.begin(); caretHere && !it.atEnd(); ++it) {
                const QTextBlock block = it.currentBlock();
                if (block.isValid() && isEmptyBlockBeforeTable(block) &&
                    block.contains(context.cursorPosition)) {
                    cursorBlock = block;
                    cursorOffset = cellPos;
                }
            }
        }
    }
    // Drawn after all the cells, because the table the paragraph lies under is painted later than
    // the paragraph itself. drawCursor adds the layout's own position to the offset.
    if (cursorBlock.isValid()) {
        painter->save();
        painter->setPen(context.palette.color(QPalette::Text));
        cursorBlock.layout()->drawCursor(painter, cursorOffset,
                                         context.cursorPosition - cursorBlock.position());
        painter->restore();
    }
}

// Filled on first use and kept until readGrid resets m_paint. The index comes from the cell's
// address, so the reference must be to an element of m_cells and not to a copy.
const TableLayout::CellPaint &TableLayout::paintOf(const Cell &cell, const QTextTableCell &qt) const
{
    CellPaint &paint = m_paint[size_t(&cell - m_cells.data())];
    if (paint.known)
        return paint;
    paint.known = true;
    const TableEdges edges{m_table, m_collapse, m_drawGrid};
    const QTextTableFormat format = m_table.format();
    const QTextCharFormat cellFormat = qt.format();
    paint.background = cellFormat.background();
    paint.configured = cellFormat.hasProperty(QTextFormat::TableCellLeftBorder) ||
                       cellFormat.hasProperty(QTextFormat::TableCellTopBorder) ||
                       cellFormat.hasProperty(QTextFormat::TableCellRightBorder) ||
                       cellFormat.hasProperty(QTextFormat::TableCellBottomBorder);
    for (const Edge edge : {TopEdge, RightEdge, BottomEdge, LeftEdge}) {
        const EdgeData data = edges.axisEdge(qt, edge);
        // How far the cell's clip test reaches past the cell on this side.
        paint.reach[edge] = m_collapse ? data.width / 2 : pixels(m_border);
        EdgePaint &e = paint.edges[edge];
        if (data.width == 0)
            continue;
        const QTextCharFormat own = data.cell.format();
        // The winner may be a neighbour's side, so style and brush are read from that cell and for
        // that side. Grid and table borders have no cell format behind them and take the table's.
        if (data.kind != EdgeData::Explicit && m_drawGrid) {
            e.style = format.borderStyle();
            e.brush = format.borderBrush();
        } else {
            e.style = QTextFrameFormat::BorderStyle(own.intProperty(sides[data.edge].style));
            e.brush = own.brushProperty(sides[data.edge].brush);
        }
        if (e.style == QTextFrameFormat::BorderStyle_None)
            continue;
        e.drawn = true;
        if (e.brush.style() == Qt::NoBrush)
            e.brush = Qt::black;
        // The flag is true at the right and bottom ends. On a tie an edge gives way there to the
        // one that could carry it on, so that two edges in a line do not both claim the crossing.
        const auto anchor = [&](Edge orthogonal, bool continuation) {
            return edges.anchorOffset(qt, data, orthogonal, continuation, m_scale);
        };
        const qreal width = data.width * m_scale;
        switch (edge) {
        case TopEdge:
            e.across = QPointF(0, width);
            // A positive anchor moves both ends inwards, hence the minus sign at the far end. For
            // 1.5, floor moves the start by 1 and ceil the end by 2, which keeps both on whole
            // pixels.
            e.start = QPointF(std::floor(anchor(LeftEdge, false)), 0);
            e.end = QPointF(-std::ceil(anchor(RightEdge, true)), 0);
            break;
        case BottomEdge:
            e.across = QPointF(0, width);
            // The bottom and right sides start a full width inside the cell, so that across brings
            // them out to the cell's edge.
            e.start = QPointF(std::floor(anchor(LeftEdge, false)), -width);
            e.end = QPointF(-std::ceil(anchor(RightEdge, true)), -width);
            break;
        case LeftEdge:
            e.across = QPointF(width, 0);
            e.start = QPointF(0, std::floor(anchor(TopEdge, false)));
            e.end = QPointF(0, -std::ceil(anchor(BottomEdge, true)));
            break;
        case RightEdge:
            e.across = QPointF(width, 0);
            e.start = QPointF(-width, std::floor(anchor(TopEdge, false)));
            e.end = QPointF(-width, -std::ceil(anchor(BottomEdge, true)));
            break;
        }
        if (m_collapse) {
            // Half of the border lies in the next cell.
            const qreal half = width / 2.0;
            QPointF shift;
            switch (edge) {
            case TopEdge:
                shift = QPointF(0, -std::ceil(half));
                break;
            case BottomEdge:
                shift = QPointF(0, std::floor(half));
                break;
            case LeftEdge:
                shift = QPointF(-std::ceil(half), 0);
                break;
            case RightEdge:
                shift = QPointF(std::floor(half), 0);
                break;
            }
            e.start += shift;
            e.end += shift;
        }
    }
    return paint;
}

// Relies on the positions that layOutFlow stored, which are relative to the flow; offset is where
// the flow starts on the painter.
void TableLayout::drawFlow(const CellParagraphs &paragraphs, QPainter *painter,
                           const QAbstractTextDocumentLayout::PaintContext &context,
                           QTextFrame::iterator it, QPointF offset)
{
    bool afterTable = false;
    for (; !it.atEnd(); ++it) {
        if (auto *table = qobject_cast<QTextTable *>(it.currentFrame())) {
            of(*table).draw(paragraphs, painter, context, offset);
            afterTable = true;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        if (!block.isValid())
            continue;
        QTextLayout *layout = block.layout();
        const QRectF r = layout->boundingRect().translated(offset + layout->position());
        // This is the paragraph that layOutFlow put at the table's lower corner. It loses its
        // selection so that no coloured strip shows beside the table, but keeps its caret.
        const bool hiddenAfter = afterTable && block.length() == 1;
        afterTable = false;
        if (!block.isVisible() || (context.clip.isValid() && (r.bottom() < context.clip.y() ||
                                                              r.top() > context.clip.bottom())))
            continue;
        QAbstractTextDocumentLayout::PaintContext paint = context;
        if (hiddenAfter)
            paint.selections.clear();
        if (isEmptyBlockBeforeTable(block))
            paint.cursorPosition = -1; // drawn over the table
        const QPointF position = layout->position();
        // Moved just for the call, which receives no offset. The old position has to be put back,
        // as hit testing and the next drawing read it as relative to the flow.
        layout->setPosition(position + offset);
        paragraphs.drawCellBlock(painter, paint, block);
        layout->setPosition(position);
    }
}

} // namespace tarvex
