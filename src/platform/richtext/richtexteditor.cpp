#include "platform/richtext/richtexteditor.h"

#include "platform/richtext/controlevents.h"
#include "platform/richtext/exactnearcaret.h"
#include "platform/richtext/richtextbox.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

#include <algorithm>
#include <iterator>

namespace tarvex {

namespace {

// The keys that extend the selection, each with the key that moves the caret alike.
struct Extension
{
    QKeySequence::StandardKey select;
    QKeySequence::StandardKey move;
};

constexpr Extension extensions[] = {
    {QKeySequence::SelectNextChar, QKeySequence::MoveToNextChar},
    {QKeySequence::SelectPreviousChar, QKeySequence::MoveToPreviousChar},
    {QKeySequence::SelectNextWord, QKeySequence::MoveToNextWord},
    {QKeySequence::SelectPreviousWord, QKeySequence::MoveToPreviousWord},
    {QKeySequence::SelectNextLine, QKeySequence::MoveToNextLine},
    {QKeySequence::SelectPreviousLine, QKeySequence::MoveToPreviousLine},
    {QKeySequence::SelectNextPage, QKeySequence::MoveToNextPage},
    {QKeySequence::SelectPreviousPage, QKeySequence::MoveToPreviousPage},
    {QKeySequence::SelectStartOfLine, QKeySequence::MoveToStartOfLine},
    {QKeySequence::SelectEndOfLine, QKeySequence::MoveToEndOfLine},
    {QKeySequence::SelectStartOfBlock, QKeySequence::MoveToStartOfBlock},
    {QKeySequence::SelectEndOfBlock, QKeySequence::MoveToEndOfBlock},
    {QKeySequence::SelectStartOfDocument, QKeySequence::MoveToStartOfDocument},
    {QKeySequence::SelectEndOfDocument, QKeySequence::MoveToEndOfDocument},
};

} // namespace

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

void RichTextEditor::keyPressEvent(QKeyEvent *event)
{
    const ExactNearCaret exact(*this);
    // Typing stops, with a beep, where a paragraph or the document is as long as the control
    // can lay out; keys that shorten or move go on.
    const QString typed = event->text();
    if (!typed.isEmpty() && typed.front().isPrint() &&
        !whyReplacementDoesNotFit(textCursor(), typed, m_box.capacity()).isEmpty()) {
        QApplication::beep();
        return;
    }
    // A footnote is its mark's tool tip: what is typed right after the mark is not part of it.
    if (!event->text().isEmpty() && !textCursor().hasSelection() &&
        currentCharFormat().hasProperty(QTextFormat::TextToolTip)) {
        QTextCharFormat format = currentCharFormat();
        format.clearProperty(QTextFormat::TextToolTip);
        setCurrentCharFormat(format);
    }
    if (!extendSelection(event))
        QTextEdit::keyPressEvent(event);
}

bool RichTextEditor::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTextEdit::viewportEvent(event);
    // A footnote is its mark's tool tip. Qt looks only at the character before the place
    // nearest the point, which leaves out the left half of every character.
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString note = noteAt(help->pos());
    if (note.isEmpty())
        QToolTip::hideText();
    else // as plain text, its lines kept and long ones wrapped
        QToolTip::showText(help->globalPos(),
                           QStringLiteral("<p style='white-space:pre-wrap'>") +
                               note.toHtmlEscaped() + QStringLiteral("</p>"),
                           viewport());
    return true;
}

QString RichTextEditor::noteAt(const QPoint &viewportPosition) const
{
    const QTextCursor before = cursorForPosition(viewportPosition);
    if (const QString note = before.charFormat().toolTip(); !note.isEmpty())
        return note;
    QTextCursor after = before;
    if (!after.movePosition(QTextCursor::NextCharacter) || after.block() != before.block())
        return {};
    return after.charFormat().toolTip();
}

bool RichTextEditor::extendSelection(QKeyEvent *event)
{
    // QTextEdit offers the selection every key leaves to the X11 primary selection, which,
    // with nothing to offer, X11 takes from the program that holds it. So the caret makes
    // the move alone, as the key without its selecting part moves it, and the selection is
    // drawn from the anchor to where the caret went.
    const auto extension =
        std::find_if(std::begin(extensions), std::end(extensions),
                     [&](const Extension &e) { return event->matches(e.select); });
    if (extension == std::end(extensions))
        return false;
    const QList<QKeySequence> moves = QKeySequence::keyBindings(extension->move);
    if (moves.isEmpty())
        return false;
    const QKeyCombination move = moves.first()[0];
    QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int from = cursor.position();
    cursor.clearSelection();
    setTextCursor(cursor);
    QKeyEvent moveEvent(QEvent::KeyPress, move.key(), move.keyboardModifiers(), QString(),
                        event->isAutoRepeat());
    QTextEdit::keyPressEvent(&moveEvent);

    cursor = textCursor();
    const int x = cursor.verticalMovementX();
    // Up from the first line and Down from the last select to the document's ends.
    if (cursor.position() == from && extension->select == QKeySequence::SelectPreviousLine)
        cursor.movePosition(QTextCursor::Start);
    if (cursor.position() == from && extension->select == QKeySequence::SelectNextLine)
        cursor.movePosition(QTextCursor::End);
    const int to = cursor.position();
    cursor.setPosition(anchor);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    cursor.setVerticalMovementX(x);
    setTextCursor(cursor);
    event->accept();
    return true;
}

void RichTextEditor::mousePressEvent(QMouseEvent *event)
{
    m_secondClick = false;
    m_pressOpen = true;
    m_draggedUnit = QTextCursor();
    if (event->button() == Qt::LeftButton && selectParagraphOnThirdClick(event->position())) {
        const QPointF at = inBox(event->position());
        emit m_box.MouseDown(mouseButton(event->button()), shiftState(event->modifiers()),
                             toTwips(at.x()), toTwips(at.y()));
        return;
    }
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
    if (event->button() == Qt::LeftButton)
        selectWordAt(event->position());
    else if (event->button() == Qt::MiddleButton)
        event->accept();
    else
        QTextEdit::mouseDoubleClickEvent(event);
}

// QTextEdit hands the words and paragraphs its double and triple clicks select to the X11
// primary selection; these select them without it.
void RichTextEditor::selectWordAt(const QPointF &position)
{
    QTextCursor cursor = cursorForPosition(position.toPoint());
    cursor.select(QTextCursor::WordUnderCursor);
    setTextCursor(cursor);
    m_draggedUnit = cursor;
    m_draggingParagraphs = false;
    m_doubleClickAt = position;
    m_sinceDoubleClick.start();
}

void RichTextEditor::extendByUnitsTo(const QPointF &position)
{
    const int unitStart = m_draggedUnit.selectionStart();
    const int unitEnd = m_draggedUnit.selectionEnd();
    QTextCursor under = cursorForPosition(position.toPoint());
    const int at = under.position();
    if (m_draggingParagraphs) {
        under.movePosition(QTextCursor::StartOfBlock);
        under.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        under.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    } else {
        under.select(QTextCursor::WordUnderCursor);
    }
    QTextCursor cursor = m_draggedUnit;
    if (at >= unitEnd) {
        cursor.setPosition(unitStart);
        cursor.setPosition(std::max(at, under.selectionEnd()), QTextCursor::KeepAnchor);
    } else if (at < unitStart) {
        cursor.setPosition(unitEnd);
        cursor.setPosition(std::min(at, under.selectionStart()), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
}

bool RichTextEditor::selectParagraphOnThirdClick(const QPointF &position)
{
    const bool third =
        m_sinceDoubleClick.isValid() &&
        m_sinceDoubleClick.elapsed() < QApplication::doubleClickInterval() &&
        (position - m_doubleClickAt).manhattanLength() < QApplication::startDragDistance();
    m_sinceDoubleClick.invalidate();
    if (!third)
        return false;
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::StartOfBlock);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    m_draggedUnit = cursor;
    m_draggingParagraphs = true;
    return true;
}

void RichTextEditor::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && m_draggedUnit.hasSelection())
        extendByUnitsTo(event->position());
    else
        QTextEdit::mouseMoveEvent(event);
}

void RichTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_draggedUnit = QTextCursor();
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
    if (!selected.hasSelection() || !QApplication::clipboard()->supportsSelection()) {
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
