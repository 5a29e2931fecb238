#include "platform/richtext/textoffsets.h"

#include "platform/richtext/rawtextpieces.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tarvex {

namespace {

int lineSeparators(const QTextBlock &block)
{
    return static_cast<int>(block.text().count(QChar::LineSeparator));
}

} // namespace

TextOffsets::TextOffsets(const QTextDocument &document)
    : m_document(document)
{
    // QTextDocument tells of changes only once it has a layout; a shown document has one.
    document.documentLayout();
    m_connection =
        QObject::connect(&document, &QTextDocument::contentsChange,
                         [this](int position, int, int added) { noteChange(position, added); });
}

TextOffsets::~TextOffsets()
{
    QObject::disconnect(m_connection);
}

int TextOffsets::length() const
{
    const int blocks = m_document.blockCount();
    // Each block's text, plus two for each break between blocks, plus one more for each
    // line separator.
    return m_document.characterCount() + blocks - 2 + separatorsBefore(blocks);
}

int TextOffsets::offsetOf(int position) const
{
    position = std::clamp(position, 0, m_document.characterCount() - 1);
    const QTextBlock block = m_document.findBlock(position);
    const int number = block.blockNumber();
    const int before = separatorsBefore(number);
    int inBlock = 0;
    if (m_counts[number] > 0) {
        const QString text = block.text();
        inBlock = static_cast<int>(
            QStringView(text).left(position - block.position()).count(QChar::LineSeparator));
    }
    return position + number + before + inBlock;
}

int TextOffsets::positionOf(long long offset) const
{
    offset = std::clamp<long long>(offset, 0, length());
    const auto blockStart = [this](int number, const QTextBlock &block) {
        return static_cast<long long>(block.position()) + number + separatorsBefore(number);
    };

    // The last block that starts at or before the offset.
    int low = 0;
    int high = m_document.blockCount() - 1;
    while (low < high) {
        const int middle = low + (high - low + 1) / 2;
        if (blockStart(middle, m_document.findBlockByNumber(middle)) <= offset)
            low = middle;
        else
            high = middle - 1;
    }

    const QTextBlock block = m_document.findBlockByNumber(low);
    long long rest = offset - blockStart(low, block);
    const int textLength = block.length() - 1;
    if (m_counts[low] == 0) // past the text is only the CR LF of the break: snap before it
        return block.position() + static_cast<int>(std::min<long long>(rest, textLength));

    const QString text = block.text();
    int index = 0;
    while (index < textLength) {
        const int width = text.at(index) == QChar::LineSeparator ? 2 : 1;
        if (rest < width)
            break;
        rest -= width;
        ++index;
    }
    return block.position() + index;
}

void TextOffsets::noteChange(int position, int added)
{
    if (!m_built)
        return;
    const int blocks = m_document.blockCount();
    const int last = m_document.characterCount() - 1;
    const int first = m_document.findBlock(std::clamp(position, 0, last)).blockNumber();
    const int end = m_document.findBlock(std::clamp(position + added, 0, last)).blockNumber();
    // The blocks after the changed range are the same as before, only renumbered; so the
    // range held, in the old numbering, first .. oldEnd.
    const int oldEnd = end + (static_cast<int>(m_counts.size()) - blocks);
    if (first < 0 || end < first || oldEnd < first - 1 ||
        oldEnd >= static_cast<int>(m_counts.size())) {
        m_built = false;
        return;
    }
    // Recount only where a separator may be: in the changed blocks before, or in the text
    // added. Typing into a long paragraph then costs no pass over it.
    const bool hadSeparators = std::any_of(m_counts.begin() + first, m_counts.begin() + oldEnd + 1,
                                           [](int count) { return count > 0; });
    std::vector<int> fresh(end - first + 1, 0);
    if (hadSeparators || addsSeparator(position, added)) {
        QTextBlock block = m_document.findBlockByNumber(first);
        for (int &count : fresh) {
            count = lineSeparators(block);
            block = block.next();
        }
    }
    m_counts.erase(m_counts.begin() + first, m_counts.begin() + oldEnd + 1);
    m_counts.insert(m_counts.begin() + first, fresh.begin(), fresh.end());
    if (m_before.size() > static_cast<std::size_t>(first) + 1)
        m_before.resize(first + 1);
}

bool TextOffsets::addsSeparator(int position, int added) const
{
    if (added <= 0)
        return false;
    // A cursor only to read the added range; it changes nothing.
    QTextCursor range(const_cast<QTextDocument *>(&m_document));
    const int last = m_document.characterCount() - 1;
    range.setPosition(std::clamp(position, 0, last));
    range.setPosition(std::clamp(position + added, 0, last), QTextCursor::KeepAnchor);
    return range.selectedText().contains(QChar::LineSeparator);
}

void TextOffsets::rebuild() const
{
    m_counts.clear();
    // Most documents hold no line separator at all. A vectorised search of the text where
    // the document keeps it tells that many times sooner than a walk over every
    // paragraph's text, which looks each paragraph up and copies it.
    bool separators = false;
    forEachRawTextPiece(m_document, [&separators](QStringView piece) {
        separators = separators || piece.contains(QChar::LineSeparator);
    });
    if (!separators) {
        m_counts.assign(m_document.blockCount(), 0);
    } else {
        m_counts.reserve(m_document.blockCount());
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            m_counts.push_back(lineSeparators(block));
    }
    m_before.assign(1, 0);
    m_built = true;
}

void TextOffsets::ensureCurrent() const
{
    if (!m_built || m_counts.size() != static_cast<std::size_t>(m_document.blockCount()))
        rebuild();
}

int TextOffsets::separatorsBefore(int blockNumber) const
{
    ensureCurrent();
    if (m_before.empty())
        m_before.push_back(0);
    while (m_before.size() <= static_cast<std::size_t>(blockNumber))
        m_before.push_back(m_before.back() + m_counts[m_before.size() - 1]);
    return m_before[blockNumber];
}

} // namespace tarvex
