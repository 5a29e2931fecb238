#pragma once

#include <QMetaObject>

#include <vector>

class QTextBlock;
class QTextDocument;

namespace tarvex {

// Converts between the rich-text control's offsets and QTextDocument positions, by the
// rule of controltext.h.
//
// The control counts every line break as CR LF, two characters: the break after each block
// (a paragraph or a table cell), and a line separator (U+2028) inside a block. A document
// position counts each of them as one, and a picture as one where the control counts none.
// So an offset is the position, plus the number of blocks before it (its block's number),
// plus the line separators before it, less the pictures before it.
//
// Line separators and pictures are rare, so their count is kept per block and brought up to
// date from the document's change notices; a conversion never walks the whole text, and
// the length is kept whole.
class TextOffsets
{
public:
    // Which position an offset takes where pictures, which have no width in offsets, make
    // several positions one offset: the first of them, or the last.
    enum class Side
    {
        BeforePictures,
        AfterPictures,
    };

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
    int positionOf(long long offset, Side side = Side::BeforePictures) const;

private:
    // What a block holds besides characters one wide.
    struct Marks
    {
        int lineSeparators = 0;
        int pictures = 0;
        bool any() const { return lineSeparators > 0 || pictures > 0; }
        // How many more characters the control counts in the block than the document.
        int extra() const { return lineSeparators - pictures; }
    };

    static Marks marksOf(const QTextBlock &block);
    void noteChange(int position, int added);
    bool addsMarks(int position, int added) const;
    void rebuild() const;
    void ensureCurrent() const;
    // The extra characters of the blocks before this block number.
    int extraBefore(int blockNumber) const;

    const QTextDocument &m_document;
    QMetaObject::Connection m_connection;
    // Each block's marks, by block number; empty until first needed.
    mutable std::vector<Marks> m_marks;
    // m_before[n]: the extra characters of blocks 0 .. n-1; valid for the entries it holds.
    mutable std::vector<int> m_before;
    // The extra characters of all blocks.
    mutable int m_extra = 0;
    mutable bool m_built = false;
};

} // namespace tarvex
