// The Throw Errors menu: each item raises its code, the reporter shows the row's message,
// Retry raises it again, and nothing of the window changes, apart from what the toolbar's
// Open does when Retry on 53 runs it.
#include "startedwindow.h"

#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tarvex;

namespace {

// Everything a command could change that a user sees or a later command reads.
QStringList windowState(FrmMain &window)
{
    // The title and the editor's text have to stay first and second, because retryOn53RunsOpen
    // reads them as before[0] and before[1].
    QStringList state{window.windowTitle(), window.txtEditor->Text(), window.txtWindow->Text(),
                      QString::number(window.txtEditor->SelStart())};
    // The search goes through all levels of children, so a widget that a command adds or removes
    // changes the list as surely as one it disables, hides or recolours.
    for (const QWidget *widget : window.findChildren<QWidget *>()) {
        state << QStringLiteral("%1 enabled=%2 visible=%3 palette=%4")
                     .arg(widget->objectName())
                     .arg(widget->isEnabled())
                     .arg(widget->isVisible())
                     .arg(widget->palette().window().color().name());
    }
    for (const QAction *action : window.findChildren<QAction *>())
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(action->objectName(), action->text())
                     .arg(action->isEnabled())
                     .arg(action->isChecked());
    // Dialog properties outlast a call, so a value left behind by one command could affect the
    // next one that uses the same dialog.
    for (const CommonDialog *dialog : window.findChildren<CommonDialog *>())
        state << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(dialog->objectName(), dialog->FileName(), dialog->Filter())
                     .arg(dialog->Flags())
                     .arg(dialog->CancelError());
    return state;
}

} // namespace

// Triggers the menu items in a started window whose message boxes and file dialogs are scripted. A
// test queues its answers first, then triggers the item, and then compares the boxes, the dialogs
// and the window with what it expected. The window and its services live in one object that is
// built anew for each data row, so no text, answer or dialog setting carries over to the next.
class ThrowMenuTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StartedWindow> started;
    // This and the two accessors below reach through the pointer, so they are valid only between
    // init and cleanup.
    FrmMain &frm() { return *started->window; }
    ScriptedMessageBoxes &messages() { return started->services.messages; }
    ScriptedDialogs &dialogs() { return started->services.dialogs; }

    // The item is looked up by its exact object name; findChild gives null for a name it does not
    // know, and the result is used at once.
    void trigger(const QString &item) { frm().findChild<QAction *>(item)->trigger(); }

private slots:
    void init()
    {
        started = std::make_unique<StartedWindow>();
        // Both text boxes get content of their own, so a command that cleared or swapped them
        // would show up in the comparison.
        frm().txtEditor->setText(QStringLiteral("the document\r\nstays"));
        frm().txtWindow->setText(QStringLiteral("buffer"));
    }
    void cleanup()
    {
        // An answer left over means that fewer boxes appeared than the test had scripted, so this
        // fails even a test that does not count them.
        QCOMPARE(messages().pendingAnswers(), 0);
        QCOMPARE(dialogs().pendingAnswers(), 0);
        started.reset();
    }

    void eachItemReportsItsCode_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        const QString badName =
            QStringLiteral("You used invalid characters in your filename.  Please use only "
                           "letters and numbers(Must start with a letter.");
        const QString notReady =
            QStringLiteral("Hmmm... the specified drive isn't responding. Verify that there is "
                           "actually a diskette inserted!");
        const QString exists = QStringLiteral(
            "The specified file already exists... Are you sure you want to overwrite it?");
        const QString media =
            QStringLiteral("Not able to write to specified media... Verify that you aren't "
                           "attempting to save to a CD-Rom, or other Read-Only device.");
        // Three retries in a row show that the item is raised again each time and not just once;
        // Cancel is what ends the loop.
        const QList<int> retryThriceThenCancel{MsgAnswer::Retry, MsgAnswer::Retry, MsgAnswer::Retry,
                                               MsgAnswer::Cancel};
        // The digit in an item's name does not follow the code: mnuError4 raises 52, mnuError3
        // raises 71, mnuError2 raises 58, mnuError5 raises 75 and mnuError1 raises 53.
        QTest::newRow("52 Retry three times, then Cancel")
            << "mnuError4" << retryThriceThenCancel << badName << 53;
        QTest::newRow("71 Retry three times, then Cancel")
            << "mnuError3" << retryThriceThenCancel << notReady << 53;
        QTest::newRow("52 Cancel") << "mnuError4" << QList<int>{MsgAnswer::Cancel} << badName << 53;
        QTest::newRow("58 Yes") << "mnuError2" << QList<int>{MsgAnswer::Yes} << exists << 51;
        QTest::newRow("58 No") << "mnuError2" << QList<int>{MsgAnswer::No} << exists << 51;
        QTest::newRow("58 Cancel") << "mnuError2" << QList<int>{MsgAnswer::Cancel} << exists << 51;
        QTest::newRow("75 OK") << "mnuError5" << QList<int>{MsgAnswer::Ok} << media << 48;
        // 53 appears here with Cancel only. Its Retry runs Open, which asks for a file and sets
        // dialog properties, so the checks for no dialog and an unchanged window would not hold.
        QTest::newRow("53 Cancel") << "mnuError1" << QList<int>{MsgAnswer::Cancel}
                                   << "The specified file was not found!" << 53;
    }
    void eachItemReportsItsCode()
    {
        QFETCH(QString, item);
        QFETCH(QList<int>, answers);
        QFETCH(QString, text);
        QFETCH(int, style);
        for (const int answer : answers)
            messages().answer(answer);
        // Taken after the answers are queued and right before the trigger, so any difference comes
        // from the command itself.
        const QStringList before = windowState(frm());

        trigger(item);

        // Each answer closes one box: Retry, Retry, Retry, Cancel gives four, while a single Yes,
        // No, OK or Cancel gives one.
        QCOMPARE(messages().count(), answers.size());
        for (const ShownMessageBox &box : messages().shown()) {
            QCOMPARE(box.text, text);
            QCOMPARE(box.style, style);
            QCOMPARE(box.title, QString());
        }
        QCOMPARE(dialogs().count(), 0);
        QCOMPARE(windowState(frm()), before);
    }

    // Retry on 53 runs the toolbar's Open; no second 53 box follows unless that Open meets
    // a missing file itself.
    void retryOn53RunsOpen_data()
    {
        QTest::addColumn<bool>("opensAFile");
        QTest::newRow("the dialog cancelled") << false;
        QTest::newRow("a file opened") << true;
    }
    void retryOn53RunsOpen()
    {
        QFETCH(bool, opensAFile);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("opened.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("opened");
        // Closing writes out the buffered bytes, so Open finds "opened" in the file and not an
        // empty one.
        file.close();
        messages().answer(MsgAnswer::Retry);
        // Two scripts are needed in either row: Retry for the message box, queued above, and a
        // path or a cancel for the dialog that Retry leads to.
        if (opensAFile)
            dialogs().answerOpen(path);
        else
            dialogs().cancelOpen();
        const QStringList before = windowState(frm());

        trigger(QStringLiteral("mnuError1"));

        // One box means that the reporter did not ask about 53 again once Open had returned,
        // whether a file was chosen or not.
        QCOMPARE(messages().count(), 1);
        QCOMPARE(dialogs().count(DialogKind::Open), 1);
        QCOMPARE(dialogs().last().file.fileName, QStringLiteral("*.txt"));
        QCOMPARE(dialogs().last().file.flags, 8192);
        if (opensAFile) {
            QCOMPARE(frm().txtEditor->Text(), QStringLiteral("opened"));
            QCOMPARE(frm().windowTitle(), path + QStringLiteral("  -  Tarvex 2.0b"));
        } else {
            // Open set its dialog's properties; nothing else moved.
            QCOMPARE(frm().windowTitle(), before[0]);
            // Only the title and the text are compared, as the full state would differ in the
            // dialog properties that Open has set.
            QCOMPARE(frm().txtEditor->Text(), before[1]);
        }
    }

    // The folder is new and empty, so missing.txt cannot be found. Retry answers the box of the
    // menu item, Open then takes the missing path, and Cancel answers the second box.
    void retryOn53MeetingAMissingFileShowsItsOwnBox()
    {
        QTemporaryDir folder;
        messages().answer({MsgAnswer::Retry, MsgAnswer::Cancel});
        dialogs().answerOpen(folder.filePath(QStringLiteral("missing.txt")));
        trigger(QStringLiteral("mnuError1"));
        QCOMPARE(messages().count(), 2);
        // Cancel on the second box ends the matter, so the dialog is not shown again.
        QCOMPARE(dialogs().count(DialogKind::Open), 1);
    }
};

QTEST_MAIN(ThrowMenuTest)
#include "tst_throwmenu.moc"
