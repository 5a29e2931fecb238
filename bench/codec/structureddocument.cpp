/*
 * Generates a sample made of lists, paragraphs and tables, and renders it either as RTF or through
 * a QTextCursor. The constructor draws the parts from a fixed seed, so a parent and its child
 * processes get the same document for the same size. Both renderings walk the same list of parts
 * in order. They rely on its layout: each section has list items, a paragraph, a table of eight
 * rows and a closing paragraph, so a table is followed by text before the next one begins.
 */
#include "structureddocument.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <array>
#include <functional>
#include <random>

namespace tarvex::bench {

namespace {

using Part = StructuredDocument::Part;
// Shared by the generated rows, the \cellx edges and the inserted table, so a row's text holds
// exactly this many cells.
constexpr int columns = 4;

QByteArray words(std::mt19937 &random, int count)
{
    static const std::array<const char *, 16> list{
        "table", "cell", "list",   "item",  "row",  "column", "value", "total",
        "the",   "of",   "report", "north", "east", "income", "costs", "notes"};
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += ' ';
        out += list[random() % list.size()];
    }
    return out;
}

// Turns one part into RTF. parts() calls it to count bytes and rtf() to write them, so both see
// the same length.
QByteArray rtfOf(const Part &part)
{
    QByteArray out;
    switch (part.kind) {
    case Part::ListItem:
        // \ls1 is the numbered list and \ls2 the bulleted one, as declared by rtf(). The indent
        // grows by 720 twips a level, so level 1 gets \li1440, and the negative \fi hangs the
        // marker to the left of the text.
        out += "\\pard\\ls" + QByteArray::number(part.numbered ? 1 : 2) + "\\ilvl" +
               QByteArray::number(part.level) + "\\li" +
               QByteArray::number(720 * (part.level + 1)) + "\\fi-360 " + part.text + "\\par\n";
        break;
    case Part::Text:
        out += "\\pard " + part.text + "\\par\n";
        break;
    case Part::TableRow:
        out += "\\trowd";
        // Each \cellx gives a cell's right edge, here 2000, 4000, 6000 and 8000 twips.
        for (int column = 1; column <= columns; ++column)
            out += "\\cellx" + QByteArray::number(column * 2000);
        out += "\\pard\\intbl ";
        // The bar can serve as separator because no word in the list contains one.
        for (const QByteArray &cell : part.text.split('|'))
            out += (part.header ? "{\\b " + cell + "}" : cell) + "\\cell ";
        out += "\\row\n";
        break;
    }
    return out;
}

// The parts, until their RTF would reach about rtfBytes.
std::vector<Part> parts(qsizetype rtfBytes)
{
    std::mt19937 random(20261223);
    std::vector<Part> all;
    qsizetype written = 0;
    const auto add = [&](Part part) {
        written += rtfOf(part).size();
        all.push_back(std::move(part));
    };
    // The size is tested between sections, so the last section is complete even when it passes the
    // limit. build() depends on this, since it creates each table with its full number of rows.
    for (int section = 0; written < rtfBytes; ++section) {
        const bool numbered = section % 2 == 0;
        for (int item = 0; item < 12; ++item) {
            // Levels repeat as 0, 1, 1, 2, so each group of four items opens two nested lists.
            const int level = item % 4 == 0 ? 0 : item % 4 == 3 ? 2 : 1;
            add({Part::ListItem, level, numbered, words(random, 6)});
        }
        // This paragraph ends the list, and the one after the rows keeps this table apart from
        // what the next section brings.
        add({Part::Text, 0, true, words(random, 12)});
        for (int row = 0; row < 8; ++row) {
            QByteArray cells;
            for (int column = 0; column < columns; ++column) {
                if (column)
                    cells += '|';
                cells += words(random, 3);
            }
            add({Part::TableRow, 0, true, cells, row == 0});
        }
        add({Part::Text, 0, true, words(random, 12)});
    }
    return all;
}

} // namespace

StructuredDocument::StructuredDocument(qsizetype rtfBytes)
    : m_parts(parts(rtfBytes))
{
}

QByteArray StructuredDocument::rtf() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}\n"
                     "{\\*\\listtable";
    for (int list = 1; list <= 2; ++list) {
        out += "{\\list\\listtemplateid" + QByteArray::number(list);
        for (int level = 0; level < 9; ++level) {
            // List 1 is numbered: its level text has a length of 2, a placeholder for the level's
            // number and a full stop, and \levelnumbers says that the placeholder comes first.
            // List 2 shows a bullet and has no placeholder.
            if (list == 1)
                out += "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'0" +
                       QByteArray::number(level) + ".;}{\\levelnumbers\\'01;}}";
            else
                out += "{\\listlevel\\levelnfc23\\levelstartat1{\\leveltext\\'01\\u8226 ?;}"
                       "{\\levelnumbers;}}";
        }
        out += "\\listid" + QByteArray::number(list) + "}";
    }
    // Connects the \ls numbers that rtfOf() writes with the list definitions above.
    out += "}\n{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}"
           "{\\listoverride\\listid2\\ls2}}\n";
    for (const Part &part : m_parts)
        out += rtfOf(part);
    out += "}";
    return out;
}

// Appends the parts through one cursor in one edit block without undo history. Returns the number
// of list items, text paragraphs and table cells written.
qsizetype StructuredDocument::build(QTextDocument &document) const
{
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // The open list at each level; a null entry makes the next item at that level create one.
    std::array<QTextList *, 3> lists{};
    QTextTable *table = nullptr;
    int row = 0;
    bool first = true; // the paragraph the cursor is in is still empty and unused
    qsizetype paragraphs = 0;
    const auto newParagraph = [&] {
        // The first call uses the paragraph that already exists, and later calls insert one. The
        // plain block format keeps the new paragraph from inheriting the list of the one before.
        if (!std::exchange(first, false))
            cursor.insertBlock(QTextBlockFormat());
        ++paragraphs;
    };
    for (const Part &part : m_parts) {
        if (part.kind != Part::TableRow && table) {
            // What follows a table goes into the paragraph Qt keeps after it.
            cursor = table->lastCursorPosition();
            cursor.movePosition(QTextCursor::NextBlock);
            table = nullptr;
            // The paragraph after the table is still empty, so newParagraph() must use it instead
            // of adding another.
            first = true;
        }
        switch (part.kind) {
        case Part::ListItem: {
            newParagraph();
            // A new top-level item closes the nested lists, so numbering below it starts afresh
            // while the top level counts on.
            if (part.level == 0)
                lists[1] = lists[2] = nullptr;
            // A reference, so that the list created below is remembered in the array for later
            // items of this level.
            QTextList *&list = lists[std::size_t(part.level)];
            if (list) {
                list->add(cursor.block());
            } else {
                QTextListFormat format;
                format.setStyle(part.numbered ? QTextListFormat::ListDecimal
                                              : QTextListFormat::ListDisc);
                format.setIndent(part.level + 1);
                list = cursor.createList(format);
            }
            cursor.insertText(QString::fromLatin1(part.text));
            break;
        }
        case Part::Text:
            // Text ends the lists at all levels; the next section's items begin new ones.
            lists = {};
            newParagraph();
            cursor.insertText(QString::fromLatin1(part.text));
            break;
        case Part::TableRow: {
            if (!table) {
                // The 8 must equal the number of rows parts() makes for each section, because row
                // is used unchecked as an index into this table.
                table = cursor.insertTable(8, columns);
                row = 0;
            }
            const QList<QByteArray> cells = part.text.split('|');
            for (int column = 0; column < columns; ++column) {
                // A separate cursor fills the cell, so the main one need not follow; it is placed
                // anew when the table ends.
                QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                cell.insertText(QString::fromLatin1(cells[column]),
                                part.header ? bold : QTextCharFormat());
                ++paragraphs;
            }
            ++row;
            break;
        }
        }
    }
    cursor.endEditBlock();
    return paragraphs;
}

} // namespace tarvex::bench
