#include "platform/richtext/richtexteditor.h"

#include "platform/richtext/controlevents.h"
#include "platform/richtext/richtextbox.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QTextCursor>

namespace tarvex {

RichTextEditor::RichTextEditor(RichTextBox &box, QWidget *parent)
    : QTextEdit(parent)
    , m_box(box)
{
}

bool RichTextEditor::canInsertFromMimeData(const QMimeData *) const
{
    return false;
}

void RichTextEditor::insertFromMimeData(const QMimeData *) {}

QMimeData *RichTextEditor::createMimeDataFromSelection() const
{
    // Whatever asks gets nothing of the text. QTextEdit offers each new selection to the
    // X11 primary selection; with no data, X11 leaves the selection with whoever owns it,
    // and a drag does not start.
    return nullptr;
}

void RichTextEditor::mousePressEvent(QMouseEvent *event)
{
    m_secondClick = false;
    m_pressOpen = true;
    if (event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ShiftModifier))
        dropSelectionUnder(event->position());
    if (event->button() == Qt::MiddleButton)
        event->accept(); // nothing to paste from
    else
        QTextEdit::mousePressEvent(event);
    const QPointF at = inBox(event->position());
    emit m_box.MouseDown(mouseButton(event->button()), shiftState(event->modifiers()),
                         toTwips(at.x()), toTwips(at.y()));
}

void RichTextEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A pop-up menu or dialog that the first press opened took its release: this press is
    // a new one, whatever Qt's double-click timing says.
    if (m_pressOpen) {
        mousePressEvent(event);
        return;
    }
    // The second press of a double click raises no MouseDown, and its release no Click.
    m_secondClick = true;
    if (event->button() == Qt::MiddleButton)
        event->accept();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton)
        event->accept(); // QTextEdit would paste the X11 selection here
    else
        releaseOutOfTheSelection(event);
    const QPointF at = inBox(event->position());
    emit m_box.MouseUp(mouseButton(event->button()), shiftState(event->modifiers()),
                       toTwips(at.x()), toTwips(at.y()));
    if (event->button() == Qt::LeftButton && !m_secondClick)
        emit m_box.Click();
    m_secondClick = false;
    m_pressOpen = false;
}

void RichTextEditor::releaseOutOfTheSelection(QMouseEvent *event)
{
    // QTextEdit offers the selection a mouse release ends with to the X11 primary
    // selection. With nothing to offer, X11 would take that selection from the program
    // that holds it, so the release is handled with the selection hidden, then shown again.
    const QTextCursor selected = textCursor();
    if (!selected.hasSelection() || !QGuiApplication::clipboard()->supportsSelection()) {
        QTextEdit::mouseReleaseEvent(event);
        return;
    }
    QTextCursor caret = selected;
    caret.clearSelection();
    setTextCursor(caret);
    QTextEdit::mouseReleaseEvent(event);
    // A release that moved the caret itself keeps what it made.
    const QTextCursor after = textCursor();
    if (!after.hasSelection() && after.position() == caret.position())
        setTextCursor(selected);
}

void RichTextEditor::contextMenuEvent(QContextMenuEvent *event)
{
    // The window shows its own pop-up from MouseDown.
    event->accept();
}

void RichTextEditor::dropSelectionUnder(const QPointF &position)
{
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return;
    const int at = cursorForPosition(position.toPoint()).position();
    if (at < cursor.selectionStart() || at > cursor.selectionEnd())
        return;
    cursor.setPosition(at);
    setTextCursor(cursor);
}

QPointF RichTextEditor::inBox(const QPointF &viewportPosition) const
{
    return viewportPosition + QPointF(viewport()->mapTo(&m_box, QPoint(0, 0)));
}

} // namespace tarvex
