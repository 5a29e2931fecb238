/*
 * Drives the doubles directly, without a program window, and compares their answers and records
 * with what was scripted. Some cases provoke the failure a double reports through QTest::qFail();
 * they announce it with QEXPECT_FAIL just before the call, so that the expected report does not
 * fail the run. The remaining cases announce nothing, so a report from a double there is a real
 * failure.
 */
#include "testservices.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QTextDocument>

using namespace tarvex;

// The doubles other tests rely on: answers in order, faithful records, loud failures.
class TestDoublesTest : public QObject
{
    Q_OBJECT

private slots:
    void messageBoxesAnswerInOrderAndRecordEachBox()
    {
        ScriptedMessageBoxes boxes{MsgAnswer::Retry, MsgAnswer::Cancel};
        // The style 53 is 48 + 5: 53 & 0x70 gives 48, the exclamation icon, and 53 & 7 gives 5,
        // the Retry and Cancel buttons. The checks on icon() and buttons() below read these parts
        // back.
        QCOMPARE(boxes.show(QStringLiteral("first"), 53), MsgAnswer::Retry);
        QCOMPARE(boxes.show(QStringLiteral("second"), 16, QStringLiteral("Yo Dude!")),
                 MsgAnswer::Cancel);
        QCOMPARE(boxes.count(), 2);
        QCOMPARE(boxes.shown()[0].text, QStringLiteral("first"));
        QCOMPARE(boxes.shown()[0].style, 53);
        QCOMPARE(boxes.shown()[0].buttons(), MsgStyle::RetryCancel);
        QCOMPARE(boxes.shown()[0].icon(), MsgStyle::Exclamation);
        QCOMPARE(boxes.shown()[0].title, QString());
        QCOMPARE(boxes.last().title, QStringLiteral("Yo Dude!"));
        QCOMPARE(boxes.pendingAnswers(), 0);
    }

    void anUnscriptedBoxFailsTheTestAndAnswersLikeEscape()
    {
        ScriptedMessageBoxes boxes;
        // This covers the qFail() inside show(), and Continue lets the test go on after it. If
        // show() reported nothing, the next comparison would pass where a failure was expected,
        // which itself fails the test.
        QEXPECT_FAIL("", "a box with no scripted answer fails the test", Continue);
        const int answer = boxes.show(QStringLiteral("unexpected"), 51);
        QCOMPARE(answer, MsgAnswer::Cancel);
        QCOMPARE(boxes.count(), 1);
    }

    void unscriptedBoxesMayBeAllowed()
    {
        ScriptedMessageBoxes boxes;
        boxes.allowUnscripted();
        // The two styles cover both results of escapeAnswer(): 48 & 7 is 0, OK alone, while 5 & 7
        // is 5 and gives Cancel.
        QCOMPARE(boxes.show(QStringLiteral("ok alone"), 48), MsgAnswer::Ok);
        QCOMPARE(boxes.show(QStringLiteral("retry"), 5), MsgAnswer::Cancel);
    }

    void theShowHookRunsBeforeTheAnswer()
    {
        ScriptedMessageBoxes boxes{MsgAnswer::Yes};
        // No queue has a size of -1, so this value would remain only if the hook never ran. The
        // expected 1 is the Yes still waiting while the box is shown.
        int pendingWhileShown = -1;
        boxes.onShow([&](const ShownMessageBox &) { pendingWhileShown = boxes.pendingAnswers(); });
        boxes.show(QStringLiteral("q"), 3);
        QCOMPARE(pendingWhileShown, 1);
    }

    void dialogsAnswerFromOneQueuePerKind()
    {
        ScriptedDialogs dialogs;
        dialogs.answerSave(QStringLiteral("/a.txt"));
        dialogs.cancelOpen();
        dialogs.answerColor(0x0000FF00u);
        // The answers were queued in the order Save, Open, Color, but the dialogs are shown as
        // Open, Save, Color. Each still gets its own, because order matters only within a kind.
        QCOMPARE(dialogs.showOpen({QStringLiteral("*.txt"), QStringLiteral("T|*.txt"), 8192}),
                 std::nullopt);
        QCOMPARE(dialogs.showSave({QStringLiteral("NoName.txt"), QString(), 2}).value_or(""),
                 QStringLiteral("/a.txt"));
        // The fallback 0 differs from the expected colour, so a Cancel here would not pass
        // unnoticed.
        QCOMPARE(dialogs.showColor(0x00123456u).value_or(0), 0x0000FF00u);
        QCOMPARE(dialogs.count(), 3);
        QCOMPARE(dialogs.requests()[0].kind, DialogKind::Open);
        QCOMPARE(dialogs.requests()[0].file.fileName, QStringLiteral("*.txt"));
        QCOMPARE(dialogs.requests()[0].file.flags, 8192);
        QCOMPARE(dialogs.requests(DialogKind::Save).size(), 1);
        // The record holds the starting colour the program passed in, not the 0x0000FF00 it got as
        // the answer.
        QCOMPARE(dialogs.requests(DialogKind::Color)[0].color, 0x00123456u);
        QCOMPARE(dialogs.pendingAnswers(), 0);
    }

    void anUnscriptedDialogFailsTheTestAndCancels()
    {
        ScriptedDialogs dialogs;
        // This answer must stay unused: showSave() looks only at the Save queue, which is empty,
        // so it fails and cancels although an Open answer is waiting.
        dialogs.answerOpen(QStringLiteral("/for/open.txt"));
        QEXPECT_FAIL("", "a dialog with no scripted answer fails the test", Continue);
        const auto chosen = dialogs.showSave({});
        QVERIFY(!chosen);
        QCOMPARE(dialogs.count(DialogKind::Save), 1);
    }

    void theDialogsPrinterWritesAPdfFile()
    {
        ScriptedDialogs dialogs;
        QPrinter &printer = dialogs.printer();
        // Comparing addresses shows that the second call made no new printer.
        QCOMPARE(&dialogs.printer(), &printer);
        QTextDocument document(QStringLiteral("printed words"));
        document.print(&printer);
        QFile file(dialogs.printFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PDF file begins with these five bytes, so an empty file or another format would not
        // pass.
        QVERIFY(file.read(5) == "%PDF-");
    }

    void popupsChooseByNameAndRecordTheItems()
    {
        QMenu menu;
        menu.setObjectName(QStringLiteral("mnuEdit"));
        QStringList ran;
        QAction *cut = menu.addAction(QStringLiteral("Cu&t"), [&] { ran << "cut"; });
        cut->setObjectName(QStringLiteral("mnuCut"));
        QAction *paste = menu.addAction(QStringLiteral("&Paste"), [&] { ran << "paste"; });
        paste->setObjectName(QStringLiteral("mnuPaste"));
        paste->setEnabled(false);
        menu.addSeparator();

        RecordingPopups popups;
        // Three choices serve four showings: Cut runs, the greyed Paste does not, the hidden Paste
        // does not, and the fourth finds the queue empty. So "cut" is the only entry in ran.
        popups.choose(QStringLiteral("mnuCut"));
        popups.choose(QStringLiteral("mnuPaste"));
        popups.popup(menu);
        popups.popup(menu); // a greyed item does nothing
        paste->setEnabled(true);
        paste->setVisible(false);
        popups.choose(QStringLiteral("mnuPaste"));
        popups.popup(menu); // nor does a hidden one
        popups.popup(menu); // nothing queued: dismissed
        QCOMPARE(ran, QStringList{"cut"});
        QCOMPARE(popups.count(), 4);
        // Each record keeps the state of its own showing: the third has Paste hidden, while the
        // first, checked below, still has it greyed although it was enabled later.
        QVERIFY(!popups.shown()[2].item(QStringLiteral("mnuPaste"))->visible);
        const ShownPopup &first = popups.shown()[0];
        QCOMPARE(first.menuName, QStringLiteral("mnuEdit"));
        QCOMPARE(first.chosen, QStringLiteral("mnuCut"));
        // The separator counts as an item beside Cut and Paste, at index 2.
        QCOMPARE(first.items.size(), 3);
        QVERIFY(first.item(QStringLiteral("mnuCut"))->enabled);
        QVERIFY(!first.item(QStringLiteral("mnuPaste"))->enabled);
        QCOMPARE(first.item(QStringLiteral("mnuPaste"))->text, QStringLiteral("&Paste"));
        QVERIFY(first.items[2].separator);
        QCOMPARE(popups.last().chosen, QString());
    }

    void choosingAMissingItemFailsTheTest()
    {
        QMenu menu;
        RecordingPopups popups;
        popups.choose(QStringLiteral("mnuNothing"));
        // The menu is empty, so the search in popup() ends at its qFail(). The showing is counted
        // all the same, because it is recorded before the search.
        QEXPECT_FAIL("", "the menu has no such item", Continue);
        popups.popup(menu);
        QCOMPARE(popups.count(), 1);
    }

    void programEndCountsTheCalls()
    {
        TestServices doubles;
        const Services services = doubles.services();
        QVERIFY(!doubles.end.ended());
        services.end.endNow();
        services.end.endNow();
        QCOMPARE(doubles.end.calls(), 2);
        // Equal addresses show that the Services refer to the doubles themselves and not to
        // copies, as do the two calls counted in doubles.end.
        QCOMPARE(&services.messages, static_cast<MessageBoxes *>(&doubles.messages));
    }
};

QTEST_MAIN(TestDoublesTest)
#include "tst_testdoubles.moc"
