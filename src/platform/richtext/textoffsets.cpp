#include "platform/richtext/textoffsets.h"

#include "platform/richtext/controltext.h"
#include "platform/richtext/rawtextpieces.h"

#include <QStringView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

namespace tarvex {

namespace {

bool holdsMarks(QStringView text)
{
    return text.contains(QChar::LineSeparator) || text.contains(QChar::ObjectReplacementCharacter);
}

// The control's width of a character inside a block.
int widthOf(QChar ch)
{
    if (ch == QChar::LineSeparator)
        return 2;
    return isLeftOutOfControlText(ch) ? 0 : 1;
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
    ensureCurrent();
    // Each block's text, plus two for each break between blocks, plus the extra characters.
    return m_document.characterCount() + m_document.blockCount() - 2 + m_extra;
}

int TextOffsets::offsetOf(int position) const
{
    position = std::clamp(position, 0, m_document.characterCount() - 1);
    const QTextBlock block = m_document.findBlock(position);
    const int number = block.blockNumber();
    const int before = extraBefore(number);
    int inBlock = 0;
    if (m_marks[number].any()) {
        const QString text = block.text();
        for (const QChar ch : QStringView(text).left(position - block.position()))
            inBlock += widthOf(ch) - 1;
    }
    return position + number + before + inBlock;
}

int TextOffsets::positionOf(long long offset, Side side) const
{
    offset = std::clamp<long long>(offset, 0, length());
    const auto blockStart = [this](int number, const QTextBlock &block) {
        return static_cast<long long>(block.position()) + number + extraBefore(number);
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
    if (!m_marks[low].any()) // past the text is only the CR LF of the break: snap before it
        return block.position() + static_cast<int>(std::min<long long>(rest, textLength));

    const QString text = block.text();
    const bool before = side == Side::BeforePictures;
    int index = 0;
    while (index < textLength) {
        const int width = widthOf(text.at(index));
        if (rest < width || (rest == 0 && before))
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
    const int oldEnd = end + (static_cast<int>(m_marks.size()) - blocks);
    if (first < 0 || end < first || oldEnd < first - 1 ||
        oldEnd >= static_cast<int>(m_marks.size())) {
        m_built = false;
        return;
    }
    const auto oldBegin = m_marks.begin() + first;
    const auto oldStop = m_marks.begin() + oldEnd + 1;
    // Recount only where a mark may be: in the changed blocks before, or in the text added.
    // Typing into a long paragraph then costs no pass over it.
    const bool hadMarks = std::any_of(oldBegin, oldStop, [](Marks marks) { return marks.any(); });
    std::vector<Marks> fresh(end - first + 1);
    if (hadMarks || addsMarks(position, added)) {
        QTextBlock block = m_document.findBlockByNumber(first);
        for (Marks &marks : fresh) {
            marks = marksOf(block);
            block = block.next();
        }
    }
    const auto sumOfExtra = [](int sum, Marks marks) { return sum + marks.extra(); };
    m_extra += std::accumulate(fresh.begin(), fresh.end(), 0, sumOfExtra) -
               std::accumulate(oldBegin, oldStop, 0, sumOfExtra);
    m_marks.erase(oldBegin, oldStop);
    m_marks.insert(m_marks.begin() + first, fresh.begin(), fresh.end());
    if (m_before.size() > static_cast<std::size_t>(first) + 1)
        m_before.resize(first + 1);
}

bool TextOffsets::addsMarks(int position, int added) const
{
    if (added <= 0)
        return false;
    // A cursor only to read the added range; it changes nothing.
    QTextCursor range(const_cast<QTextDocument *>(&m_document));
    const int last = m_document.characterCount() - 1;
    range.setPosition(std::clamp(position, 0, last));
    range.setPosition(std::clamp(position + added, 0, last), QTextCursor::KeepAnchor);
    return holdsMarks(range.selectedText());
}

void TextOffsets::rebuild() const
{
    m_marks.clear();
    m_extra = 0;
    // Most documents hold no line separator or picture at all. A vectorised search of the
    // raw text tells that many times sooner than a walk over every paragraph's text, which
    // looks each paragraph up and copies it.
    bool marks = false;
    forEachRawTextPiece(m_document,
                        [&marks](QStringView piece) { marks = marks || holdsMarks(piece); });
    if (!marks) {
        m_marks.assign(m_document.blockCount(), Marks());
    } else {
        m_marks.reserve(m_document.blockCount());
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            m_marks.push_back(marksOf(block));
            m_extra += m_marks.back().extra();
        }
    }
    m_before.assign(1, 0);
    m_built = true;
}

TextOffsets::Marks TextOffsets::marksOf(const QTextBlock &block)
{
    const QString text = block.text();
    return {static_cast<int>(text.count(QChar::LineSeparator)),
            static_cast<int>(text.count(QChar::ObjectReplacementCharacter))};
}

void TextOffsets::ensureCurrent() const
{
    if (!m_built || m_marks.size() != static_cast<std::size_t>(m_document.blockCount()))
        rebuild();
}

int TextOffsets::extraBefore(int blockNumber) const
{
    ensureCurrent();
    if (m_before.empty())
        m_before.push_back(0);
    while (m_before.size() <= static_cast<std::size_t>(blockNumber))
        m_before.push_back(m_before.back() + m_marks[m_before.size() - 1].extra());
    return m_before[blockNumber];
}

} // namespace tarvex
