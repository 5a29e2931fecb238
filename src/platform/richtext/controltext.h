#pragma once

#include <QStringView>

#include <functional>

class QTextDocument;

namespace tarvex {

// The control's Text of a document, in pieces, in order: joined, they are the document's
// raw text with each paragraph break and line separator made CR LF. A save encodes the
// pieces as they come, and never holds the whole text twice.
void forEachControlTextPiece(const QTextDocument &document,
                             const std::function<void(QStringView)> &visit);

} // namespace tarvex
