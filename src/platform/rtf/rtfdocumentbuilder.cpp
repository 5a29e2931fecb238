#include "rtfdocumentbuilder.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <tuple>

namespace tarvex::rtf {

namespace {

// The cell format's properties of each side, in the order of CellSide.
struct CellSideProperties
{
    QTextFormat::Property width, style, brush;
};
constexpr CellSideProperties cellSideProperties[] = {
    {QTextFormat::TableCellTopBorder, QTextFormat::TableCellTopBorderStyle,
     QTextFormat::TableCellTopBorderBrush},
    {QTextFormat::TableCellLeftBorder, QTextFormat::TableCellLeftBorderStyle,
     QTextFormat::TableCellLeftBorderBrush},
    {QTextFormat::TableCellBottomBorder, QTextFormat::TableCellBottomBorderStyle,
     QTextFormat::TableCellBottomBorderBrush},
    {QTextFormat::TableCellRightBorder, QTextFormat::TableCellRightBorderStyle,
     QTextFormat::TableCellRightBorderBrush},
};

// Marks a note mark until its note is read.
constexpr int markWithoutNoteProperty = QTextFormat::UserProperty + 0x4E31;

// Gives a mark its note. A note of a numbered mark has its number left out already; one of a
// mark of the file's own starts with a copy of it, left out here.
void markNote(QTextCharFormat &format, QStringView mark, const QString &note)
{
    const QStringView copy = mark.trimmed();
    const bool numbered = format.hasProperty(markWithoutNoteProperty);
    format.clearProperty(markWithoutNoteProperty);
    if (!numbered && !copy.isEmpty() && note.size() > copy.size() && note.startsWith(copy))
        format.setToolTip(QStringView(note).sliced(copy.size()).trimmed().toString());
    else
        format.setToolTip(note);
}

} // namespace

DocumentBuilder::DocumentBuilder(QTextDocument &document)
    : m_document(document)
    , m_cursor(&document)
    , m_undoWasEnabled(document.isUndoRedoEnabled())
{
    m_document.setUndoRedoEnabled(false);
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.beginEditBlock();
}

DocumentBuilder::~DocumentBuilder()
{
    if (!m_finished) {
        insertHeldParagraph();
        finish(m_cursor.blockFormat());
    }
}

void DocumentBuilder::setCharFormat(const QTextCharFormat &format)
{
    if (m_note || format == m_format)
        return;
    flush();
    m_format = format;
}

void DocumentBuilder::appendText(QStringView text)
{
    if (m_note) {
        m_note->append(text);
        return;
    }
    if (text.isEmpty())
        return;
    openParagraph();
    m_pending.append(text);
}

void DocumentBuilder::appendChar(QChar c)
{
    if (m_note) {
        m_note->append(c);
        return;
    }
    openParagraph();
    m_pending.append(c);
}

void DocumentBuilder::openParagraph()
{
    if (m_note)
        return;
    // The paragraph's block is inserted when the paragraph ends, with its own format.
    if (std::exchange(m_breakPending, false))
        m_paragraphHeld = true;
}

void DocumentBuilder::flush()
{
    if (m_pending.size() == (m_heldRuns.empty() ? 0 : m_heldRuns.back().end))
        return;
    m_paragraphHasContent = true;
    if (m_paragraphHeld) {
        m_heldRuns.push_back({m_pending.size(), m_format}); // the text stays in m_pending
        return;
    }
    m_cursor.insertText(m_pending, m_format);
    m_pending.resize(0); // keeps its capacity for the next run
}

void DocumentBuilder::insertHeldParagraph(const QTextBlockFormat *format)
{
    flush();
    if (!std::exchange(m_paragraphHeld, false))
        return;
    m_cursor.insertBlock(format ? *format : breakBlockFormat(), m_breakCharFormat);
    if (m_heldRuns.size() == 1) {
        m_cursor.insertText(m_pending, m_heldRuns.front().format);
    } else {
        qsizetype start = 0;
        for (const HeldRun &run : m_heldRuns) {
            m_cursor.insertText(m_pending.sliced(start, run.end - start), run.format);
            start = run.end;
        }
    }
    m_heldRuns.clear();
    m_pending.resize(0);
}

QTextBlockFormat DocumentBuilder::breakBlockFormat() const
{
    if (!m_breakBlockFormat.hasProperty(QTextFormat::ObjectIndex))
        return m_breakBlockFormat;
    QTextBlockFormat format = m_breakBlockFormat;
    format.clearProperty(QTextFormat::ObjectIndex);
    return format;
}

void DocumentBuilder::formatParagraph(QTextBlockFormat &format, const ListItem *item)
{
    // Each change of a block's format has Qt look up the whole format: a held paragraph's
    // block comes with its format, and an item joins its list through that format.
    flush();
    const bool held = m_paragraphHeld;
    QTextList *list = nullptr;
    const QTextListFormat *listFormat = item ? &item->format : nullptr;
    if (item) {
        const auto known = m_lists.find(item->key);
        if (known != m_lists.end()) {
            list = known->second.list;
            listFormat = &known->second.format;
        }
    }
    if (list)
        format.setObjectIndex(list->objectIndex());
    if (held)
        insertHeldParagraph(&format);
    else if (list || !item)
        m_cursor.setBlockFormat(format);
    if (item && !list) {
        if (!held)
            m_cursor.setBlockFormat(format);
        const QTextListFormat made = *listFormat; // the entry it may point into is replaced
        m_lists.insert_or_assign(item->key, KnownList{m_cursor.createList(made), made});
    }
}

void DocumentBuilder::endParagraph(QTextBlockFormat format, const ListItem *item)
{
    if (m_note) {
        m_note->append(u'\n');
        return;
    }
    openParagraph();
    formatParagraph(format, item);
    m_breakPending = true;
    m_breakBlockFormat = format;
    m_breakCharFormat = m_format;
    m_paragraphHasContent = false;
}

void DocumentBuilder::placeAtDepth(int depth, const RowDefinition &row)
{
    if (m_note)
        return; // a note's table is read as its text
    while (int(m_tables.size()) > depth)
        closeTable();
    if (!m_tables.empty())
        enterNextCell(m_tables.size() == 1 ? &row : nullptr);
    while (int(m_tables.size()) < depth)
        openTable(m_tables.empty() ? &row : nullptr);
}

void DocumentBuilder::trimRows(size_t depth)
{
    const OpenTable &t = m_tables[depth];
    if (m_lastTableRows.size() <= depth)
        m_lastTableRows.resize(depth + 1);
    m_lastTableRows[depth] = std::min(t.row + 1, maxGuessedRows);
    if (t.row + 1 >= t.table->rows())
        return;
    // The removed rows take the mark that ends the last paragraph before them, and Qt then
    // gives that paragraph the format of the first removed cell, dropping it from its list
    // (and the list with it when it was its only item): it gets its own back.
    const int end = t.table->cellAt(t.row, t.columns - 1).lastPosition();
    const QTextBlock last = m_document.findBlock(end);
    const QTextBlockFormat format = last.blockFormat();
    const QTextCharFormat chars = last.charFormat();
    QTextList *const list = last.textList(); // used only until the rows are removed
    const QTextListFormat listFormat = list ? list->format() : QTextListFormat();
    KnownList *known = nullptr;
    if (list)
        for (auto &[key, candidate] : m_lists)
            if (candidate.list == list)
                known = &candidate;
    t.table->removeRows(t.row + 1, t.table->rows() - t.row - 1);
    QTextCursor kept(m_document.findBlock(end));
    if (kept.blockFormat() == format && kept.blockCharFormat() == chars)
        return;
    QTextBlockFormat restored = format;
    if (known && known->list.isNull()) {
        // Qt deleted the list: it is made again, and the reader's later items of it join
        // the new one.
        known->list = kept.createList(listFormat);
        restored.setObjectIndex(known->list->objectIndex());
    }
    kept.setBlockFormat(restored);
    kept.setBlockCharFormat(chars);
}

void DocumentBuilder::closeTable()
{
    insertHeldParagraph();
    // Qt keeps a paragraph after every table: what follows goes there.
    QTextTable *table = m_tables.back().table;
    mergeRow(m_tables.back());
    // Qt removes rows from below cells that span rows unreliably: the spare rows go first.
    trimRows(m_tables.size() - 1);
    mergeDown(m_tables.back());
    m_tables.pop_back();
    m_cursor.setPosition(table->lastPosition() + 1);
    m_breakPending = false;
    m_paragraphHasContent = m_cursor.block().length() > 1;
}

void DocumentBuilder::openTable(const RowDefinition *row)
{
    // The table follows the paragraph before it; a break waiting there opens no paragraph.
    // Text of this paragraph read before the file said it is in a table goes into the cell.
    insertHeldParagraph();
    QTextDocumentFragment earlier;
    if (!std::exchange(m_breakPending, false) && m_paragraphHasContent) {
        QTextCursor start = m_cursor;
        start.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        earlier = start.selection();
        start.removeSelectedText();
    }
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setCellSpacing(0);
    // The cells are framed as the file frames them and the table itself not at all; where
    // two cells meet, one border is drawn between them, as word processors draw it.
    format.setBorder(0);
    format.setBorderCollapse(true);
    OpenTable table;
    if (row) {
        for (const CellDefinition &cell : row->cells)
            table.grid.push_back(cell.right);
        table.left = row->left;
    }
    table.columns = std::max<int>(1, int(table.grid.size()));
    const size_t depth = m_tables.size();
    const int rows = depth < m_lastTableRows.size() ? m_lastTableRows[depth] : 1;
    // The rows below the first are copies of its first cell, framed first.
    table.copies = row && !row->cells.empty() && rows > 1;
    table.table = m_cursor.insertTable(table.copies ? 1 : rows, table.columns, format);
    table.plainFormat = table.table->cellAt(0, 0).tableCellFormatIndex();
    placeColumns(table);
    m_tables.push_back(std::move(table));
    OpenTable &t = m_tables.back();
    if (t.copies) {
        frameCell(t, t.table->cellAt(0, 0), *row, 0);
        t.table->insertRows(0, rows - 1);
        m_cursor = t.table->cellAt(0, 0).firstCursorPosition();
    }
    startRow(t, row ? *row : RowDefinition());
    shapeCell(t);
    m_paragraphHasContent = !earlier.isEmpty();
    if (m_paragraphHasContent)
        m_cursor.insertFragment(earlier);
}

void DocumentBuilder::enterNextCell(const RowDefinition *row)
{
    OpenTable &t = m_tables.back();
    if (!t.rowEnded && !t.cellEnded)
        return;
    insertHeldParagraph();
    // Each change of a table's rows or columns has Qt rebuild its grid before the next: rows
    // come in ever larger batches, the spare ones removed when the table closes, and the
    // next cell is found from the last, the grid left alone where cells follow in order.
    bool inOrder = true;
    // New cells go in right at the cursor's place, at the end of the last cell: it stays.
    m_cursor.setKeepPositionOnInsert(true);
    if (t.rowEnded) {
        inOrder = t.column + t.span >= t.columns;
        if (t.row + 1 >= t.table->rows())
            addRows(t, row);
        ++t.row;
        t.column = 0;
        t.span = 1;
        startRow(t, row ? *row : RowDefinition());
    } else if (t.cell + 1 >= t.placement.size() && t.column + t.span >= maxColumns) {
        t.cellEnded = false;
        m_breakPending = true;
        m_breakBlockFormat = m_cursor.blockFormat();
        m_breakCharFormat = m_format;
        m_cursor.setKeepPositionOnInsert(false);
        return;
    } else {
        ++t.cell;
        const int next =
            t.cell < t.placement.size() ? t.placement[t.cell].first : t.column + t.span;
        if (next >= t.columns) {
            t.table->appendColumns(1);
            ++t.columns;
            t.framed.push_back(false);
            if (!t.grid.empty()) {
                t.grid.push_back(t.grid.back() + 1440); // an inch, as the boundary is not given
                placeColumns(t);
            }
        }
        inOrder = next == t.column + t.span;
        t.column = next;
        t.span = 1;
    }
    shapeCell(t);
    m_cursor.setKeepPositionOnInsert(false);
    t.rowEnded = t.cellEnded = false;
    // Set straight: moving by blocks would look for the table among all the document's. The
    // cursor is at the end of the cell's last block, one before the next cell's first; where
    // cells were merged or columns added since, the cell is looked up.
    if (inOrder && !std::exchange(t.moved, false))
        m_cursor.setPosition(m_cursor.position() + 1);
    else
        m_cursor = t.table->cellAt(t.row, t.column).firstCursorPosition();
    m_breakPending = false;
    m_paragraphHasContent = false;
}

void DocumentBuilder::addRows(OpenTable &t, const RowDefinition *next)
{
    const int count = std::max(1, std::min(t.table->rows(), 1024));
    if (t.grid.empty() || !next || next->cells.empty()) {
        t.table->appendRows(count);
        return;
    }
    // Qt copies the first cell of the row the new ones go before.
    t.copies = true;
    t.table->appendRows(1);
    frameCell(t, t.table->cellAt(t.table->rows() - 1, 0), *next, 0);
    if (count > 1)
        t.table->insertRows(t.table->rows() - 1, count - 1);
}

void DocumentBuilder::startRow(OpenTable &t, const RowDefinition &row)
{
    t.definition = row;
    t.placement.clear();
    t.cell = 0;
    t.merged = row.cells.empty();
    t.settled = false;
    if (t.grid.empty())
        return; // a table no row has defined takes its cells as they come
    for (const CellDefinition &cell : row.cells)
        addBoundary(t, onGrid(t, cell.right));
    t.framed.assign(size_t(t.columns), false);
    int start = 0;
    for (size_t k = 0; k < row.cells.size() && start < t.columns; ++k) {
        const auto at =
            std::lower_bound(t.grid.begin(), t.grid.end(), onGrid(t, row.cells[k].right));
        int end = std::min(int(at - t.grid.begin()), t.columns - 1);
        end = std::max(end, start);
        t.placement.emplace_back(start, end - start + 1);
        start = end + 1;
    }
}

int DocumentBuilder::onGrid(const OpenTable &t, int boundary)
{
    // A boundary less than a pixel from one the grid has is that one: word processors move a
    // column's edge by a few twips from row to row, and draw one column all the same.
    constexpr int twipsPerPixel = 15;
    const auto at = std::lower_bound(t.grid.begin(), t.grid.end(), boundary);
    if (at != t.grid.end() && *at - boundary < twipsPerPixel)
        return *at;
    if (at != t.grid.begin() && boundary - *(at - 1) < twipsPerPixel)
        return *(at - 1);
    return boundary;
}

void DocumentBuilder::addBoundary(OpenTable &t, int boundary)
{
    const auto at = std::lower_bound(t.grid.begin(), t.grid.end(), boundary);
    if (at != t.grid.end() && *at == boundary)
        return;
    if (int(t.grid.size()) >= maxColumns || m_structureBudget <= 0)
        return;
    --m_structureBudget;
    const int split = int(at - t.grid.begin());
    const bool beyond = at == t.grid.end();
    // The new column comes after the one the boundary splits (or the last one): a cell that
    // spanned both sides of it Qt widens, one that ended there is merged with its new
    // neighbour, so every row read so far keeps its cells.
    if (beyond)
        t.table->appendColumns(1);
    else
        t.table->insertColumns(split + 1, 1);
    ++t.columns;
    t.grid.insert(at, boundary);
    const int widened = beyond ? split - 1 : split;
    for (int r = 0; r < t.row; ++r) {
        const QTextTableCell cell = t.table->cellAt(r, widened);
        if (cell.row() == r && cell.column() + cell.columnSpan() - 1 == widened)
            merge(*t.table, r, cell.column(), cell.rowSpan(), cell.columnSpan() + 1);
    }
    placeColumns(t);
    t.moved = true;
}

void DocumentBuilder::shapeCell(OpenTable &t)
{
    if (t.cell >= t.placement.size())
        return;
    const auto [column, span] = t.placement[t.cell];
    t.column = column;
    t.span = span > 1 && merge(*t.table, t.row, column, 1, span) ? span : 1;
    // Qt moves what a merge removes: the cursor finds the cell afresh.
    t.moved = t.moved || t.span > 1;
    markFramed(t, column, t.span);
    frameCell(t, t.table->cellAt(t.row, column), t.definition, t.cell);
}

void DocumentBuilder::markFramed(OpenTable &t, int column, int span)
{
    for (int c = column; c < column + span && size_t(c) < t.framed.size(); ++c)
        t.framed[size_t(c)] = true;
}

size_t DocumentBuilder::cellLook(CellLook look)
{
    for (size_t known = 0; known < m_cellLooks.size(); ++known)
        if (m_cellLooks[known].looksAs(look))
            return known;
    // Every side is set, a side without a border or padding too: Qt's defaults differ between
    // versions.
    QTextTableCellFormat &format = look.format.emplace();
    for (int side = TopSide; side <= RightSide; ++side) {
        const CellSideProperties &names = cellSideProperties[side];
        format.setProperty(names.width, look.borders[side].width);
        format.setProperty(names.style, int(look.borders[side].style));
        format.setProperty(names.brush, QBrush(look.borders[side].color));
    }
    format.setLeftPadding(look.leftPadding);
    format.setRightPadding(look.rightPadding);
    if (look.background)
        format.setBackground(*look.background);
    if (m_cellLooks.size() >= maxCellLooks) {
        m_spareLook = std::move(look);
        return noLook;
    }
    m_cellLooks.push_back(std::move(look));
    return m_cellLooks.size() - 1;
}

void DocumentBuilder::frameCell(OpenTable &t, QTextTableCell cell, const RowDefinition &row,
                                size_t k)
{
    const CellDefinition &defined = row.cells[k];
    CellLook wanted{
        defined.borders, defined.leftPadding, defined.rightPadding, defined.background, {}};
    if (!defined.ownRightSide && k + 1 == row.cells.size())
        wanted.borders[RightSide] = row.rightEdge;
    const size_t look = cellLook(std::move(wanted));
    const int had = cell.tableCellFormatIndex();
    // A format equal to one the look was given in this table is that one.
    for (const auto &[known, format] : t.lookFormats)
        if (known == look && format == had && look != noLook)
            return;
    cell.setFormat(look == noLook ? *m_spareLook.format : *m_cellLooks[look].format);
    if (look != noLook && t.lookFormats.size() < maxCellLooks)
        t.lookFormats.emplace_back(look, cell.tableCellFormatIndex());
}

void DocumentBuilder::settleRow(OpenTable &t)
{
    if (!t.copies || t.grid.empty() || std::exchange(t.settled, true))
        return;
    for (int column = 0; column < t.columns; ++column) {
        if (size_t(column) < t.framed.size() && t.framed[size_t(column)])
            continue;
        QTextTableCell cell = t.table->cellAt(t.row, column);
        if (cell.isValid() && cell.tableCellFormatIndex() != t.plainFormat)
            cell.setFormat(QTextCharFormat());
    }
}

void DocumentBuilder::defineEndedRow(OpenTable &t, const RowDefinition &row)
{
    const int entered = t.column + t.span;
    if (t.grid.empty()) {
        // The first row defined makes the grid: a column for each of its cells, and for each
        // cell beyond them the inch a cell without a boundary gets.
        for (const CellDefinition &cell : row.cells)
            t.grid.push_back(cell.right);
        while (int(t.grid.size()) < t.columns)
            t.grid.push_back(t.grid.back() + 1440);
        if (t.columns < int(t.grid.size()))
            t.table->appendColumns(int(t.grid.size()) - t.columns);
        t.columns = t.definedColumns = int(t.grid.size());
        t.left = row.left;
        placeColumns(t);
    }
    // Cells that stand a column each where the row defines them stay; else the row's text
    // is taken out and put back in the cells as defined, the cells beyond its last one in it.
    bool inPlace = row.cells.size() <= t.grid.size();
    for (size_t k = 0; inPlace && k < row.cells.size(); ++k)
        inPlace = onGrid(t, row.cells[k].right) == t.grid[k];
    // A cell's first paragraph keeps its format apart: a part of a paragraph taken out
    // carries none.
    struct Taken
    {
        QTextDocumentFragment text;
        QTextBlockFormat format;
    };
    std::vector<Taken> taken;
    if (!inPlace) {
        for (int column = 0; column < entered; ++column) {
            const QTextTableCell cell = t.table->cellAt(t.row, column);
            QTextCursor text = cell.firstCursorPosition();
            const QTextBlockFormat format = text.blockFormat();
            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            taken.push_back({text.selection(), format});
            text.removeSelectedText();
        }
        // The columns this row's cells added, as they came, are the definition's to make.
        if (t.columns > t.definedColumns) {
            t.table->removeColumns(t.definedColumns, t.columns - t.definedColumns);
            t.columns = t.definedColumns;
            t.grid.resize(size_t(t.definedColumns));
        }
        t.moved = true;
    }
    startRow(t, row);
    for (t.cell = 0; t.cell < t.placement.size(); ++t.cell)
        shapeCell(t);
    t.cell = t.placement.size() - 1;
    for (size_t k = 0; k < taken.size(); ++k) {
        QTextCursor into =
            t.table->cellAt(t.row, t.placement[std::min(k, t.cell)].first).lastCursorPosition();
        if (k > t.cell)
            into.insertBlock(taken[k].format);
        else
            into.setBlockFormat(taken[k].format);
        if (!taken[k].text.isEmpty())
            into.insertFragment(taken[k].text);
    }
    std::tie(t.column, t.span) = t.placement.back();
    t.definedColumns = t.columns;
    m_cursor = t.table->cellAt(t.row, t.column).lastCursorPosition();
}

void DocumentBuilder::mergeRow(OpenTable &t)
{
    if (std::exchange(t.merged, true)) {
        settleRow(t);
        return;
    }
    const size_t cells = std::min(t.placement.size(), t.definition.cells.size());
    // A cell that continues the one before joins it; the run's first cell holds them all.
    size_t first = 0;
    for (size_t k = 1; k < cells; ++k) {
        if (!t.definition.cells[k].continuesLeft) {
            first = k;
            continue;
        }
        const int start = t.placement[first].first;
        const int end = t.placement[k].first + t.placement[k].second;
        if (merge(*t.table, t.row, start, 1, end - start)) {
            t.moved = true;
            markFramed(t, start, end - start);
        }
    }
    // A row narrower than the others ends with its last cell spanning the rest: a word
    // processor leaves that place empty, and no cell is there to be a line of Text.
    // Where a cell lies is read from the grid around it: Qt finds a cell's own row, column
    // and span by searching all the table's cells.
    if (!t.placement.empty() && t.cell + 1 >= t.placement.size()) {
        const QTextTableCell last = t.table->cellAt(t.row, t.column);
        int column = t.column;
        while (column > 0 && t.table->cellAt(t.row, column - 1) == last)
            --column;
        const bool startsHere = t.row == 0 || t.table->cellAt(t.row - 1, column) != last;
        if (startsHere && t.table->cellAt(t.row, t.columns - 1) != last &&
            merge(*t.table, t.row, column, 1, t.columns - column)) {
            t.moved = true;
            markFramed(t, column, t.columns - column);
        }
    }
    // A cell that continues the one above joins it when the table is complete: Qt's grid
    // goes wrong where columns are added to a table with cells spanning rows. The place is
    // kept by its boundaries, as columns may still come between.
    for (size_t k = 0; k < cells; ++k) {
        if (!t.definition.cells[k].continuesAbove)
            continue;
        const auto [column, span] = t.placement[k];
        t.continuing.push_back({t.row, column > 0 ? t.grid[size_t(column - 1)] : 0,
                                t.grid[size_t(column + span - 1)]});
    }
    settleRow(t);
}

void DocumentBuilder::mergeDown(OpenTable &t)
{
    const auto columnAfter = [&t](int boundary) {
        return int(std::upper_bound(t.grid.begin(), t.grid.end(), boundary) - t.grid.begin());
    };
    for (const Continuing &place : t.continuing) {
        const int column = place.left > 0 ? columnAfter(place.left) : 0;
        // A cell of the first row has none above it to join.
        if (place.row < 1 || column >= t.columns)
            continue;
        const QTextTableCell cell = t.table->cellAt(place.row, column);
        const QTextTableCell above = t.table->cellAt(place.row - 1, column);
        if (cell.column() != column || cell.row() != place.row || above.column() != column ||
            above.columnSpan() != cell.columnSpan())
            continue;
        merge(*t.table, above.row(), column, place.row - above.row() + 1, cell.columnSpan());
    }
    t.continuing.clear();
}

bool DocumentBuilder::merge(QTextTable &table, int row, int column, int rows, int columns)
{
    if (m_structureBudget <= 0)
        return false;
    --m_structureBudget;
    table.mergeCells(row, column, rows, columns);
    return true;
}

void DocumentBuilder::placeColumns(const OpenTable &t)
{
    QList<QTextLength> widths;
    int left = t.left;
    for (const int right : t.grid) {
        widths << QTextLength(QTextLength::FixedLength, std::max(right - left, 1) / 15.0);
        left = right;
    }
    QTextTableFormat format = t.table->format();
    format.setColumnWidthConstraints(widths);
    // A table that starts left of the margin reaches past the edge of the page, where a pane
    // has nothing to show: it starts at the edge, its columns as wide as they are.
    if (t.left > 0)
        format.setLeftMargin(t.left / 15.0);
    t.table->setFormat(format);
}

void DocumentBuilder::endCell(QTextBlockFormat format, const ListItem *item)
{
    if (m_note || m_tables.empty()) {
        endParagraph(std::move(format), item);
        return;
    }
    openParagraph();
    formatParagraph(format, item);
    m_tables.back().cellEnded = true;
    m_paragraphHasContent = false;
}

void DocumentBuilder::endRow(int depth, const RowDefinition *definedAfter)
{
    if (m_note || m_tables.empty())
        return;
    while (int(m_tables.size()) > std::max(depth, 1))
        closeTable();
    insertHeldParagraph();
    if (definedAfter && m_tables.size() >= 2 && !definedAfter->cells.empty())
        defineEndedRow(m_tables.back(), *definedAfter);
    mergeRow(m_tables.back());
    m_tables.back().rowEnded = true;
    m_tables.back().cellEnded = false;
}

void DocumentBuilder::appendImage(const QImage &image, QSizeF displaySize)
{
    if (m_note)
        return;
    openParagraph();
    insertHeldParagraph();
    const QString name = QStringLiteral("tarvex-image:%1").arg(++m_images);
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(m_format);
    format.setName(name);
    format.setWidth(displaySize.width());
    format.setHeight(displaySize.height());
    m_cursor.insertImage(format);
    m_paragraphHasContent = true;
}

void DocumentBuilder::appendNoteMark(QStringView mark)
{
    if (m_note)
        return; // the note's own copy of its mark
    openParagraph();
    flush();
    const QTextCharFormat format = m_format;
    m_format.setProperty(markWithoutNoteProperty, true);
    m_pending.append(mark);
    flush();
    m_format = format;
}

void DocumentBuilder::beginNote()
{
    if (m_note)
        return;
    flush();
    m_note.emplace();
}

void DocumentBuilder::endNote()
{
    if (!m_note)
        return;
    const QString note = m_note->trimmed();
    m_note.reset();
    if (!note.isEmpty())
        attachNote(note);
}

void DocumentBuilder::attachNote(const QString &note)
{
    // The mark is in the paragraph being read: held, or else in the cursor's block.
    if (m_paragraphHeld) {
        if (m_heldRuns.empty())
            return;
        auto mark = std::find_if(m_heldRuns.rbegin(), m_heldRuns.rend(), [](const HeldRun &run) {
            return run.format.hasProperty(markWithoutNoteProperty);
        });
        HeldRun &run = mark == m_heldRuns.rend() ? m_heldRuns.back() : *mark;
        const qsizetype start = &run == m_heldRuns.data() ? 0 : (&run - 1)->end;
        markNote(run.format, QStringView(m_pending).sliced(start, run.end - start), note);
        return;
    }
    const QTextBlock block = m_cursor.block();
    QTextFragment mark;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.position() >= m_cursor.position())
            break;
        if (!mark.isValid() || !mark.charFormat().hasProperty(markWithoutNoteProperty) ||
            fragment.charFormat().hasProperty(markWithoutNoteProperty))
            mark = fragment;
    }
    if (!mark.isValid())
        return;
    QTextCharFormat format = mark.charFormat();
    markNote(format, mark.text(), note);
    QTextCursor range(&m_document);
    range.setPosition(mark.position());
    range.setPosition(mark.position() + mark.length(), QTextCursor::KeepAnchor);
    range.setCharFormat(format);
}

void DocumentBuilder::finish(QTextBlockFormat lastParagraph, const ListItem *item)
{
    flush(); // a held paragraph stays held until it is formatted
    for (size_t depth = 0; depth < m_tables.size(); ++depth) {
        mergeRow(m_tables[depth]);
        trimRows(depth);
        mergeDown(m_tables[depth]);
    }
    if (std::exchange(m_breakPending, false)) {
        if (m_cursor.block().length() == 1) // a document of one empty paragraph
            m_cursor.setBlockCharFormat(m_breakCharFormat);
    } else {
        formatParagraph(lastParagraph, item);
        m_cursor.setBlockCharFormat(m_format);
    }
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(m_undoWasEnabled);
    m_finished = true;
}

} // namespace tarvex::rtf
