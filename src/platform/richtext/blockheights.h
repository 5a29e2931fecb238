#pragma once

#include <QtGlobal>

#include <cstdint>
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
    // The same for count paragraphs, paragraph i of height(i): no list of them in between.
    template<typename Height>
    void assign(std::size_t count, Height height)
    {
        m_heights.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            m_heights[i] = stored(height(i));
        rebuild();
    }

private:
    void rebuild();

    // A paragraph's own height fits 32 bits (millions of pixels) and costs half as much
    // memory in a long document; the sums in the tree do not.
    static std::int32_t stored(Units height);

    std::vector<std::int32_t> m_heights;
    std::vector<Units> m_tree; // Fenwick tree, 1-based
    Units m_total = 0;
};

} // namespace tarvex
