#include "platform/richtext/layoutcompletion.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

namespace tarvex {

namespace {

bool hasLines(const QTextBlock &block)
{
    return !block.isVisible() || block.layout()->lineCount() > 0;
}

// Qt's layout reports a new height only for a change of at least a twentieth of the
// document; smaller parts would leave the scroll bar as it was.
int partLength(const QTextDocument &document)
{
    return document.characterCount() / 20 + 1;
}

} // namespace

LayoutCompletion::LayoutCompletion(QTextDocument &document)
    : QObject(&document)
    , m_document(document)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &LayoutCompletion::layOutNextPart);
    // Sent before the layout takes the edit in, so the layout's state is still the one
    // the edit meets.
    connect(&document, &QTextDocument::contentsChange, this, &LayoutCompletion::noteChange);
}

void LayoutCompletion::noteChange()
{
    if (m_timer.isActive() || m_document.pageSize().isNull() || hasLines(m_document.lastBlock()))
        return;
    m_laidOutBlocks = 0;
    m_timer.start();
}

void LayoutCompletion::layOutNextPart()
{
    QTextBlock block = m_document.findBlockByNumber(m_laidOutBlocks);
    while (block.isValid() && hasLines(block))
        block = block.next();
    if (!block.isValid()) {
        m_timer.stop();
        return;
    }
    m_laidOutBlocks = block.blockNumber();
    // The layout lays out what is marked and moves what follows.
    const int length = partLength(m_document);
    const int last = m_document.characterCount() - 1;
    const int from = std::max(0, std::min(block.position(), last - length));
    m_document.markContentsDirty(from, std::min(length, last - from));
}

} // namespace tarvex
