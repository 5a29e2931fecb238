#pragma once

#include <QtGlobal>

#include <vector>

namespace tarvex {

// The heights of a document's paragraphs in order, with prefix sums in O(log n): the top of
// paragraph i is the sum of the heights before it, and the paragraph at a height is found
// by descending the tree. Heights are counted in 64ths of a pixel, the unit Qt's layout
// rounds to, so sums are exact. Inserting or removing paragraphs rebuilds the sums in one
// linear pass.
class BlockHeights
{
public:
    using Units = qint64;

    int count() const { return int(m_heights.size()); }
    Units height(int index) const { return m_heights[size_t(index)]; }
    Units total() const { return m_total; }

    // The sum of the heights of the paragraphs before index (0 <= index <= count()).
    Units before(int index) const;
    // The paragraph that covers offset: the last one whose top is at or above it; 0 for
    // offsets above the first, the last one for offsets past the end.
    int indexAt(Units offset) const;

    void set(int index, Units height);
    // Replaces `removed` paragraphs from index on by `inserted` ones of the given height.
    void replace(int index, int removed, int inserted, Units height);
    void assign(std::vector<Units> heights);

private:
    void rebuild();

    std::vector<Units> m_heights;
    std::vector<Units> m_tree; // Fenwick tree, 1-based
    Units m_total = 0;
};

} // namespace tarvex
