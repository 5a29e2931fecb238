#pragma once

#include <QObject>
#include <QTimer>

class QTextDocument;

namespace tarvex {

// Qt's document layout lays a long document out a step at a time from the event loop. An
// edit made before it is done ends that work early: the paragraphs it had not reached are
// moved into place without lines, the document's height stops short, and nothing lays them
// out later. LayoutCompletion watches for edits made while the layout is unfinished and
// then lays the rest out itself, a part per turn of the event loop.
class LayoutCompletion : public QObject
{
public:
    explicit LayoutCompletion(QTextDocument &document);

private:
    void noteChange();
    void layOutNextPart();

    QTextDocument &m_document;
    QTimer m_timer;
    // Every paragraph before this one has its lines.
    int m_laidOutBlocks = 0;
};

} // namespace tarvex
