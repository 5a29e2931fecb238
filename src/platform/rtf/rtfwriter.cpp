#include "platform/rtf/rtfwriter.h"

#include "platform/richtext/storedblocks.h"
#include "platform/rtf/documentruns.h"
#include "platform/rtf/filelistlabels.h"
#include "platform/rtf/listlabels.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfblockproperties.h"
#include "platform/rtf/rtfdefaulttab.h"
#include "platform/rtf/rtffields.h"
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfwriterlists.h"
#include "platform/rtf/rtfwriternote.h"
#include "platform/rtf/rtfwriteroutput.h"
#include "platform/rtf/rtfwriterpicture.h"
#include "platform/rtf/textscript.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace tarvex::rtf {

namespace {

struct ParagraphState
{
    // Its alignment word, by its index in alignmentWords: a number compares more cheaply, and
    // the state is compared for every paragraph.
    std::uint8_t alignment = 0;
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;
    int lineSpacing = 0; // \sl, 0 single
    bool lineMultiple = false;
    bool rightToLeft = false;
    QList<QTextOption::Tab> tabs;
    QString tabLeaders; // as TabLeadersProperty
    ParagraphRule topRule;
    ParagraphRule bottomRule;
    int list = 0; // \ls, 0 for none
    int listLevel = 0;
    int tableDepth = 0; // 0 in the body, 1 in a table, 2 in a table in its cell...

    friend bool operator==(const ParagraphState &, const ParagraphState &) = default;
};

struct CharacterState
{
    int font = -1; // unknown at the start: the first run always names its font and size
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QFont::Capitalization capitalization = QFont::MixedCase;
    int color = 0;
    int highlight = 0;
    QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignNormal;
};

constexpr std::array<std::string_view, 4> alignmentWords{"\\ql", "\\qj", "\\qc", "\\qr"};

std::uint8_t alignmentIndex(Qt::Alignment alignment, bool rightToLeft = false)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify)
        return 1;
    if (horizontal & Qt::AlignHCenter)
        return 2;
    // RTF's left and right are the page's; Qt's are the text's, unless absolute.
    const bool right = horizontal & (Qt::AlignRight | Qt::AlignTrailing);
    return right != (rightToLeft && !(horizontal & Qt::AlignAbsolute)) ? 3 : 0;
}

// \sl and \slmult for a paragraph's line height; nothing for the single spacing of a
// paragraph that does not set it.
void setLineSpacing(ParagraphState &state, const QTextBlockFormat &format)
{
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        state.lineSpacing = static_cast<int>(std::lround(format.lineHeight() * 2.4));
        state.lineMultiple = true;
        break;
    case QTextBlockFormat::FixedHeight:
        state.lineSpacing = -twipsFromPixels(format.lineHeight());
        break;
    case QTextBlockFormat::MinimumHeight:
        state.lineSpacing = twipsFromPixels(format.lineHeight());
        break;
    default:
        break;
    }
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
        , m_documentDirection(document.defaultTextOption().textDirection())
        , m_stored(document)
    {
    }

    QByteArray write()
    {
        // The tables come first in the file, so every format of the document is looked at
        // before any text is written: formats no text uses any more cost a table entry.
        fontIndex(defaultFontFamily(m_document)); // \deff0
        m_allFormats = m_document.allFormats();
        const QList<QTextFormat> &formats = m_allFormats;
        m_cellLookOfFormat.resize(static_cast<std::size_t>(formats.size()));
        m_formats.resize(static_cast<std::size_t>(formats.size()));
        m_paragraphFormats.resize(static_cast<std::size_t>(formats.size()));
        bool lists = false;
        for (qsizetype i = 0; i < formats.size(); ++i) {
            lists = lists || formats[i].isListFormat();
            if (formats[i].isBlockFormat())
                ruleColors(formats[i]);
            if (!formats[i].isCharFormat())
                continue;
            if (formats[i].isTableCellFormat())
                cellColors(formats[i].toTableCellFormat());
            const QTextCharFormat format = formats[i].toCharFormat();
            // A link of the program's own is a field of its own, numbered below the file's.
            m_formats[static_cast<std::size_t>(i)] = {
                true, format.isImageFormat(), characterState(format),
                fieldChain(format, -int(i) - 1), format.toolTip()};
        }
        // The list table holds the lists in the order the body meets them, so one walk over
        // the paragraphs meets them first; what it learns of each paragraph format is kept
        // for the body.
        if (lists)
            for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
                knownParagraph(block);
        // Room for the whole output, so that it is never copied as it grows: text takes about
        // one and a half bytes a character with its formatting, a paragraph or cell its marks,
        // a list its nine levels.
        m_out.reserve(static_cast<std::size_t>(m_document.characterCount()) * 2 +
                      static_cast<std::size_t>(m_document.blockCount()) * 64 +
                      m_lists.size() * 1536 + 4096);
        writeHeader();
        writeBody();
        return m_out.take();
    }

private:
    // How a paragraph ends: \par, the end of the document, \cell or \nestcell.
    enum class Ending
    {
        Paragraph,
        Document,
        Cell,
    };

    // The document's paragraphs and frames, to the end of the file. The paragraphs between
    // frames are walked block by block, which costs less than a frame iterator: that looks at
    // the character before each block, for a frame beginning there.
    void writeBody()
    {
        m_out.controlWord("\\uc", 1);
        m_firstBlock = m_document.begin();
        m_pastEnd = m_document.lastBlock().next();
        std::vector<std::pair<int, QTextFrame *>> frames; // by their first position
        for (QTextFrame *frame : m_document.rootFrame()->childFrames())
            frames.emplace_back(frame->firstPosition(), frame);
        std::sort(frames.begin(), frames.end());
        QTextBlock block = m_firstBlock;
        for (const auto &[position, frame] : frames) {
            const QTextBlock first = m_document.findBlock(position);
            writeBlocks(block, first, Ending::Paragraph);
            if (const auto *table = qobject_cast<QTextTable *>(frame)) {
                writeTable(*table);
            } else {
                QTextFrame::iterator inner = frame->begin();
                writeItems(inner);
            }
            block = m_document.findBlock(frame->lastPosition() + 1);
        }
        writeBlocks(block, QTextBlock(), Ending::Document);
        closeFields(0);
        m_out.closeGroup();
    }

    // The blocks from block up to stop (an invalid block: the document's end), the last
    // ending as given, where no frame begins among them.
    void writeBlocks(QTextBlock block, const QTextBlock &stop, Ending last)
    {
        // The last block's next is a handle of its own, compared as cheaply as any other.
        const QTextBlock end = stop.isValid() ? stop : m_pastEnd;
        while (block != end && block.isValid()) {
            const QTextBlock next = block.next();
            writeItemBlock(block, next == end ? last : Ending::Paragraph);
            block = next;
        }
    }

    // A cell's blocks, from block up to the one that ends with the mark stop (where the next
    // cell begins), or with the table's end: a cell never runs past its table. Returns
    // whether the table's end was reached.
    bool writeCellBlocks(QTextBlock &block, StoredMark stop, StoredMark tableEnd)
    {
        while (block.isValid()) {
            const QTextBlock next = block.next();
            const StoredMark mark = m_stored.take(block, m_pieces);
            const bool last = mark == stop || mark == tableEnd;
            writeTakenBlock(block, last ? Ending::Cell : Ending::Paragraph);
            block = next;
            if (last)
                return mark == tableEnd;
        }
        return true;
    }

    void writeItemBlock(const QTextBlock &block, Ending ending)
    {
        m_stored.take(block, m_pieces);
        writeTakenBlock(block, ending);
    }

    // The block whose fragments are in m_pieces.
    void writeTakenBlock(const QTextBlock &block, Ending ending)
    {
        if (isPlaceBeforeTable(block)) {
            // Left out, but still an item of its list, should it be one.
            listItemNumber(knownParagraph(block));
        } else {
            writeBlock(block, ending, block == m_firstBlock);
        }
    }

    // The paragraphs and tables of a frame, each paragraph ending with \par; or of a cell,
    // up to the paragraph that ends with the mark stop (where the next cell begins), which
    // ends the cell. Returns whether the frame's end was reached.
    bool writeItems(QTextFrame::iterator &it, StoredMark stop = 0)
    {
        while (!it.atEnd()) {
            QTextFrame *frame = it.currentFrame();
            const QTextBlock block = it.currentBlock();
            ++it;
            if (auto *table = qobject_cast<QTextTable *>(frame)) {
                writeTable(*table);
            } else if (frame) {
                QTextFrame::iterator inner = frame->begin();
                writeItems(inner);
            } else {
                const bool last = m_stored.take(block, m_pieces) == stop && stop != 0;
                writeTakenBlock(block, last || (stop != 0 && it.atEnd()) ? Ending::Cell
                                                                         : Ending::Paragraph);
                if (last)
                    return it.atEnd();
            }
        }
        return true;
    }

    // Rows of cells: a table in the body defines each row (\trowd, \cellx) before its cells
    // and ends it with \row; a table inside a cell ends its cells with \nestcell and gives
    // its row definition after them, ending with \nestrow. A cell spanning columns is one
    // cell; one spanning rows has an empty cell continue it in each row below.
    void writeTable(const QTextTable &table)
    {
        closeFields(0); // a field's result never holds a table's start or end
        ++m_tableDepth;
        const TableFrame frame{cellBoundaries(table), twipsFromPixels(table.format().leftMargin())};
        // One walk over the table's items, cell by cell in their order: each cell's items end
        // with the mark the next cell begins after, the last cell's with the table's end. A
        // place that a span covers has the mark of the cell that spans it, its neighbour's,
        // and ends nothing: it is written empty.
        const StoredTableMarks marks = storedTableMarks(table);
        const auto columns = static_cast<std::size_t>(marks.columns);
        const std::vector<PlacedCell> placed = placedCells(table, marks);
        std::vector<StoredMark> ends(marks.places.size(), 0);
        StoredMark following = marks.end;
        for (std::size_t place = marks.places.size(); place-- > 0;) {
            const StoredMark mark = marks.places[place];
            const bool covered = mark == 0 ||
                                 (place % columns > 0 && mark == marks.places[place - 1]) ||
                                 (place >= columns && mark == marks.places[place - columns]);
            if (!covered) {
                ends[place] = following;
                following = mark;
            }
        }
        // A table without tables in its cells is walked block by block; a table with them,
        // item by item.
        const bool blocksAlone = table.childFrames().isEmpty();
        QTextBlock block = blocksAlone ? m_document.findBlock(table.firstPosition()) : QTextBlock();
        QTextFrame::iterator items = table.begin();
        bool atEnd = false; // of the table's items: should a mark never come, cells are empty
        std::size_t place = 0;
        for (int row = 0; row < marks.rows; ++row) {
            if (m_tableDepth == 1)
                writeRowDefinition(table, row, placed, frame);
            for (int column = 0; column < marks.columns; ++column) {
                const StoredMark end = ends[place];
                // A cell spanning columns is one cell of its row; below its first row, each
                // row has one empty cell that continues it.
                if (placed[place++].columnsBefore > 0)
                    continue;
                if (end != 0 && !atEnd) {
                    atEnd = blocksAlone ? writeCellBlocks(block, end, marks.end)
                                        : writeItems(items, end);
                } else {
                    writeParagraphState(ParagraphState());
                    endCell();
                }
            }
            if (m_tableDepth == 1) {
                m_out.controlWord("\\row");
                m_out.newLine();
                continue;
            }
            m_out.openGroup();
            m_out.controlWord("\\*");
            m_out.controlWord("\\nesttableprops");
            writeRowDefinition(table, row, placed, frame);
            m_out.controlWord("\\nestrow");
            m_out.closeGroup();
            m_out.openGroup();
            m_out.controlWord("\\nonesttables");
            m_out.controlWord("\\par");
            m_out.closeGroup();
            m_out.newLine();
            // LibreOffice reads the next row only when its paragraphs say again where they are.
            m_paragraph.tableDepth = -1;
        }
        --m_tableDepth;
    }

    // What a table's row definitions share: the right edge of each column and the left one
    // of the rows, in twips.
    struct TableFrame
    {
        std::vector<int> boundaries;
        int left = 0;

        bool operator==(const TableFrame &) const = default;
    };

    // The cell at each place of a table, read from its marks: Qt finds a cell's row, column
    // and spans by a search through all the table's cells, or by a copy of its format.
    struct PlacedCell
    {
        int look = 0;       // of the cell's frame and fill (cellLook)
        int rowsBefore = 0; // from the cell's first row to the place
        int columnsBefore = 0;
        int rowSpan = 1;
        int columnSpan = 1;

        bool operator==(const PlacedCell &) const = default;
    };
    std::vector<PlacedCell> placedCells(const QTextTable &table, const StoredTableMarks &marks)
    {
        const auto columns = static_cast<std::size_t>(marks.columns);
        std::vector<PlacedCell> placed(marks.places.size());
        for (std::size_t place = 0; place < placed.size(); ++place) {
            const StoredMark mark = marks.places[place];
            const std::size_t column = place % columns;
            PlacedCell &cell = placed[place];
            if (mark != 0 && column > 0 && marks.places[place - 1] == mark) {
                cell = placed[place - 1];
                ++cell.columnsBefore;
                continue;
            }
            if (mark != 0 && place >= columns && marks.places[place - columns] == mark) {
                cell = placed[place - columns];
                ++cell.rowsBefore;
                continue;
            }
            // The cell begins here: its spans are the places that have its mark.
            const int row = static_cast<int>(place / columns);
            cell.look =
                cellLook(table.cellAt(row, static_cast<int>(column)).tableCellFormatIndex());
            if (mark == 0)
                continue;
            while (column + std::size_t(cell.columnSpan) < columns &&
                   marks.places[place + std::size_t(cell.columnSpan)] == mark)
                ++cell.columnSpan;
            while (place + std::size_t(cell.rowSpan) * columns < placed.size() &&
                   marks.places[place + std::size_t(cell.rowSpan) * columns] == mark)
                ++cell.rowSpan;
        }
        return placed;
    }

    // Cells of one look are written alike, whichever table they are in (each table's cells
    // have formats of their own): a number for each, worked out once per format.
    int cellLook(int formatIndex)
    {
        if (formatIndex < 0 || formatIndex >= m_allFormats.size())
            return -1;
        auto &known = m_cellLookOfFormat[static_cast<std::size_t>(formatIndex)];
        if (known)
            return *known;
        const QTextTableCellFormat format = m_allFormats[formatIndex].toTableCellFormat();
        std::vector<double> look;
        const auto rgb = [](const QBrush &brush) {
            return brush.style() == Qt::NoBrush ? -1.0 : double(brush.color().rgb() & 0xFFFFFF);
        };
        for (const Side &side : sides(format)) {
            if (drawn(side))
                look.insert(look.end(), {double(side.style), side.width, rgb(side.brush)});
            else
                look.insert(look.end(), {-1, 0, 0});
        }
        look.push_back(rgb(format.background()));
        for (const auto property :
             {QTextFormat::TableCellLeftPadding, QTextFormat::TableCellRightPadding})
            look.push_back(format.hasProperty(property) ? format.doubleProperty(property) : -1.0);
        known = m_cellLooks.try_emplace(std::move(look), int(m_cellLooks.size())).first->second;
        return *known;
    }

    // Rows of a table mostly have the same definition, and tables of a document too, written
    // from the same column: there its bytes are repeated, as those of a list's levels are.
    // Each cell's frame and fill come before its boundary, that of the last column it spans;
    // a cell spanning rows starts a vertical merge that an empty cell in each row below
    // continues.
    void writeRowDefinition(const QTextTable &table, int row, const std::vector<PlacedCell> &placed,
                            const TableFrame &frame)
    {
        const auto columns = static_cast<std::size_t>(table.columns());
        const auto rowStart = placed.begin() + std::ptrdiff_t(std::size_t(row) * columns);
        const auto rowEnd = rowStart + std::ptrdiff_t(columns);
        if (m_lastRowBytes && std::equal(rowStart, rowEnd, m_lastRow.begin(), m_lastRow.end()) &&
            frame == m_lastRowFrame && m_out.repeat(*m_lastRowBytes))
            return;
        m_lastRowFrame = frame;
        m_lastRow.assign(rowStart, rowEnd);
        const RtfOutput::Place from = m_out.place();
        m_out.controlWord("\\trowd");
        // Half the gap between cells is the padding of the first cell's text; a cell padded
        // otherwise says so itself.
        const QTextTableCellFormat first = table.cellAt(row, 0).format().toTableCellFormat();
        const int gap = first.hasProperty(QTextFormat::TableCellLeftPadding)
                            ? twipsFromPixels(first.leftPadding())
                            : 108;
        m_out.controlWord("\\trgaph", gap);
        if (frame.left != 0)
            m_out.controlWord("\\trleft", frame.left);
        for (int column = 0; column < table.columns(); ++column) {
            const PlacedCell &cell = m_lastRow[std::size_t(column)];
            if (cell.columnsBefore > 0)
                continue;
            if (cell.rowsBefore > 0)
                m_out.controlWord("\\clvmrg");
            else if (cell.rowSpan > 1)
                m_out.controlWord("\\clvmgf");
            writeCellFormat(table.cellAt(row, column).format().toTableCellFormat(), gap);
            const int lastColumn = column + cell.columnSpan - 1;
            m_out.controlWord("\\cellx", frame.boundaries[static_cast<std::size_t>(lastColumn)]);
        }
        m_lastRowBytes = m_out.recordedSince(from);
    }

    struct Side
    {
        const char *word;
        double width;
        QTextFrameFormat::BorderStyle style;
        QBrush brush;
    };
    static const char *borderStyleWord(QTextFrameFormat::BorderStyle style)
    {
        switch (style) {
        case QTextFrameFormat::BorderStyle_Double:
            return "\\brdrdb";
        case QTextFrameFormat::BorderStyle_Dotted:
            return "\\brdrdot";
        case QTextFrameFormat::BorderStyle_Dashed:
            return "\\brdrdash";
        default:
            return "\\brdrs";
        }
    }
    static std::array<Side, 4> sides(const QTextTableCellFormat &format)
    {
        return {
            {{"\\clbrdrt", format.topBorder(), format.topBorderStyle(), format.topBorderBrush()},
             {"\\clbrdrl", format.leftBorder(), format.leftBorderStyle(), format.leftBorderBrush()},
             {"\\clbrdrb", format.bottomBorder(), format.bottomBorderStyle(),
              format.bottomBorderBrush()},
             {"\\clbrdrr", format.rightBorder(), format.rightBorderStyle(),
              format.rightBorderBrush()}}};
    }
    static bool drawn(const Side &side)
    {
        return side.width > 0 && side.style != QTextFrameFormat::BorderStyle_None;
    }

    // The colours of a paragraph's rules, a cell's frame and its fill are in the colour table
    // before the body.
    void ruleColors(const QTextFormat &format)
    {
        for (const ParagraphRuleProperties &edge : {RuleAbove, RuleBelow})
            if (const ParagraphRule rule = paragraphRule(format, edge); rule.color.isValid())
                colorIndex(rule.color);
    }
    void cellColors(const QTextTableCellFormat &format)
    {
        for (const Side &side : sides(format))
            if (drawn(side) && side.brush.style() != Qt::NoBrush)
                colorIndex(side.brush.color());
        if (format.background().style() != Qt::NoBrush)
            colorIndex(format.background().color());
    }

    void writeCellFormat(const QTextTableCellFormat &format, int gap)
    {
        // Word's cell padding words swap their sides: \clpadt is the left one.
        const auto padding = [&](QTextFormat::Property property, const char *word,
                                 const char *unit) {
            if (!format.hasProperty(property))
                return;
            const int twips = twipsFromPixels(format.doubleProperty(property));
            if (twips == gap)
                return;
            m_out.controlWord(word, twips);
            m_out.controlWord(unit, 3); // in twips
        };
        padding(QTextFormat::TableCellLeftPadding, "\\clpadt", "\\clpadft");
        padding(QTextFormat::TableCellRightPadding, "\\clpadr", "\\clpadfr");
        for (const Side &side : sides(format)) {
            if (!drawn(side))
                continue;
            m_out.controlWord(side.word);
            m_out.controlWord(borderStyleWord(side.style));
            m_out.controlWord("\\brdrw", twipsFromPixels(side.width));
            if (side.brush.style() != Qt::NoBrush)
                m_out.controlWord("\\brdrcf", colorIndex(side.brush.color()));
        }
        if (format.background().style() != Qt::NoBrush)
            m_out.controlWord("\\clcbpat", colorIndex(format.background().color()));
    }

    void endCell()
    {
        m_out.controlWord(m_tableDepth > 1 ? "\\nestcell" : "\\cell");
        m_out.newLine();
    }

    // The right edge of each column in twips: its fixed or relative width, an equal share of
    // the text width where it has none.
    std::vector<int> cellBoundaries(const QTextTable &table) const
    {
        constexpr double textWidth = 9360; // twips: 6.5 inches
        const QList<QTextLength> widths = table.format().columnWidthConstraints();
        std::vector<int> boundaries;
        int right = twipsFromPixels(table.format().leftMargin());
        for (int column = 0; column < table.columns(); ++column) {
            double width = textWidth / table.columns();
            if (column < widths.size()) {
                const QTextLength length = widths[column];
                if (length.type() == QTextLength::FixedLength)
                    width = twipsFromPixels(length.rawValue());
                else if (length.type() == QTextLength::PercentageLength)
                    width = textWidth * length.rawValue() / 100;
            }
            right += std::max(1, static_cast<int>(std::lround(width)));
            boundaries.push_back(right);
        }
        return boundaries;
    }

    // What a character format means for the writer, worked out once per format of the
    // document rather than once per fragment.
    struct KnownFormat
    {
        bool known = false;
        bool image = false;
        CharacterState state;
        FieldChain fields;
        QString note; // of a note's mark: the mark's tool tip
    };

    // What a paragraph format means for the writer, worked out once per format: its state,
    // and for a list paragraph its list and the label its items share, if they do, or else
    // how the writer numbers them itself, with the direction their labels read in if the
    // format or the document sets it.
    struct KnownParagraph
    {
        ParagraphState state;
        const QTextList *list = nullptr;
        std::optional<QString> label;
        bool fileItem = false; // numbered as its file numbers it
        const NumberedLabels *numbers = nullptr;
        std::size_t counter = 0; // of the list's items so far, in m_itemCounts
        Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
        bool pageBreak = false; // before the paragraph
    };

    // What a list format means for the writer, worked out once for all the lists that share
    // it; a long document has many lists of a few formats.
    struct KnownListFormat
    {
        QTextListFormat format;
        QTextListFormat::Style style;
        int indent;
        NumberedLabels numbers;
    };

    // Where the writer keeps count of a list met: its \ls (0 until met) and its counter.
    struct ListPlace
    {
        int override = 0;
        std::size_t counter = 0;
    };

    const KnownFormat &formatAt(int index)
    {
        const auto at = static_cast<std::size_t>(std::max(0, index));
        if (at >= m_formats.size())
            m_formats.resize(at + 1);
        KnownFormat &known = m_formats[at];
        if (!known.known) {
            // Every format is in allFormats(), worked out before the tables were written;
            // should one be missing, its text is written plain rather than with a font or
            // colour the tables lack.
            known.known = true;
            known.state = characterState(QTextCharFormat());
        }
        return known;
    }

    // The block whose fragments are in m_pieces.
    void writeBlock(const QTextBlock &block, Ending ending, bool first)
    {
        m_script = TextScript::Latin;
        const KnownParagraph &known = knownParagraph(block);
        const int item = listItemNumber(known);
        writeParagraphState(known.state);
        if (known.pageBreak)
            m_out.controlWord("\\page");
        // The fragments were taken before the block is written: its label may read in the
        // direction of their text.
        if (known.state.list != 0)
            writeListText(block, known, item);
        for (const StoredPiece &piece : m_pieces) {
            const KnownFormat &format = formatAt(piece.charFormatIndex);
            syncFields(format.fields);
            // A picture takes the font and size of its place, as text does: they set the
            // height of its line.
            writeCharacterState(format.state);
            if (format.image) {
                const QTextImageFormat image =
                    m_allFormats.value(piece.charFormatIndex).toImageFormat();
                for (qsizetype i = 0; i < piece.text.size(); ++i)
                    writePicture(m_out, m_document, image);
            } else if (!format.note.isEmpty()) {
                writeNote(m_out, piece.text, format.note);
            } else {
                writeText(piece.text, format.state);
            }
        }
        // An empty paragraph still has a font and size of its own: its mark's.
        const bool empty = block.length() <= 1;
        if (empty)
            writeCharacterState(formatAt(block.charFormatIndex()).state);
        // Word processors read text after the last \par as one more paragraph, and a \par
        // just before the end as closing the last paragraph, not opening an empty one. So the
        // last paragraph gets its \par only when it is empty, for it to be there at all (a
        // document has one paragraph even without any \par).
        if (!m_openFields.empty())
            closeFieldsAtEnd(block, ending);
        if (ending == Ending::Cell) {
            endCell();
        } else if (ending == Ending::Paragraph || (empty && !first)) {
            m_out.controlWord("\\par");
            m_out.newLine();
        }
    }

    // Fields: the result of each is a group, opened where its first text comes and closed
    // where text outside it comes. A group's end brings back the formats from before it.
    void syncFields(const FieldChain &fields)
    {
        const std::size_t same = sharedFields(fields);
        closeFields(same);
        for (qsizetype i = qsizetype(same); i < fields.numbers.size(); ++i) {
            m_openFields.push_back({fields.numbers[i], m_character, m_paragraph});
            m_out.openGroup();
            m_out.controlWord("\\field");
            m_out.openGroup();
            m_out.controlWord("\\*");
            m_out.controlWord("\\fldinst");
            m_out.text(fields.instructions[i]);
            m_out.closeGroup();
            m_out.openGroup();
            m_out.controlWord("\\fldrslt");
        }
    }

    // How many of the open fields, from the outermost, text in these fields is in.
    std::size_t sharedFields(const FieldChain &fields) const
    {
        std::size_t same = 0;
        while (same < m_openFields.size() && same < std::size_t(fields.numbers.size()) &&
               m_openFields[same].number == fields.numbers[qsizetype(same)])
            ++same;
        return same;
    }

    void closeFields(std::size_t keep)
    {
        while (m_openFields.size() > keep) {
            m_out.closeGroup();
            m_out.closeGroup();
            m_character = m_openFields.back().character;
            m_paragraph = m_openFields.back().paragraph;
            m_openFields.pop_back();
        }
    }

    // Before a paragraph's end: the fields that go on in the next paragraph stay open.
    void closeFieldsAtEnd(const QTextBlock &block, Ending ending)
    {
        const QTextBlock next = block.next();
        if (ending != Ending::Paragraph || !next.isValid()) {
            closeFields(0);
            return;
        }
        const QTextBlock::iterator first = next.begin();
        const int index =
            first.atEnd() ? next.charFormatIndex() : first.fragment().charFormatIndex();
        const FieldChain &fields = formatAt(index).fields;
        closeFields(sharedFields(fields));
    }

    // Text of East Asian and complex scripts also names its font and attributes in the
    // associated words, which readers take for those scripts: after \rtlch the complex
    // script's, after \dbch the East Asian font (bold, italic and size are shared with Latin).
    void writeText(QStringView text, const CharacterState &state)
    {
        NonLatinScripts scripts = nonLatinScripts(text);
        // Blanks and punctuation at the start go with the script of the text before them.
        if (m_script != TextScript::Latin && startsWeak(text))
            (m_script == TextScript::EastAsian ? scripts.eastAsian : scripts.complex) = true;
        if (scripts.eastAsian || scripts.complex || m_script != TextScript::Latin)
            m_script = lastScript(text, m_script);
        if (!scripts.eastAsian && !scripts.complex) {
            m_out.text(text);
            return;
        }
        m_out.openGroup();
        if (scripts.complex) {
            m_out.controlWord("\\rtlch");
            m_out.controlWord("\\af", state.font);
            m_out.controlWord("\\afs", state.halfPoints);
            if (state.bold)
                m_out.controlWord("\\ab");
            if (state.italic)
                m_out.controlWord("\\ai");
            m_out.controlWord("\\ltrch");
        }
        if (scripts.eastAsian) {
            m_out.controlWord("\\dbch");
            m_out.controlWord("\\af", state.font);
            m_out.controlWord("\\loch");
        }
        m_out.text(text);
        m_out.closeGroup();
    }

    // The label as text, for readers that know no list tables. Qt numbers an item only
    // where its format's items do not all show the same label and the writer cannot number
    // it the same way from its count: QTextList::itemText searches the list for the item.
    void writeListText(const QTextBlock &block, const KnownParagraph &known, int item)
    {
        m_out.openGroup();
        m_out.controlWord("\\listtext");
        if (known.label) {
            m_out.text(*known.label);
        } else if (known.fileItem) {
            m_out.text(m_fileLabels.label(block));
        } else if (known.numbers && known.numbers->exact(item) &&
                   known.list->item(item - 1) == block) {
            known.numbers->label(item, labelDirection(known), m_label);
            m_out.text(m_label);
        } else {
            m_out.text(known.list->itemText(block));
        }
        m_out.controlWord("\\tab");
        m_out.closeGroup();
    }

    // The direction of the paragraph whose fragments are gathered, as Qt orders its label.
    Qt::LayoutDirection labelDirection(const KnownParagraph &known) const
    {
        if (known.direction != Qt::LayoutDirectionAuto)
            return known.direction;
        for (const StoredPiece &piece : m_pieces)
            if (const auto direction = strongDirection(piece.text))
                return *direction;
        return Qt::LeftToRight;
    }

    // Counts a list paragraph as its list's next item, its place in the list from 1; 0 for
    // a paragraph in no list.
    int listItemNumber(const KnownParagraph &known)
    {
        return known.list ? ++m_itemCounts[known.counter] : 0;
    }

    const KnownParagraph &knownParagraph(const QTextBlock &block)
    {
        // Most paragraphs share a handful of formats.
        const auto index = static_cast<std::size_t>(std::max(0, block.blockFormatIndex()));
        if (index >= m_paragraphFormats.size())
            m_paragraphFormats.resize(index + 1);
        auto &known = m_paragraphFormats[index];
        if (!known)
            known = knownParagraph(block, block.blockFormat());
        return *known;
    }

    KnownParagraph knownParagraph(const QTextBlock &block, const QTextBlockFormat &format)
    {
        KnownParagraph known;
        ParagraphState &state = known.state;
        // A list item's format often holds nothing but its list: every other property has its
        // default, which the default state stands for. Each list has a format of its own, so
        // in a document of many lists this saves looking each property up.
        const bool listAlone =
            format.propertyCount() == 1 && format.hasProperty(QTextFormat::ObjectIndex);
        if (!listAlone) {
            state.rightToLeft = format.layoutDirection() == Qt::RightToLeft;
            state.alignment = alignmentIndex(format.alignment(), state.rightToLeft);
            setLineSpacing(state, format);
            state.tabs = format.tabPositions();
            state.tabLeaders = format.stringProperty(TabLeadersProperty);
            state.topRule = paragraphRule(format, RuleAbove);
            state.bottomRule = paragraphRule(format, RuleBelow);
            if (state.bottomRule.twips == 0 &&
                format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
                state.bottomRule.twips = 15; // a rule of Qt's own, as pasted HTML brings

            state.leftIndent =
                twipsFromPixels(format.leftMargin() + format.indent() * m_document.indentWidth());
            state.rightIndent = twipsFromPixels(format.rightMargin());
            state.firstLineIndent = twipsFromPixels(format.textIndent());
            state.spaceBefore = twipsFromPixels(format.topMargin());
            state.spaceAfter = twipsFromPixels(format.bottomMargin());
            known.pageBreak = format.pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        }
        const int object = format.objectIndex();
        const auto *list = qobject_cast<const QTextList *>(m_document.object(object));
        if (!list)
            return known;
        const KnownListFormat &listFormat = knownListFormat(*list);
        if (static_cast<std::size_t>(object) >= m_listPlaces.size())
            m_listPlaces.resize(static_cast<std::size_t>(object) + 1);
        ListPlace &place = m_listPlaces[static_cast<std::size_t>(object)];
        if (place.override == 0) {
            // The walk meets a list first at its first item, and the list table numbers the
            // lists in that order.
            const QTextBlock first = list->item(0);
            const QTextBlockFormat firstFormat = first == block ? format : first.blockFormat();
            place.override =
                m_lists.add(listFormat.format, firstFormat,
                            listLevel(firstFormat, listFormat.indent), labelLook(firstFormat));
            place.counter = m_itemCounts.size();
            m_itemCounts.push_back(0);
        }
        state.list = place.override;
        state.listLevel = listLevel(format, listFormat.indent);
        known.list = list;
        known.label = sharedListLabel(format, listFormat.style);
        known.fileItem = isFileListItem(format);
        if (!known.label && !known.fileItem)
            known.numbers = &listFormat.numbers;
        known.counter = place.counter;
        const Qt::LayoutDirection direction =
            listAlone ? Qt::LayoutDirectionAuto : format.layoutDirection();
        known.direction = direction != Qt::LayoutDirectionAuto ? direction : m_documentDirection;
        return known;
    }

    // The label formatting a file's level gave an item, in the font and colour tables.
    WriterLists::LabelLook labelLook(const QTextBlockFormat &item)
    {
        WriterLists::LabelLook look;
        if (item.hasProperty(ListLabelFontProperty))
            look.font = fontIndex(item.stringProperty(ListLabelFontProperty));
        if (item.hasProperty(ListLabelColorProperty))
            look.color = colorIndex(item.colorProperty(ListLabelColorProperty));
        if (item.hasProperty(ListLabelSizeProperty))
            look.halfPoints = qRound(item.doubleProperty(ListLabelSizeProperty) * 2);
        if (item.hasProperty(ListLabelBoldProperty))
            look.bold = item.boolProperty(ListLabelBoldProperty);
        if (item.hasProperty(ListLabelItalicProperty))
            look.italic = item.boolProperty(ListLabelItalicProperty);
        return look;
    }

    const KnownListFormat &knownListFormat(const QTextList &list)
    {
        const auto index = static_cast<std::size_t>(std::max(0, list.formatIndex()));
        if (index >= m_listFormats.size())
            m_listFormats.resize(index + 1); // a deque: what is known stays where it is
        auto &known = m_listFormats[index];
        if (!known) {
            const QTextListFormat format = list.format();
            known.emplace(
                KnownListFormat{format, format.style(), format.indent(), NumberedLabels(format)});
        }
        return *known;
    }

    // The paragraph's state, written where it changes; the default state stands for an empty
    // paragraph of the default format.
    void writeParagraphState(ParagraphState state)
    {
        state.tableDepth = m_tableDepth;
        if (state == m_paragraph)
            return;
        m_paragraph = state;
        m_out.controlWord("\\pard");
        if (state.tableDepth > 0)
            m_out.controlWord("\\intbl");
        if (state.tableDepth > 1)
            m_out.controlWord("\\itap", state.tableDepth);
        if (state.list != 0) {
            m_out.controlWord("\\ls", state.list);
            m_out.controlWord("\\ilvl", state.listLevel);
        }
        if (state.rightToLeft)
            m_out.controlWord("\\rtlpar");
        if (state.alignment != 0)
            m_out.controlWord(alignmentWords[state.alignment]);
        const auto optional = [this](std::string_view word, int value) {
            if (value != 0)
                m_out.controlWord(word, value);
        };
        // An item without indents of its own would take its level's.
        const auto indent = [&](std::string_view word, int value) {
            if (state.list != 0)
                m_out.controlWord(word, value);
            else
                optional(word, value);
        };
        indent("\\li", state.leftIndent);
        optional("\\ri", state.rightIndent);
        indent("\\fi", state.firstLineIndent);
        optional("\\sb", state.spaceBefore);
        optional("\\sa", state.spaceAfter);
        if (state.lineSpacing != 0) {
            m_out.controlWord("\\sl", state.lineSpacing);
            m_out.controlWord("\\slmult", state.lineMultiple ? 1 : 0);
        }
        writeTabs(state);
        writeRule("\\brdrt", state.topRule);
        writeRule("\\brdrb", state.bottomRule);
    }

    void writeRule(const char *edge, const ParagraphRule &rule)
    {
        if (rule.twips <= 0)
            return;
        m_out.controlWord(edge);
        m_out.controlWord(borderStyleWord(rule.style));
        m_out.controlWord("\\brdrw", rule.twips);
        if (rule.color.isValid())
            m_out.controlWord("\\brdrcf", colorIndex(rule.color));
        if (rule.spaceTwips > 0)
            m_out.controlWord("\\brsp", rule.spaceTwips);
    }

    void writeTabs(const ParagraphState &state)
    {
        // Qt's positions count from where the first line starts, the file's from the margin.
        const int lineStart = state.rightToLeft ? 0 : state.leftIndent + state.firstLineIndent;
        for (qsizetype i = 0; i < state.tabs.size(); ++i) {
            const QTextOption::Tab &tab = state.tabs[i];
            if (tab.type == QTextOption::RightTab)
                m_out.controlWord("\\tqr");
            else if (tab.type == QTextOption::CenterTab)
                m_out.controlWord("\\tqc");
            else if (tab.type == QTextOption::DelimiterTab)
                m_out.controlWord("\\tqdec");
            switch (i < state.tabLeaders.size() ? state.tabLeaders[i].unicode() : u' ') {
            case u'.':
                m_out.controlWord("\\tldot");
                break;
            case u'-':
                m_out.controlWord("\\tlhyph");
                break;
            case u'_':
                m_out.controlWord("\\tlul");
                break;
            case u'=':
                m_out.controlWord("\\tlth");
                break;
            case 0xB7:
                m_out.controlWord("\\tlmdot");
                break;
            default:
                break;
            }
            m_out.controlWord("\\tx", twipsFromPixels(tab.position) + lineStart);
        }
    }

    CharacterState characterState(const QTextCharFormat &format)
    {
        const RunFormat run = runFormat(format, m_document);
        CharacterState state;
        state.font = fontIndex(run.font);
        state.halfPoints = std::max(1, static_cast<int>(std::lround(run.size * 2)));
        state.bold = run.bold;
        state.italic = run.italic;
        state.underline = run.underline;
        state.strike = run.strike;
        state.capitalization = format.fontCapitalization();
        state.color = run.color.isValid() ? colorIndex(run.color) : 0;
        state.highlight = format.background().style() != Qt::NoBrush
                              ? colorIndex(format.background().color())
                              : 0;
        state.verticalAlignment = format.verticalAlignment();
        return state;
    }

    void writeCharacterState(const CharacterState &next)
    {
        CharacterState &now = m_character;
        if (next.font != now.font)
            m_out.controlWord("\\f", next.font);
        if (next.halfPoints != now.halfPoints)
            m_out.controlWord("\\fs", next.halfPoints);
        const auto toggle = [this](bool was, bool is, std::string_view on, std::string_view off) {
            if (was != is)
                m_out.controlWord(is ? on : off);
        };
        toggle(now.bold, next.bold, "\\b", "\\b0");
        toggle(now.italic, next.italic, "\\i", "\\i0");
        toggle(now.underline, next.underline, "\\ul", "\\ulnone");
        toggle(now.strike, next.strike, "\\strike", "\\strike0");
        if (next.capitalization != now.capitalization) {
            const auto shown = [](QFont::Capitalization c) {
                return std::pair(c == QFont::AllUppercase, c == QFont::SmallCaps);
            };
            const auto [capsWas, smallWas] = shown(now.capitalization);
            const auto [capsIs, smallIs] = shown(next.capitalization);
            toggle(capsWas, capsIs, "\\caps", "\\caps0");
            toggle(smallWas, smallIs, "\\scaps", "\\scaps0");
        }
        if (next.color != now.color)
            m_out.controlWord("\\cf", next.color);
        if (next.highlight != now.highlight)
            m_out.controlWord("\\highlight", next.highlight);
        if (next.verticalAlignment != now.verticalAlignment) {
            if (next.verticalAlignment == QTextCharFormat::AlignSuperScript)
                m_out.controlWord("\\super");
            else if (next.verticalAlignment == QTextCharFormat::AlignSubScript)
                m_out.controlWord("\\sub");
            else
                m_out.controlWord("\\nosupersub");
        }
        now = next;
    }

    int fontIndex(const QString &family)
    {
        const auto found = m_fontIndex.constFind(family);
        if (found != m_fontIndex.constEnd())
            return *found;
        const int index = static_cast<int>(m_fonts.size());
        m_fonts.append(family);
        m_fontIndex.insert(family, index);
        return index;
    }

    int colorIndex(const QColor &color)
    {
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const auto found = m_colorIndex.constFind(rgb);
        if (found != m_colorIndex.constEnd())
            return *found;
        m_colors.append(rgb);
        const int index = static_cast<int>(m_colors.size()); // 0 is the automatic colour
        m_colorIndex.insert(rgb, index);
        return index;
    }

    void writeHeader()
    {
        m_out.openGroup();
        m_out.controlWord("\\rtf", 1);
        m_out.controlWord("\\ansi");
        m_out.controlWord("\\ansicpg", 1252);
        m_out.controlWord("\\deff", 0);
        m_out.openGroup();
        m_out.controlWord("\\fonttbl");
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            m_out.newLine();
            m_out.openGroup();
            m_out.controlWord("\\f", static_cast<int>(i));
            m_out.controlWord("\\fnil");
            m_out.controlWord("\\fcharset", 0);
            // A name's ';' would end its entry: escaped, readers take it for a character.
            const QStringList parts = fontTableName(m_fonts[i]).split(u';');
            for (qsizetype part = 0; part < parts.size(); ++part) {
                if (part > 0)
                    m_out.hexByte(';');
                m_out.text(parts[part]);
            }
            m_out.text(u";");
            m_out.closeGroup();
        }
        m_out.closeGroup();
        m_out.newLine();
        m_out.openGroup();
        m_out.controlWord("\\colortbl");
        m_out.text(u";");
        for (const QRgb rgb : m_colors) {
            m_out.controlWord("\\red", qRed(rgb));
            m_out.controlWord("\\green", qGreen(rgb));
            m_out.controlWord("\\blue", qBlue(rgb));
            m_out.text(u";");
        }
        m_out.closeGroup();
        m_out.newLine();
        m_lists.write(m_out);
        m_out.openGroup();
        m_out.controlWord("\\*");
        m_out.controlWord("\\generator");
        m_out.text(u"Tarvex;");
        m_out.closeGroup();
        m_out.controlWord("\\deftab", defaultTabTwips(m_document));
        m_out.newLine();
    }

    static QString fontTableName(QString family)
    {
        family = family.trimmed();
        return family.isEmpty() ? QStringLiteral("Times New Roman") : family;
    }

    const QTextDocument &m_document;
    const Qt::LayoutDirection m_documentDirection;
    StoredBlocks m_stored;
    WriterLists m_lists;
    RtfOutput m_out;
    ParagraphState m_paragraph;
    CharacterState m_character;
    TextScript m_script = TextScript::Latin; // of the paragraph's last strong character
    int m_tableDepth = 0;
    // The row definition last written: its cells, its table's frame and its bytes.
    std::vector<PlacedCell> m_lastRow;
    std::vector<std::optional<int>> m_cellLookOfFormat; // by format index
    std::map<std::vector<double>, int> m_cellLooks;
    TableFrame m_lastRowFrame;
    std::optional<RtfOutput::Recording> m_lastRowBytes;
    struct OpenField
    {
        int number;
        CharacterState character; // before its group
        ParagraphState paragraph;
    };
    std::vector<OpenField> m_openFields;
    QTextBlock m_firstBlock;
    QTextBlock m_pastEnd;
    std::vector<KnownFormat> m_formats;
    std::vector<std::optional<KnownParagraph>> m_paragraphFormats;
    std::deque<std::optional<KnownListFormat>> m_listFormats; // by format index
    std::vector<ListPlace> m_listPlaces;                      // by object index
    std::vector<int> m_itemCounts;
    QString m_label;                         // room for the labels the writer numbers
    FileListLabels m_fileLabels{m_document}; // of the items read from a file
    std::vector<StoredPiece> m_pieces;       // of the paragraph being written
    QList<QTextFormat> m_allFormats;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
};

} // namespace

QByteArray writeRtf(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace tarvex::rtf
