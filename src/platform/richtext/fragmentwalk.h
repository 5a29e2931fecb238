#pragma once

#include <functional>

class QTextDocument;
class QTextFragment;

namespace tarvex {

// Visits, in document order, every format fragment that holds a character of the range
// from .. to (document positions, to excluded); paragraph breaks belong to no fragment. A
// visit that returns false ends the walk. Only the paragraphs at the two ends of the
// range have their fragments' places looked up, so a long range costs little more than
// stepping from fragment to fragment.
void forEachFragment(const QTextDocument &document, int from, int to,
                     const std::function<bool(const QTextFragment &)> &visit);

} // namespace tarvex
