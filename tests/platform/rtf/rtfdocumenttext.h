#pragma once

#include <QString>

class QTextDocument;

namespace tarvex::rtf::test {

// The document as plain text the way LibreOffice's text export writes it: one LF per
// paragraph break and per line separator, pictures left out, list items indented by
// level and led by their label.
QString documentText(const QTextDocument &document);

// Makes two plain texts comparable: CR LF and lone CR become LF, blanks at line ends and
// blank lines at the end go away.
QString normalisedText(QString text);

} // namespace tarvex::rtf::test
