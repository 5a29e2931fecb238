// Start-up, the document title, the three exit questions, closing from the frame,
// About, and the keys that must stay with the editor or do nothing.
#include "startedwindow.h"

#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/about.h"
#include "window/documenttitle.h"
#include "window/frmmain.h"

#include <QAction>
#include <QClipboard>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace tarvex;

// Each row starts with a new window and new scripted services. A test first scripts the answer a
// message box will give, then acts on a control, and last reads what the services recorded.
class StartupExitTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_started = std::make_unique<StartedWindow>(); }
    // The old window is destroyed here, before init() builds the next, so two started windows
    // never compete for the focus.
    void cleanup() { m_started.reset(); }

    // Builds a second window by hand, because the one from init() has already run Load and lost
    // its designed caption. The services are declared first so that they outlive the window that
    // uses them.
    void designedCaptionIsReplacedBeforeTheWindowShows()
    {
        TestServices services;
        FrmMain window(services.services());
        QCOMPARE(window.windowTitle(), QString("Tarvex 3.1a"));
        window.Load();
        QCOMPARE(window.windowTitle(), QString("NoName.txt  -  Tarvex 2.0b"));
    }

    // The save dialog proposes the placeholder name, while the open dialog starts with no name at
    // all.
    void startsUntitled()
    {
        QCOMPARE(window()->windowTitle(), QString("NoName.txt  -  Tarvex 2.0b"));
        QCOMPARE(window()->saveAsDialog->FileName(), QString("NoName.txt"));
        QVERIFY(window()->openDialog->FileName().isEmpty());
    }

    void documentTitle_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::newRow("untitled") << "NoName.txt"
                                  << "NoName.txt  -  Tarvex 2.0b";
        // An empty name is not replaced by a placeholder; the title then begins with the
        // separator.
        QTest::newRow("empty") << ""
                               << "  -  Tarvex 2.0b";
        // The path is 11 + 40 + 29 = 80 characters long and must appear whole.
        const QString deep = "/home/user/" + QString(40, 'd') + "/a very long folder/notes.txt";
        QTest::newRow("full path, unshortened") << deep << deep + "  -  Tarvex 2.0b";
        // The name's two closing blanks meet the separator's two, which makes four blanks before
        // the dash.
        QTest::newRow("blanks kept") << "  x  "
                                     << "  x    -  Tarvex 2.0b";
    }
    void documentTitle()
    {
        QFETCH(QString, name);
        QFETCH(QString, title);
        QCOMPARE(DocumentTitle(name), title);
    }

    // Three controls with three answers give nine rows. The pop-up menu's item asks in different
    // words from the other two, and only Yes ends the program.
    void exitQuestions_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("ends");
        const QString main = "All unsaved data will be lost... Are you sure you want to exit?";
        const QString popup = "All Data will be lost!  Are you sure you want to exit Tarvex?";
        for (const char *control : {"btnExit", "mnuExit", "mnuExit2"}) {
            const QString question = QString(control) == "mnuExit2" ? popup : main;
            QTest::addRow("%s Yes", control) << control << question << MsgAnswer::Yes << true;
            QTest::addRow("%s No", control) << control << question << MsgAnswer::No << false;
            QTest::addRow("%s Cancel", control)
                << control << question << MsgAnswer::Cancel << false;
        }
    }
    void exitQuestions()
    {
        QFETCH(QString, control);
        QFETCH(QString, question);
        QFETCH(int, answer);
        QFETCH(bool, ends);
        window()->txtEditor->setText("keep me");
        window()->txtWindow->setText("buffer");
        // Selects "ep " inside "keep me", so that a lost or moved selection shows up after No or
        // Cancel.
        window()->txtEditor->setSelStart(2);
        window()->txtEditor->setSelLength(3);
        // The answer has to be scripted before the control is used, since the box is answered
        // while the trigger call is still running.
        services().messages.answer(answer);

        trigger(control);

        QCOMPARE(services().messages.count(), 1);
        const ShownMessageBox &box = services().messages.last();
        QCOMPARE(box.text, question);
        QCOMPARE(box.style, MsgStyle::YesNoCancel);
        QCOMPARE(box.title, QString("Confirm Exit"));
        // The end service counts the requests to end and does not end the process, so the test can
        // go on after Yes.
        QCOMPARE(services().end.calls(), ends ? 1 : 0);
        // Only No and Cancel return the user to the window, so only then must the texts, the
        // selection and the title be as before.
        if (!ends) {
            QCOMPARE(window()->txtEditor->Text(), QString("keep me"));
            QCOMPARE(window()->txtEditor->SelStart(), 2);
            QCOMPARE(window()->txtEditor->SelLength(), 3);
            QCOMPARE(window()->txtWindow->Text(), QString("buffer"));
            QCOMPARE(window()->windowTitle(), QString("NoName.txt  -  Tarvex 2.0b"));
        }
    }

    // The click moves the focus to the button, and closing the question must give it back there
    // and not to the editor.
    void exitButtonKeepsTheFocusAfterNo()
    {
        services().messages.answer(MsgAnswer::No);
        QTest::mouseClick(window()->btnExit, Qt::LeftButton);
        QCOMPARE(services().messages.count(), 1);
        QCOMPARE(QApplication::focusWidget(), window()->btnExit);
    }

    void fileExitLeavesTypingInTheEditorAfterNo()
    {
        services().messages.answer(MsgAnswer::No);
        window()->mnuExit->trigger();
        QCOMPARE(services().messages.count(), 1);
        // The keys go to whichever widget has the focus, not straight to the editor, so the text
        // arrives only if the focus never left it.
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        QCOMPARE(window()->txtEditor->Text(), QString("abc"));
    }

    // Only the exit commands ask. Closing from the frame drops the unsaved text without a
    // question.
    void closingTheWindowAsksNothing()
    {
        window()->txtEditor->setText("unsaved work");
        QVERIFY(window()->close());
        QVERIFY(!window()->isVisible());
        QCOMPARE(services().messages.count(), 0);
        // With this setting Qt ends the program once its last window has closed, so the frame
        // needs no call to the end service.
        QVERIFY(QApplication::quitOnLastWindowClosed());
    }

    void aboutShowsTheCreditsAndReturnsToTheEditor()
    {
        services().messages.answer(MsgAnswer::Ok);
        QTest::mouseClick(window()->cmdAboutMe, Qt::LeftButton);

        QCOMPARE(services().messages.count(), 1);
        const ShownMessageBox &box = services().messages.last();
        QCOMPARE(box.style, MsgStyle::OkOnly);
        QVERIFY(box.title.isEmpty());
        QCOMPARE(box.text, aboutCredits());
        // The credits are one unbroken paragraph, and any wrapping is left to the message box.
        QVERIFY(!box.text.contains('\n'));
        // Accepts 600 to 740 characters, so small changes to the wording pass and a cut or doubled
        // text does not.
        QVERIFY2(qAbs(box.text.size() - 670) <= 70, qPrintable(QString::number(box.text.size())));

        // About was opened with a button, yet typing must go to the editor afterwards, unlike
        // after the exit button.
        QTest::keyClicks(QApplication::focusWidget(), "after");
        QCOMPARE(window()->txtEditor->Text(), QString("after"));
    }

    void tabStaysInTheEditor_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Tab") << int(Qt::Key_Tab);
        QTest::newRow("Backtab") << int(Qt::Key_Backtab);
    }
    void tabStaysInTheEditor()
    {
        QFETCH(int, key);
        QWidget *focus = QApplication::focusWidget();
        // The focus may be on a widget inside the editor control, so both cases are accepted.
        QVERIFY(window()->txtEditor->isAncestorOf(focus) || focus == window()->txtEditor);
        // Three presses, each sent to the current focus widget, so a focus that wandered off would
        // be followed and caught by the comparison after the loop. Backtab is sent with Shift, as
        // a keyboard sends it.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key),
                            key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), focus);
    }

    void shortcutsOfDisabledItemsDoNothing_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Ctrl+X") << QKeySequence(Qt::CTRL | Qt::Key_X);
        QTest::newRow("Ctrl+C") << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("Ctrl+V") << QKeySequence(Qt::CTRL | Qt::Key_V);
        QTest::newRow("F12") << QKeySequence(Qt::Key_F12);
        QTest::newRow("Shift+Del") << QKeySequence(Qt::SHIFT | Qt::Key_Delete);
        QTest::newRow("Ctrl+Ins") << QKeySequence(Qt::CTRL | Qt::Key_Insert);
        QTest::newRow("Shift+Ins") << QKeySequence(Qt::SHIFT | Qt::Key_Insert);
    }
    // Sends each shortcut while its item is disabled and checks every place where it could leave a
    // trace: the text, the selection, the clipboard, the change signal, the actions and the
    // message boxes.
    void shortcutsOfDisabledItemsDoNothing()
    {
        QFETCH(QKeySequence, keys);
        QClipboard *clipboard = QGuiApplication::clipboard();
        // The clipboard outlives the window, so each row sets it again before checking that it is
        // unchanged.
        clipboard->setText("sentinel");
        window()->txtEditor->setText("some text");
        window()->txtEditor->setSelStart(0);
        window()->txtEditor->setSelLength(4);
        // The text is there for the keys to cut or copy wrongly; the items stay as at start.
        window()->mnuClear->setEnabled(false);
        window()->cmdClear->setEnabled(false);
        // Created after the text is set, so that setup does not count as a change.
        QSignalSpy changes(window()->txtEditor, &RichTextBox::Change);
        QList<QAction *> all = window()->findChildren<QAction *>();
        QList<QSharedPointer<QSignalSpy>> triggered;
        // A QSignalSpy cannot be copied, so the list holds shared pointers. Spy i belongs to
        // action i, which the loop at the end relies on.
        for (QAction *action : all)
            triggered.append(QSharedPointer<QSignalSpy>::create(action, &QAction::triggered));

        // Sent to the focus widget, so the editor gets the chance to handle the keys itself, which
        // it must not do.
        QTest::keySequence(QApplication::focusWidget(), keys);

        QCOMPARE(window()->txtEditor->Text(), QString("some text"));
        QCOMPARE(window()->txtEditor->SelLength(), 4);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(clipboard->text(), QString("sentinel"));
        for (int i = 0; i < all.size(); ++i)
            QVERIFY2(triggered[i]->isEmpty(), qPrintable(all[i]->objectName()));
        QCOMPARE(services().messages.count(), 0);
    }

    // The editor lets the window's shortcuts through: the item fires, not the editor's own
    // built-in action.
    void shortcutsOfEnabledItemsReachTheirItem_data()
    {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("item");
        // The text expected in the editor afterwards. It changes only for Ctrl+X, which removes
        // the selected "some" and leaves " text".
        QTest::addColumn<QString>("text");
        QTest::newRow("Ctrl+A") << QKeySequence(Qt::CTRL | Qt::Key_A) << "mnuSelectAll"
                                << "some text";
        QTest::newRow("Ctrl+B") << QKeySequence(Qt::CTRL | Qt::Key_B) << "mnuBold"
                                << "some text";
        QTest::newRow("Ctrl+F11") << QKeySequence(Qt::CTRL | Qt::Key_F11) << "mnuPrint"
                                  << "some text";
        // Into the window's own paste buffer.
        QTest::newRow("Ctrl+X when enabled") << QKeySequence(Qt::CTRL | Qt::Key_X) << "mnuCut"
                                             << " text";
    }
    void shortcutsOfEnabledItemsReachTheirItem()
    {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, item);
        auto *action = window()->findChild<QAction *>(item);
        // Cut is disabled at start, and a disabled action does not react to its shortcut.
        action->setEnabled(true);
        QGuiApplication::clipboard()->setText("sentinel");
        window()->txtEditor->setText("some text");
        window()->txtEditor->setSelLength(4);
        QSignalSpy triggered(action, &QAction::triggered);
        // What the item's command shows on the way is its own tests' business.
        services().dialogs.allowUnscripted();
        // Without this, a dialog or message box that no test scripted would count against this
        // test.
        services().messages.allowUnscripted();

        QTest::keySequence(QApplication::focusWidget(), keys);

        // Exactly one: the keys must not be swallowed by the editor, nor fire the item twice.
        QCOMPARE(triggered.count(), 1);
        QTEST(window()->txtEditor->Text(), "text");
        // The editor's built-in cut or copy would have replaced this text on the system clipboard.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("sentinel"));
    }

    // The items are triggered directly, so the test holds whether or not they are enabled in the
    // menu's eyes to open it, and neither the text nor the services may show a trace.
    void itemsWithoutACommandDoNothing()
    {
        window()->txtEditor->setText("unchanged");
        for (QAction *item : {window()->mnuFont, window()->mnuSummary, window()->mnuDate3})
            item->trigger();
        QCOMPARE(window()->txtEditor->Text(), QString("unchanged"));
        QCOMPARE(services().messages.count(), 0);
        QCOMPARE(services().dialogs.requests().size(), 0);
    }

private:
    // Looks for a push button first and falls back to an action. A button gets a real mouse click,
    // which can move the focus; an action is triggered without opening its menu. The name must
    // belong to one of the two.
    void trigger(const QString &control)
    {
        if (auto *button = window()->findChild<QPushButton *>(control))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            window()->findChild<QAction *>(control)->trigger();
    }

    FrmMain *window() const { return m_started->window.get(); }
    // Returns a changeable reference from a const method, which works because the services are
    // reached through the pointer. It must not be kept past cleanup().
    TestServices &services() const { return m_started->services; }

    std::unique_ptr<StartedWindow> m_started;
};

// The tests need real widgets, focus and a clipboard, so this creates a full QApplication.
QTEST_MAIN(StartupExitTest)
#include "tst_startupexit.moc"
