#pragma once

#include <QString>
#include <QStringView>

#include <functional>

class QTextDocument;

namespace tarvex {

// The control's Text of a document, in pieces, in order: joined, they are the document's
// raw text with each paragraph break and line separator made CR LF (the marks where a table
// or frame begins or ends stay as they are). A save encodes the pieces as they come, and
// never builds the converted text.
void forEachControlTextPiece(const QTextDocument &document,
                             const std::function<void(QStringView)> &visit);
// The same for a raw text, such as a selection's.
void forEachControlTextPiece(QStringView rawText, const std::function<void(QStringView)> &visit);
// The pieces joined.
QString toControlText(QStringView rawText);

} // namespace tarvex
