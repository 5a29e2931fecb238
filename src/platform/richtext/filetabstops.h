#pragma once

#include <QList>
#include <QString>
#include <QTextOption>

class QTextBlock;
class QTextLayout;

namespace tarvex {

// Where the tabs of a paragraph read from a file go, as word processors place them: every
// stop is measured from the margin; a hanging first line has a stop at the left indent; past
// the last stop come default stops every default tab width from the margin. Qt's layout
// measures one list of stops from the start of each line, so the list is made for the lines
// that start where the first line starts or for those that start at the left indent: for the
// first line where a tab is on it, else for the others. Positions are in pixels at 96 dpi, as
// Qt's tab positions are.
class FileTabStops
{
public:
    // Holds no stops where Qt's rules apply (a document made here, right-to-left text, a
    // document Qt's layout lays out) or where there is no tab.
    FileTabStops() = default;
    explicit FileTabStops(const QTextBlock &block);

    bool apply() const { return m_defaultTab > 0; }
    qreal defaultTab() const { return m_defaultTab; }
    qsizetype tabCount() const { return m_text.count(u'\t'); }

    // The stops for lines that start lineStart from the margin, from where they start, as
    // Qt's layout takes them: the first line's with the left indent's stop, the default
    // stops as far as reach beyond the line's start (a reach too far for them all leaves the
    // rest to Qt's grid, from the line's start).
    QList<QTextOption::Tab> stops(qreal lineStart, bool firstLine, qreal reach) const;

    // Whether the paragraph laid out in layout has the stops of its first line.
    bool measuredFromFirstLine(const QTextLayout &layout) const;

    // Which of the paragraph's own tab positions a tab of layout goes to, which starts x
    // from its line's start (x and the lines' places in the layout's units, scale of them
    // to a pixel): an index into QTextBlockFormat::tabPositions(), or -1 for the left
    // indent's stop or a default one.
    qsizetype fileStopAfter(const QTextLayout &layout, qreal x, qreal scale) const;

private:
    QString m_text;
    QList<QTextOption::Tab> m_stops; // the paragraph's, from the margin, in its order
    qreal m_indentStop = -1;         // a hanging first line's, or -1
    qreal m_defaultTab = 0;
};

} // namespace tarvex
