#pragma once

#include <QColor>
#include <QTextFrameFormat>

#include <array>
#include <optional>
#include <vector>

namespace tarvex::rtf {

// One side of a cell's frame; a style of BorderStyle_None draws nothing.
struct CellBorder
{
    double width = 0; // pixels
    QColor color = Qt::black;
    QTextFrameFormat::BorderStyle style = QTextFrameFormat::BorderStyle_None;

    bool operator==(const CellBorder &) const = default;
};

enum CellSide
{
    TopSide,
    LeftSide,
    BottomSide,
    RightSide,
};

// A cell as its row's definition gives it: where it ends, how it is framed, padded and
// filled, and whether it continues the cell before it (a horizontal merge) or the one above
// (a vertical merge).
struct CellDefinition
{
    int right = 0; // twips from the left margin
    std::array<CellBorder, 4> borders;
    double leftPadding = 0, rightPadding = 0; // pixels
    std::optional<QColor> background;
    bool ownRightSide = false; // else the row's inner border, or its right edge when last
    bool continuesLeft = false;
    bool continuesAbove = false;
};

struct RowDefinition
{
    int left = 0; // where its first cell starts, in twips from the left margin
    std::vector<CellDefinition> cells;
    CellBorder rightEdge; // the right side of the last cell, unless that frames itself
};

} // namespace tarvex::rtf
