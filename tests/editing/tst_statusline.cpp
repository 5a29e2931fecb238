// The status line and the style toggles in the started window: the caret refresh on
// clicks and key releases, the selection refresh on mouse releases, the three indicators,
// and B, I, U from the toolbar, the Edit menu and their keys.
#include "editedwindow.h"

#include "platform/richtext/richtextbox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

using namespace tarvex;

namespace {

// Styles the characters start .. start + length of the editor, leaving the selection
// collapsed at the end of the text.
void style(RichTextBox &editor, int start, int length, void (RichTextBox::*write)(bool))
{
    // The start goes first, since the length is counted from it and setting the start collapses
    // what was selected.
    editor.setSelStart(start);
    editor.setSelLength(length);
    (editor.*write)(true);
    // Without this the styled characters would stay selected and the next key typed would replace
    // them.
    editor.setSelStart(editor.TextLength());
}

} // namespace

// The tests keep apart what refreshes the status line: a key release updates position and
// indicators, a mouse release also the length and Cut and Copy, and a write from code none of
// them.
class StatusLineTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_w = std::make_unique<EditedWindow>(); }
    void cleanup()
    {
        QVERIFY(m_w->clipboardUntouched());
        m_w.reset();
    }

    void dragEnablesCutAndCopyAndShowsTheLength()
    {
        m_w->keys("some words to select");
        // "words" takes positions 5 to 9, so the drag ends at 10 and the length shown is 5.
        m_w->drag(5, 10);

        QVERIFY(cutCopyEnabled(true));
        QCOMPARE(w().lblHighlighted->text(), QString("5"));
        QCOMPARE(m_w->editor().SelText(), QString("words"));

        // The release of a plain click has nothing selected, so the length falls to 0 and Cut and
        // Copy go off.
        m_w->click(2);
        QVERIFY(cutCopyEnabled(false));
        QCOMPARE(w().lblHighlighted->text(), QString("0"));
        QCOMPARE(w().lblTextPosition->text(), QString("2"));
    }

    // Selection made with keys: position and indicators follow each release, the length
    // and Cut and Copy keep what the last mouse release gave them.
    void keyboardSelectionLeavesTheMouseState()
    {
        m_w->keys("some words to select");
        style(m_w->editor(), 0, 4, &RichTextBox::setSelBold);
        // Dragged backwards, so the anchor is at 10 and the caret at 5. The Shift+Left presses
        // below then extend the selection towards the start.
        m_w->drag(10, 5);
        QCOMPARE(w().lblHighlighted->text(), QString("5"));

        for (int i = 0; i < 5; ++i)
            m_w->key(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(w().lblTextPosition->text(), QString("0"));
        QCOMPARE(m_w->editor().SelText(), QString("some words"));
        // Only "some" of "some words" is bold, and an indicator needs the whole selection to have
        // the style.
        QVERIFY(!w().lblBold->isVisible()); // partly bold
        QCOMPARE(w().lblHighlighted->text(), QString("5"));
        QVERIFY(cutCopyEnabled(true));

        // Ten steps bring the caret from 0 back to the anchor at 10, which leaves nothing selected
        // while the length still says 5.
        for (int i = 0; i < 10; ++i)
            m_w->key(Qt::Key_Right, Qt::ShiftModifier);
        QCOMPARE(m_w->editor().SelLength(), 0);
        QCOMPARE(w().lblTextPosition->text(), QString("10"));
        QCOMPARE(w().lblHighlighted->text(), QString("5"));
        QVERIFY(cutCopyEnabled(true));
    }

    void emptyDocument()
    {
        m_w->click(0);
        QCOMPARE(w().lblTextPosition->text(), QString("0"));
        QCOMPARE(w().lblHighlighted->text(), QString("0"));
        QVERIFY(cutCopyEnabled(false));
        QVERIFY(!w().lblBold->isVisible());
        QVERIFY(!w().lblItalic->isVisible());
        QVERIFY(!w().lblUnderline->isVisible());
    }

    // Every key released in the editor refreshes the caret's place, a modifier alone too
    // (the menu bar watches Alt alone).
    void everyKeyReleaseRefreshesThePosition_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("held");
        QTest::newRow("Alt") << Qt::Key_Alt << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Shift") << Qt::Key_Shift << Qt::KeyboardModifiers(Qt::ShiftModifier);
        QTest::newRow("Ctrl") << Qt::Key_Control << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("F5") << Qt::Key_F5 << Qt::KeyboardModifiers();
    }
    void everyKeyReleaseRefreshesThePosition()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, held);
        m_w->keys("some words");
        // Typing has released a key after each character, so the label already stands at the end
        // of the ten characters.
        QCOMPARE(w().lblTextPosition->text(), QString("10"));
        m_w->editor().setSelStart(3); // a write alone refreshes nothing

        // Through the window, as the platform delivers keys.
        QWindow *window = w().windowHandle();
        QTest::keyPress(window, key, held);
        QTest::keyRelease(window, key, held);
        // The key moves nothing, so a 3 here can only come from its release reading the place
        // written above.
        QCOMPARE(w().lblTextPosition->text(), QString("3"));
    }

    // "plain BIU mixed": B, I, U on "BIU" (6 .. 9), bold again on "mixed" (10 .. 15).
    void indicatorsShowWhatAppliesToTheWholeSelection_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("underline");
        QTest::newRow("plain") << 0 << 5 << false << false << false;
        QTest::newRow("all three") << 6 << 9 << true << true << true;
        // The blank at 9 is plain, so not even bold holds for the whole of 6 to 15.
        QTest::newRow("bold runs around a plain blank") << 6 << 15 << false << false << false;
        QTest::newRow("bold runs, dragged backwards") << 9 << 7 << true << true << true;
        QTest::newRow("caret inside BIU") << 7 << 7 << true << true << true;
        QTest::newRow("caret inside plain") << 2 << 2 << false << false << false;
    }
    void indicatorsShowWhatAppliesToTheWholeSelection()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        m_w->keys("plain BIU mixed");
        // The styles are written from code, which leaves the indicators alone; the mouse and key
        // events below have to bring them up to date.
        style(m_w->editor(), 6, 3, &RichTextBox::setSelBold);
        style(m_w->editor(), 6, 3, &RichTextBox::setSelItalic);
        style(m_w->editor(), 6, 3, &RichTextBox::setSelUnderline);
        style(m_w->editor(), 10, 5, &RichTextBox::setSelBold);

        if (from == to)
            m_w->click(from);
        else
            m_w->drag(from, to);
        m_w->key(Qt::Key_Shift); // a release that moves nothing refreshes too

        QTEST(w().lblBold->isVisible(), "bold");
        QTEST(w().lblItalic->isVisible(), "italic");
        QTEST(w().lblUnderline->isVisible(), "underline");
    }

    void shiftAloneRewritesThePositionAndIndicators()
    {
        m_w->keys("abc");
        m_w->click(1);
        // Puts wrong values into the label and the indicator, so the test can tell a rewrite from
        // values that merely happened to be right.
        w().lblTextPosition->setText("stale");
        w().lblBold->show();
        m_w->key(Qt::Key_Shift);
        QCOMPARE(w().lblTextPosition->text(), QString("1"));
        QVERIFY(!w().lblBold->isVisible());
    }

    // A half-bold selection: the first toggle makes it plain, the second all bold.
    void mixedSelectionTogglesToPlainThenStyled_data()
    {
        QTest::addColumn<QString>("via");
        QTest::addColumn<int>("style");
        const char *styles[] = {"bold", "italic", "underline"};
        const char *ways[] = {"button", "menu item", "key"};
        // Three styles by three ways give nine rows; the number stored is an index into toggles().
        for (int s = 0; s < 3; ++s) {
            for (const char *way : ways)
                QTest::addRow("%s by %s", styles[s], way) << QString(way) << s;
        }
    }
    void mixedSelectionTogglesToPlainThenStyled()
    {
        QFETCH(QString, via);
        // This local hides the helper function of the same name, which is why the call below is
        // written with "::".
        QFETCH(int, style);
        const Toggle toggle = toggles()[style];
        m_w->keys("half styled");
        ::style(m_w->editor(), 0, 4, toggle.write);
        m_w->drag(0, 11);
        // Four of the eleven selected characters have the style, so the start is neither all plain
        // nor all styled.
        QCOMPARE((m_w->editor().*toggle.read)(), StyleState::Mixed);

        // The order matters: the first toggle turns Mixed into plain, and only from there does the
        // second style everything.
        for (const StyleState expected : {StyleState::False, StyleState::True}) {
            if (via == "button")
                QTest::mouseClick(toggle.button, Qt::LeftButton);
            else if (via == "menu item")
                toggle.item->trigger();
            else
                m_w->key(toggle.key, Qt::ControlModifier);
            QCOMPARE((m_w->editor().*toggle.read)(), expected);
            QCOMPARE(toggle.indicator->isVisible(), expected == StyleState::True);
            // The selection has to survive the first toggle, or the second would act on other
            // text.
            QCOMPARE(m_w->editor().SelText(), QString("half styled"));
        }
        // The toggle touches neither the position nor the length label.
        QCOMPARE(w().lblHighlighted->text(), QString("11"));
    }

    void toggleLeavesTheOtherIndicators()
    {
        m_w->keys("both");
        style(m_w->editor(), 0, 4, &RichTextBox::setSelBold);
        style(m_w->editor(), 0, 4, &RichTextBox::setSelItalic);
        m_w->drag(0, 4);
        m_w->click(2);
        m_w->drag(0, 4);
        // The styles came from code, so a key release makes the two indicators show them before
        // the toggle is tried.
        m_w->key(Qt::Key_Shift);
        QVERIFY(w().lblBold->isVisible() && w().lblItalic->isVisible());

        m_w->key(Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(m_w->editor().SelBold(), StyleState::False);
        QVERIFY(!w().lblBold->isVisible());
        QVERIFY(w().lblItalic->isVisible());
        QCOMPARE(m_w->editor().SelItalic(), StyleState::True);
    }

    // With nothing selected the toggle styles what is typed next.
    void toggleAtTheCaretStylesTheTextTypedNext()
    {
        m_w->keys("ab");
        QTest::mouseClick(w().cmdBold, Qt::LeftButton);
        QVERIFY(w().lblBold->isVisible());
        // Typed to the widget with the focus, so the letters reach the text only if the editor has
        // it again.
        m_w->keys("CD"); // the button gave the focus back
        QCOMPARE(m_w->editor().Text(), QString("abCD"));
        m_w->editor().setSelStart(2);
        m_w->editor().setSelLength(2);
        QCOMPARE(m_w->editor().SelBold(), StyleState::True);
        // The letters typed before the toggle stay plain: the style starts at the caret and does
        // not reach back.
        m_w->editor().setSelStart(0);
        m_w->editor().setSelLength(2);
        QCOMPARE(m_w->editor().SelBold(), StyleState::False);
    }

    void buttonsGiveTheFocusBackMenuItemsDoNot_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("bold") << 0;
        QTest::newRow("italic") << 1;
        QTest::newRow("underline") << 2;
    }
    void buttonsGiveTheFocusBackMenuItemsDoNot()
    {
        QFETCH(int, style);
        const Toggle toggle = toggles()[style];
        QTest::mouseClick(toggle.button, Qt::LeftButton);
        QVERIFY(m_w->editorHasFocus());

        // Moves the focus out of the editor first; otherwise a menu item that wrongly set the
        // focus there would go unnoticed.
        w().btnExit->setFocus();
        toggle.item->trigger();
        QCOMPARE(QApplication::focusWidget(), w().btnExit);
    }

private:
    struct Toggle
    {
        QPushButton *button;
        QAction *item;
        Qt::Key key;
        QLabel *indicator;
        // Pointers to member functions, called on the editor with ".*", let one test body serve
        // all three styles.
        StyleState (RichTextBox::*read)() const;
        void (RichTextBox::*write)(bool);
    };
    // The order bold, italic, underline is fixed: the test tables store 0, 1 and 2 as indexes into
    // this list.
    QList<Toggle> toggles() const
    {
        return {{w().cmdBold, w().mnuBold, Qt::Key_B, w().lblBold, &RichTextBox::SelBold,
                 &RichTextBox::setSelBold},
                {w().cmdItalic, w().mnuItalic, Qt::Key_I, w().lblItalic, &RichTextBox::SelItalic,
                 &RichTextBox::setSelItalic},
                {w().cmdUnderline, w().mnuUnder, Qt::Key_U, w().lblUnderline,
                 &RichTextBox::SelUnderline, &RichTextBox::setSelUnderline}};
    }

    // True only if all four controls are in the given state, so a menu item that disagrees with
    // its button fails the check for true and for false alike.
    bool cutCopyEnabled(bool enabled) const
    {
        return w().cmdCut->isEnabled() == enabled && w().mnuCut->isEnabled() == enabled &&
               w().cmdCopy->isEnabled() == enabled && w().mnuCopy->isEnabled() == enabled;
    }

    FrmMain &w() const { return m_w->window(); }

    std::unique_ptr<EditedWindow> m_w;
};

QTEST_MAIN(StatusLineTest)
#include "tst_statusline.moc"
