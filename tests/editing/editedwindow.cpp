/*
 * Sends mouse and keyboard input to a running window and turns text positions into points to press
 * on. The constructor puts two marker texts on the system clipboard, and clipboardUntouched()
 * compares them later, so a write in between shows up. drag() and click() go through pointAt(),
 * whose caret rectangle is in viewport coordinates; press() uses one fixed point. keys() and key()
 * go to the widget that has the focus at that moment.
 */
#include "editedwindow.h"

#include "platform/richtext/richtextbox.h"

#include <QClipboard>
#include <QMouseEvent>
#include <QTextEdit>
#include <QtTest>

namespace tarvex {

namespace {

const QString Sentinel = QStringLiteral("clipboard sentinel");
const QString SelectionSentinel = QStringLiteral("selection sentinel");

} // namespace

EditedWindow::EditedWindow()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->setText(Sentinel, QClipboard::Clipboard);
    clipboard->setText(SelectionSentinel, QClipboard::Selection);
}

bool EditedWindow::clipboardUntouched() const
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Where the platform has no separate mouse selection, the ordinary clipboard alone decides.
    return clipboard->text(QClipboard::Clipboard) == Sentinel &&
           (!clipboard->supportsSelection() ||
            clipboard->text(QClipboard::Selection) == SelectionSentinel);
}

QTextEdit &EditedWindow::edit(RichTextBox &box) const
{
    return *box.findChild<QTextEdit *>();
}

QPoint EditedWindow::pointAt(int position) const
{
    QTextEdit &text = edit(editor());
    QTextCursor cursor(text.document());
    cursor.setPosition(position);
    return text.cursorRect(cursor).center();
}

void EditedWindow::drag(int from, int to)
{
    QWidget *viewport = edit(editor()).viewport();
    const QPoint start = pointAt(from);
    const QPoint end = pointAt(to);
    QTest::mousePress(viewport, Qt::LeftButton, {}, start);
    // The event names no changed button but shows the left one as held, which QTextEdit needs to
    // extend the selection as the mouse moves.
    QMouseEvent move(QEvent::MouseMove, QPointF(end), viewport->mapToGlobal(QPointF(end)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, end);
}

void EditedWindow::click(int at)
{
    // Far enough from the last click not to make a double click of it.
    QTest::mouseClick(edit(editor()).viewport(), Qt::LeftButton, {}, pointAt(at), 1000);
}

void EditedWindow::press(RichTextBox &box, Qt::MouseButton button)
{
    QWidget *viewport = edit(box).viewport();
    const QPoint inside(10, 5);
    QTest::mousePress(viewport, button, {}, inside);
    QTest::mouseRelease(viewport, button, {}, inside);
}

void EditedWindow::keys(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

void EditedWindow::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

bool EditedWindow::editorHasFocus() const
{
    return edit(editor()).hasFocus();
}

} // namespace tarvex
