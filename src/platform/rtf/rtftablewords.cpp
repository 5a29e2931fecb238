// The words that define a table row: each cell's right boundary, its frame, its shading and
// whether it merges with the cell before it or above it.
#include "rtfinterpreter.h"
#include "rtfinterpreterlimits.h"

#include <algorithm>

namespace tarvex::rtf {

using internal::maxIndentTwips;

namespace {

constexpr int maxBorderTwips = 255; // the widest border word processors write
constexpr int maxPaddingTwips = 31680;
constexpr double twipsPerPixel = 15;

QColor mixed(const QColor &pattern, const QColor &background, double share)
{
    const auto mix = [share](int a, int b) {
        return int(std::lround(a * share + b * (1 - share)));
    };
    return QColor(mix(pattern.red(), background.red()), mix(pattern.green(), background.green()),
                  mix(pattern.blue(), background.blue()));
}

} // namespace

void Interpreter::rowDefinitionWord(Keyword keyword, const Token &token)
{
    const int n = token.parameter;
    BorderWords *border = m_borderTarget >= 0 ? &m_borderWords[size_t(m_borderTarget)] : nullptr;
    const auto setStyle = [&](QTextFrameFormat::BorderStyle style, bool thick = false) {
        if (border) {
            border->style = style;
            border->thick = thick;
        }
    };
    switch (keyword) {
    case Keyword::RowDefaults:
        // A table inside a cell defines its rows as well, and the rows of the table in the
        // body keep their own definition: only theirs is laid out.
        m_definingNested = state().para.tableDepth() >= 2;
        definedRow().cells.clear();
        definedRow().left = 0;
        m_rowGap = m_cellPaddingLeft = m_cellPaddingRight = -1;
        m_borderWords = {};
        m_cellSideGiven = {};
        m_borderTarget = -1;
        m_cellBackground = m_cellPattern = m_cellShading = -1;
        m_cellContinuesLeft = m_cellContinuesAbove = false;
        break;
    case Keyword::CellBoundary:
        endCellDefinition(std::clamp(n, 0, maxIndentTwips));
        break;
    case Keyword::CellBorderTop:
    case Keyword::CellBorderLeft:
    case Keyword::CellBorderBottom:
    case Keyword::CellBorderRight:
        m_borderTarget = int(keyword) - int(Keyword::CellBorderTop);
        m_cellSideGiven[size_t(m_borderTarget)] = true;
        m_borderWords[size_t(m_borderTarget)] = {};
        break;
    case Keyword::RowBorderTop:
    case Keyword::RowBorderLeft:
    case Keyword::RowBorderBottom:
    case Keyword::RowBorderRight:
    case Keyword::RowBorderInnerHorizontal:
    case Keyword::RowBorderInnerVertical:
        m_borderTarget = rowBorderBase + int(keyword) - int(Keyword::RowBorderTop);
        m_borderWords[size_t(m_borderTarget)] = {};
        break;
    case Keyword::OtherBorder:
        m_borderTarget = -1;
        break;
    case Keyword::BorderSingle:
        setStyle(QTextFrameFormat::BorderStyle_Solid);
        break;
    case Keyword::BorderThick:
        setStyle(QTextFrameFormat::BorderStyle_Solid, true);
        break;
    case Keyword::BorderDouble:
        setStyle(QTextFrameFormat::BorderStyle_Double);
        break;
    case Keyword::BorderDotted:
        setStyle(QTextFrameFormat::BorderStyle_Dotted);
        break;
    case Keyword::BorderDashed:
        setStyle(QTextFrameFormat::BorderStyle_Dashed);
        break;
    case Keyword::BorderNone:
        setStyle(QTextFrameFormat::BorderStyle_None);
        break;
    case Keyword::BorderWidth:
        if (border)
            border->width = std::clamp(n, 0, maxBorderTwips);
        break;
    case Keyword::BorderColor:
        if (border)
            border->color = std::max(n, 0);
        break;
    case Keyword::CellBackgroundColor:
        m_cellBackground = std::max(n, 0);
        break;
    case Keyword::CellPatternColor:
        m_cellPattern = std::max(n, 0);
        break;
    case Keyword::CellShading:
        m_cellShading = std::clamp(n, 0, 10000);
        break;
    case Keyword::CellMergeNext:
        m_cellContinuesLeft = true;
        break;
    case Keyword::CellVerticalMergeNext:
        m_cellContinuesAbove = true;
        break;
    case Keyword::RowLeft:
        definedRow().left = std::clamp(n, -maxIndentTwips, maxIndentTwips);
        break;
    case Keyword::RowGap:
        m_rowGap = std::clamp(n, 0, maxPaddingTwips);
        break;
    case Keyword::CellPaddingLeft:
        m_cellPaddingLeft = std::clamp(n, 0, maxPaddingTwips);
        break;
    case Keyword::CellPaddingRight:
        m_cellPaddingRight = std::clamp(n, 0, maxPaddingTwips);
        break;
    default: // the first cell of a merge is any cell the next ones continue
        break;
    }
}

void Interpreter::endCellDefinition(int right)
{
    const auto color = [this](int index, QColor automatic) {
        return index > 0 && size_t(index) < m_colors.size() && m_colors[size_t(index)]
                   ? *m_colors[size_t(index)]
                   : automatic;
    };
    const auto resolved = [&](const BorderWords &words) {
        CellBorder border;
        border.style = words.style;
        if (words.style != QTextFrameFormat::BorderStyle_None) {
            // A border is at least a pixel wide, however thin the file says it is.
            const double width = words.width * (words.thick ? 2 : 1) / twipsPerPixel;
            border.width = std::max(1.0, std::round(width));
            border.color = color(words.color, Qt::black);
        }
        return border;
    };
    RowDefinition &row = definedRow();
    if (row.cells.size() >= size_t(maxColumns))
        return;
    const bool first = row.cells.empty();
    CellDefinition cell;
    // Cells end to the right of the one before: a boundary at or before it would leave a
    // cell no room.
    cell.right =
        first ? std::max({right, row.left + 1, 1}) : std::max(right, row.cells.back().right + 1);
    // A side the cell does not frame itself takes the row's border there; the inner vertical
    // one stands between cells, and the left of this cell is the right of the one before.
    const size_t rowLeft = rowBorderBase + 1, rowRight = rowBorderBase + 3;
    const size_t innerVertical = rowBorderBase + 5;
    cell.borders[TopSide] =
        resolved(m_borderWords[m_cellSideGiven[TopSide] ? size_t(TopSide) : rowBorderBase]);
    cell.borders[BottomSide] = resolved(
        m_borderWords[m_cellSideGiven[BottomSide] ? size_t(BottomSide) : rowBorderBase + 2]);
    cell.borders[LeftSide] = resolved(m_borderWords[m_cellSideGiven[LeftSide] ? size_t(LeftSide)
                                                    : first                   ? rowLeft
                                                                              : innerVertical]);
    // The right of the last cell is the row's right border only when no cell follows:
    // until then it is an inner one, and the row's right border is kept for the last.
    cell.borders[RightSide] =
        resolved(m_borderWords[m_cellSideGiven[RightSide] ? size_t(RightSide) : innerVertical]);
    cell.ownRightSide = m_cellSideGiven[RightSide];
    if (m_cellShading > 0) {
        const QColor pattern = color(m_cellPattern, Qt::black);
        const QColor background = color(m_cellBackground, Qt::white);
        cell.background = mixed(pattern, background, m_cellShading / 10000.0);
    } else if (m_cellBackground > 0) {
        cell.background = color(m_cellBackground, Qt::white);
    }
    // Half the gap between cells pads each side of their text, unless a cell pads its own;
    // a row that gives no gap has none.
    const auto padding = [this](int own) {
        return std::max(own >= 0 ? own : m_rowGap, 0) / twipsPerPixel;
    };
    cell.leftPadding = padding(m_cellPaddingLeft);
    cell.rightPadding = padding(m_cellPaddingRight);
    cell.continuesLeft = m_cellContinuesLeft && !first;
    cell.continuesAbove = m_cellContinuesAbove;
    row.cells.push_back(cell);
    row.rightEdge = resolved(m_borderWords[rowRight]);
    for (size_t side = 0; side < 4; ++side) {
        m_borderWords[side] = {};
        m_cellSideGiven[side] = false;
    }
    m_borderTarget = -1;
    m_cellBackground = m_cellPattern = m_cellShading = -1;
    m_cellPaddingLeft = m_cellPaddingRight = -1;
    m_cellContinuesLeft = m_cellContinuesAbove = false;
}

} // namespace tarvex::rtf
