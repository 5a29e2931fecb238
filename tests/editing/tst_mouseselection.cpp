// Selecting with the mouse in the started window: a double click takes a word, a third
// click its paragraph, and a drag with the last press held goes on by whole words or
// whole paragraphs, either way from the first one.
#include "editedwindow.h"

#include "platform/richtext/richtextbox.h"
#include "window/frmmain.h"

#include <QMouseEvent>
#include <QTextEdit>
#include <QtTest>

using namespace tarvex;

// Builds its own mouse events, so that the last press can stay held while the mouse moves, and
// sends them straight to the text edit's viewport.
class MouseSelectionTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<EditedWindow> m_w;

    QTextEdit &edit() const { return *m_w->editor().findChild<QTextEdit *>(); }

    // Gives the middle of the caret's rectangle, in viewport coordinates as the events need them.
    // The cursor is a separate one on the same document, so asking for a place leaves the editor's
    // selection alone.
    QPoint pointAt(int position) const
    {
        QTextCursor cursor(edit().document());
        cursor.setPosition(position);
        return edit().cursorRect(cursor).center();
    }

    // `held` is the button state after the event: the left button for a press or a move while
    // dragging, none for a release. A move names no button of its own. sendEvent() returns once
    // the event is handled, so the steps run in order.
    void send(QEvent::Type type, int position, Qt::MouseButtons held)
    {
        QWidget *viewport = edit().viewport();
        const QPointF at(pointAt(position));
        QMouseEvent event(type, at, viewport->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }

private slots:
    void init() { m_w = std::make_unique<EditedWindow>(); }
    void cleanup()
    {
        QVERIFY(m_w->clipboardUntouched());
        m_w.reset();
    }

    // "one two three", "four five", "six": document positions, a break counting one.
    void clicksAndDrags_data()
    {
        QTest::addColumn<int>("clicks");
        QTest::addColumn<int>("at");
        QTest::addColumn<int>("dragTo"); // -1: no drag
        QTest::addColumn<QString>("selected");
        QTest::newRow("double click") << 2 << 5 << -1 << "two";
        // "four" starts at 14 and "five" at 19, so 21 lies inside "five". The selection grows from
        // "two" to the end of that word, 4 to 23.
        QTest::newRow("double click, drag on into a word")
            << 2 << 5 << 21 << "two three\r\nfour five";
        QTest::newRow("double click, drag back into a word")
            << 2 << 20 << 5 << "two three\r\nfour five";
        QTest::newRow("triple click") << 3 << 20 << -1 << "four five\r\n";
        // The last paragraph has no break after it, so the text ends in "six" without "\r\n".
        QTest::newRow("triple click, drag on into a paragraph")
            << 3 << 20 << 25 << "four five\r\nsix";
        QTest::newRow("triple click, drag back into a paragraph")
            << 3 << 20 << 5 << "one two three\r\nfour five\r\n";
    }
    void clicksAndDrags()
    {
        QFETCH(int, clicks);
        QFETCH(int, at);
        QFETCH(int, dragTo);
        m_w->editor().setText(QStringLiteral("one two three\r\nfour five\r\nsix"));

        send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, at, Qt::NoButton);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton);
        // The third click is an ordinary press that follows the double click closely at the same
        // point. The double click has to be released first.
        if (clicks == 3) {
            send(QEvent::MouseButtonRelease, at, Qt::NoButton);
            send(QEvent::MouseButtonPress, at, Qt::LeftButton);
        }
        // Without a drag the button comes up where it went down; -1 is never used as a position.
        const int end = dragTo < 0 ? at : dragTo;
        if (dragTo >= 0)
            send(QEvent::MouseMove, end, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, end, Qt::NoButton);

        QTEST(m_w->editor().SelText(), "selected");
    }
};

QTEST_MAIN(MouseSelectionTest)
#include "tst_mouseselection.moc"
