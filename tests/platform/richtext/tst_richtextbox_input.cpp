// RichTextBox as the user meets it: its key and mouse events, the system clipboard left
// untouched by every built-in path to it, the window's shortcuts taking the clipboard
// keys, and Tab staying in the control.
#include "platform/richtext/richtextbox.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <tuple>

using namespace tarvex;

namespace {

// init() puts this on the clipboard before each test. A built-in cut or copy would replace it and
// a paste would bring it into the text, so either leaves a trace.
const QString Sentinel = QStringLiteral("sentinel on the clipboard");

// Finds the text widget inside the control. Tests send key events to it and mouse events to its
// viewport, where Qt delivers them in real use.
QTextEdit *editOf(RichTextBox &box)
{
    return box.findChild<QTextEdit *>();
}

// Text() gives a line break as two characters and SelLength counts it the same way, so the text's
// length covers the whole content.
void selectAll(RichTextBox &box)
{
    box.setSelStart(0);
    box.setSelLength(box.Text().length());
}

// The control inside a main window whose menus hold the window's shortcuts, beside a line
// edit that Tab or Backtab could move the focus to.
struct Window
{
    // Owns the widgets and actions below through Qt's parent links, so the plain pointers beside
    // it need no deletion and are valid just as long as this window.
    QMainWindow main;
    RichTextBox *box = nullptr;
    QLineEdit *other = nullptr;
    QList<QAction *> actions;

    Window()
    {
        auto *central = new QWidget(&main);
        auto *layout = new QVBoxLayout(central);
        box = new RichTextBox(central);
        other = new QLineEdit(central);
        layout->addWidget(box);
        layout->addWidget(other);
        main.setCentralWidget(central);
        QMenu *menu = main.menuBar()->addMenu(QStringLiteral("&Edit"));
        // The names are looked up by action() and repeated in windowShortcutsTakeTheirKeys_data(),
        // so a name changed here must be changed there too. The actions get no handler: triggering
        // one is visible to a signal spy and alters nothing else.
        const std::pair<const char *, QKeyCombination> shortcuts[] = {
            {"Cut", Qt::CTRL | Qt::Key_X},          {"Copy", Qt::CTRL | Qt::Key_C},
            {"Paste", Qt::CTRL | Qt::Key_V},        {"Select All", Qt::CTRL | Qt::Key_A},
            {"Bold", Qt::CTRL | Qt::Key_B},         {"Italicize", Qt::CTRL | Qt::Key_I},
            {"Underline", Qt::CTRL | Qt::Key_U},    {"Font", Qt::CTRL | Qt::Key_F},
            {"New", Qt::CTRL | Qt::Key_N},          {"Open", Qt::CTRL | Qt::Key_O},
            {"Save", Qt::CTRL | Qt::Key_S},         {"Print", Qt::CTRL | Qt::Key_F11},
            {"Clear", QKeyCombination(Qt::Key_F12)}};
        for (const auto &[name, keys] : shortcuts) {
            QAction *action = menu->addAction(QString::fromLatin1(name));
            action->setShortcut(QKeySequence(keys));
            actions.append(action);
        }
        main.resize(500, 400);
    }

    // Matches the whole text exactly, case included, and returns null for an unknown name. Callers
    // use the result without a test, so they must pass a name from the table above.
    QAction *action(const QString &name) const
    {
        for (QAction *a : actions) {
            if (a->text() == name)
                return a;
        }
        return nullptr;
    }
};

} // namespace

class TestRichTextBoxInput : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> window;
    // Borrowed from the current Window and set anew by init(). Both pointers dangle between
    // cleanup() and the next init().
    RichTextBox *box = nullptr;
    QTextEdit *edit = nullptr;

    // Offset of the viewport's corner from the control's corner. Mouse events are sent in viewport
    // coordinates, while the control reports positions from its own corner.
    QPoint boxOrigin() const { return edit->viewport()->mapTo(box, QPoint(0, 0)); }

private slots:
    void init()
    {
        window = std::make_unique<Window>();
        box = window->box;
        edit = editOf(*box);
        window->main.show();
        // Keyboard focus and window shortcuts work only in an active window, so the tests can't
        // start until the window system has activated this one.
        QVERIFY(QTest::qWaitForWindowActive(&window->main));
        box->SetFocus();
        // Focus may arrive some time after the request, so the check is repeated while events are
        // processed.
        QTRY_VERIFY(edit->hasFocus());
        // Set before a test creates its clipboard spy, so this change isn't counted there.
        QGuiApplication::clipboard()->setText(Sentinel);
    }

    void cleanup() { window.reset(); }

    // The expected shift value is a sum of bits: 1 for Shift, 2 for Ctrl, 4 for Alt. Ctrl+Alt
    // gives 2 + 4 = 6.
    void keyUpCodesAndShiftState_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shift");

        QTest::newRow("A") << int(Qt::Key_A) << 0 << 65 << 0;
        QTest::newRow("Shift+Z") << int(Qt::Key_Z) << int(Qt::ShiftModifier) << 90 << 1;
        QTest::newRow("7") << int(Qt::Key_7) << 0 << 55 << 0;
        QTest::newRow("Left with Shift") << int(Qt::Key_Left) << int(Qt::ShiftModifier) << 37 << 1;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 40 << 0;
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << 13 << 0;
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << 8 << 0;
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << 46 << 0;
        QTest::newRow("Home with Ctrl") << int(Qt::Key_Home) << int(Qt::ControlModifier) << 36 << 2;
        QTest::newRow("F5 with Ctrl+Alt")
            << int(Qt::Key_F5) << int(Qt::ControlModifier | Qt::AltModifier) << 116 << 6;
        QTest::newRow("F12") << int(Qt::Key_F12) << 0 << 123 << 0;
        // The keypad digit has a code of its own: 101, where the 5 in the main row would follow
        // the pattern of the 7 above and give 53. The keypad modifier tells them apart and adds
        // nothing to the shift value.
        QTest::newRow("keypad 5") << int(Qt::Key_5) << int(Qt::KeypadModifier) << 101 << 0;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << 32 << 0;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << 27 << 0;
        // Here the code isn't the character's: a comma is character 44, but the key reports 188.
        QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << 188 << 0;
        // A modifier's own release no longer holds it down.
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << 16 << 0;
        QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << int(Qt::ControlModifier) << 17 << 0;
        // Ctrl is removed from the state by its own release, while Shift is still down and keeps
        // its 1.
        QTest::newRow("Ctrl released with Shift held")
            << int(Qt::Key_Control) << int(Qt::ControlModifier | Qt::ShiftModifier) << 17 << 1;
    }

    void keyUpCodesAndShiftState()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        box->setText(QStringLiteral("some text"));
        QSignalSpy keyUp(box, &RichTextBox::KeyUp);
        // QTest presses and releases the modifier keys around the key, as a user does; the
        // key itself is released first.
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // There may be more than one entry, since modifier releases raise KeyUp too. The checks
        // read the first, which belongs to the key under test.
        QVERIFY(!keyUp.isEmpty());
        QTEST(keyUp.at(0).at(0).toInt(), "code");
        QTEST(keyUp.at(0).at(1).toInt(), "shift");
    }

    // Repeats of a held key are not releases.
    void keyUpSkipsAutoRepeat()
    {
        QSignalSpy keyUp(box, &RichTextBox::KeyUp);
        QTest::keyEvent(QTest::Release, edit, Qt::Key_A, Qt::NoModifier);
        // The last argument marks the event as an auto-repeat. It is sent after one real release,
        // so the count of 1 shows that the real one was reported and the repeat dropped.
        QKeyEvent repeat(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), true);
        QApplication::sendEvent(edit, &repeat);
        QCOMPARE(keyUp.count(), 1);
    }

    // Buttons are numbered 1 for left, 2 for right and 4 for middle. The shift value adds up as
    // for keys, so Alt+Shift is 4 + 1 = 5.
    void mouseButtonsShiftAndTwips_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("shift");

        QTest::newRow("left") << int(Qt::LeftButton) << 0 << 1 << 0;
        QTest::newRow("right") << int(Qt::RightButton) << 0 << 2 << 0;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << 4 << 0;
        QTest::newRow("left with Shift") << int(Qt::LeftButton) << int(Qt::ShiftModifier) << 1 << 1;
        QTest::newRow("right with Ctrl")
            << int(Qt::RightButton) << int(Qt::ControlModifier) << 2 << 2;
        QTest::newRow("left with Alt+Shift")
            << int(Qt::LeftButton) << int(Qt::AltModifier | Qt::ShiftModifier) << 1 << 5;
    }

    void mouseButtonsShiftAndTwips()
    {
        QFETCH(int, button);
        QFETCH(int, modifiers);
        box->setText(QStringLiteral("some text to click in"));
        QSignalSpy down(box, &RichTextBox::MouseDown);
        QSignalSpy up(box, &RichTextBox::MouseUp);
        const QPoint at(20, 7);
        QTest::mousePress(edit->viewport(), Qt::MouseButton(button),
                          Qt::KeyboardModifiers(modifiers), at);
        QTest::mouseRelease(edit->viewport(), Qt::MouseButton(button),
                            Qt::KeyboardModifiers(modifiers), at);
        QCOMPARE(down.count(), 1);
        QCOMPARE(up.count(), 1);
        // The expected position is moved from the viewport to the control and then turned into
        // twips, 15 to a pixel. With a viewport offset of (1, 1), the point (20, 7) becomes (21,
        // 8) and is reported as 315 and 120.
        const QPoint inBox = at + boxOrigin();
        // Press and release happen at the same spot, so both events must carry the same four
        // values.
        for (const QList<QVariant> &event : {down.at(0), up.at(0)}) {
            QTEST(event.at(0).toInt(), "number");
            QTEST(event.at(1).toInt(), "shift");
            QCOMPARE(event.at(2).toFloat(), float(inBox.x() * 15));
            QCOMPARE(event.at(3).toFloat(), float(inBox.y() * 15));
        }
    }

    void clickIsTheLeftButtonOnly()
    {
        box->setText(QStringLiteral("some text"));
        QSignalSpy click(box, &RichTextBox::Click);
        QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(10, 5));
        QCOMPARE(click.count(), 1);
        // The right and middle buttons are clicked at the same place, and the count must stay at
        // the 1 left by the left button.
        QTest::mouseClick(edit->viewport(), Qt::RightButton, {}, QPoint(10, 5));
        QTest::mouseClick(edit->viewport(), Qt::MiddleButton, {}, QPoint(10, 5));
        QCOMPARE(click.count(), 1);
    }

    // A double click: MouseDown, MouseUp, Click, then the second press selects the word and
    // its release raises MouseUp alone.
    void doubleClickEvents()
    {
        box->setText(QStringLiteral("some words"));
        QSignalSpy down(box, &RichTextBox::MouseDown);
        QSignalSpy up(box, &RichTextBox::MouseUp);
        QSignalSpy click(box, &RichTextBox::Click);
        // textCursor() returns a copy, so moving it finds a place on screen without moving the
        // control's caret. Position 7 lies within "words", which starts at 5.
        QTextCursor at = edit->textCursor();
        at.setPosition(7);
        const QPoint inWord = edit->cursorRect(at).center();
        QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, inWord);
        QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, inWord);
        // Delivers the double-click event without a release of its own, so the release that ends
        // it is sent on the next line.
        QTest::mouseDClick(edit->viewport(), Qt::LeftButton, {}, inWord);
        QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, inWord);
        QCOMPARE(box->SelText(), QStringLiteral("words"));
        // The second press arrives as a double click and raises no MouseDown, which leaves one
        // MouseDown and one Click against two MouseUps.
        QCOMPARE(down.count(), 1);
        QCOMPARE(up.count(), 2);
        QCOMPARE(click.count(), 1);
    }

    // A pop-up menu opened by a press takes that press's release; a quick press after it
    // is one of its own, not the second of a double click, so it opens the menu again.
    void pressAfterAReleaseTakenElsewhereIsNoDoubleClick()
    {
        box->setText(QStringLiteral("some words"));
        QSignalSpy down(box, &RichTextBox::MouseDown);
        const QPoint at(20, 7);
        QTest::mousePress(edit->viewport(), Qt::RightButton, {}, at);
        // No release was sent after the first press, so this double-click event must be reported
        // as a second MouseDown. doubleClickEvents() shows the opposite case, where the release
        // did arrive.
        QTest::mouseDClick(edit->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(edit->viewport(), Qt::RightButton, {}, at);
        QCOMPARE(down.count(), 2);
        QCOMPARE(down.at(1).at(0).toInt(), 2);
    }

    // MouseUp and Click come after the control moved its caret, so their handlers read the
    // selection the release leaves.
    void mouseUpSeesTheNewSelection()
    {
        box->setText(QStringLiteral("some words to select"));
        box->setSelStart(0);
        // Starts at -1 so that a handler that never ran can't be confused with one that saw an
        // empty selection.
        int seenLength = -1;
        connect(box, &RichTextBox::MouseUp, this, [&] { seenLength = box->SelLength(); });
        QTextCursor at = edit->textCursor();
        const QPoint from = edit->cursorRect(at).center();
        at.setPosition(4);
        const QPoint to = edit->cursorRect(at).center();
        QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, from);
        // Built by hand to say that the left button is held during the move: the first button
        // argument is what changed, the second what is down. Without a held button the move
        // wouldn't extend the selection.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), edit->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &move);
        QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, to);
        QCOMPARE(box->SelText(), QStringLiteral("some"));
        QCOMPARE(seenLength, 4);
    }

    // A right press reaches MouseDown, so the window can show its pop-up; the control shows
    // no context menu of its own.
    void rightPressShowsNoContextMenu()
    {
        box->setText(QStringLiteral("some text"));
        QSignalSpy down(box, &RichTextBox::MouseDown);
        bool sawPopup = false;
        // A menu run in its own event loop would hold up the test, so the timer closes whatever
        // pop-up it finds and records it, letting the test go on to fail by its checks.
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                sawPopup = true;
                popup->close();
            }
        });
        closer.start(20);
        QTest::mousePress(edit->viewport(), Qt::RightButton, {}, QPoint(10, 5));
        QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(10, 5),
                               edit->viewport()->mapToGlobal(QPoint(10, 5)));
        QApplication::sendEvent(edit->viewport(), &menu);
        QTest::mouseRelease(edit->viewport(), Qt::RightButton, {}, QPoint(10, 5));
        // The menu key is a separate route to a context menu, and it goes to the widget with the
        // focus rather than to its viewport.
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(10, 5),
                              edit->mapToGlobal(QPoint(10, 5)));
        QApplication::sendEvent(edit, &key);
        // Through the window, where Qt makes the context menu event from the press itself.
        const QPoint inWindow = edit->viewport()->mapTo(&window->main, QPoint(10, 5));
        // Sent to the native window, so Qt routes the press through the widgets itself, as it does
        // with a real mouse.
        QTest::mousePress(window->main.windowHandle(), Qt::RightButton, {}, inWindow);
        QTest::mouseRelease(window->main.windowHandle(), Qt::RightButton, {}, inWindow);
        // Two presses were sent, one to the viewport and one through the window. The context menu
        // events between them must not add a MouseDown.
        QCOMPARE(down.count(), 2);
        QCOMPARE(down.at(0).at(0).toInt(), 2);
        QCOMPARE(down.at(1).at(0).toInt(), 2);
        QVERIFY(!sawPopup);
        // Checked as well as the flag, because the timer fires only while events are processed and
        // a pop-up could still be open at this point.
        QVERIFY(!QApplication::activePopupWidget());
    }

    // With no window action for the key, the built-in clipboard keys do nothing at all.
    void clipboardKeysDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Del") << int(Qt::Key_Delete) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl+Ins") << int(Qt::Key_Insert) << int(Qt::ControlModifier);
        QTest::newRow("Shift+Ins") << int(Qt::Key_Insert) << int(Qt::ShiftModifier);
        QTest::newRow("Cut key") << int(Qt::Key_Cut) << 0;
        QTest::newRow("Copy key") << int(Qt::Key_Copy) << 0;
        QTest::newRow("Paste key") << int(Qt::Key_Paste) << 0;
    }

    void clipboardKeysDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Clears the shortcuts of the whole window, so no action can take the key before the
        // control sees it.
        for (QAction *action : window->main.findChildren<QAction *>())
            action->setShortcut(QKeySequence()); // no window shortcut at all
        box->setText(QStringLiteral("hello world"));
        // Selects "wor", so each kind of key would show if it acted: a cut or copy would replace
        // the sentinel, a paste would put it in place of "wor", and Select All would move the
        // selection to 0 and 11.
        box->setSelStart(6);
        box->setSelLength(3);
        QSignalSpy clipboardChanged(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QSignalSpy change(box, &RichTextBox::Change);

        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key(key), QString(),
                            Qt::KeyboardModifiers(modifiers));

        QCOMPARE(box->Text(), QStringLiteral("hello world"));
        QCOMPARE(box->SelStart(), 6);
        QCOMPARE(box->SelLength(), 3);
        QCOMPARE(QGuiApplication::clipboard()->text(), Sentinel);
        QCOMPARE(clipboardChanged.count(), 0);
        QCOMPARE(change.count(), 0);
    }

    // The window's action takes the key while it is enabled; while it is disabled the key
    // does nothing. The control itself never acts on it.
    void windowShortcutsTakeTheirKeys_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("enabled");
        const int ctrl = Qt::ControlModifier;
        // Mirrors the shortcuts in Window, with key and modifiers apart because QTest takes them
        // so. Each entry makes two rows, one with the action enabled and one with it disabled.
        const std::tuple<const char *, int, int> keys[] = {
            {"Cut", Qt::Key_X, ctrl},       {"Copy", Qt::Key_C, ctrl},
            {"Paste", Qt::Key_V, ctrl},     {"Select All", Qt::Key_A, ctrl},
            {"Bold", Qt::Key_B, ctrl},      {"Italicize", Qt::Key_I, ctrl},
            {"Underline", Qt::Key_U, ctrl}, {"Font", Qt::Key_F, ctrl},
            {"New", Qt::Key_N, ctrl},       {"Open", Qt::Key_O, ctrl},
            {"Save", Qt::Key_S, ctrl},      {"Print", Qt::Key_F11, ctrl},
            {"Clear", Qt::Key_F12, 0}};
        for (const auto &[name, key, modifiers] : keys) {
            QTest::addRow("%s enabled", name)
                << QString::fromLatin1(name) << key << modifiers << true;
            QTest::addRow("%s disabled", name)
                << QString::fromLatin1(name) << key << modifiers << false;
        }
    }

    void windowShortcutsTakeTheirKeys()
    {
        QFETCH(QString, action);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, enabled);
        QAction *target = window->action(action);
        // Only this action is switched; the other shortcuts stay active but have different keys.
        target->setEnabled(enabled);
        box->setText(QStringLiteral("hello world"));
        box->setSelStart(6);
        box->setSelLength(3);
        QSignalSpy triggered(target, &QAction::triggered);
        QSignalSpy clipboardChanged(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QSignalSpy keyUp(box, &RichTextBox::KeyUp);

        // Goes through Qt's shortcut handling before the control, which is how an enabled action
        // can take the key.
        QTest::keyClick(edit, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QCOMPARE(triggered.count(), enabled ? 1 : 0);
        // The release still reaches the control, for its KeyUp handler.
        QVERIFY(!keyUp.isEmpty());
        // For letters, Qt's key value is already the expected code, such as 88 for X. Function
        // keys have much larger values and count up from 112 at F1, so F11 gives 122 and F12 gives
        // 123.
        QCOMPARE(keyUp.at(0).at(0).toInt(), key >= Qt::Key_F1 ? 112 + key - Qt::Key_F1 : key);
        // The actions have no handlers, so any change to the text or selection could come only
        // from the control acting on the key itself.
        QCOMPARE(box->Text(), QStringLiteral("hello world"));
        QCOMPARE(box->SelStart(), 6);
        QCOMPARE(box->SelLength(), 3);
        QCOMPARE(QGuiApplication::clipboard()->text(), Sentinel);
        QCOMPARE(clipboardChanged.count(), 0);
    }

    // Undo stays the control's own.
    void undoKeyStays()
    {
        QTest::keyClicks(edit, QStringLiteral("abc"));
        // The three letters typed in a row form one undo step, so a single undo empties the text
        // and a single redo brings all three back.
        QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->Text(), QString());
        QTest::keyClick(edit, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(box->Text(), QStringLiteral("abc"));
    }

    void middleClickPastesNothing()
    {
        box->setText(QStringLiteral("hello"));
        // Where the platform has a separate mouse selection, selecting text can fill it and a
        // middle click normally pastes it. With the whole text selected, such a paste would show
        // in Text().
        selectAll(*box);
        QSignalSpy clipboardChanged(QGuiApplication::clipboard(), &QClipboard::dataChanged);
        QSignalSpy down(box, &RichTextBox::MouseDown);
        QTest::mouseClick(edit->viewport(), Qt::MiddleButton, {}, QPoint(5, 5));
        QCOMPARE(down.count(), 1);
        QCOMPARE(box->Text(), QStringLiteral("hello"));
        QCOMPARE(QGuiApplication::clipboard()->text(), Sentinel);
        QCOMPARE(clipboardChanged.count(), 0);
    }

    void dropsAreRefused()
    {
        box->setText(QStringLiteral("hello"));
        QMimeData mime;
        mime.setText(QStringLiteral("dropped"));
        const QPoint at(5, 5);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(edit->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(edit->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(edit->viewport(), &drop);
        QVERIFY(!edit->acceptDrops());
        QVERIFY(!edit->viewport()->acceptDrops());
        // A drag can be refused in two ways: by leaving the event unaccepted, or by accepting it
        // with IgnoreAction as the result. Either one passes.
        QVERIFY(!move.isAccepted() || move.dropAction() == Qt::IgnoreAction);
        QCOMPARE(box->Text(), QStringLiteral("hello"));
    }

    // Pressing inside the selection and moving would drag the text out through the
    // clipboard machinery; here it starts a new selection instead.
    void pressInsideTheSelectionStartsNoDrag()
    {
        box->setText(QStringLiteral("hello wonderful world"));
        box->setSelStart(6);
        box->setSelLength(9); // "wonderful"
        QTextCursor inside = edit->textCursor();
        // Position 8 is within "wonderful", which covers 6 to 14, so the press lands on selected
        // text, where a text widget would normally get ready for a drag.
        inside.setPosition(8);
        const QPoint from = edit->cursorRect(inside).center();
        inside.setPosition(20);
        const QPoint to = edit->cursorRect(inside).center();
        QSignalSpy clipboardChanged(QGuiApplication::clipboard(), &QClipboard::dataChanged);

        QTest::mousePress(edit->viewport(), Qt::LeftButton, {}, from);
        // The press alone must drop the old selection. A widget waiting for a drag would keep it
        // until the mouse moved or was released.
        QCOMPARE(box->SelLength(), 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), edit->viewport()->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &move);
        QTest::mouseRelease(edit->viewport(), Qt::LeftButton, {}, to);

        QCOMPARE(box->Text(), QStringLiteral("hello wonderful world"));
        // The new selection runs from the press at 8 to the release at 20, which makes 12
        // characters.
        QCOMPARE(box->SelStart(), 8);
        QCOMPARE(box->SelLength(), 12);
        QCOMPARE(QGuiApplication::clipboard()->text(), Sentinel);
        QCOMPARE(clipboardChanged.count(), 0);
    }

    void tabInsertsATabAndKeepsTheFocus()
    {
        box->setText(QStringLiteral("ab"));
        box->setSelStart(1);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(box->Text(), QStringLiteral("a\tb"));
        QVERIFY(edit->hasFocus());
        // Shift+Tab can arrive as Backtab or as Tab with Shift, depending on the platform, so both
        // forms are sent. Neither may move the focus or change the text.
        QTest::keyClick(edit, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(edit->hasFocus());
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ShiftModifier);
        QVERIFY(edit->hasFocus());
        QCOMPARE(box->Text(), QStringLiteral("a\tb"));
        QVERIFY(!window->other->hasFocus());
    }

    // A control set to ClickFocus is left out of the Tab order, and a click still focuses it.
    void clickFocusLeavesTheControlOutOfTheTabOrder()
    {
        // Lives on the stack and owns its children, so they go with it when the test ends. The
        // fields are created in the order before, pane, after, which is also their Tab order.
        QWidget form;
        auto *layout = new QVBoxLayout(&form);
        auto *before = new QLineEdit(&form);
        auto *pane = new RichTextBox(&form);
        auto *after = new QLineEdit(&form);
        layout->addWidget(before);
        layout->addWidget(pane);
        layout->addWidget(after);
        pane->setFocusPolicy(Qt::ClickFocus);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        // Focus must pass over both the pane and the text widget inside it; if the inner widget
        // still took Tab focus, it would stop there.
        QTRY_VERIFY(after->hasFocus());
        QTextEdit *paneEdit = editOf(*pane);
        QTest::mouseClick(paneEdit->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_VERIFY(paneEdit->hasFocus());
    }

    void setFocusMovesTheKeyboardFocusHere()
    {
        // init() has already focused the control, so the focus is moved away first; otherwise
        // SetFocus() could do nothing and the test would still pass.
        window->other->setFocus();
        QTRY_VERIFY(window->other->hasFocus());
        box->SetFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Types into whichever widget holds the focus, not into the control directly, so the text
        // shows where a user's keys would really go.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
        QCOMPARE(box->Text(), QStringLiteral("typed"));
    }
};

// Supplies main() and runs the private slots as tests, with init() and cleanup() around each data
// row. The .moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestRichTextBoxInput)
#include "tst_richtextbox_input.moc"
