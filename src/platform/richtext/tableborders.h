#pragma once

#include <QBrush>
#include <QTextFormat>
#include <QTextFrameFormat>
#include <QTextTable>

class QPainter;

namespace tarvex {

// The sides of a cell, in the order Qt's style sheets number them.
enum Edge
{
    TopEdge,
    RightEdge,
    BottomEdge,
    LeftEdge
};

// The cell format's properties of each side.
struct SideProperties
{
    QTextFormat::Property width, style, brush, padding;
};
inline constexpr SideProperties sides[] = {
    {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
     QTextFormat::TableCellTopBorderBrush, QTextFormat::TableCellTopPadding},
    {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush, QTextFormat::TableCellRightPadding},
    {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush, QTextFormat::TableCellBottomPadding},
    {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
     QTextFormat::TableCellLeftBorderBrush, QTextFormat::TableCellLeftPadding},
};

// One side of a cell as the collapsed borders weigh it: the wider wins, then the more
// explicit, then the bottom and the right.
struct EdgeData
{
    enum Class
    {
        Invalid,
        None,
        Grid,
        TableBorder,
        Explicit
    };
    qreal width = 0;
    QTextTableCell cell;
    Edge edge = TopEdge;
    Class kind = Invalid;

    bool operator<(const EdgeData &other) const
    {
        if (width != other.width)
            return width < other.width;
        if (kind != other.kind)
            return kind < other.kind;
        if (edge == TopEdge && other.edge == BottomEdge)
            return true;
        if (edge == BottomEdge && other.edge == TopEdge)
            return false;
        return edge == LeftEdge && other.edge == RightEdge;
    }
};

// The rules by which Qt's layout picks the border drawn on each side of a cell.
struct TableEdges
{
    const QTextTable &table;
    bool collapse;
    bool drawGrid;

    EdgeData cellEdge(const QTextTableCell &cell, Edge edge) const;

    EdgeData axisEdge(const QTextTableCell &cell, Edge edge) const;

    void checkJoinedEdge(const QTextTableCell &cell, Edge competingEdge, const EdgeData &edgeData,
                         bool couldHaveContinuation, EdgeData *maxCompeting,
                         EdgeData *maxOrthogonal) const;

    // How far an edge's end moves so that it and the edges it meets do not overlap.
    qreal anchorOffset(const QTextTableCell &cell, const EdgeData &edgeData, Edge orthogonal,
                       bool couldHaveContinuation, qreal scale) const;
};

// One side's border between (x1, y1) and (x2, y2), drawn as Qt draws a style sheet's edge.
void drawEdge(QPainter *p, qreal x1, qreal y1, qreal x2, qreal y2, Edge edge,
              QTextFrameFormat::BorderStyle style, const QBrush &brush);

} // namespace tarvex
