#pragma once

#include <QList>
#include <QString>
#include <QTextOption>

class QTextBlock;
class QTextLine;

namespace tarvex {

// Where the tabs of a paragraph read from a file go, as word processors place them: every
// stop is measured from the margin, whichever line it is on; a hanging first line has a stop
// at the left indent; past the last stop come default stops every default tab width from the
// margin. (Qt measures each line's stops from where that line starts, and lays its own grid
// from there.) All positions are in pixels at 96 dpi, as Qt's tab positions are.
class FileTabStops
{
public:
    // Holds no stops where Qt's rules apply (a document made here, right-to-left text, a
    // document Qt's layout lays out) or where there is no tab.
    FileTabStops() = default;
    explicit FileTabStops(const QTextBlock &block);

    bool apply() const { return m_defaultTab > 0; }

    // The stops of a line that starts lineStart from the margin, from where it starts, as
    // Qt's layout takes them: the default ones as far as reach beyond the line's start (and a
    // reach too far for them all leaves the rest to Qt's grid, from the line's start).
    QList<QTextOption::Tab> forLine(qreal lineStart, bool firstLine, qreal reach) const;

    // Which of the paragraph's own tab positions a tab that starts x from the margin goes
    // to: an index into QTextBlockFormat::tabPositions(), or -1 for the left indent's stop
    // or a default one.
    qsizetype fileStopAfter(qreal x, bool firstLine) const;

    qreal defaultTab() const { return m_defaultTab; }
    qsizetype tabsIn(const QTextLine &line) const;

private:
    QString m_text;
    QList<QTextOption::Tab> m_stops; // the paragraph's, from the margin, in its order
    qreal m_indentStop = -1;         // a hanging first line's, or -1
    qreal m_defaultTab = 0;
};

} // namespace tarvex
