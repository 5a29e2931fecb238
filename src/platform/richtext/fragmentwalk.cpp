/*
 * Walks the paragraphs from the one holding from, skipping fragments that end by then and stopping
 * at the first that starts at to or later. Fragments are handed over whole, so a visitor that
 * needs exact bounds has to clip the ones reaching past either end of the range.
 */
#include "platform/richtext/fragmentwalk.h"

#include <QTextBlock>
#include <QTextDocument>

namespace tarvex {

void forEachFragment(const QTextDocument &document, int from, int to,
                     const std::function<bool(const QTextFragment &)> &visit)
{
    if (from >= to)
        return;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        // The text of a paragraph wholly inside the range needs no clipping.
        const bool inside = block.position() >= from && block.position() + block.length() - 1 <= to;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!inside) {
                const int start = fragment.position();
                if (start >= to)
                    return;
                if (start + fragment.length() <= from)
                    continue;
            }
            if (!visit(fragment))
                return;
        }
    }
}

} // namespace tarvex
