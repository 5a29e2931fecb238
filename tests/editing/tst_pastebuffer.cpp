// The paste buffer and Clear in the started window: Cut, Copy and Paste from the toolbar,
// the Edit menu and their keys, Clear Paste Buffer, Clear with its question, and the
// enabling of Paste and Clear. The system clipboard is never touched.
#include "editedwindow.h"

#include "editing/cleardocument.h"
#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace tarvex;

namespace {

// How a command is chosen: its toolbar button, its menu item, or its key with the focus
// in the editor.
enum class Via
{
    Button,
    MenuItem,
    Key
};

} // namespace

// Lets QFETCH and addColumn carry a Via. The macro specialises a template, so it has to stand
// outside every namespace and before the first use of the type in a test table.
Q_DECLARE_METATYPE(Via)

class PasteBufferTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_w = std::make_unique<EditedWindow>(); }
    void cleanup()
    {
        // Runs after each test, so every command tried here is also checked for leaving the system
        // clipboard alone. It must precede the reset, as the window object does the checking.
        QVERIFY(m_w->clipboardUntouched());
        m_w.reset();
    }

    void cutAndCopyASelection_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Via>("via");
        QTest::addColumn<QString>("document");
        for (const char *command : {"Cut", "Copy"}) {
            // Cut takes the five letters of "hello" and leaves the blank in front of "world"; Copy
            // leaves the text whole.
            const QString left = QString(command) == "Cut" ? " world" : "hello world";
            QTest::addRow("%s by button", command) << command << Via::Button << left;
            QTest::addRow("%s by menu item", command) << command << Via::MenuItem << left;
            QTest::addRow("%s by key", command) << command << Via::Key << left;
        }
    }
    void cutAndCopyASelection()
    {
        QFETCH(QString, command);
        QFETCH(Via, via);
        m_w->keys("hello world");
        // Selects "hello" with the mouse and not by a write, because the mouse release is what
        // enables Cut and Copy.
        m_w->drag(0, 5);

        choose(command, via);

        QCOMPARE(m_w->pane().Text(), QString("hello"));
        QTEST(m_w->editor().Text(), "document");
        QVERIFY(pasteEnabled(true));
        // After a Cut nothing is left selected and all four controls go off; after a Copy they
        // stay on.
        QVERIFY(cutCopyEnabled(command == "Copy"));
        QVERIFY(w().cmdClear->isEnabled());
        QVERIFY(m_w->editorHasFocus());
    }

    // The selection collapsed from the keyboard after a mouse selection: Cut and Copy are
    // still enabled. The buttons store the empty text, the menu items do nothing.
    void cutAndCopyWithNothingSelected_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<Via>("via");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<bool>("cutCopyAfter");
        QTest::newRow("Copy button") << "Copy" << Via::Button << "" << true;
        QTest::newRow("Copy menu item") << "Copy" << Via::MenuItem << "old" << true;
        QTest::newRow("Copy key") << "Copy" << Via::Key << "old" << true;
        // The one row that ends with Cut and Copy disabled: the button carries out the cut even of
        // nothing, while the menu item and the key stop before changing anything.
        QTest::newRow("Cut button") << "Cut" << Via::Button << "" << false;
        QTest::newRow("Cut menu item") << "Cut" << Via::MenuItem << "old" << true;
        QTest::newRow("Cut key") << "Cut" << Via::Key << "old" << true;
    }
    void cutAndCopyWithNothingSelected()
    {
        QFETCH(QString, command);
        QFETCH(Via, via);
        QFETCH(QString, buffer);
        // Text already in the buffer tells the two outcomes apart: "old" survives a command that
        // does nothing and is lost to one that stores the empty text.
        m_w->pane().setText("old");
        m_w->keys("hello world");
        m_w->drag(0, 5);
        // Collapses the selection without a mouse release, so Cut and Copy stay enabled with
        // nothing selected.
        m_w->key(Qt::Key_Right);
        QCOMPARE(m_w->editor().SelLength(), 0);

        choose(command, via);

        QCOMPARE(m_w->pane().Text(), buffer);
        // Storing the empty text also turns Paste off, since its state follows the buffer's
        // content.
        QVERIFY(pasteEnabled(!buffer.isEmpty()));
        QCOMPARE(m_w->editor().Text(), QString("hello world"));
        QFETCH(bool, cutCopyAfter);
        QVERIFY(cutCopyEnabled(cutCopyAfter));
        if (via == Via::Button)
            QVERIFY(m_w->editorHasFocus());
    }

    // The buffer holds plain characters: they take the style of the place they go to.
    void cutBoldWordPastesPlainCharacters()
    {
        m_w->keys("bold plain");
        m_w->drag(0, 4);
        QTest::mouseClick(w().cmdBold, Qt::LeftButton);
        // Takes the four bold letters and the plain blank after them, leaving "plain" with its end
        // at position 5.
        m_w->drag(0, 5);
        QTest::mouseClick(w().cmdCut, Qt::LeftButton);
        QCOMPARE(m_w->pane().Text(), QString("bold "));
        m_w->click(5);
        m_w->key(Qt::Key_End);
        QTest::mouseClick(w().cmdPaste, Qt::LeftButton);

        QCOMPARE(m_w->editor().Text(), QString("plainbold "));
        m_w->editor().setSelStart(5);
        m_w->editor().setSelLength(5);
        // The pasted "bold " sits at 5 to 9. False means that none of it is bold; a single bold
        // letter would give Mixed.
        QCOMPARE(m_w->editor().SelBold(), StyleState::False);
    }

    void pasteTwiceInsertsTwice_data()
    {
        QTest::addColumn<Via>("via");
        QTest::newRow("button") << Via::Button;
        QTest::newRow("menu item") << Via::MenuItem;
        QTest::newRow("key") << Via::Key;
    }
    void pasteTwiceInsertsTwice()
    {
        QFETCH(Via, via);
        m_w->keys("ab");
        m_w->drag(0, 2);
        choose("Copy", via);
        // Collapses the selection at the end of "ab"; with it still selected, the first Paste
        // would replace the text instead of adding to it.
        m_w->click(2);
        choose("Paste", via);
        choose("Paste", via);
        QCOMPARE(m_w->editor().Text(), QString("ababab"));
        QCOMPARE(m_w->pane().Text(), QString("ab"));
        // Each Paste leaves the caret behind what it inserted, which is why the second lands after
        // the first: 2 + 2 + 2 = 6.
        QCOMPARE(m_w->editor().SelStart(), 6);
        QVERIFY(m_w->editorHasFocus());
    }

    void pasteOverAMouseSelectionReplacesIt()
    {
        m_w->pane().setText("NEW\r\nLINE");
        m_w->keys("keep this out");
        // Selects "this", positions 5 to 8, with the blanks on both sides kept.
        m_w->drag(5, 9);
        QTest::mouseClick(w().cmdPaste, Qt::LeftButton);
        QCOMPARE(m_w->editor().Text(), QString("keep NEW\r\nLINE out"));
        QCOMPARE(m_w->editor().SelLength(), 0);
        QVERIFY(cutCopyEnabled(true)); // until the next mouse release
        // The label still shows the length of the replaced word, as no mouse release in the editor
        // has come since the drag.
        QCOMPARE(w().lblHighlighted->text(), QString("4"));
    }

    // Text that would make a paragraph longer than the editor can lay out is not pasted: one
    // OK box says why, and the document stays as it was. A break in the text can make it fit.
    void pasteBeyondTheLongestParagraphIsRefused_data()
    {
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<QString>("pasted");
        // The limit is 10 and the document has 6 characters, so 4 more just fit.
        QTest::newRow("fits") << "1234"
                              << "abcd1234ef";
        // 6 + 5 makes 11, one over the limit. An empty expected text marks a row that must be
        // refused.
        QTest::newRow("one character too many") << "12345" << QString();
        QTest::newRow("a break makes it fit") << "12\r\n345"
                                              << "abcd12\r\n345ef";
        // The first paragraph would be "abcd1", but the second takes the rest of the old one:
        // "234567890" and "ef" make 11 characters.
        QTest::newRow("the end joins the rest of the paragraph") << "1\r\n234567890" << QString();
    }
    void pasteBeyondTheLongestParagraphIsRefused()
    {
        QFETCH(QString, buffer);
        QFETCH(QString, pasted);
        m_w->editor().setCapacity({.longestParagraph = 10});
        m_w->pane().setText(buffer);
        m_w->keys("abcdef");
        // Puts the caret between "abcd" and "ef", so the paste has text on both sides to join.
        m_w->click(4);
        const bool refused = pasted.isEmpty();
        // An answer is scripted only where a box is expected, and before the Paste that opens it.
        if (refused)
            m_w->services().messages.answer(MsgAnswer::Ok);

        choose("Paste", Via::Button);

        QCOMPARE(m_w->editor().Text(), refused ? QString("abcdef") : pasted);
        QCOMPARE(m_w->services().messages.count(), refused ? 1 : 0);
        if (refused) {
            const ShownMessageBox &box = m_w->services().messages.last();
            QCOMPARE(box.style, MsgStyle::OkOnly + MsgStyle::Exclamation);
            QVERIFY2(box.text.startsWith("The text cannot be pasted."), qPrintable(box.text));
            QVERIFY2(box.text.contains("up to 10 characters"), qPrintable(box.text));
        }
        // The buffer keeps its text whether the paste went through or not, so it can be pasted
        // elsewhere.
        QCOMPARE(m_w->pane().Text(), buffer);
        QVERIFY(m_w->editorHasFocus());
    }

    // Typing stops at the longest paragraph; a new paragraph, deleting and moving go on.
    void typingStopsAtTheLongestParagraph()
    {
        m_w->editor().setCapacity({.longestParagraph = 5});
        m_w->keys("abcdefg");
        // "f" and "g" are dropped one by one; the first five characters stay.
        QCOMPARE(m_w->editor().Text(), QString("abcde"));
        m_w->key(Qt::Key_Backspace);
        // The deleted "e" made room for one character, so "X" goes in and "Y" does not.
        m_w->keys("XY");
        QCOMPARE(m_w->editor().Text(), QString("abcdX"));
        m_w->key(Qt::Key_Left);
        m_w->key(Qt::Key_Return);
        // Return split the text before "X", so the new paragraph already holds one character:
        // "1234" fills it to five and the "5" is dropped.
        m_w->keys("12345");
        QCOMPARE(m_w->editor().Text(), QString("abcd\r\n1234X"));
    }

    void aSecondCopyReplacesTheFirst()
    {
        m_w->keys("first second");
        m_w->drag(0, 5);
        w().mnuCopy->trigger();
        m_w->drag(6, 12);
        w().mnuCopy->trigger();
        QCOMPARE(m_w->pane().Text(), QString("second"));
    }

    void clearPasteBufferFromThePanesPopup()
    {
        m_w->pane().setText("buffered");
        QVERIFY(pasteEnabled(true));
        // The choice is scripted first, because the right-button press is what opens the popup.
        m_w->services().popups.choose("mnuClearBuffer");
        m_w->press(m_w->pane(), Qt::RightButton);
        QCOMPARE(m_w->pane().Text(), QString());
        QVERIFY(pasteEnabled(false));

        // Once more with the buffer already empty: the popup still opens, making two in all, and
        // clearing again changes nothing.
        m_w->services().popups.choose("mnuClearBuffer");
        m_w->press(m_w->pane(), Qt::RightButton);
        QCOMPARE(m_w->services().popups.count(), 2);
        QCOMPARE(m_w->pane().Text(), QString());
        QVERIFY(pasteEnabled(false));
    }

    void clearAsksFirst_data()
    {
        QTest::addColumn<Via>("via");
        QTest::addColumn<int>("answer");
        // Three answers by three ways give nine rows. No and Cancel are both listed because they
        // must leave the document alike.
        const std::pair<const char *, int> answers[] = {
            {"Yes", MsgAnswer::Yes}, {"No", MsgAnswer::No}, {"Cancel", MsgAnswer::Cancel}};
        for (const auto &[name, answer] : answers) {
            QTest::addRow("button, %s", name) << Via::Button << answer;
            QTest::addRow("menu item, %s", name) << Via::MenuItem << answer;
            QTest::addRow("F12, %s", name) << Via::Key << answer;
        }
    }
    void clearAsksFirst()
    {
        QFETCH(Via, via);
        QFETCH(int, answer);
        m_w->pane().setText("buffer");
        m_w->keys("line one");
        m_w->key(Qt::Key_Return);
        m_w->keys("line two");
        const QString before = m_w->editor().Text();
        // The menu item leaves the focus where it is: on a toolbar button here.
        if (via == Via::MenuItem)
            w().btnExit->setFocus();
        // Has to be set before the command, which asks its question before it returns.
        m_w->services().messages.answer(answer);

        choose("Clear", via);

        QCOMPARE(m_w->services().messages.count(), 1);
        const ShownMessageBox &box = m_w->services().messages.last();
        QCOMPARE(box.text, QString("Are you sure you want to clear your document?"));
        QCOMPARE(box.title, QString("Confirm Clear"));
        QCOMPARE(box.style, MsgStyle::YesNoCancel);
        // Yes alone empties the document, and an empty document in turn disables Clear.
        const bool cleared = answer == MsgAnswer::Yes;
        QCOMPARE(m_w->editor().Text(), cleared ? QString() : before);
        QCOMPARE(w().cmdClear->isEnabled(), !cleared);
        QCOMPARE(w().mnuClear->isEnabled(), !cleared);
        // Clear concerns the document alone: the paste buffer, the window title and the file name
        // stay the same whatever the answer.
        QCOMPARE(m_w->pane().Text(), QString("buffer"));
        QCOMPARE(w().windowTitle(), QString("NoName.txt  -  Tarvex 2.0b"));
        QCOMPARE(w().saveAsDialog->FileName(), QString("NoName.txt"));
        if (via == Via::MenuItem)
            QCOMPARE(QApplication::focusWidget(), w().btnExit);
        else
            QVERIFY(m_w->editorHasFocus());
    }

    void enablingFollowsEveryChangeOfText()
    {
        QVERIFY(!w().cmdClear->isEnabled());
        m_w->keys("a");
        QVERIFY(w().cmdClear->isEnabled() && w().mnuClear->isEnabled());
        m_w->key(Qt::Key_Backspace);
        QVERIFY(!w().cmdClear->isEnabled() && !w().mnuClear->isEnabled());
        m_w->key(Qt::Key_Return); // a paragraph break is text too
        QVERIFY(w().cmdClear->isEnabled());
        // Text written from code counts like typed text, so the enabling does not depend on keys.
        m_w->editor().setText(QString());
        QVERIFY(!w().cmdClear->isEnabled());
        m_w->editor().setText("written");
        QVERIFY(w().cmdClear->isEnabled());
        // Undo takes "written" back to the empty text, and Clear has to follow that change as
        // well.
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!w().cmdClear->isEnabled());

        QVERIFY(pasteEnabled(false));
        m_w->pane().setText("x");
        QVERIFY(pasteEnabled(true));
        m_w->pane().setText(QString());
        QVERIFY(pasteEnabled(false));
    }

    // Disabled by a Cut, their keys run nothing: not the window's commands and not the
    // editor's own clipboard actions.
    void keysOfDisabledItemsDoNothing()
    {
        m_w->keys("some text");
        m_w->drag(0, 4);
        QTest::mouseClick(w().cmdCut, Qt::LeftButton);
        QCOMPARE(m_w->pane().Text(), QString("some"));
        // An empty buffer disables Paste too, so now all three keys belong to disabled items.
        m_w->pane().setText(QString());
        // Selects by a write, which leaves Cut and Copy disabled. There is now a selection that
        // the editor's own Ctrl+X or Ctrl+C could act on if the key reached it.
        m_w->editor().setSelStart(0);
        m_w->editor().setSelLength(3);
        for (const auto &[key, modifiers] :
             {std::pair{Qt::Key_X, Qt::ControlModifier}, std::pair{Qt::Key_C, Qt::ControlModifier},
              std::pair{Qt::Key_V, Qt::ControlModifier}})
            m_w->key(key, modifiers);
        QCOMPARE(m_w->editor().Text(), QString(" text"));
        // The three selected characters are still selected, so no key replaced or collapsed them.
        QCOMPARE(m_w->editor().SelLength(), 3);
        QCOMPARE(m_w->pane().Text(), QString());
    }

private:
    // Runs one of four commands in the given way. The name must match a key of the table exactly:
    // another one would yield a Command with null pointers.
    void choose(const QString &command, Via via)
    {
        struct Command
        {
            QPushButton *button;
            QAction *item;
            QKeySequence keys;
        };
        // Built anew on each call, since the pointers belong to the window of the current test.
        const QHash<QString, Command> commands = {
            {"Cut", {w().cmdCut, w().mnuCut, QKeySequence(Qt::CTRL | Qt::Key_X)}},
            {"Copy", {w().cmdCopy, w().mnuCopy, QKeySequence(Qt::CTRL | Qt::Key_C)}},
            {"Paste", {w().cmdPaste, w().mnuPaste, QKeySequence(Qt::CTRL | Qt::Key_V)}},
            {"Clear", {w().cmdClear, w().mnuClear, QKeySequence(Qt::Key_F12)}}};
        const Command chosen = commands.value(command);
        switch (via) {
        case Via::Button:
            QTest::mouseClick(chosen.button, Qt::LeftButton);
            break;
        case Via::MenuItem:
            chosen.item->trigger();
            break;
        case Via::Key:
            // If this fails, only choose() returns; the test goes on and its own checks run
            // without the command.
            QVERIFY(m_w->editorHasFocus());
            QTest::keySequence(QApplication::focusWidget(), chosen.keys);
            break;
        }
    }

    // Asks whether all four controls are in the given state. Passing false therefore means that
    // all are disabled, which is stricter than a failed check for true. pasteEnabled() works the
    // same way.
    bool cutCopyEnabled(bool enabled) const
    {
        return w().cmdCut->isEnabled() == enabled && w().mnuCut->isEnabled() == enabled &&
               w().cmdCopy->isEnabled() == enabled && w().mnuCopy->isEnabled() == enabled;
    }
    bool pasteEnabled(bool enabled) const
    {
        return w().cmdPaste->isEnabled() == enabled && w().mnuPaste->isEnabled() == enabled;
    }

    FrmMain &w() const { return m_w->window(); }

    // A new window for each test: empty text, empty buffer and a fresh sentinel on the clipboard.
    std::unique_ptr<EditedWindow> m_w;
};

QTEST_MAIN(PasteBufferTest)
#include "tst_pastebuffer.moc"
