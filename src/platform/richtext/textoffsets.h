#pragma once

#include <QMetaObject>

#include <vector>

class QTextDocument;

namespace tarvex {

// Converts between the rich-text control's offsets and QTextDocument positions.
//
// The control counts every line break as CR LF, two characters: a paragraph break between
// blocks, and a line separator (U+2028) inside a block. A document position counts each of
// them as one. So an offset is the position, plus the number of paragraph breaks before it
// (its block's number), plus the line separators before it.
//
// Line separators are rare, so their count is kept per block and brought up to date from
// the document's change notices; a conversion never walks the whole text.
class TextOffsets
{
public:
    explicit TextOffsets(const QTextDocument &document);
    ~TextOffsets();
    TextOffsets(const TextOffsets &) = delete;
    TextOffsets &operator=(const TextOffsets &) = delete;

    // The length of the control's Text.
    int length() const;
    // The offset of a document position (clamped to the document).
    int offsetOf(int position) const;
    // The document position of an offset, clamped to 0 .. length(). An offset between the
    // CR and the LF of a break maps to the position before that break.
    int positionOf(long long offset) const;

private:
    void noteChange(int position, int added);
    bool addsSeparator(int position, int added) const;
    void rebuild() const;
    void ensureCurrent() const;
    // Line separators in the blocks before this block number.
    int separatorsBefore(int blockNumber) const;

    const QTextDocument &m_document;
    QMetaObject::Connection m_connection;
    // Line separators in each block, by block number; empty until first needed.
    mutable std::vector<int> m_counts;
    // m_before[n]: line separators in blocks 0 .. n-1; valid for the entries it holds.
    mutable std::vector<int> m_before;
    mutable bool m_built = false;
};

} // namespace tarvex
