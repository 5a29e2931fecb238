#pragma once

#include <QString>

class QTextDocument;

namespace tarvex::rtf::test {

// Everything a read document is made of, one line per item: each block with its text,
// its block format, its block character format and the formats of its fragments; the
// table cell it sits in (table, row, column, at every depth) and the list it belongs to
// (with the list's format and the item's place in it); each table's and cell's format.
// Lists and tables are named by the order they first appear in, so two documents read the
// same way give the same text.
QString documentStructure(const QTextDocument &document);

} // namespace tarvex::rtf::test
