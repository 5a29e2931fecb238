/*
 * Describes what a document's paragraphs are beside their text, and writes those descriptions out
 * as JSON lines. documentParagraphs() walks the blocks once from first to last, and fills one
 * structure per block from its format, from a ListMarks object and from cellPlace(). A list item's
 * label comes from the file's own numbering, from the bullet its list shares, or from Qt's
 * numbering, tried in that order. One ListMarks serves the whole walk, since its FileListLabels
 * carries counts from block to block and is cheapest when asked in document order.
 */
#include "platform/rtf/paragraphstructure.h"

#include "platform/rtf/documentruns.h"
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfwriteroutput.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <algorithm>

namespace tarvex::rtf {

namespace {

bool isBullet(QTextListFormat::Style style)
{
    return style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle ||
           style == QTextListFormat::ListSquare;
}

QString bulletLabel(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListCircle:
        return QStringLiteral("\u25E6");
    case QTextListFormat::ListSquare:
        return QStringLiteral("\u25AA");
    // ListDisc ends up here; sharedListLabel() asks only after isBullet(), so no numbered style
    // does.
    default:
        return QStringLiteral("\u2022");
    }
}

} // namespace

int listLevel(const QTextBlockFormat &format, const QTextList &list)
{
    // Asked before list.format(), so an item with a level of its own needs no copy of its list's
    // format. The 0 passed on is not used: the other overload returns the property first.
    if (format.hasProperty(ListLevelProperty))
        return listLevel(format, 0);
    return listLevel(format, list.format().indent());
}

int listLevel(const QTextBlockFormat &format, int listIndent)
{
    if (format.hasProperty(ListLevelProperty))
        return std::clamp(format.intProperty(ListLevelProperty), 0, ListNumbering::levelCount - 1);
    // Qt's list indents count from 1 and levels from 0: indent 3 is level 2. Indent 0 would give
    // -1 and is raised to level 0.
    return std::clamp(listIndent - 1, 0, ListNumbering::levelCount - 1);
}

std::optional<QString> sharedListLabel(const QTextBlockFormat &format, QTextListFormat::Style style)
{
    // An item read from a file is left out even where its style is a bullet, because its label
    // comes from the file's level text.
    if (!isFileListItem(format) && isBullet(style))
        return bulletLabel(style);
    return std::nullopt;
}

ListMarks::ListMarks(const QTextDocument &document)
    : m_labels(document)
{
}

std::optional<ListMark> ListMarks::operator()(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return std::nullopt;
    const QTextBlockFormat format = block.blockFormat();
    ListMark mark;
    mark.style = list->format().style();
    mark.level = listLevel(format, *list);
    if (isFileListItem(format)) {
        mark.label = m_labels.label(block);
    } else {
        // The shared bullet is tried first, as itemText() has to find the block's place in its
        // list.
        const std::optional<QString> shared = sharedListLabel(format, mark.style);
        mark.label = shared ? *shared : list->itemText(block);
    }
    return mark;
}

// Climbs from the innermost frame to the root. The first table met gives row and column, the ones
// around it only add to the depth: in a table inside a cell, the inner table sets the place and
// makes the depth 1, the outer one makes it 2.
std::optional<CellPlace> cellPlace(const QTextBlock &block)
{
    const QTextDocument *document = block.document();
    std::optional<CellPlace> place;
    for (QTextFrame *frame = document->frameAt(block.position()); frame;
         frame = frame->parentFrame()) {
        const auto *table = qobject_cast<QTextTable *>(frame);
        if (!table)
            continue;
        if (!place) {
            const QTextTableCell cell = table->cellAt(block.position());
            // Depth starts at 0, not at the struct's 1, because the increment below counts this
            // table too.
            place = CellPlace{cell.row(), cell.column(), 0};
        }
        ++place->depth;
    }
    return place;
}

bool isPlaceBeforeTable(const QTextBlock &block)
{
    // A block's length includes its separator, so an empty one has length 1.
    if (block.length() > 1)
        return false;
    const QTextBlock next = block.next();
    if (!next.isValid())
        return false;
    const QTextDocument *document = block.document();
    const auto *table = qobject_cast<QTextTable *>(document->frameAt(next.position()));
    // The next block must be the table's very first. Without this an empty cell would pass as
    // well, since the cell after it also lies in a table.
    if (!table || table->firstPosition() != next.position())
        return false;
    // Only where the table starts its document or cell: elsewhere, and between two tables,
    // the paragraph is the user's.
    const QTextFrame *frame = document->frameAt(block.position());
    // A cell is no frame of its own, so inside a table the block is compared with the start of its
    // cell, not of the frame.
    if (const auto *outer = qobject_cast<const QTextTable *>(frame))
        return outer->cellAt(block.position()).firstPosition() == block.position();
    return frame && frame->firstPosition() == block.position();
}

QString alignmentName(Qt::Alignment alignment)
{
    // Drops the vertical flags, which a block's alignment may hold as well.
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify)
        return QStringLiteral("justify");
    if (horizontal & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return QStringLiteral("right");
    // Also the answer where no horizontal flag is set.
    return QStringLiteral("left");
}

QString listStyleName(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("disc");
    case QTextListFormat::ListCircle:
        return QStringLiteral("circle");
    case QTextListFormat::ListSquare:
        return QStringLiteral("square");
    case QTextListFormat::ListDecimal:
        return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha:
        return QStringLiteral("lower-alpha");
    case QTextListFormat::ListUpperAlpha:
        return QStringLiteral("upper-alpha");
    case QTextListFormat::ListLowerRoman:
        return QStringLiteral("lower-roman");
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("upper-roman");
    default:
        return QStringLiteral("none");
    }
}

std::vector<ParagraphStructure> documentParagraphs(const QTextDocument &document)
{
    std::vector<ParagraphStructure> paragraphs;
    ListMarks listMark(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Skipped before anything is stored, so it takes no number: the JSON counts the paragraphs
        // kept, not Qt's blocks.
        if (isPlaceBeforeTable(block))
            continue;
        const QTextBlockFormat format = block.blockFormat();
        ParagraphStructure p;
        p.alignment = alignmentName(format.alignment());
        p.leftIndent = twipsFromPixels(format.leftMargin());
        p.rightIndent = twipsFromPixels(format.rightMargin());
        p.firstLineIndent = twipsFromPixels(format.textIndent());
        p.list = listMark(block);
        p.cell = cellPlace(block);
        paragraphs.push_back(std::move(p));
    }
    return paragraphs;
}

QByteArray paragraphsAsJsonLines(const std::vector<ParagraphStructure> &paragraphs)
{
    QByteArray out;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        const ParagraphStructure &p = paragraphs[i];
        out += "{\"paragraph\":" + QByteArray::number(qulonglong(i));
        // Alignment and style names are fixed ASCII words and go in unescaped; the label can hold
        // any text and needs appendJsonString().
        out += ",\"alignment\":\"" + p.alignment.toLatin1() + '"';
        out += ",\"left\":" + QByteArray::number(p.leftIndent);
        out += ",\"right\":" + QByteArray::number(p.rightIndent);
        out += ",\"first\":" + QByteArray::number(p.firstLineIndent);
        if (p.list) {
            out += ",\"list\":{\"kind\":\"" + listStyleName(p.list->style).toLatin1() + '"';
            out += ",\"level\":" + QByteArray::number(p.list->level) + ",\"label\":";
            appendJsonString(out, p.list->label);
            out += '}';
        }
        if (p.cell) {
            out += ",\"cell\":{\"row\":" + QByteArray::number(p.cell->row) +
                   ",\"column\":" + QByteArray::number(p.cell->column) +
                   ",\"depth\":" + QByteArray::number(p.cell->depth) + '}';
        }
        out += "}\n";
    }
    return out;
}

} // namespace tarvex::rtf
