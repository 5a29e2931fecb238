/*
 * Keeps paragraph heights as 32-bit values and again as a Fenwick tree of 64-bit sums, where entry
 * i covers the (i & -i) paragraphs that end with paragraph i - 1. A new height for one paragraph
 * is carried through the tree in place, while a change in their number rebuilds it. Heights, tree
 * and total must change together, or tops and lookups disagree.
 */
#include "platform/richtext/blockheights.h"

#include <algorithm>
#include <bit>

namespace tarvex {

BlockHeights::Units BlockHeights::before(int index) const
{
    Units sum = 0;
    // Clearing the lowest set bit moves to the range before: index 6 adds entry 6 (paragraphs 4
    // and 5), then entry 4 (0 to 3).
    for (size_t i = size_t(index); i > 0; i &= i - 1)
        sum += m_tree[i];
    return sum;
}

int BlockHeights::indexAt(Units offset) const
{
    if (m_heights.empty())
        return 0;
    // Descend to the largest prefix whose sum stays at or below offset.
    size_t at = 0;
    for (size_t step = std::bit_floor(m_heights.size()); step > 0; step >>= 1) {
        // An offset equal to a sum goes past it, so a paragraph owns its top edge: heights 10, 20,
        // 30 and offset 10 give paragraph 1.
        if (at + step <= m_heights.size() && m_tree[at + step] <= offset) {
            at += step;
            offset -= m_tree[at];
        }
    }
    return std::min(int(at), count() - 1);
}

std::int32_t BlockHeights::stored(Units height)
{
    return std::int32_t(std::clamp<Units>(height, 0, INT32_MAX));
}

void BlockHeights::set(int index, Units height)
{
    const std::int32_t narrow = stored(height);
    // Taken from the clamped height, the one kept in the array, so that the tree stays its exact
    // sum.
    const Units change = Units(narrow) - m_heights[size_t(index)];
    if (change == 0)
        return;
    m_heights[size_t(index)] = narrow;
    m_total += change;
    // Adding the lowest set bit moves to the next larger range holding this paragraph: of 8
    // paragraphs, index 4 updates entries 5, 6 and 8.
    for (size_t i = size_t(index) + 1; i < m_tree.size(); i += i & (~i + 1))
        m_tree[i] += change;
}

void BlockHeights::replace(int index, int removed, int inserted, Units height)
{
    const auto at = m_heights.begin() + index;
    m_heights.erase(at, at + removed);
    m_heights.insert(m_heights.begin() + index, size_t(inserted), stored(height));
    rebuild();
}

void BlockHeights::assign(std::vector<Units> heights)
{
    m_heights.assign(heights.size(), 0);
    std::transform(heights.begin(), heights.end(), m_heights.begin(), stored);
    heights = {};
    rebuild();
}

void BlockHeights::rebuild()
{
    m_tree.assign(m_heights.size() + 1, 0);
    m_total = 0;
    // An entry is complete when the loop reaches it, as whatever adds to it has a lower number;
    // handing it to its parent once is enough.
    for (size_t i = 1; i < m_tree.size(); ++i) {
        m_tree[i] += m_heights[i - 1];
        m_total += m_heights[i - 1];
        const size_t parent = i + (i & (~i + 1));
        if (parent < m_tree.size())
            m_tree[parent] += m_tree[i];
    }
}

} // namespace tarvex
