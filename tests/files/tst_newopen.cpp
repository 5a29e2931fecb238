// New and Open through the window's buttons and menu items, over real files.
#include "documentwindow.h"

#include "platform/dialogs/commondialog.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/documentcapacity.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

#include <clocale>
#include <unistd.h>

using namespace tarvex;

namespace {

// Label and pattern pairs in one string; the tests compare it whole with the filter the dialog was
// shown with.
const QString FileTypes = QStringLiteral("Text Files|*.txt|Documents|*.doc|All Files|*.*");
const QString NotFound = QStringLiteral("The specified file was not found!");

} // namespace

// Each test queues the answers its boxes and dialogs will take, runs a command by its control's
// name, then checks the text, the document name, the title, the focus and what was shown. The
// answers must be queued before the command runs, because the boxes and dialogs come up inside it.
class NewOpenTest : public QObject
{
    Q_OBJECT

private:
    // Lives from init to cleanup, a new one for each data row, so no text, name, queued answer or
    // fault passes from one row to the next. The accessors below dereference it and may be called
    // only in between.
    std::unique_ptr<DocumentWindow> w;
    RichTextBox &editor() { return *w->frm().txtEditor; }
    CommonDialog &saveAsDialog() { return *w->frm().saveAsDialog; }
    CommonDialog &openDialog() { return *w->frm().openDialog; }

    void run(const QString &control) { w->run(control); }

    // A named document with text, and the focus away from the editor.
    void startFromNamedDocument()
    {
        editor().setText(QStringLiteral("old text"));
        saveAsDialog().setFileName(w->path("named.txt"));
        w->frm().setWindowTitle(DocumentWindow::titleFor(w->path("named.txt")));
        // The focus has to start elsewhere, or a later check that the editor has it would pass
        // without the command doing anything. It may arrive only once events are processed, so the
        // check below retries.
        w->frm().txtWindow->SetFocus();
        QTRY_VERIFY(w->frm().txtWindow->hasFocus());
    }

    // Compares with the values startFromNamedDocument sets, so that must have run first. A failed
    // comparison marks the test as failed but returns only from this helper; the calling test goes
    // on.
    void expectUnchanged()
    {
        QCOMPARE(editor().Text(), QStringLiteral("old text"));
        QCOMPARE(saveAsDialog().FileName(), w->path("named.txt"));
        QCOMPARE(w->title(), DocumentWindow::titleFor(w->path("named.txt")));
    }

private slots:
    void init()
    {
        // The system's reasons in the messages are in the locale's language: fix it.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        w = std::make_unique<DocumentWindow>();
    }
    void cleanup()
    {
        // Comes before the checks because a failing QCOMPARE leaves the function at once, and the
        // locale would then stay changed.
        std::setlocale(LC_ALL, "");
        // An answer left in a queue means that a box or dialog the test prepared for was not
        // shown.
        QCOMPARE(w->messages().pendingAnswers(), 0);
        QCOMPARE(w->dialogs().pendingAnswers(), 0);
        w.reset();
    }

    void newAsksThenEmptiesAndUnnames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("renewed");
        QTest::addColumn<bool>("focusToEditor");
        for (const char *control : {"cmdNew", "mnuNew"}) {
            const bool button = QByteArray(control).startsWith("cmd");
            // The last column is true for the button and false for the menu item, whatever the
            // answer: "cmdNew No" expects the old text and yet the focus in the editor. QTest
            // stores a streamed char pointer as a QString, which the control column needs.
            QTest::addRow("%s Yes", control) << control << MsgAnswer::Yes << true << button;
            QTest::addRow("%s No", control) << control << MsgAnswer::No << false << button;
            QTest::addRow("%s Cancel", control) << control << MsgAnswer::Cancel << false << button;
        }
    }
    void newAsksThenEmptiesAndUnnames()
    {
        QFETCH(QString, control);
        QFETCH(int, answer);
        QFETCH(bool, renewed);
        QFETCH(bool, focusToEditor);
        startFromNamedDocument();
        w->messages().answer(answer);

        run(control);

        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().text,
                 QStringLiteral("Are you sure you want to create a new document?"));
        QCOMPARE(w->messages().last().style, MsgStyle::YesNoCancel);
        QCOMPARE(w->messages().last().title, QStringLiteral("Confirm New Document"));
        if (renewed) {
            QCOMPARE(editor().Text(), QString());
            QCOMPARE(saveAsDialog().FileName(), QStringLiteral("NoName.txt"));
            QCOMPARE(w->title(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
        } else {
            expectUnchanged();
        }
        // Checked for a refused New too: the button moves the focus to the editor even on No or
        // Cancel, while the menu item leaves it in txtWindow.
        QCOMPARE(editor().hasFocus(), focusToEditor);
        QCOMPARE(w->dialogs().count(), 0);
    }

    void openLoadsTheFileAndTitlesTheWindow_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("button") << "cmdOpen";
        QTest::newRow("menu item") << "mnuOpen";
    }
    void openLoadsTheFileAndTitlesTheWindow()
    {
        QFETCH(QString, control);
        startFromNamedDocument();
        writeFileBytes(w->path("letter.txt"), "Dear reader,\r\nhello.\r\n");
        w->dialogs().answerOpen(w->path("letter.txt"));
        // Created after startFromNamedDocument, whose setText could otherwise be counted; the
        // single Change expected below belongs to the load.
        QSignalSpy change(&editor(), &RichTextBox::Change);

        run(control);

        QCOMPARE(w->dialogs().count(), 1);
        const FileDialogRequest &shown = w->dialogs().last().file;
        // The dialog starts from the pattern and not from named.txt, although the document has
        // that name.
        QCOMPARE(shown.fileName, QStringLiteral("*.txt"));
        QCOMPARE(shown.filter, FileTypes);
        QCOMPARE(shown.flags, 8192);
        QVERIFY(openDialog().CancelError());
        QCOMPARE(editor().Text(), QStringLiteral("Dear reader,\r\nhello.\r\n"));
        QCOMPARE(change.count(), 1);
        QCOMPARE(w->title(), w->path("letter.txt") + QStringLiteral("  -  Tarvex 2.0b"));
        // Open names no document: the next Save still goes to the earlier name.
        QCOMPARE(saveAsDialog().FileName(), w->path("named.txt"));
        QVERIFY(editor().hasFocus());
        QCOMPARE(w->messages().count(), 0);
    }

    // A file no encoding reads as it stands opens with every byte kept that can be, and one
    // OK box says so, once the document and the title are the file's; a file read exactly
    // gets no box.
    void fileNotReadExactlyIsTold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        // The mark announces UTF-8, but a lone E9 is not valid there and is kept as é, its
        // windows-1252 character. The literal is split because c, a and f are hex digits and would
        // be taken into the \xBF escape.
        QTest::newRow("utf-8 mark, then a byte that is not utf-8")
            << QByteArray("\xEF\xBB\xBF"
                          "caf\xE9")
            << QStringLiteral("café") << false;
        // One byte is left after the mark, half of a UTF-16 unit, so it can only become a single
        // replacement character.
        QTest::newRow("utf-16 mark and an odd byte")
            << QByteArray("\xFF\xFE\x41") << QString(QChar::ReplacementCharacter) << false;
        // Only the stray 80 falls back to windows-1252, where it is €. The valid pairs C3 A9 and
        // C3 A8 must still give é and è; reading the whole file as windows-1252 would turn each
        // into two characters.
        QTest::newRow("one stray byte in utf-8") << QByteArray("caf\xC3\xA9 \x80 cr\xC3\xA8me")
                                                 << QStringLiteral("café € crème") << false;
        // No mark and no valid UTF-8: here the whole file is windows-1252, E9 giving é and 80
        // giving €, so nothing is lost and no box is due.
        QTest::newRow("windows-1252 is read exactly")
            << QByteArray("caf\xE9 \x80") << QStringLiteral("café €") << true;
    }
    void fileNotReadExactlyIsTold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, exact);
        startFromNamedDocument();
        writeFileBytes(w->path("odd.txt"), bytes);
        w->dialogs().answerOpen(w->path("odd.txt"));
        if (!exact) {
            w->messages().answer(MsgAnswer::Ok);
            // Runs while the box is up, which proves the order: text and title are already the
            // file's when the user is told. The checks after the run could not tell this from a
            // box shown first.
            w->messages().onShow([&](const ShownMessageBox &) {
                QCOMPARE(editor().Text(), text);
                QCOMPARE(w->title(), DocumentWindow::titleFor(w->path("odd.txt")));
            });
        }

        run("mnuOpen");

        QCOMPARE(editor().Text(), text);
        QCOMPARE(w->messages().count(), exact ? 0 : 1);
        if (!exact) {
            const ShownMessageBox &box = w->messages().last();
            QCOMPARE(box.style, MsgStyle::OkOnly + MsgStyle::Exclamation);
            QVERIFY2(box.text.startsWith(w->path("odd.txt") + "\n\n"), qPrintable(box.text));
            QVERIFY2(box.text.contains(QStringLiteral("not read exactly")), qPrintable(box.text));
            QVERIFY2(box.text.contains(QStringLiteral("Saving it will change")),
                     qPrintable(box.text));
        }
        QVERIFY(editor().hasFocus());
    }

    void everyOpenStartsFromThePattern()
    {
        writeFileBytes(w->path("a.doc"), "a");
        w->dialogs().answerOpen(w->path("a.doc"));
        // Answers are taken in order: the first Open loads a.doc, the second is cancelled. The
        // second request must show the pattern again and not the name a.doc chosen before.
        w->dialogs().cancelOpen();
        run("cmdOpen");
        run("mnuOpen");
        const QList<DialogRequest> shown = w->dialogs().requests(DialogKind::Open);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[1].file.fileName, QStringLiteral("*.txt"));
        QCOMPARE(shown[1].file.filter, FileTypes);
        QCOMPARE(shown[1].file.flags, 8192);
    }

    // Shares the rows of the successful Open, so a column added there must be fetched by the same
    // name here.
    void cancelledOpenIsSilent_data() { openLoadsTheFileAndTitlesTheWindow_data(); }
    void cancelledOpenIsSilent()
    {
        QFETCH(QString, control);
        startFromNamedDocument();
        w->dialogs().cancelOpen();
        run(control);
        QCOMPARE(w->messages().count(), 0);
        expectUnchanged();
        // Holds for the button as well: unlike New, a cancelled Open does not move the focus.
        QVERIFY(!editor().hasFocus());
        // The cancel has to end the command before any file is read.
        QCOMPARE(w->disk.calls(FaultyDisk::Stage::Read), 0);
    }

    // The create prompt accepts the name of a file that is not there; the load then meets
    // 53, whose Retry shows the toolbar's Open dialog again.
    void missingFileOffersRetry_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("retryFindsFile");
        for (const char *control : {"cmdOpen", "mnuOpen"}) {
            QTest::addRow("%s, Retry opens a file", control) << control << true;
            QTest::addRow("%s, Cancel", control) << control << false;
        }
    }
    void missingFileOffersRetry()
    {
        QFETCH(QString, control);
        QFETCH(bool, retryFindsFile);
        startFromNamedDocument();
        writeFileBytes(w->path("there.txt"), "found");
        w->dialogs().answerOpen(w->path("not there.txt"));
        if (retryFindsFile) {
            w->messages().answer(MsgAnswer::Retry);
            // Taken by the second dialog, the one Retry brings up; the first has already used the
            // missing name.
            w->dialogs().answerOpen(w->path("there.txt"));
        } else {
            w->messages().answer(MsgAnswer::Cancel);
        }
        // While the box is up, nothing has changed yet.
        w->messages().onShow([this](const ShownMessageBox &) {
            QCOMPARE(editor().Text(), QStringLiteral("old text"));
        });

        run(control);

        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().text, NotFound);
        QCOMPARE(w->messages().last().style, 53);
        if (retryFindsFile) {
            QCOMPARE(w->dialogs().count(DialogKind::Open), 2);
            // The dialog after Retry starts from the pattern again, not from the name that was not
            // found.
            QCOMPARE(w->dialogs().last().file.fileName, QStringLiteral("*.txt"));
            QCOMPARE(editor().Text(), QStringLiteral("found"));
            QCOMPARE(w->title(), DocumentWindow::titleFor(w->path("there.txt")));
        } else {
            QCOMPARE(w->dialogs().count(DialogKind::Open), 1);
            expectUnchanged();
        }
    }

    // Every Retry runs one more Open inside the one before; each ends when its inner one has.
    void retriesNest()
    {
        // Three missing names give three boxes, each answered with Retry. The fourth dialog is
        // cancelled, which ends the chain without a box: 3 messages, 4 dialogs.
        for (int i = 0; i < 3; ++i) {
            w->dialogs().answerOpen(w->path("missing.txt"));
            w->messages().answer(MsgAnswer::Retry);
        }
        w->dialogs().cancelOpen();
        run("cmdOpen");
        QCOMPARE(w->messages().count(), 3);
        QCOMPARE(w->dialogs().count(DialogKind::Open), 4);
    }

    // Failures other than a missing file or the dialog's Cancel are told in one message that
    // names the file and the reason; the document and the title stay.
    void otherFailuresAreToldOnce_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("injected");
        QTest::addColumn<QString>("reason");
        // The length is given because the content holds zero bytes, at which a plain C string
        // would end: 4 + 3 + 4 = 11. The literal is split after \x7F because E and F are hex
        // digits.
        QTest::newRow("a binary file") << "program"
                                       << QByteArray("\x7F"
                                                     "ELF\x02\x01\x01\0\0\0\0",
                                                     11)
                                       << 0 << "not a text or RTF file";
        QTest::newRow("a folder") << "folder" << QByteArray() << 0 << "directory";
        // The expected reason in this row and the next two is the text FaultyDisk puts into its
        // exception, so the box must pass on the failure's own description.
        QTest::newRow("a drive that does not answer")
            << "floppy.txt" << QByteArray("x") << 71 << "Injected fault";
        QTest::newRow("access refused")
            << "secret.txt" << QByteArray("x") << 75 << "Injected fault";
        QTest::newRow("a system error")
            << "odd.txt" << QByteArray("x") << SystemErrorBase + 5 << "Injected fault";
    }
    void otherFailuresAreToldOnce()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, injected);
        QFETCH(QString, reason);
        startFromNamedDocument();
        if (name == QLatin1String("folder"))
            QVERIFY(QDir(w->folder.path()).mkdir(name));
        else
            writeFileBytes(w->path(name), content);
        // With 0 nothing is injected, and the failure has to come from the real file or folder.
        if (injected)
            w->disk.fail(FaultyDisk::Stage::Read, injected);
        w->dialogs().answerOpen(w->path(name));
        w->messages().answer(MsgAnswer::Ok);

        run("mnuOpen");

        QCOMPARE(w->messages().count(), 1);
        const ShownMessageBox &box = w->messages().last();
        QCOMPARE(box.style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY2(box.text.startsWith(w->path(name) + "\n\n"), qPrintable(box.text));
        // For the folder the reason is the system's wording, which the locale set in init keeps in
        // English.
        QVERIFY2(box.text.contains(reason, Qt::CaseInsensitive), qPrintable(box.text));
        QVERIFY(!box.text.contains(NotFound));
        expectUnchanged();
        QVERIFY(!editor().hasFocus());
    }

    // A document the editor cannot hold is refused before it replaces the one shown: a
    // paragraph longer than the editor lays out (plain text, or RTF), or more paragraphs
    // than the free memory takes, as the file layer reports that memory.
    void documentTooLargeToHoldIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("availableMemory");
        QTest::addColumn<QString>("reason");
        // One character over the limit, the shortest paragraph that must be refused. The reasons
        // below spell the number out, 33554433 for a limit of 33554432, so a changed limit needs
        // them changed too.
        const QByteArray longest(DocumentCapacity().longestParagraph + 1, 'x');
        // A negative figure makes FaultyDisk report the machine's real free memory, so the length
        // alone decides.
        QTest::newRow("a paragraph too long to lay out")
            << longest << qint64(-1) << "a paragraph of 33554433 characters";
        // The space after \rtf1 ends the control word and is not text, so the paragraph has the
        // same length as in the plain row.
        QTest::newRow("an RTF paragraph too long to lay out")
            << "{\\rtf1 " + longest + "}" << qint64(-1) << "a paragraph of 33554433 characters";
        // 100000 line ends make 100001 paragraphs, as the empty one after the last break counts.
        // The memory offered is 64 << 20 bytes, 64 MiB.
        QTest::newRow("empty lines beyond the free memory")
            << QByteArray("\r\n").repeated(100000) << qint64(64 << 20)
            << "100001 paragraphs would need about";
    }
    void documentTooLargeToHoldIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, availableMemory);
        QFETCH(QString, reason);
        startFromNamedDocument();
        writeFileBytes(w->path("big.txt"), content);
        w->disk.setAvailableMemory(availableMemory);
        w->dialogs().answerOpen(w->path("big.txt"));
        w->messages().answer(MsgAnswer::Ok);
        // Checked while the box is up and again after the command: a load that replaced the
        // document first and then restored it would fail here.
        w->messages().onShow([this](const ShownMessageBox &) { expectUnchanged(); });

        run("cmdOpen");

        QCOMPARE(w->messages().count(), 1);
        const ShownMessageBox &box = w->messages().last();
        QCOMPARE(box.style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY2(box.text.startsWith(w->path("big.txt") + "\n\n"), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("too large to open")), qPrintable(box.text));
        QVERIFY2(box.text.contains(reason), qPrintable(box.text));
        expectUnchanged();
    }

    // The same many lines open where the memory takes them.
    void manyLinesOpenWhereTheMemoryTakesThem()
    {
        startFromNamedDocument();
        writeFileBytes(w->path("lines.txt"), QByteArray("\r\n").repeated(100000));
        // 1 GiB, sixteen times what the refused row offers for the same content, so memory is the
        // only difference between the two.
        w->disk.setAvailableMemory(qint64(1) << 30);
        w->dialogs().answerOpen(w->path("lines.txt"));
        run("cmdOpen");
        QCOMPARE(w->messages().count(), 0);
        QCOMPARE(w->title(), DocumentWindow::titleFor(w->path("lines.txt")));
    }

    // A sparse file reports a size beyond what the program holds; it is refused unread.
    void fileTooLargeIsRefused()
    {
        startFromNamedDocument();
        writeFileBytes(w->path("huge.txt"), "x");
        // Growing the file with truncate adds a hole that takes next to no disk space, while its
        // reported size is one byte over the largest readable. The call returns 0 on success;
        // without that check, the test could go on with a one-byte file.
        QCOMPARE(::truncate(QFile::encodeName(w->path("huge.txt")).constData(),
                            FileSystem::largestReadable() + 1),
                 0);
        w->dialogs().answerOpen(w->path("huge.txt"));
        w->messages().answer(MsgAnswer::Ok);
        run("cmdOpen");
        QCOMPARE(w->messages().count(), 1);
        QVERIFY(w->messages().last().text.contains(QStringLiteral("too large")));
        expectUnchanged();
    }
};

// Supplies main with an application object, which the widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(NewOpenTest)
#include "tst_newopen.moc"
