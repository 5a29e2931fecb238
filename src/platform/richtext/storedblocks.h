#pragma once

#include <QString>
#include <QStringView>
#include <QTextBlock>

#include <cstdint>
#include <string>
#include <vector>

class QTextDocument;
class QTextDocumentPrivate;
class QTextTable;

namespace tarvex {

// One format fragment of a paragraph: its text, where the document keeps it, and the index
// of its character format (QTextDocument::allFormats).
struct StoredPiece
{
    QStringView text;
    int charFormatIndex = 0;
};

// What ends a paragraph in the document's storage: its break, the mark a table cell begins
// after, or a table's or frame's end. Each one is its own; 0 stands for none.
using StoredMark = std::uint32_t;

// A document's paragraphs read where the document keeps their text. Taken one after another
// in document order, a paragraph costs no look-up of its place: QTextBlock::begin() looks up
// each paragraph's position and its first fragment's, and QTextFragment::text() copies.
// A paragraph out of that order is found first. The document must not change while its
// paragraphs are read.
class StoredBlocks
{
public:
    explicit StoredBlocks(const QTextDocument &document);

    // The fragments of block in order, as QTextBlock::iterator gives them, its break left
    // out, replacing pieces (which stay valid until the next take); returns the mark that
    // ends it.
    StoredMark take(const QTextBlock &block, std::vector<StoredPiece> &pieces);

private:
    // The two pieces' text as one, where it is kept or else in m_joined.
    QStringView joined(QStringView first, QStringView second, int room);

    const QTextDocumentPrivate *m_storage;
    QString m_text;               // holds the text the pieces view
    QTextBlock m_next;            // the paragraph after the last one taken
    std::uint32_t m_fragment = 0; // the first fragment of m_next
    std::u16string m_joined;      // joined text that is not in one place in m_text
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
