#pragma once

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

    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // A press inside the selection would start dragging it out; make it an ordinary click.
    void dropSelectionUnder(const QPointF &position);
    void releaseOutOfTheSelection(QMouseEvent *event);
    QPointF inBox(const QPointF &viewportPosition) const;

    RichTextBox &m_box;
    bool m_secondClick = false;
    bool m_pressOpen = false; // a press whose release has not come here yet
};

} // namespace tarvex
