#pragma once

#include <QString>
#include <QStringView>
#include <QTextBlock>

#include <cstdint>
#include <vector>

class QTextDocument;
class QTextTable;

namespace tarvex {

// One format fragment of a paragraph: its text, where the document keeps it, and the index
// of its character format (QTextDocument::allFormats).
struct StoredPiece
{
    QStringView text;
    int charFormatIndex = 0;
};

// What ends a paragraph: its break, the mark a table cell begins after, or a table's or
// frame's end, each a character of the document's own. A mark is that character's position
// plus one, so each is its own and 0 stands for none.
using StoredMark = std::uint32_t;

// A document's paragraphs read from one copy of the document's text (toRawText, whose
// positions are the document's): a paragraph's fragments are views into it, so no fragment's
// text is copied. Taken one after another in document order, a paragraph's place follows
// from the one before; one out of that order is looked up. The document must not change
// while its paragraphs are read.
class StoredBlocks
{
public:
    explicit StoredBlocks(const QTextDocument &document);

    // The fragments of block in order, as QTextBlock::iterator gives them, its break left
    // out, replacing pieces (which stay valid as long as this object); returns the mark that
    // ends it.
    StoredMark take(const QTextBlock &block, std::vector<StoredPiece> &pieces);

private:
    QString m_text;    // the document's raw text, which the pieces view
    QTextBlock m_next; // the paragraph after the last one taken
    int m_nextPosition = 0;
};

// A table's cells as their marks: the mark each place's cell begins after, row by row (a
// place that a span covers has the mark of the cell that spans it), and the mark that ends
// its last cell. A cell's paragraphs run until one ends with the next cell's mark, or with
// the table's end.
struct StoredTableMarks
{
    int rows = 0;
    int columns = 0;
    std::vector<StoredMark> places;
    StoredMark end = 0;
};

StoredTableMarks storedTableMarks(const QTextTable &table);

} // namespace tarvex
