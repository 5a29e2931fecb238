#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <vector>

class QTextDocument;

namespace tarvex::bench {

// A document of lists and tables: sections of a three-level list, numbered or bulleted in
// turn, a paragraph, a table of four columns and eight rows with a bold header row and a
// paragraph, until the RTF form reaches about rtfBytes. The same on every call with the
// same size.
class StructuredDocument
{
public:
    explicit StructuredDocument(qsizetype rtfBytes);

    QByteArray rtf() const;
    // The document built straight through one cursor, the least Qt needs for it: the floor
    // of reading it. Returns the number of paragraphs.
    qsizetype build(QTextDocument &document) const;

    // One part of the document, in reading order.
    struct Part
    {
        enum Kind
        {
            ListItem,
            TableRow,
            Text,
        } kind;
        int level = 0;        // list items
        bool numbered = true; // list items
        QByteArray text;      // list items and text; a row's cells joined by '|'
        bool header = false;  // table rows
    };

private:
    std::vector<Part> m_parts;
};

} // namespace tarvex::bench
