/*
 * Judges whether a text can be held before it goes into a document, and changes nothing itself. A
 * text or document is reduced to its characters, paragraphs and longest paragraph, and these are
 * compared with the capacity. A whole document is also checked against an estimate of its memory;
 * a replacement is checked only for the resulting paragraph and document lengths. The answer names
 * the first limit exceeded, and an empty string means that it fits.
 */
#include "platform/richtext/documentcapacity.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tarvex {

namespace {

// Measured on documents read and laid out: a paragraph's block and its line layout, even
// an empty one; the file's bytes, the text decoded and the document's copy of it; and the
// glyphs of the longest paragraph, which is shaped whole.
constexpr qint64 BytesPerParagraph = 1200;
constexpr qint64 BytesPerCharacter = 8;
constexpr qint64 ShapingBytesPerCharacter = 36;

// Each of these ends a paragraph by itself, so CR LF counts as two ends with an empty paragraph
// between them.
bool endsParagraph(QChar ch)
{
    return ch == u'\n' || ch == u'\r' || ch == QChar::ParagraphSeparator;
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString megabytes(qint64 bytes)
{
    // Rounds up to whole units of 1 << 20 bytes, so a single byte already shows as 1 MB.
    return number((bytes + (1 << 20) - 1) >> 20) + QStringLiteral(" MB");
}

} // namespace

TextExtent extentOfText(QStringView text)
{
    // The paragraph count starts at 1 and grows with each break: empty text is one paragraph of
    // length 0, and "ab\ncde" has 6 characters, 2 paragraphs and a longest one of 3.
    TextExtent extent;
    extent.characters = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!endsParagraph(text[i]))
            continue;
        extent.longestParagraph = std::max(extent.longestParagraph, i - start);
        ++extent.paragraphs;
        start = i + 1;
    }
    // The last paragraph has no break to end it, so the loop has not measured it.
    extent.longestParagraph = std::max(extent.longestParagraph, text.size() - start);
    return extent;
}

TextExtent extentOfDocument(const QTextDocument &document)
{
    TextExtent extent;
    // Qt counts the separator that ends the last block, and each block's length includes its own.
    // Both are taken off here, so an empty document has 0 characters.
    extent.characters = document.characterCount() - 1;
    extent.paragraphs = document.blockCount();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        extent.longestParagraph = std::max<qsizetype>(extent.longestParagraph, block.length() - 1);
    return extent;
}

qint64 memoryNeeded(const TextExtent &extent)
{
    // The constants are 64-bit, which keeps the products from being worked out in 32 bits. For
    // 1000 characters in 10 paragraphs, the longest of 200, this is 12000 + 8000 + 7200 = 27200
    // bytes.
    return BytesPerParagraph * extent.paragraphs + BytesPerCharacter * extent.characters +
           ShapingBytesPerCharacter * extent.longestParagraph;
}

QString whyDocumentDoesNotFit(const TextExtent &extent, const DocumentCapacity &capacity)
{
    if (extent.longestParagraph > capacity.longestParagraph)
        return QStringLiteral("It has a paragraph of %1 characters, and the editor can show "
                              "paragraphs of up to %2 characters.")
            .arg(number(extent.longestParagraph), number(capacity.longestParagraph));
    if (extent.characters > capacity.characters)
        return QStringLiteral("It has %1 characters, and the editor can hold up to %2.")
            .arg(number(extent.characters), number(capacity.characters));
    const qint64 needed = memoryNeeded(extent);
    // The capacity's default memory is the largest qint64, so this refuses only when a caller has
    // set a lower limit.
    if (needed > capacity.memory)
        return QStringLiteral("Its %1 paragraphs would need about %2 of memory, and %3 are "
                              "free.")
            .arg(number(extent.paragraphs), megabytes(needed), megabytes(capacity.memory));
    return {};
}

// Works out the size after the replacement without making it, from the two paragraphs the
// selection's ends lie in. The cursor must belong to a document.
QString whyReplacementDoesNotFit(const QTextCursor &selection, QStringView text,
                                 const DocumentCapacity &capacity)
{
    const QTextDocument &document = *selection.document();
    const QTextBlock first = document.findBlock(selection.selectionStart());
    const QTextBlock last = document.findBlock(selection.selectionEnd());
    // What stays of the first paragraph and of the last; the - 1 leaves out the last one's
    // separator. In "hello\nworld" with positions 3 to 8 selected, before is 3 ("hel") and after
    // is 3 ("rld").
    const qsizetype before = selection.selectionStart() - first.position();
    const qsizetype after = last.position() + last.length() - 1 - selection.selectionEnd();

    // The text's first paragraph joins what comes before the selection, its last one what
    // comes after it; a text without a break joins both.
    const TextExtent inserted = extentOfText(text);
    const auto firstBreak = std::find_if(text.begin(), text.end(), endsParagraph);
    // Searched from the back, so its distance from rbegin() is the number of characters after the
    // last break.
    const auto lastBreak = std::find_if(text.rbegin(), text.rend(), endsParagraph);
    TextExtent result;
    result.characters = document.characterCount() - 1 -
                        (selection.selectionEnd() - selection.selectionStart()) + text.size();
    // In that example, "XY" joins both ends into 3 + 2 + 3 = 8 characters, while "XY\nZ" gives
    // paragraphs of 3 + 2 = 5 and 1 + 3 = 4, so 5 is the longest. Paragraphs outside the selection
    // are not measured.
    if (firstBreak == text.end()) {
        result.longestParagraph = before + text.size() + after;
    } else {
        result.longestParagraph =
            std::max({inserted.longestParagraph, before + (firstBreak - text.begin()),
                      (lastBreak - text.rbegin()) + after});
    }
    if (result.longestParagraph > capacity.longestParagraph)
        return QStringLiteral("The text would make a paragraph of %1 characters, and the "
                              "editor can show paragraphs of up to %2 characters.")
            .arg(number(result.longestParagraph), number(capacity.longestParagraph));
    if (result.characters > capacity.characters)
        return QStringLiteral("The text would make the document %1 characters long, and the "
                              "editor can hold up to %2.")
            .arg(number(result.characters), number(capacity.characters));
    return {};
}

} // namespace tarvex
