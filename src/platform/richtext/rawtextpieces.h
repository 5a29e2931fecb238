#pragma once

#include <QStringView>

#include <functional>

class QTextDocument;

namespace tarvex {

// A document's raw text (QTextDocument::toRawText) in pieces, in order, read where the
// document keeps it: joined, the pieces are the raw text, but it is never copied whole.
void forEachRawTextPiece(const QTextDocument &document,
                         const std::function<void(QStringView)> &visit);

} // namespace tarvex
