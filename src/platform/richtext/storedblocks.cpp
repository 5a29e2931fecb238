#include "platform/richtext/storedblocks.h"

#include <QTextDocument>
#include <QTextTable>

#include <algorithm>

namespace tarvex {

StoredBlocks::StoredBlocks(const QTextDocument &document)
    : m_text(document.toRawText())
{
}

StoredMark StoredBlocks::take(const QTextBlock &block, std::vector<StoredPiece> &pieces)
{
    pieces.clear();
    const int position = block == m_next ? m_nextPosition : block.position();
    const int length = block.length();
    // Each fragment's place is the end of the one before: QTextFragment::position() and
    // text() would look each one up again.
    int at = position;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int size = fragment.length();
        pieces.push_back({QStringView(m_text).sliced(at, size), fragment.charFormatIndex()});
        at += size;
    }
    m_next = block.next();
    m_nextPosition = position + length;
    return static_cast<StoredMark>(position + length);
}

StoredTableMarks storedTableMarks(const QTextTable &table)
{
    StoredTableMarks marks;
    marks.rows = table.rows();
    marks.columns = table.columns();
    marks.places.reserve(static_cast<std::size_t>(marks.rows * marks.columns));
    // cellAt reads the table's own grid of cells; a cell's first position is just after the
    // mark it begins after.
    for (int row = 0; row < marks.rows; ++row) {
        for (int column = 0; column < marks.columns; ++column) {
            const QTextTableCell cell = table.cellAt(row, column);
            marks.places.push_back(cell.isValid() ? static_cast<StoredMark>(cell.firstPosition())
                                                  : 0);
        }
    }
    marks.end = static_cast<StoredMark>(table.lastPosition() + 1);
    return marks;
}

} // namespace tarvex
