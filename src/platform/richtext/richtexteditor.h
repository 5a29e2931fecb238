#pragma once

#include <QElapsedTimer>
#include <QPointF>
#include <QTextCursor>
#include <QTextEdit>

namespace tarvex {

class RichTextBox;

// The QTextEdit inside RichTextBox. It keeps the text away from the system clipboard (no
// drops, no drags, no text for the X11 selection, no middle-button paste, no context menu)
// and reports the mouse to the control's MouseDown, MouseUp and Click events, after
// it has moved the caret or the selection, so their handlers read the new state.
class RichTextEditor final : public QTextEdit
{
public:
    RichTextEditor(RichTextBox &box, QWidget *parent);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // A press inside the selection would start dragging it out; make it an ordinary click.
    void dropSelectionUnder(const QPointF &position);
    void releaseOutOfTheSelection(QMouseEvent *event);
    bool extendSelection(QKeyEvent *event);
    void selectWordAt(const QPointF &position);
    void extendByUnitsTo(const QPointF &position);
    bool selectParagraphOnThirdClick(const QPointF &position);
    QPointF inBox(const QPointF &viewportPosition) const;
    // The footnote of the mark under the point, or nothing.
    QString noteAt(const QPoint &viewportPosition) const;

    RichTextBox &m_box;
    bool m_secondClick = false;
    bool m_pressOpen = false; // a press whose release has not come here yet
    // Where and when the last double click selected a word: a press there soon after
    // selects the paragraph.
    QPointF m_doubleClickAt;
    QElapsedTimer m_sinceDoubleClick;
    // The word a double click selected, or the paragraph a third click did, while its
    // button is held: a drag extends the selection by whole words or paragraphs from it.
    QTextCursor m_draggedUnit;
    bool m_draggingParagraphs = false;
};

} // namespace tarvex
