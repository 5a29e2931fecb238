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

namespace tarvex::rtf {

namespace {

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

void DocumentBuilder::placeAtDepth(int depth, const std::vector<double> &columnWidths)
{
    if (m_note)
        return; // a note's table is read as its text
    while (int(m_tables.size()) > depth)
        closeTable();
    if (!m_tables.empty())
        enterNextCell();
    while (int(m_tables.size()) < depth)
        openTable(m_tables.empty() ? columnWidths : std::vector<double>());
}

void DocumentBuilder::openTable(const std::vector<double> &columnWidths)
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
    format.setBorder(1);
    format.setCellSpacing(0);
    // Each cell framed on its own, as Qt before 6.8 drew every table; 6.8 collapses the
    // borders of a new table into one grid unless told.
    format.setBorderCollapse(false);
    QList<QTextLength> widths;
    for (const double width : columnWidths)
        widths << QTextLength(QTextLength::FixedLength, width);
    format.setColumnWidthConstraints(widths);
    const int columns = std::max<int>(1, int(columnWidths.size()));
    const size_t depth = m_tables.size();
    const int rows = depth < m_lastTableRows.size() ? m_lastTableRows[depth] : 1;
    m_tables.push_back({m_cursor.insertTable(rows, columns, format), columns});
    m_paragraphHasContent = !earlier.isEmpty();
    if (m_paragraphHasContent)
        m_cursor.insertFragment(earlier);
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
    trimRows(m_tables.size() - 1);
    m_tables.pop_back();
    m_cursor.setPosition(table->lastPosition() + 1);
    m_breakPending = false;
    m_paragraphHasContent = m_cursor.block().length() > 1;
}

void DocumentBuilder::enterNextCell()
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
        inOrder = t.column + 1 >= t.columns;
        if (t.row + 1 >= t.table->rows())
            t.table->appendRows(std::max(1, std::min(t.table->rows(), 1024)));
        ++t.row;
        t.column = 0;
    } else if (t.column + 1 >= maxColumns) {
        t.cellEnded = false;
        m_breakPending = true;
        m_breakBlockFormat = m_cursor.blockFormat();
        m_breakCharFormat = m_format;
        m_cursor.setKeepPositionOnInsert(false);
        return;
    } else {
        if (t.column + 1 >= t.columns) {
            t.table->appendColumns(1);
            ++t.columns;
        }
        ++t.column;
    }
    m_cursor.setKeepPositionOnInsert(false);
    t.rowEnded = t.cellEnded = false;
    // Set straight: moving by blocks would look for the table among all the document's. The
    // cursor is at the end of the cell's last block, one before the next cell's first.
    if (inOrder)
        m_cursor.setPosition(m_cursor.position() + 1);
    else
        m_cursor = t.table->cellAt(t.row, t.column).firstCursorPosition();
    m_breakPending = false;
    m_paragraphHasContent = false;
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

void DocumentBuilder::endRow(int depth)
{
    if (m_note || m_tables.empty())
        return;
    while (int(m_tables.size()) > std::max(depth, 1))
        closeTable();
    insertHeldParagraph();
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
    for (size_t depth = 0; depth < m_tables.size(); ++depth)
        trimRows(depth);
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
