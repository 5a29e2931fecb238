#pragma once

#include <QStringView>

#include <functional>

class QTextDocument;

namespace tarvex {

// A document's raw text (QTextDocument::toRawText) in pieces, in order: joined, the pieces
// are the raw text. The pieces are valid only while visit runs.
void forEachRawTextPiece(const QTextDocument &document,
                         const std::function<void(QStringView)> &visit);

} // namespace tarvex
