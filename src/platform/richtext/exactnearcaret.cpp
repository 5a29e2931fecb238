#include "platform/richtext/exactnearcaret.h"

#include "platform/richtext/paragraphlayout.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextEdit>

namespace tarvex {

ExactNearCaret::ExactNearCaret(QTextEdit &edit)
    : m_edit(edit)
    , m_layout(qobject_cast<ParagraphLayout *>(edit.document()->documentLayout()))
{
    if (m_layout && !m_layout->isComplete())
        layOutNearby();
}

ExactNearCaret::~ExactNearCaret()
{
    if (!m_layout || m_edit.document()->documentLayout() != m_layout)
        return;
    const QRect before = m_edit.cursorRect();
    const QRect shown = m_edit.viewport()->rect();
    if (!layOutNearby())
        return;
    if (shown.contains(before)) {
        QScrollBar &bar = *m_edit.verticalScrollBar();
        bar.setValue(bar.value() + m_edit.cursorRect().top() - before.top());
    }
    // Placed against a scroll range that estimates gave.
    if (!shown.contains(m_edit.cursorRect()))
        m_edit.ensureCursorVisible();
}

bool ExactNearCaret::layOutNearby()
{
    // A page and more either way: Page Up and Page Down move the caret by a page of lines and
    // the view by a page.
    const qreal page = m_edit.viewport()->height();
    const int top = m_edit.verticalScrollBar()->value();
    bool changed = m_layout->layOutAround(m_layout->blockAt(top), 2 * page, 3 * page);
    changed = m_layout->layOutAround(m_edit.textCursor().block(), 2 * page, 2 * page) || changed;
    return changed;
}

} // namespace tarvex
