// Undo and redo across the editing commands: each command that changes the document is
// one step that Ctrl+Z takes back and Ctrl+Y or Ctrl+Shift+Z brings again, with the
// typing before it still undoable.
#include "editedwindow.h"

#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QPushButton>
#include <QTextDocument>
#include <QtTest>

using namespace tarvex;

class UndoTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_w = std::make_unique<EditedWindow>(); }
    void cleanup()
    {
        // Paste takes its text from the pane and not from the system clipboard, which has to stay
        // as it was through these tests too.
        QVERIFY(m_w->clipboardUntouched());
        m_w.reset();
    }

    void eachCommandIsOneStep_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("redoKeys");
        QTest::addColumn<QString>("after");
        const char *redoKeys[] = {"Ctrl+Y", "Ctrl+Shift+Z"};
        // Six commands by two redo shortcuts make 12 rows. They all start from abc def with the
        // bold def selected, which is why paste gives abc xyz and cut leaves abc with its blank.
        for (const char *redo : redoKeys) {
            QTest::addRow("paste, %s", redo) << "paste" << redo << "abc xyz";
            QTest::addRow("cut, %s", redo) << "cut" << redo << "abc ";
            QTest::addRow("uppercase, %s", redo) << "uppercase" << redo << "abc DEF";
            QTest::addRow("clear, %s", redo) << "clear" << redo << "";
            // The text date is a placeholder: the test overwrites it with what the command
            // inserted, as that changes from day to day.
            QTest::addRow("insert date, %s", redo) << "insert date" << redo << "date";
            QTest::addRow("bold, %s", redo) << "bold" << redo << "abc def";
        }
    }
    void eachCommandIsOneStep()
    {
        QFETCH(QString, command);
        QFETCH(QString, redoKeys);
        QFETCH(QString, after);
        FrmMain &w = m_w->window();
        RichTextBox &editor = m_w->editor();
        m_w->pane().setText("xyz");
        m_w->keys("abc def");
        // "def" is bold: undoing a conversion brings back the characters with their style.
        m_w->drag(4, 7);
        QTest::mouseClick(w.cmdBold, Qt::LeftButton);
        m_w->drag(4, 7);
        const QString before = editor.Text();

        if (command == "paste")
            QTest::mouseClick(w.cmdPaste, Qt::LeftButton);
        if (command == "cut")
            QTest::mouseClick(w.cmdCut, Qt::LeftButton);
        if (command == "uppercase")
            w.mnuUpper->trigger();
        if (command == "clear") {
            m_w->services().messages.answer(MsgAnswer::Yes);
            QTest::mouseClick(w.cmdClear, Qt::LeftButton);
        }
        if (command == "insert date") {
            w.mnuDate1->trigger();
            after = editor.Text();
            QVERIFY(after != before);
        }
        if (command == "bold")
            QTest::mouseClick(w.cmdBold, Qt::LeftButton);
        QCOMPARE(editor.Text(), after);
        // The word is already bold, so the bold command takes the style off, while the conversion
        // keeps it: False for one, True for the other after the redo.
        const bool boldAfter = command == "uppercase";
        // The buttons must hand the focus back to the editor. The two commands run from the menu
        // are let off, and SetFocus below gives all cases the same start for the keys.
        QVERIFY(m_w->editorHasFocus() || command == "uppercase" || command == "insert date");
        editor.SetFocus();

        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Text(), before);
        QVERIFY(w.cmdClear->isEnabled()); // the Change of the undo refreshes the enabling
        editor.setSelStart(4);
        editor.setSelLength(3);
        // For bold this proves that the toggle was undone, since the text is the same before and
        // after the command.
        QCOMPARE(editor.SelBold(), StyleState::True);

        QTest::keySequence(QApplication::focusWidget(), QKeySequence(redoKeys));
        QCOMPARE(editor.Text(), after);
        editor.setSelStart(4);
        editor.setSelLength(3);
        // After the other commands positions 4 to 6 no longer hold the word, so its style says
        // nothing there.
        if (command == "uppercase" || command == "bold")
            QCOMPARE(editor.SelBold(), boldAfter ? StyleState::True : StyleState::False);

        // Back past the command and the bold toggle, to the typing, which undoes too.
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        // The undo before this one takes back the redone command; this one takes back the bold
        // toggle, which changes no text.
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Text(), QString("abc def"));
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        // How much of the typing goes in one step is left open; the text just has to differ.
        QVERIFY(editor.Text() != QString("abc def"));
    }

    // Typing right after a command is a step of its own: the first Ctrl+Z takes back the
    // typing alone, the second the command alone.
    void typingAfterACommandIsItsOwnStep_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("afterCommand");
        QTest::addRow("paste at the end") << "one two three"
                                          << "paste"
                                          << "one two threetwo";
        QTest::addRow("uppercase") << "one two three"
                                   << "uppercase"
                                   << "one TWO three";
        QTest::addRow("lowercase") << "ONE TWO THREE"
                                   << "lowercase"
                                   << "ONE two THREE";
    }
    void typingAfterACommandIsItsOwnStep()
    {
        QFETCH(QString, typed);
        QFETCH(QString, command);
        QFETCH(QString, afterCommand);
        FrmMain &w = m_w->window();
        RichTextBox &editor = m_w->editor();
        m_w->keys(typed);
        m_w->drag(4, 7);

        if (command == "paste") {
            QTest::mouseClick(w.cmdCopy, Qt::LeftButton);
            // End drops the selection, so the paste adds at the end: one two three becomes one two
            // threetwo. Without it two would replace itself.
            m_w->key(Qt::Key_End);
            QTest::mouseClick(w.cmdPaste, Qt::LeftButton);
        }
        if (command == "uppercase")
            w.mnuUpper->trigger();
        if (command == "lowercase")
            w.mnuLower->trigger();
        QCOMPARE(editor.Text(), afterCommand);
        m_w->keys("zz");
        // Where zz lands depends on the caret the command left, so just a change is required.
        QVERIFY(editor.Text() != afterCommand);

        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Text(), afterCommand);
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.Text(), typed);
    }

    // The dialog's seven values are one step, after OK as after Cancel (which applies the
    // values the dialog started with).
    void fontDialogIsOneStep_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addRow("OK") << true;
        QTest::addRow("Cancel") << false;
    }
    void fontDialogIsOneStep()
    {
        QFETCH(bool, ok);
        FrmMain &w = m_w->window();
        RichTextBox &editor = m_w->editor();
        m_w->keys("one two three");
        m_w->drag(4, 7);
        // HTML carries the character formats; the plain text would be the same before and after
        // the dialog.
        const QString before = editor.document().toHtml();
        // The reply is set up before the trigger, since the dialog needs it while the command
        // runs.
        if (ok)
            m_w->services().dialogs.answerFont(
                FontChoice{QStringLiteral("Serif"), 20.0f, true, true, true, true, 0x000000FFu});
        else
            m_w->services().dialogs.cancelFont();

        w.mnuFontType->trigger();
        const QString after = editor.document().toHtml();
        // After Cancel this must hold too: writing the starting values into the format still
        // changes the HTML, so there is a step to undo.
        QVERIFY(after != before);

        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(editor.document().toHtml(), before);
        m_w->key(Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(editor.document().toHtml(), after);
        // Then back past the dialog, the typing undoes.
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        // The undo before this one takes back the redone dialog step; this one reaches the typing.
        m_w->key(Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(editor.Text() != QString("one two three"));
    }

private:
    std::unique_ptr<EditedWindow> m_w;
};

QTEST_MAIN(UndoTest)
#include "tst_undo.moc"
