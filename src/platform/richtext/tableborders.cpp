// The collapsed borders of a table's cells, weighed and drawn by the rules of Qt's layout.
#include "platform/richtext/tableborders.h"

#include <QPainter>

#include <algorithm>

namespace tarvex {

namespace {

// Edge numbers the sides clockwise from the top, so two steps on is the facing side: LeftEdge is
// 3, and (3 + 2) % 4 gives 1, RightEdge.
Edge opposite(Edge edge)
{
    return Edge((edge + 2) % 4);
}

bool isVertical(Edge edge)
{
    return edge % 2 > 0;
}

bool sameAxis(Edge a, Edge b)
{
    return a == b || a == opposite(b);
}

// Steps from the cell's first row and column past its span, so a cell spanning rows 1 and 2 gets,
// on its left and right, the neighbour level with row 1. Beyond the table the result is an invalid
// cell, which cellEdge turns into an edge of kind Invalid.
QTextTableCell adjacentCell(const QTextTable &table, const QTextTableCell &cell, Edge edge)
{
    int dc = 0, dr = 0;
    switch (edge) {
    case LeftEdge:
        dc = -1;
        break;
    case RightEdge:
        dc = cell.columnSpan();
        break;
    case TopEdge:
        dr = -1;
        break;
    case BottomEdge:
        dr = cell.rowSpan();
        break;
    }
    const int column = cell.column() + dc, row = cell.row() + dr;
    if (column < 0 || row < 0 || column >= table.columns() || row >= table.rows())
        return {};
    return table.cellAt(row, column);
}

bool sharesAxis(const QTextTableCell &cell, Edge edge, const QTextTableCell &other, Edge otherEdge)
{
    switch (edge) {
    case TopEdge:
        return cell.row() == other.row() + (otherEdge == BottomEdge ? other.rowSpan() : 0);
    case BottomEdge:
        return cell.row() + cell.rowSpan() ==
               other.row() + (otherEdge == TopEdge ? 0 : other.rowSpan());
    case LeftEdge:
        return cell.column() == other.column() + (otherEdge == RightEdge ? other.columnSpan() : 0);
    case RightEdge:
        return cell.column() + cell.columnSpan() ==
               other.column() + (otherEdge == LeftEdge ? 0 : other.columnSpan());
    }
    return false;
}

QPen penFor(const QBrush &brush, qreal width, QTextFrameFormat::BorderStyle style)
{
    Qt::PenStyle pen = Qt::NoPen;
    switch (style) {
    case QTextFrameFormat::BorderStyle_Dotted:
        pen = Qt::DotLine;
        break;
    case QTextFrameFormat::BorderStyle_Dashed:
        pen = width == 1 ? Qt::DotLine : Qt::DashLine;
        break;
    case QTextFrameFormat::BorderStyle_DotDash:
        pen = Qt::DashDotLine;
        break;
    case QTextFrameFormat::BorderStyle_DotDotDash:
        pen = Qt::DashDotDotLine;
        break;
    default:
        pen = Qt::SolidLine;
        break;
    }
    return QPen(brush, width, pen, Qt::FlatCap);
}

} // namespace

// The style property decides whether a side counts as the cell's own: a width without a style is
// passed over and the grid is tried next. The table's border width replaces the grid's 1 pixel
// just on outermost sides, and just when it is above 1.
EdgeData TableEdges::cellEdge(const QTextTableCell &cell, Edge edge) const
{
    if (!cell.isValid())
        return {};
    const QTextCharFormat format = cell.format();
    if (format.hasProperty(sides[edge].style)) {
        double width = 3; // as browsers do
        if (format.hasProperty(sides[edge].width))
            width = format.property(sides[edge].width).toDouble();
        return {width, cell, edge, EdgeData::Explicit};
    }
    if (drawGrid) {
        const bool outermost =
            (edge == LeftEdge && cell.column() == 0) || (edge == TopEdge && cell.row() == 0) ||
            (edge == RightEdge && cell.column() + cell.columnSpan() >= table.columns()) ||
            (edge == BottomEdge && cell.row() + cell.rowSpan() >= table.rows());
        const qreal border = table.format().border();
        if (outermost && border > 1.0)
            return {border, cell, edge, EdgeData::TableBorder};
        return {1.0, cell, edge, EdgeData::Grid};
    }
    return {0, cell, edge, EdgeData::None};
}

// Without collapse a side is the cell's own affair. With it, the facing side of the neighbour
// competes, and std::max keeps the cell's own edge on a tie. A missing neighbour cannot win, as
// its edge has no width and the lowest kind.
EdgeData TableEdges::axisEdge(const QTextTableCell &cell, Edge edge) const
{
    EdgeData result = cellEdge(cell, edge);
    if (!collapse)
        return result;
    const QTextTableCell next = adjacentCell(table, cell, edge);
    result = std::max(result, cellEdge(next, opposite(edge)));
    if (next.isValid()) {
        // A neighbour that starts on another row or column borders several cells on this side. For
        // the right edge of a cell in row 1 whose neighbour spans rows 0 and 1, the right edge of
        // the cell in row 0 competes too, so that one border runs along the whole span.
        const bool third = isVertical(edge) ? !sharesAxis(cell, TopEdge, next, TopEdge)
                                            : !sharesAxis(cell, LeftEdge, next, LeftEdge);
        if (third)
            result = std::max(result, cellEdge(adjacentCell(table, next, opposite(edge)), edge));
    }
    return result;
}

// Tests edgeData against the border on another side that meets it at a corner. At equal width the
// other still counts as competing if it could carry the same line on, or if it is vertical and
// edgeData horizontal. maxOrthogonal gathers the widest border met, and is null where the side
// tested runs along edgeData.
void TableEdges::checkJoinedEdge(const QTextTableCell &cell, Edge competingEdge,
                                 const EdgeData &edgeData, bool couldHaveContinuation,
                                 EdgeData *maxCompeting, EdgeData *maxOrthogonal) const
{
    const EdgeData competing = axisEdge(cell, competingEdge);
    if (edgeData < competing) {
        *maxCompeting = competing;
    } else if (competing.width == edgeData.width) {
        if ((sameAxis(edgeData.edge, competingEdge) && couldHaveContinuation) ||
            (!isVertical(edgeData.edge) && isVertical(competingEdge)))
            *maxCompeting = competing;
    }
    if (maxOrthogonal && competing.width > maxOrthogonal->width)
        *maxOrthogonal = competing;
}

// Works on the end of edgeData that touches the orthogonal side; a positive result shortens the
// edge, a negative one lengthens it. With collapsed borders, scale 1 and a crossing border 4 wide,
// an edge that wins reaches 2 further over the crossing and one that loses stops 2 short. With
// separate borders the winner stays put and the loser gives up the full width.
qreal TableEdges::anchorOffset(const QTextTableCell &cell, const EdgeData &edgeData,
                               Edge orthogonal, bool couldHaveContinuation, qreal scale) const
{
    EdgeData maxCompeting, maxOrthogonal;
    checkJoinedEdge(cell, orthogonal, edgeData, false, &maxCompeting, &maxOrthogonal);
    if (collapse) {
        QTextTableCell competing = adjacentCell(table, cell, orthogonal);
        if (competing.isValid())
            checkJoinedEdge(competing, edgeData.edge, edgeData, couldHaveContinuation,
                            &maxCompeting, nullptr);
        // The cell across the edge has a side meeting this corner just when its own orthogonal
        // side lies on the same grid line; under a wider span it does not.
        competing = adjacentCell(table, cell, edgeData.edge);
        if (competing.isValid() && sharesAxis(cell, orthogonal, competing, orthogonal))
            checkJoinedEdge(competing, orthogonal, edgeData, false, &maxCompeting, &maxOrthogonal);
    }
    // maxCompeting starts as an Invalid edge without width, so an edge that nothing competes with
    // has priority.
    const bool priority = maxCompeting < edgeData;
    if (collapse) {
        const qreal offset = maxOrthogonal.width * scale / 2.0;
        return priority ? -offset : offset;
    }
    return priority ? 0 : maxOrthogonal.width * scale;
}

void drawEdge(QPainter *p, qreal x1, qreal y1, qreal x2, qreal y2, Edge edge,
              QTextFrameFormat::BorderStyle style, const QBrush &brush)
{
    p->save();
    const qreal width = (edge == TopEdge || edge == BottomEdge) ? (y2 - y1) : (x2 - x1);
    // Two lines and a gap need at least 3 pixels.
    if (width <= 2 && style == QTextFrameFormat::BorderStyle_Double)
        style = QTextFrameFormat::BorderStyle_Solid;
    switch (style) {
    case QTextFrameFormat::BorderStyle_Dotted:
    case QTextFrameFormat::BorderStyle_Dashed:
    case QTextFrameFormat::BorderStyle_DotDash:
    case QTextFrameFormat::BorderStyle_DotDotDash:
        p->setPen(penFor(brush, width, style));
        // The pen is as wide as the edge, so the line runs along its middle with its ends drawn in
        // by half a width. At width 1 the far corner is moved back by a pixel instead, which keeps
        // the line level or upright because y2 - 1 is y1, or x2 - 1 is x1.
        if (width == 1)
            p->drawLine(QLineF(x1, y1, x2 - 1, y2 - 1));
        else if (edge == TopEdge || edge == BottomEdge)
            p->drawLine(QLineF(x1 + width / 2, (y1 + y2) / 2, x2 - width / 2, (y1 + y2) / 2));
        else
            p->drawLine(QLineF((x1 + x2) / 2, y1 + width / 2, (x1 + x2) / 2, y2 - width / 2));
        break;
    case QTextFrameFormat::BorderStyle_Double: {
        // A width of 4 gives qRound(1.33) = 1: a line of 1, a gap of 2, a line of 1. The two calls
        // below pass the solid style, so the recursion ends after one step.
        const int third = qRound(width / 3);
        switch (edge) {
        case TopEdge:
            drawEdge(p, x1, y1, x2, y1 + third, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            drawEdge(p, x1, y2 - third, x2, y2, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            break;
        case LeftEdge:
            drawEdge(p, x1, y1, x1 + third, y2, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            drawEdge(p, x2 - third, y1, x2, y2, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            break;
        case BottomEdge:
            drawEdge(p, x1, y1, x2, y1 + third, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            drawEdge(p, x1, y2 - third, x2, y2, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            break;
        case RightEdge:
            drawEdge(p, x2 - third, y1, x2, y2, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            drawEdge(p, x1, y1, x1 + third, y2, edge, QTextFrameFormat::BorderStyle_Solid, brush);
            break;
        }
        break;
    }
    case QTextFrameFormat::BorderStyle_None:
        break;
    default: // solid, and the styles the program never sets drawn as solid
        // Without a pen the rectangle covers exactly the area between the two corners; an outline
        // would add to it.
        p->setPen(Qt::NoPen);
        p->setBrush(brush);
        p->drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
        break;
    }
    p->restore();
}

} // namespace tarvex
