// Save and Save As through the window: the plain-text file byte for byte, the name test,
// the Save dialog, and every failure meeting the file error table, with faults from the
// injectable disk.
#include "documentwindow.h"

#include "files/plaintextfile.h"
#include "platform/dialogs/commondialog.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/plaintext.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

#include <QAction>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

#include <clocale>
#include <utility>

using namespace tarvex;

namespace {

// Labels and patterns alternate, split by bars. The tests compare the dialog's Filter() with this
// whole string, so a change of order, wording or spacing in the program has to be made here too.
const QString FileTypes = QStringLiteral("Text Files|*.txt|Documents|*.doc|All Files|*.*");
// The name of a document that has none yet. Save compares the document's name with it to decide
// whether to ask, and New brings it back.
const QString Untitled = QStringLiteral("NoName.txt");

using Stage = FaultyDisk::Stage;

// The box text expected for a code that Save's error table has a row for. Tests compare it
// character for character, double blanks included. Another code gives a null string, so a test
// that passes one by mistake expects an empty text and fails on the box actually shown.
QString tableText(int code)
{
    switch (code) {
    case 52:
        return QStringLiteral("You used invalid characters in your filename.  Please use only "
                              "letters and numbers(Must start with a letter.");
    case 58:
        return QStringLiteral(
            "The specified file already exists... Are you sure you want to overwrite it?");
    case 71:
        return QStringLiteral("Hmmm... the specified drive isn't responding. Verify that there "
                              "is actually a diskette inserted!");
    case 75:
        return QStringLiteral("Not able to write to specified media... Verify that you aren't "
                              "attempting to save to a CD-Rom, or other Read-Only device.");
    }
    return {};
}

} // namespace

// Columns of test data hold their values through Qt's meta-type system, so addColumn and QFETCH
// need the enum declared to it. The macro specialises a Qt template and therefore stands at global
// scope, after the unnamed namespace is closed.
Q_DECLARE_METATYPE(FaultyDisk::Stage)

class SaveTest : public QObject
{
    Q_OBJECT

private:
    // Built by init() and destroyed by cleanup() around each test function and each of its data
    // rows, so no document name, queued answer or injected fault passes from one row to the next.
    // References taken from it end with the row.
    std::unique_ptr<DocumentWindow> w;
    RichTextBox &editor() { return *w->frm().txtEditor; }
    // The file name this dialog object holds is also the document's name: Save without a dialog
    // writes to it, and a confirmed Save dialog changes it. That is why tests set and read the
    // name here.
    CommonDialog &saveAsDialog() { return *w->frm().saveAsDialog; }

    void run(const QString &control) { w->run(control); }

    // A document already saved under a name, with its file on disk and the focus away from
    // the editor.
    QString named(const QByteArray &old = "the old letter\r\n")
    {
        // Sets by hand the state that a finished save leaves, without running a command, so the
        // disk's call counts and the lists of boxes and dialogs still start at zero. Call it
        // before setting another text, since it puts its own into the editor.
        const QString name = w->path("letter.txt");
        // The old bytes differ from the editor's "new text", so one look at the file afterwards
        // tells whether the save replaced it or left it alone.
        writeFileBytes(name, old);
        saveAsDialog().setFileName(name);
        w->frm().setWindowTitle(DocumentWindow::titleFor(name));
        editor().setText(QStringLiteral("new text"));
        // A save that succeeds through cmdSave gives the focus back to the editor; a failed one,
        // or one from the menu, does not. Starting with the focus elsewhere makes that difference
        // visible.
        w->frm().txtWindow->SetFocus();
        return name;
    }

    // One entry for each box, in the order shown, so comparing the list with an expected one
    // checks number, order and wording together.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const ShownMessageBox &box : w->messages().shown())
            texts << box.text;
        return texts;
    }

private slots:
    void init()
    {
        // The file's encoding follows the locale: the tests fix it, C.UTF-8 unless a test
        // says otherwise.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        // Comes after the locale is fixed. setlocale returns null for a locale the system does not
        // have, and the failed check above then keeps the test function from running under some
        // other encoding.
        w = std::make_unique<DocumentWindow>();
    }
    void cleanup()
    {
        // Tests queue their answers before the command runs, because the boxes and dialogs open
        // inside it. An answer still waiting here means that a box or dialog the test counted on
        // did not show, even if its own checks passed.
        QCOMPARE(w->messages().pendingAnswers(), 0);
        QCOMPARE(w->dialogs().pendingAnswers(), 0);
        w.reset();
        // Back to the locale of the environment, since some tests switch the whole process to "C".
        std::setlocale(LC_ALL, "");
    }

    void theFileIsTheTextAndOneLineEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Even an empty document makes a file of two bytes, because the line end is added whatever
        // the text is.
        QTest::newRow("empty") << "" << QByteArray("\x0D\x0A");
        QTest::newRow("abc") << "abc" << QByteArray("\x61\x62\x63\x0D\x0A");
        // A lone LF in the text set becomes CR LF in the file: the 7 characters of "one\ntwo" end
        // up as 10 bytes, 3 + 2 for the first line and 3 + 2 for the second.
        QTest::newRow("two lines") << "one\ntwo" << QByteArray("one\r\ntwo\r\n");
        QTest::newRow("a trailing break gains a second") << "one\r\n" << QByteArray("one\r\n\r\n");
        QTest::newRow("UTF-8 on a UTF-8 system")
            << QStringLiteral("café € 中")
            << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xE4\xB8\xAD\r\n");
    }
    void theFileIsTheTextAndOneLineEnd()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        // named() has to come before setText(), or its own "new text" would replace the row's
        // text.
        const QString name = named();
        editor().setText(text);
        run("mnuSave");
        QCOMPARE(fileBytes(name), bytes);
        // A temporary file left beside the letter by the save would show up in this list.
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->messages().count(), 0);
        // The filter is set even when no dialog follows.
        QCOMPARE(saveAsDialog().Filter(), FileTypes);
        QCOMPARE(w->dialogs().count(), 0);
    }

    // Opening the file and saving it again adds one line end each time.
    // The file holds Text, encoded, then CR LF, whatever the document holds: Text's every
    // line break (between paragraphs, inside one, around a table) is CR LF in the file too,
    // each table cell is a line, and a picture is nothing.
    void theFileIsTheTextOfEveryKindOfContent_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QString>("html");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QString>("text"); // before the edit
        struct Content
        {
            const char *name;
            QString html;
            QString text;
        };
        // The expected text of each piece of HTML. In the table row, the break inside the second
        // cell makes b and c two lines, the empty cell makes an empty line, and another empty line
        // stands between d and the paragraph after the table.
        const Content contents[] = {
            {"empty", QString(), QString()},
            {"one line", QStringLiteral("abc"), QStringLiteral("abc")},
            {"paragraphs", QStringLiteral("<p>one</p><p></p><p>three</p><p></p>"),
             QStringLiteral("one\r\nthree\r\n")},
            {"line separators", QStringLiteral("<p><br>a<br><br>b<br></p><p>c<br></p>"),
             QStringLiteral("\r\na\r\n\r\nb\r\n\r\nc\r\n")},
            {"non-ascii",
             QStringLiteral("<p>caf\u00E9 \u20AC \u2026<br>\u4E2D</p><p>\u201Cq\u201D</p>"),
             QStringLiteral("caf\u00E9 \u20AC \u2026\r\n\u4E2D\r\n\u201Cq\u201D")},
            {"picture", QStringLiteral("<p>a<img src=\"none.png\">b</p>"), QStringLiteral("ab")},
            {"table",
             QStringLiteral("<p>before</p><table><tr><td>a</td><td>b<br>c</td></tr>"
                            "<tr><td></td><td>d</td></tr></table><p>after</p>"),
             QStringLiteral("before\r\na\r\nb\r\nc\r\n\r\nd\r\n\r\nafter")},
            {"table first and last",
             QStringLiteral("<table><tr><td>a</td></tr></table><table><tr><td>b</td></tr></table>"),
             QStringLiteral("\r\na\r\n\r\nb\r\n")},
        };
        // The 8 contents run under 3 code sets, untouched and edited, which makes 48 rows. UTF-8
        // can hold all of the text, while the other two lack some of its characters, so both
        // values of the lossless flag are of interest.
        for (const QByteArray codeSet : {"UTF-8", "ANSI_X3.4-1968", "KOI8-R"}) {
            // The binding takes the struct's members by position, so reordering them would swap
            // html and text without a compile error: both are QStrings.
            for (const auto &[name, html, text] : contents) {
                QTest::addRow("%s %s", codeSet.constData(), name)
                    << codeSet << html << false << text;
                QTest::addRow("%s %s, edited", codeSet.constData(), name)
                    << codeSet << html << true << text;
            }
        }
    }
    void theFileIsTheTextOfEveryKindOfContent()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QString, html);
        QFETCH(bool, edited);
        // The HTML goes straight into the text document inside the editor, because setText() takes
        // plain text and could not make tables, pictures or breaks within a paragraph.
        QTextDocument &document = *editor().findChild<QTextEdit *>()->document();
        document.setHtml(html);
        // QTEST fetches the "text" column itself. This has to run before the edit below, which
        // makes the column's value out of date.
        QTEST(editor().Text(), "text");
        if (edited) {
            // Text typed into the middle and some taken out: the document keeps its text
            // out of order then.
            QTextCursor cursor(&document);
            // characterCount() includes the final paragraph mark, so an empty document counts 1
            // and the position is 1 / 2 = 0, which is valid.
            cursor.setPosition(document.characterCount() / 2);
            cursor.insertText(QStringLiteral("typed\nin \u20AC"));
            // The ten characters just inserted guarantee that positions 1 and 2 exist, even when
            // the document was empty. Moving with KeepAnchor selects the one character between
            // them, which is then removed.
            cursor.setPosition(1);
            cursor.setPosition(2, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
            // QTextCursor turns U+2029 into a new paragraph, so the edit also adds a paragraph
            // break near the start.
            cursor.insertText(QStringLiteral("\u2029"));
        }
        bool expectedLossless = false;
        // The reference result is made the simple way: take the whole of Text, add the line end
        // and encode it in one go. plainTextFileBytes gets the editor instead and has to arrive at
        // the same bytes.
        const QByteArray expected =
            encodePlainText(editor().Text() + QStringLiteral("\r\n"), codeSet, &expectedLossless);
        // Starts as the opposite of the expected answer, so the comparison passes only if
        // plainTextFileBytes really sets the flag. When true is expected, it starts false.
        bool lossless = !expectedLossless;
        QCOMPARE(plainTextFileBytes(editor(), codeSet, &lossless), expected);
        QCOMPARE(lossless, expectedLossless);
    }

    // A letter LibreOffice wrote, with a table: the file holds the lines LibreOffice's own
    // text export gives (each cell on its own), none of the document's table marks.
    void aLetterWithATableSavesItsLinesAndCells()
    {
        w->dialogs().answerOpen(QStringLiteral(TARVEX_FILES_FIXTURES "/letter-with-table.rtf"));
        run("cmdOpen");
        const QString saved = w->path("letter.txt");
        // Queued after the Open and before the Save As, whose dialog takes it. The target does not
        // exist yet, so the question about overwriting formatted text has no reason to appear,
        // though the document came from an RTF file.
        w->dialogs().answerSave(saved);
        run("mnuSaveAs");
        // The 2 by 2 table gives four lines, one for each cell. A single line end follows the last
        // name, so the document's Text does not itself end in a break; if it did, the file would
        // end with an empty line.
        QCOMPARE(fileBytes(saved), QByteArray("Dear Ms Quill,\r\n"
                                              "Here are the prices we agreed on the telephone.\r\n"
                                              "Paper, per ream\r\n"
                                              "4.20\r\n"
                                              "Ink, per bottle\r\n"
                                              "2.75\r\n"
                                              "Delivery is free for orders above ten reams.\r\n"
                                              "Yours sincerely, Harold Penn\r\n"));
        QCOMPARE(w->messages().count(), 0);
    }

    void eachOpenAndSaveAddsALineEnd()
    {
        const QString name = named("x\r\n");
        QByteArray expected = "x\r\n";
        // The file starts as x and one CR LF. Open reads that break as part of the text and Save
        // adds its own, so the rounds leave 2, 3 and 4 line ends, and the last file has 1 + 4 * 2
        // = 9 bytes.
        for (int round = 0; round < 3; ++round) {
            w->dialogs().answerOpen(name);
            // Needed in every round: after an Open, Save asks for the name again, even when the
            // file opened is the one saved last.
            w->dialogs().answerSave(name);
            run("cmdOpen");
            run("cmdSave");
            expected += "\r\n";
            QCOMPARE(fileBytes(name), expected);
        }
    }

    void unnamedDocumentAsksForAName_data()
    {
        // Both controls save in the same way and differ in the focus: the button hands it to the
        // editor, the menu item leaves it where it was.
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focusToEditor");
        QTest::newRow("button") << "cmdSave" << true;
        QTest::newRow("menu item") << "mnuSave" << false;
    }
    void unnamedDocumentAsksForAName()
    {
        QFETCH(QString, control);
        QFETCH(bool, focusToEditor);
        editor().setText(QStringLiteral("abc"));
        w->frm().txtWindow->SetFocus();
        const QString chosen = w->path("chosen.txt");
        w->dialogs().answerSave(chosen);

        run(control);

        QCOMPARE(w->dialogs().count(DialogKind::Save), 1);
        const FileDialogRequest &shown = w->dialogs().last().file;
        QCOMPARE(shown.fileName, Untitled);
        QCOMPARE(shown.filter, FileTypes);
        QCOMPARE(shown.flags, 2);
        QCOMPARE(fileBytes(chosen), QByteArray("abc\r\n"));
        // The title written out in full, with the whole path and two blanks on either side of the
        // hyphen. Tests that build their expected title with titleFor() rely on that helper for
        // the format.
        QCOMPARE(w->title(), chosen + QStringLiteral("  -  Tarvex 2.0b"));
        QCOMPARE(saveAsDialog().FileName(), chosen);
        QCOMPARE(editor().hasFocus(), focusToEditor);

        // The name is the document's now: the next Save goes there without a dialog.
        editor().setText(QStringLiteral("abcd"));
        run(control);
        // Still the one dialog from before, and the answer queue is empty by now, so the second
        // save found its name without asking.
        QCOMPARE(w->dialogs().count(), 1);
        QCOMPARE(fileBytes(chosen), QByteArray("abcd\r\n"));
    }

    // Only the untitled name exactly asks; anything else is a name to save to as it is.
    void theNameTestIsExact_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("other case") << "noname.txt";
        QTest::newRow("leading blank") << " NoName.txt";
        QTest::newRow("trailing blank") << "NoName.txt ";
        QTest::newRow("a path ending in NoName.txt") << "sub/NoName.txt";
    }
    void theNameTestIsExact()
    {
        QFETCH(QString, name);
        QVERIFY(QDir(w->folder.path()).mkdir("sub"));
        const QString previous = QDir::currentPath();
        // The names in the rows are relative, so the save resolves them against the current
        // folder. Pointing that at the test's folder keeps the files there, where path(name) finds
        // them.
        QVERIFY(QDir::setCurrent(w->folder.path()));
        saveAsDialog().setFileName(name);
        editor().setText(QStringLiteral("near miss"));
        run("cmdSave");
        // Put back before the checks, not at the end: a failing QCOMPARE returns from the function
        // at once and would leave the whole process in a folder that is about to be deleted.
        QDir::setCurrent(previous);
        QCOMPARE(w->dialogs().count(), 0);
        // For the rows with a blank, this also shows that the name is used untrimmed, since the
        // file is looked up with the blank in it.
        QCOMPARE(fileBytes(w->path(name)), QByteArray("near miss\r\n"));
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
    }

    void anEmptyNameIsABadFileName()
    {
        saveAsDialog().setFileName(QString());
        // The empty name fails with 52 as soon as it is used. Retry tries the same name and fails
        // again, and Cancel ends it, hence two equal boxes and no dialog.
        w->messages().answer({MsgAnswer::Retry, MsgAnswer::Cancel});
        run("cmdSave");
        QCOMPARE(w->dialogs().count(), 0);
        QCOMPARE(shownTexts(), QStringList(2, tableText(52)));
        QCOMPARE(w->title(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
    }

    // After an Open the document name is still the earlier document's: Save asks for the
    // name, starting at the opened file, rather than write the opened text over the earlier
    // file. Once a name is confirmed, Save writes there without asking.
    void saveAfterOpenAsksForTheName_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("wasNamed");
        QTest::newRow("Save button of a named document") << "cmdSave" << true;
        QTest::newRow("Save item of a named document") << "mnuSave" << true;
        QTest::newRow("Save button of an unnamed document") << "cmdSave" << false;
        QTest::newRow("Save As of a named document") << "mnuSaveAs" << true;
    }
    void saveAfterOpenAsksForTheName()
    {
        QFETCH(QString, control);
        QFETCH(bool, wasNamed);
        // Without a name, named() is not called and the document stays untitled. The earlier file
        // then does not exist, so the check on it below is limited to the named rows.
        const QString earlier = wasNamed ? named() : QString();
        const QString opened = w->path("other.txt");
        writeFileBytes(opened, "opened text");
        w->dialogs().answerOpen(opened);
        run("cmdOpen");
        w->dialogs().answerSave(opened);
        run(control);

        QCOMPARE(w->dialogs().count(DialogKind::Save), 1);
        const FileDialogRequest &shown = w->dialogs().last().file;
        // The dialog starts at the opened file although the document's name is still the earlier
        // one, so the command has to remember the opened path apart from that name.
        QCOMPARE(shown.fileName, opened);
        QCOMPARE(shown.flags, 2);
        QCOMPARE(shown.filter, FileTypes);
        QCOMPARE(fileBytes(opened), QByteArray("opened text\r\n"));
        if (wasNamed)
            QCOMPARE(fileBytes(earlier), QByteArray("the old letter\r\n"));
        QCOMPARE(w->title(), DocumentWindow::titleFor(opened));
        QCOMPARE(saveAsDialog().FileName(), opened);

        editor().setText(QStringLiteral("edited"));
        run("mnuSave");
        // The count has not moved: confirming the name once ended the state the Open had left, and
        // this save went straight to the opened file.
        QCOMPARE(w->dialogs().count(DialogKind::Save), 1);
        QCOMPARE(fileBytes(opened), QByteArray("edited\r\n"));
    }

    // Cancelled, that dialog writes nothing and leaves the earlier name, and the next Save
    // asks again.
    void saveAfterOpenCancelledWritesNothing()
    {
        const QString earlier = named();
        const QString opened = w->path("other.txt");
        writeFileBytes(opened, "opened text");
        w->dialogs().answerOpen(opened);
        run("cmdOpen");
        w->dialogs().cancelSave();
        run("cmdSave");
        QCOMPARE(fileBytes(earlier), QByteArray("the old letter\r\n"));
        QCOMPARE(fileBytes(opened), QByteArray("opened text"));
        // Cancelling leaves two names in play, the earlier one as the document's and the opened
        // one as the dialog's start. The second dialog below starts at the opened file again, so
        // the cancel did not use that up.
        QCOMPARE(saveAsDialog().FileName(), earlier);
        QCOMPARE(w->messages().count(), 0);

        w->dialogs().answerSave(w->path("copy.txt"));
        run("cmdSave");
        QCOMPARE(w->dialogs().count(DialogKind::Save), 2);
        QCOMPARE(w->dialogs().last().file.fileName, opened);
        QCOMPARE(fileBytes(w->path("copy.txt")), QByteArray("opened text\r\n"));
        QCOMPARE(fileBytes(earlier), QByteArray("the old letter\r\n"));
    }

    // New also ends what an earlier Open left: the dialog starts at the untitled name.
    void newUnnamesTheDocument()
    {
        const QString name = named();
        w->dialogs().answerOpen(name);
        run("cmdOpen");
        // Answers the question New asks before it discards the text.
        w->messages().answer(MsgAnswer::Yes);
        run("mnuNew");
        // What the dialog offers is all this test looks at, so it can be cancelled without writing
        // a file.
        w->dialogs().cancelSave();
        run("cmdSave");
        QCOMPARE(w->dialogs().count(DialogKind::Save), 1);
        QCOMPARE(w->dialogs().last().file.fileName, Untitled);
    }

    void saveAsRenames()
    {
        const QString name = named();
        const QString renamed = w->path("renamed.txt");
        w->dialogs().answerSave(renamed);
        run("mnuSaveAs");
        QCOMPARE(w->dialogs().count(DialogKind::Save), 1);
        QCOMPARE(w->dialogs().last().file.fileName, name);
        QCOMPARE(w->dialogs().last().file.filter, FileTypes);
        QCOMPARE(w->dialogs().last().file.flags, 2);
        QCOMPARE(fileBytes(renamed), QByteArray("new text\r\n"));
        // Save As makes a second file and leaves the first as it was; the document then carries on
        // under the new name.
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        QCOMPARE(saveAsDialog().FileName(), renamed);
        QCOMPARE(w->title(), DocumentWindow::titleFor(renamed));
        QVERIFY(!editor().hasFocus());
    }

    void cancelledSaveDialogWritesNothing_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("wasNamed");
        QTest::newRow("Save of an unnamed document") << "cmdSave" << false;
        QTest::newRow("Save As of an unnamed document") << "mnuSaveAs" << false;
        QTest::newRow("Save As of a named document") << "mnuSaveAs" << true;
    }
    void cancelledSaveDialogWritesNothing()
    {
        QFETCH(QString, control);
        QFETCH(bool, wasNamed);
        // The lambda runs at once so that named(), when wanted, creates its file before the folder
        // is listed. Title and name are read after it for the same reason, as named() changes
        // both.
        const QStringList before = [&] {
            if (wasNamed)
                named();
            return w->entries();
        }();
        const QString title = w->title();
        const QString name = saveAsDialog().FileName();
        const QString previous = QDir::currentPath();
        // The untitled name has no folder. Should a cancelled save write to it after all, the file
        // would land in the test's folder and show in entries(), not wherever the test was
        // started.
        QVERIFY(QDir::setCurrent(w->folder.path()));
        w->dialogs().cancelSave();
        run(control);
        QDir::setCurrent(previous);
        QCOMPARE(w->messages().count(), 0);
        QCOMPARE(w->entries(), before);
        // Not even an attempt to open a file was made, which the unchanged folder alone would not
        // prove.
        QCOMPARE(w->disk.calls(Stage::Open), 0);
        QCOMPARE(w->title(), title);
        QCOMPARE(saveAsDialog().FileName(), name);
        if (wasNamed)
            QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
    }

    // Retry runs the failed step again, and the message repeats until an answer ends it.
    void retryUntilCancel_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<Stage>("stage");
        QTest::newRow("71 at the open") << 71 << Stage::Open;
        QTest::newRow("71 at the write") << 71 << Stage::Write;
        QTest::newRow("71 at the close") << 71 << Stage::Close;
        QTest::newRow("52 at the open") << 52 << Stage::Open;
    }
    void retryUntilCancel()
    {
        QFETCH(int, code);
        QFETCH(Stage, stage);
        const QString name = named();
        const QString title = w->title();
        // The last argument is the number of times the fault strikes; without it, it strikes once.
        // Three faults meet the first try and two retries, which gives three boxes, and Cancel
        // answers the third.
        w->disk.fail(stage, code, 3);
        w->messages().answer({MsgAnswer::Retry, MsgAnswer::Retry, MsgAnswer::Cancel});
        run("cmdSave");
        QCOMPARE(shownTexts(), QStringList(3, tableText(code)));
        QCOMPARE(w->messages().last().style, 53);
        // One call for the first try and one for each Retry, so Retry really runs the failing step
        // again and does not just show the box anew.
        QCOMPARE(w->disk.calls(stage), 3);
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), title);
        QVERIFY(!editor().hasFocus());
    }

    void retryThatSucceedsSaves_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::newRow("open") << Stage::Open;
        QTest::newRow("write") << Stage::Write;
        QTest::newRow("close") << Stage::Close;
    }
    void retryThatSucceedsSaves()
    {
        QFETCH(Stage, stage);
        const QString name = named();
        // Two faults and two Retries, so the third try finds the disk working. From there the save
        // ends like an undisturbed one, with the new bytes, the title and the focus in the editor.
        w->disk.fail(stage, 71, 2);
        w->messages().answer({MsgAnswer::Retry, MsgAnswer::Retry});
        run("cmdSave");
        QCOMPARE(w->messages().count(), 2);
        QCOMPARE(fileBytes(name), QByteArray("new text\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
        QVERIFY(editor().hasFocus());
    }

    // 75 at the open of a name just confirmed: one OK box, the title stays, and the
    // confirmed name is the document's already.
    void refusedMediumAfterTheDialog()
    {
        editor().setText(QStringLiteral("abc"));
        const QString chosen = w->path("cdrom.txt");
        w->dialogs().answerSave(chosen);
        w->disk.fail(Stage::Open, 75);
        w->messages().answer(MsgAnswer::Ok);
        run("cmdSave");
        QCOMPARE(shownTexts(), QStringList{tableText(75)});
        QCOMPARE(w->messages().last().style, 48);
        QCOMPARE(w->title(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
        // The name changes when the dialog is confirmed, the title when the save has succeeded, so
        // after a failure between the two they disagree.
        QCOMPARE(saveAsDialog().FileName(), chosen);
        QCOMPARE(w->entries(), QStringList());

        // The next Save goes straight to it.
        run("cmdSave");
        QCOMPARE(w->dialogs().count(), 1);
        QCOMPARE(fileBytes(chosen), QByteArray("abc\r\n"));
    }

    // Yes to 58 at the open goes on with the write, with nothing open on file number 1:
    // the write fails in its turn, and the old file stays.
    void continueAfterAFailedOpenMeetsTheWritesFailure()
    {
        const QString name = named();
        w->disk.fail(Stage::Open, 58);
        // Yes answers 58 at the open. The write then fails with 52, though no fault was injected
        // there, because no file is open; Retry meets the same 52 and Cancel ends the command.
        // That makes three boxes from one fault.
        w->messages().answer({MsgAnswer::Yes, MsgAnswer::Retry, MsgAnswer::Cancel});
        run("cmdSave");
        QCOMPARE(shownTexts(), (QStringList{tableText(58), tableText(52), tableText(52)}));
        QCOMPARE(w->messages().shown()[0].style, 51);
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
    }

    // Yes to 58 at the write: the close does not put a half-written file in place.
    void continueAfterAFailedWriteKeepsTheOldFile()
    {
        const QString name = named();
        w->disk.fail(Stage::Write, 58);
        // Yes goes on past the failed write to the close. The close refuses to finish, and its
        // box, which names the file, takes the Ok.
        w->messages().answer({MsgAnswer::Yes, MsgAnswer::Ok});
        run("cmdSave");
        QCOMPARE(w->messages().count(), 2);
        QCOMPARE(w->messages().last().style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY(w->messages().last().text.startsWith(name + "\n\n"));
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
    }

    // Yes to 58 at the close goes on to the title step, but no file took its place: the title
    // keeps the old name, and the user is told the document was not saved.
    void continueAfterAFailedCloseTellsThatNothingWasSaved()
    {
        const QString name = named();
        const QString renamed = w->path("renamed.txt");
        w->disk.fail(Stage::Close, 58);
        w->dialogs().answerSave(renamed);
        w->messages().answer({MsgAnswer::Yes, MsgAnswer::Ok});
        run("mnuSaveAs");
        // value(0) gives an empty string when no box was shown, so the comparison fails properly
        // where an index would go out of range.
        QCOMPARE(shownTexts().value(0), tableText(58));
        QCOMPARE(w->messages().count(), 2);
        QCOMPARE(w->messages().last().style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY2(w->messages().last().text.startsWith(renamed + "\n\n"),
                 qPrintable(w->messages().last().text));
        QVERIFY(w->messages().last().text.contains(QStringLiteral("not saved")));
        // These bytes are what the helper returns for a file that does not exist, so the new name
        // was never created.
        QCOMPARE(fileBytes(renamed), QByteArray("<missing>"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
    }

    // After a failed sync, Linux may report a later sync of the same file as a success for
    // data that was lost: a retried close writes the whole text again to a new file.
    void aRetriedCloseWritesTheTextAgainToANewFile()
    {
        const QString name = named();
        w->disk.fail(Stage::Close, 71);
        w->messages().answer(MsgAnswer::Retry);
        run("cmdSave");
        QCOMPARE(w->messages().count(), 1);
        // Although only the close failed, the retry goes back to the open: one failed round and
        // one good one make two calls of each stage, with a single box shown.
        QCOMPARE(w->disk.calls(Stage::Open), 2);
        QCOMPARE(w->disk.calls(Stage::Write), 2);
        QCOMPARE(w->disk.calls(Stage::Close), 2);
        QCOMPARE(fileBytes(name), QByteArray("new text\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
    }

    // A folder that cannot be synced after the file took its place: the file is written but
    // may not survive a crash. The user is told, and the save goes on to its end.
    void anUnsyncedFolderIsTold_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("focusToEditor");
        QTest::newRow("Save button") << "cmdSave" << true;
        QTest::newRow("Save As") << "mnuSaveAs" << false;
    }
    void anUnsyncedFolderIsTold()
    {
        QFETCH(QString, control);
        QFETCH(bool, focusToEditor);
        const QString name = named();
        // Save As goes to a new name and Save to the document's own, and the checks below follow
        // whichever file was written.
        const QString saved = control == "mnuSaveAs" ? w->path("renamed.txt") : name;
        if (control == "mnuSaveAs")
            w->dialogs().answerSave(saved);
        w->disk.fail(Stage::FolderSync, FolderNotSyncedNumber);
        w->messages().answer(MsgAnswer::Ok);
        run(control);
        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY(w->messages().last().text.startsWith(saved + "\n\n"));
        // The fault strikes after the new file is in place, so the box appears and yet the file,
        // the title and the focus end as after a normal save. Faults at the earlier stages leave
        // the old file.
        QCOMPARE(fileBytes(saved), QByteArray("new text\r\n"));
        QCOMPARE(w->title(), DocumentWindow::titleFor(saved));
        QCOMPARE(editor().hasFocus(), focusToEditor);
    }

    // Plain text over a file that holds RTF loses all of its formatting: asked first, and
    // nothing is written unless the answer is Yes.
    void plainSaveOverFormattedTextAsks_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QByteArray>("old");
        QTest::addColumn<int>("answer");
        const QByteArray rtf = "{\\rtf1\\ansi {\\b formatted}\\par}";
        // The second kind puts the three bytes of a UTF-8 mark before the RTF, so looking for the
        // RTF signature at the very first byte would not be enough.
        const std::pair<const char *, QByteArray> files[] = {
            {"RTF", rtf}, {"RTF after a UTF-8 mark", "\xEF\xBB\xBF" + rtf}};
        const std::pair<const char *, int> answers[] = {
            {"Yes", MsgAnswer::Yes}, {"No", MsgAnswer::No}, {"Cancel", MsgAnswer::Cancel}};
        // Two kinds of file and three answers make six rows; the two Save As rows after them
        // choose the file's own name in the dialog.
        for (const auto &[kind, old] : files) {
            for (const auto &[said, answer] : answers)
                QTest::addRow("Save over %s, %s", kind, said) << "cmdSave" << old << answer;
        }
        QTest::newRow("Save As onto RTF, No") << "mnuSaveAs" << rtf << MsgAnswer::No;
        QTest::newRow("Save As onto RTF, Yes") << "mnuSaveAs" << rtf << MsgAnswer::Yes;
    }
    void plainSaveOverFormattedTextAsks()
    {
        QFETCH(QString, control);
        QFETCH(QByteArray, old);
        QFETCH(int, answer);
        const QString name = named(old);
        const QString title = w->title();
        if (control == "mnuSaveAs")
            w->dialogs().answerSave(name);
        w->messages().answer(answer);
        run(control);
        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().style, MsgStyle::YesNoCancel + MsgStyle::Exclamation);
        QVERIFY(w->messages().last().text.startsWith(name + "\n\n"));
        QVERIFY(w->messages().last().text.contains(QStringLiteral("formatting")));
        const bool saved = answer == MsgAnswer::Yes;
        QCOMPARE(fileBytes(name), saved ? QByteArray("new text\r\n") : old);
        // With No or Cancel the open is not reached, so the question comes before anything touches
        // the target file.
        QCOMPARE(w->disk.calls(Stage::Open), saved ? 1 : 0);
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), title);
    }

    // A retried open meets the same file: the question is not asked again.
    void aRetriedOpenDoesNotAskAboutFormattingAgain()
    {
        const QString name = named("{\\rtf1 x}");
        w->disk.fail(Stage::Open, 71);
        // Yes answers the formatting question, then the open fails with 71 and Retry answers that.
        // A second formatting question would find no answer queued and would raise the count above
        // two.
        w->messages().answer({MsgAnswer::Yes, MsgAnswer::Retry});
        run("cmdSave");
        QCOMPARE(w->messages().count(), 2);
        QCOMPARE(w->messages().last().text, tableText(71));
        QCOMPARE(fileBytes(name), QByteArray("new text\r\n"));
    }

    void answersThatEnd_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Stage>("stage");
        const std::pair<const char *, Stage> stages[] = {
            {"open", Stage::Open}, {"write", Stage::Write}, {"close", Stage::Close}};
        // Five pairs of code and ending answer at three stages give 15 rows. Retry, and Yes to 58,
        // are left out because they carry on; they have tests of their own.
        for (const auto &[where, stage] : stages) {
            QTest::addRow("52 Cancel at the %s", where) << 52 << MsgAnswer::Cancel << stage;
            QTest::addRow("58 No at the %s", where) << 58 << MsgAnswer::No << stage;
            QTest::addRow("58 Cancel at the %s", where) << 58 << MsgAnswer::Cancel << stage;
            QTest::addRow("71 Cancel at the %s", where) << 71 << MsgAnswer::Cancel << stage;
            QTest::addRow("75 OK at the %s", where) << 75 << MsgAnswer::Ok << stage;
        }
    }
    void answersThatEnd()
    {
        QFETCH(int, code);
        QFETCH(int, answer);
        QFETCH(Stage, stage);
        const QString name = named();
        const QString renamed = w->path("renamed.txt");
        w->disk.fail(stage, code);
        w->messages().answer(answer);
        // Save As is used so that the file's name, the document's name and the title can be told
        // apart: after the failure the dialog holds the new name, while the title and the folder
        // still show the old one.
        w->dialogs().answerSave(renamed);
        run("mnuSaveAs");
        QCOMPARE(shownTexts(), QStringList{tableText(code)});
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
        QCOMPARE(saveAsDialog().FileName(), renamed);
    }

    // A failure the table has no row for (a full disk, any other system error, a code only
    // Open shows) gets one OK box with the file's name and the reason, and ends the command.
    void failuresWithoutARowAreToldOnce_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<Stage>("stage");
        QTest::newRow("disk full at the write") << DiskFullNumber << Stage::Write;
        QTest::newRow("disk full at the close") << DiskFullNumber << Stage::Close;
        QTest::newRow("a system error at the open") << SystemErrorBase + 5 << Stage::Open;
        QTest::newRow("53, which Save has no row for") << 53 << Stage::Open;
        // 65536 + 71 keeps 71 in its low 16 bits. Cutting the number down to 16 bits would turn it
        // into 71 and show that row's text with its Retry, so this row checks that the lookup uses
        // the full number.
        QTest::newRow("beyond 16 bits") << 65536 + 71 << Stage::Close;
    }
    void failuresWithoutARowAreToldOnce()
    {
        QFETCH(int, number);
        QFETCH(Stage, stage);
        const QString name = named();
        w->disk.fail(stage, number);
        w->messages().answer(MsgAnswer::Ok);
        run("cmdSave");
        QCOMPARE(w->messages().count(), 1);
        const ShownMessageBox &box = w->messages().last();
        QCOMPARE(box.style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        // The box gives the file's name, an empty line and the reason. The reason is the text that
        // the faulty disk attaches to its faults.
        QCOMPARE(box.text, name + QStringLiteral("\n\nInjected fault"));
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
        QVERIFY(!editor().hasFocus());
    }

    // Characters the system's character set lacks are never replaced in silence.
    void charactersTheCharacterSetLacksAreAskedFor_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("expected");
        // In Windows-1252 é is E9 and € is 80, one byte each. The Chinese character has no place
        // there and becomes a question mark, but only after a Yes.
        QTest::newRow("Yes writes them as ?") << MsgAnswer::Yes << QByteArray("caf\xE9 \x80 ?\r\n");
        QTest::newRow("No writes nothing") << MsgAnswer::No << QByteArray("the old letter\r\n");
        QTest::newRow("Cancel writes nothing")
            << MsgAnswer::Cancel << QByteArray("the old letter\r\n");
    }
    void charactersTheCharacterSetLacksAreAskedFor()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, expected);
        // init() built the window under C.UTF-8, so the locale changes under a living window. The
        // expected bytes come out only if the character set is looked up after that, not kept from
        // the start.
        QVERIFY(std::setlocale(LC_ALL, "C")); // ASCII: the 8-bit page is Windows-1252
        const QString name = named();
        editor().setText(QStringLiteral("café € 中"));
        w->messages().answer(answer);
        run("cmdSave");
        QCOMPARE(w->messages().count(), 1);
        QVERIFY(w->messages().last().text.contains(QStringLiteral("character set")));
        QCOMPARE(w->messages().last().style, MsgStyle::YesNoCancel + MsgStyle::Exclamation);
        QCOMPARE(fileBytes(name), expected);
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
        // True for all three answers: named() had already set this title, and a save to the same
        // name does not change it.
        QCOMPARE(w->title() == DocumentWindow::titleFor(name), true);
    }

    void aRetriedWriteDoesNotAskAgain()
    {
        QVERIFY(std::setlocale(LC_ALL, "C"));
        const QString name = named();
        editor().setText(QStringLiteral("中"));
        w->disk.fail(Stage::Write, 71);
        // The Yes belongs to the character question and the Retry to the failed write. The retried
        // write keeps to the Yes, so there are two boxes and the file holds the question mark.
        w->messages().answer({MsgAnswer::Yes, MsgAnswer::Retry});
        run("cmdSave");
        QCOMPARE(w->messages().count(), 2);
        QCOMPARE(fileBytes(name), QByteArray("?\r\n"));
    }

    void textTheCodePageHoldsIsNotAskedFor()
    {
        QVERIFY(std::setlocale(LC_ALL, "C"));
        const QString name = named();
        // Neither é nor € is ASCII, but the 8-bit page used under "C" has both, so nothing would
        // be lost and no question is due.
        editor().setText(QStringLiteral("café €"));
        run("cmdSave");
        QCOMPARE(w->messages().count(), 0);
        QCOMPARE(fileBytes(name), QByteArray("caf\xE9 \x80\r\n"));
    }
};

// Supplies a main() that creates the application object the window's widgets need. The moc output
// is included after it because the class with Q_OBJECT is defined in this source file, not in a
// header.
QTEST_MAIN(SaveTest)
#include "tst_save.moc"
