#include "platform/richtext/storedblocks.h"

#include <QTextDocument>
#include <QTextTable>

// Qt's own view of the document and its tables, read only: the public API finds each
// paragraph's fragments and each cell's place by a search from the root of the document's
// tree, which costs a long document's save more than writing its text does. The
// fragments are read the way QTextBlock::iterator reads them, the cells as QTextTable keeps
// them.
#include <QtGui/private/qtextdocument_p.h>
#include <QtGui/private/qtexttable_p.h>

#include <algorithm>

namespace tarvex {

StoredBlocks::StoredBlocks(const QTextDocument &document)
    : m_storage(QTextDocumentPrivate::get(&document))
    , m_text(m_storage->buffer())
{
}

StoredMark StoredBlocks::take(const QTextBlock &block, std::vector<StoredPiece> &pieces)
{
    pieces.clear();
    const auto &fragments = m_storage->fragmentMap();
    if (block != m_next || m_fragment == 0)
        m_fragment = fragments.findNode(block.position());
    // Paragraph breaks are fragments of their own, so the paragraph's text ends exactly
    // where its break begins.
    int left = block.length() - 1;
    std::uint32_t n = m_fragment;
    m_joined.clear();
    while (left > 0 && n != 0) {
        const QTextFragmentData *fragment = fragments.fragment(n);
        const int size = std::min(left, static_cast<int>(fragment->size_array[0]));
        const QStringView text = QStringView(m_text).sliced(fragment->stringPosition, size);
        // Edits inside a run leave it in several stored fragments of one format, which
        // QTextBlock::iterator gives as one fragment: so do the pieces.
        if (!pieces.empty() && pieces.back().charFormatIndex == fragment->format)
            pieces.back().text = joined(pieces.back().text, text, block.length());
        else
            pieces.push_back({text, fragment->format});
        left -= size;
        n = fragments.next(n);
    }
    const StoredMark mark = n;
    m_fragment = n != 0 ? fragments.next(n) : 0;
    m_next = block.next();
    return mark;
}

QStringView StoredBlocks::joined(QStringView first, QStringView second, int room)
{
    if (first.data() + first.size() == second.data()) // next to each other in the buffer
        return {first.data(), first.size() + second.size()};
    // Copied, into room kept for the paragraph's whole text, so that the text copied before
    // never moves while the paragraph's pieces look at it. The first piece is there already
    // when it is the last one copied.
    const bool copied =
        !m_joined.empty() && first.utf16() + first.size() == m_joined.data() + m_joined.size();
    if (m_joined.empty())
        m_joined.reserve(static_cast<std::size_t>(room));
    if (!copied)
        m_joined.append(first.utf16(), static_cast<std::size_t>(first.size()));
    m_joined.append(second.utf16(), static_cast<std::size_t>(second.size()));
    const auto size = first.size() + second.size();
    return QStringView(m_joined).sliced(static_cast<qsizetype>(m_joined.size()) - size);
}

StoredTableMarks storedTableMarks(const QTextTable &table)
{
    StoredTableMarks marks;
    // rows() first brings Qt's grid of the cells up to date, as every public look-up does.
    marks.rows = table.rows();
    marks.columns = table.columns();
    const auto *cells = static_cast<const QTextTablePrivate *>(QObjectPrivate::get(&table));
    marks.places.assign(cells->grid.begin(), cells->grid.end());
    marks.places.resize(static_cast<std::size_t>(marks.rows * marks.columns), 0);
    marks.end = cells->fragment_end;
    return marks;
}

} // namespace tarvex
