#pragma once

#include <QString>
#include <QStringView>

#include <climits>
#include <limits>

class QTextCursor;
class QTextDocument;

namespace tarvex {

// What a text holds, as far as what the control needs for it goes.
struct TextExtent
{
    qsizetype characters = 0;
    qsizetype paragraphs = 1;
    qsizetype longestParagraph = 0;
};

// A text's extent, its paragraphs ended by "\n", "\r" or U+2029 as the document ends them.
TextExtent extentOfText(QStringView text);
TextExtent extentOfDocument(const QTextDocument &document);

// The most the control holds.
struct DocumentCapacity
{
    // Qt shapes a paragraph's glyphs in one buffer whose size in bytes is a 32-bit int, at
    // 31 bytes a glyph: a paragraph of 69 million glyphs lays out as nothing, and one of
    // 140 million crashes. Half of that, as a script may shape a character into two glyphs.
    qsizetype longestParagraph = qsizetype(1) << 25;
    // A document's positions are 32-bit; half leaves room for the sums of them.
    qsizetype characters = INT_MAX / 2;
    // The memory the machine can give the document, in bytes.
    qint64 memory = std::numeric_limits<qint64>::max();
};

// About what a document of this extent takes, in bytes, while it is read and laid out.
qint64 memoryNeeded(const TextExtent &extent);

// Why a document of this extent cannot be held, in the user's words; empty when it can.
QString whyDocumentDoesNotFit(const TextExtent &extent, const DocumentCapacity &capacity);

// Why the text, put in place of the cursor's selection, would leave a paragraph or the
// document larger than the control holds; empty when it fits.
QString whyReplacementDoesNotFit(const QTextCursor &selection, QStringView text,
                                 const DocumentCapacity &capacity);

} // namespace tarvex
