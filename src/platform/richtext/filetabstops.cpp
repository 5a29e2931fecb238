#include "platform/richtext/filetabstops.h"

#include "platform/richtext/paragraphlayout.h"
#include "platform/rtf/rtfdefaulttab.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// More default stops than a line of a page can hold only come from a tiny default tab
// width; past them, Qt's grid of the same width is as near as a pixel or two.
constexpr int maxDefaultStops = 512;

} // namespace

FileTabStops::FileTabStops(const QTextBlock &block)
{
    // Qt's own layout (of a document with other frames, of a printed copy) places them by
    // Qt's rules, and so do its leaders.
    const QTextDocument &document = *block.document();
    const int twips = rtf::fileDefaultTabTwips(document);
    if (twips <= 0 || block.textDirection() == Qt::RightToLeft ||
        !qobject_cast<const ParagraphLayout *>(document.documentLayout()))
        return;
    m_text = block.text();
    if (!m_text.contains(u'\t'))
        return;
    m_defaultTab = twips / 15.0;
    const QTextBlockFormat format = block.blockFormat();
    // The reader keeps the file's stops from where the first line starts, as Qt counts them.
    const qreal firstLineStart = format.leftMargin() + format.textIndent();
    m_stops = format.tabPositions();
    for (QTextOption::Tab &tab : m_stops)
        tab.position += firstLineStart;
    if (format.textIndent() < 0)
        m_indentStop = format.leftMargin();
}

QList<QTextOption::Tab> FileTabStops::stops(qreal lineStart, bool firstLine, qreal reach) const
{
    QList<QTextOption::Tab> tabs;
    tabs.reserve(m_stops.size() + 8);
    qreal last = 0;
    for (const QTextOption::Tab &stop : m_stops) {
        QTextOption::Tab tab = stop;
        tab.position -= lineStart;
        tabs.append(tab);
        last = std::max(last, stop.position);
    }
    if (firstLine && m_indentStop >= 0) {
        const QTextOption::Tab indent(m_indentStop - lineStart, QTextOption::LeftTab);
        // Qt takes the first stop beyond the text, so they stay in order.
        const auto at = std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab &t) {
            return t.position >= indent.position;
        });
        if (at == tabs.end() || at->position != indent.position)
            tabs.insert(at, indent);
        last = std::max(last, m_indentStop);
    }
    // The default stops follow the last of the others, as far as the line reaches.
    const qreal first = (std::floor(std::max(last, lineStart) / m_defaultTab) + 1) * m_defaultTab;
    const qreal end = lineStart + reach;
    for (int k = 0; k < maxDefaultStops && first + k * m_defaultTab <= end; ++k)
        tabs.append(QTextOption::Tab(first + k * m_defaultTab - lineStart, QTextOption::LeftTab));
    return tabs;
}

bool FileTabStops::measuredFromFirstLine(const QTextLayout &layout) const
{
    if (layout.lineCount() < 2)
        return true;
    const QTextLine first = layout.lineAt(0);
    return QStringView(m_text).sliced(first.textStart(), first.textLength()).contains(u'\t');
}

qsizetype FileTabStops::fileStopAfter(const QTextLayout &layout, qreal x, qreal scale) const
{
    const bool firstLine = measuredFromFirstLine(layout);
    // From the margin, as the stops Qt's layout took it to are.
    const qreal at = (x + layout.lineAt(firstLine ? 0 : 1).x()) / scale;
    // The stops are in order, as the reader sorts them.
    const auto stop = std::find_if(m_stops.cbegin(), m_stops.cend(),
                                   [at](const QTextOption::Tab &t) { return t.position > at; });
    if (firstLine && m_indentStop > at && (stop == m_stops.cend() || m_indentStop < stop->position))
        return -1;
    return stop == m_stops.cend() ? -1 : stop - m_stops.cbegin();
}

} // namespace tarvex
