#pragma once

#include "rtfrowdefinition.h"

#include <QPointer>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextListFormat>
#include <QTextTable>

#include <array>
#include <map>
#include <optional>
#include <utility>
#include <vector>

class QImage;
class QTextDocument;

namespace tarvex::rtf {

// Appends to a document through one cursor inside one edit block, with undo off while it
// works. Text of one format is collected and inserted as a single run.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(QTextDocument &document);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

    // The format of the text appended from now on.
    void setCharFormat(const QTextCharFormat &format);
    void appendText(QStringView text);
    void appendChar(QChar c);
    // Which Qt list a paragraph joins: one per run of the reader's items, per list of the
    // file (its \ls, or an old-style list below 0) and per level.
    struct ListKey
    {
        int run = 0;
        int list = 0;
        int level = 0;

        auto operator<=>(const ListKey &) const = default;
    };
    // Makes a paragraph an item of the list called key, created with format when new.
    struct ListItem
    {
        ListKey key;
        QTextListFormat format; // needed only while hasList(key) is false
    };

    // Ends the current paragraph with the given format. The next one only opens when
    // something comes after the break: a break right before the end of the document closes
    // the last paragraph and opens none, as word processors read it.
    // The format is taken over, and an item's gets its list: handed in alone, it is changed
    // without a copy.
    void endParagraph(QTextBlockFormat format, const ListItem *item = nullptr);
    // Opens the paragraph after a break even while it is still empty.
    void openParagraph();

    // Tables. What comes next belongs at the given table depth (0 the body, 1 a table, 2 a
    // table in one of its cells...): tables open and close to get there, an ended cell or row
    // moves on to the next one. A row of a table in the body that begins here is laid out
    // as row defines it: its cells on a grid of all the boundaries the table's rows have,
    // spanning the columns between theirs, framed, filled and merged as defined.
    void placeAtDepth(int depth, const RowDefinition &row);
    // Ends the paragraph and with it the cell of the innermost table; the next content opens
    // the next cell.
    void endCell(QTextBlockFormat format, const ListItem *item = nullptr);
    // Ends the row of the table at depth (closing deeper ones); the next content at that depth
    // opens a new row. A table inside a cell gets its row's definition here, after the row's
    // cells: they are then laid out as the row defines them.
    void endRow(int depth, const RowDefinition *definedAfter = nullptr);
    int tableDepth() const { return int(m_tables.size()); }
    // True when the list called key has been made: its format is needed no more.
    bool hasList(const ListKey &key) const { return m_lists.count(key) > 0; }
    // Cells beyond this many in a row go on in the last one.
    static constexpr int maxColumns = 64;
    // A new table starts with as many rows as the last one at its depth, up to this many.
    static constexpr int maxGuessedRows = 1024;
    // Notes. A note mark is a run of its own; the text of the note that follows it, taken
    // between beginNote and endNote, becomes its tool tip, which shows and keeps the note.
    // Without a mark of its own a note belongs to the run before it.
    void appendNoteMark(QStringView mark);
    void beginNote();
    void endNote();
    bool inNote() const { return m_note.has_value(); }
    // Adds the picture as a document resource and shows it at displaySize (pixels).
    void appendImage(const QImage &image, QSizeF displaySize);
    // True when the current paragraph holds anything yet.
    bool paragraphHasContent() const { return m_paragraphHasContent || !m_pending.isEmpty(); }
    // Gives the last paragraph its format, unless a break closed it already, and closes the
    // edit block.
    void finish(QTextBlockFormat lastParagraph, const ListItem *item = nullptr);

private:
    void flush();
    void attachNote(const QString &note);
    // Inserts the held paragraph's block, with the given format or else the one a break
    // gives, and its text.
    void insertHeldParagraph(const QTextBlockFormat *format = nullptr);
    // Gives format the list it joins, if any.
    void formatParagraph(QTextBlockFormat &format, const ListItem *item);
    // The format of the paragraph after a break: the one before's, out of its list.
    QTextBlockFormat breakBlockFormat() const;
    void openTable(const RowDefinition *row);
    void closeTable();
    void enterNextCell(const RowDefinition *row);

    struct OpenTable
    {
        QTextTable *table = nullptr;
        int columns = 1; // the table's, kept here as Qt looks them up
        int row = 0;
        int column = 0; // of the current cell's first column
        int span = 1;   // the current cell's columns
        bool cellEnded = false;
        bool rowEnded = false;
        // The right boundary of each column in twips, empty for a table no row defines; the
        // row's definition, the first column and the span of each of its cells.
        std::vector<int> grid;
        int left = 0;           // where the first column starts, in twips like the grid
        int definedColumns = 0; // of a table whose rows are defined after their cells
        RowDefinition definition;
        std::vector<std::pair<int, int>> placement;
        size_t cell = 0;    // the defined cell being filled
        bool merged = true; // the row's merges are made
        bool moved = false; // cells were merged or added: the next one is looked up
        struct Continuing
        {
            int row;
            int left, right; // twips
        };
        std::vector<Continuing> continuing; // cells that continue the one above
        // A table laid out on a grid may have its new rows made as copies of a framed cell
        // (Qt copies one cell's format into each cell of the rows it adds), so that a cell
        // framed alike needs no format of its own. Each look's formats in this table, the
        // format of a cell Qt makes, and the columns of the row that its definition framed.
        bool copies = false;
        std::vector<std::pair<size_t, int>> lookFormats;
        int plainFormat = -1;
        std::vector<bool> framed;
        bool settled = false; // the row's cells that no definition frames are plain
    };
    using Continuing = OpenTable::Continuing;
    // Puts the next row's cells on the grid, adding the columns its boundaries need.
    void startRow(OpenTable &t, const RowDefinition &row);
    static int onGrid(const OpenTable &t, int boundary);
    void addBoundary(OpenTable &t, int boundary);
    // Merges the defined cell at the current place over its span and gives it its format.
    void shapeCell(OpenTable &t);
    // Frames cell as the row defines its k-th cell, unless Qt made it so already.
    void frameCell(OpenTable &t, QTextTableCell cell, const RowDefinition &row, size_t k);
    // What a cell is framed and filled with, and the format that gives it.
    struct CellLook
    {
        std::array<CellBorder, 4> borders;
        double leftPadding = 0, rightPadding = 0;
        std::optional<QColor> background;
        std::optional<QTextTableCellFormat> format; // made once the look is new

        bool looksAs(const CellLook &other) const
        {
            return borders == other.borders && leftPadding == other.leftPadding &&
                   rightPadding == other.rightPadding && background == other.background;
        }
    };
    // The look given, made once: its index in m_cellLooks, or noLook for one made for this
    // cell alone, in m_spareLook.
    size_t cellLook(CellLook look);
    static constexpr size_t noLook = size_t(-1);
    // Adds the rows a table grows by, as copies of a cell framed as the next row's first.
    void addRows(OpenTable &t, const RowDefinition *next);
    // Makes the cells of the current row that no definition framed plain, as Qt makes them.
    void settleRow(OpenTable &t);
    void markFramed(OpenTable &t, int column, int span);
    // Lays out the row whose cells came one a column as row defines them.
    void defineEndedRow(OpenTable &t, const RowDefinition &row);
    // The row's cells that continue the one before or above are merged into it.
    void mergeRow(OpenTable &t);
    // The cells that continue the one above are merged into it, once the grid is complete.
    void mergeDown(OpenTable &t);
    bool merge(QTextTable &table, int row, int column, int rows, int columns);
    // Gives the table its left edge and its columns' widths, as the grid has them.
    static void placeColumns(const OpenTable &t);
    // Cells merged and columns added in all: each costs Qt a new grid, so a file that asks
    // for ever more is read with the rest unmerged.
    int m_structureBudget = 4096;

    QTextDocument &m_document;
    QTextCursor m_cursor;
    bool m_undoWasEnabled;
    bool m_finished = false;
    bool m_paragraphHasContent = false;
    // The paragraph break waiting for anything to follow it, with the formats its new
    // paragraph starts with.
    bool m_breakPending = false;
    QTextBlockFormat m_breakBlockFormat;
    QTextCharFormat m_breakCharFormat;
    // A paragraph after a break is held, its block not yet inserted, until it ends or
    // anything else needs its place in the document.
    bool m_paragraphHeld = false;
    struct HeldRun
    {
        qsizetype end; // in m_pending, which holds the held paragraph's whole text
        QTextCharFormat format;
    };
    std::vector<HeldRun> m_heldRuns;
    int m_images = 0;
    std::optional<QString> m_note; // the text of the note being read
    QString m_pending;
    QTextCharFormat m_format;
    // Qt deletes a list when its last item leaves it (a block's format changes, rows are
    // removed): the pointer then goes null, and the list is made again from its format.
    struct KnownList
    {
        QPointer<QTextList> list;
        QTextListFormat format;
    };
    std::map<ListKey, KnownList> m_lists;
    // Removes the rows after the last one read, and keeps the table's size for the next.
    void trimRows(size_t depth);
    std::vector<OpenTable> m_tables;
    // Cells are framed alike throughout most documents: a few looks are kept.
    static constexpr size_t maxCellLooks = 64;
    std::vector<CellLook> m_cellLooks;
    CellLook m_spareLook;
    // How many rows the last table at each depth had: a document's tables tend to be alike,
    // and Qt makes a table's rows far faster all at once than row by row.
    std::vector<int> m_lastTableRows;
};

} // namespace tarvex::rtf
