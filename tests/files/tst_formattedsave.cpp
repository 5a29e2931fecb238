// The formatted save: the whole document as RTF to the document name, with no dialog and no
// question, read back by our own reader and by LibreOffice; and what a failed save says and
// leaves behind.
#include "documentwindow.h"
#include "libreoffice.h"
#include "readonlyfolder.h"
#include "writerflatodt.h"

#include "errors/filefailuremessage.h"
#include "platform/dialogs/commondialog.h"
#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/richtext/richtextbox.h"
#include "platform/rtf/documentruns.h"
#include "platform/services/messagebox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace tarvex;

namespace {

using Stage = FaultyDisk::Stage;

// The run that holds word, with the formatting it shows.
std::optional<rtf::TextRun> runWith(const std::vector<rtf::TextRun> &runs, const QString &word)
{
    // The first run that contains the word wins, and a word split over two runs is not found at
    // all. So a word looked up here must carry one format throughout and must not occur earlier
    // inside another word.
    for (const rtf::TextRun &run : runs) {
        if (run.text.contains(word))
            return run;
    }
    return std::nullopt;
}

} // namespace

// Lets a test table hold a Stage: addColumn and QFETCH pass values through Qt's meta-type system.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(FaultyDisk::Stage)

class FormattedSaveTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentWindow> w;
    // The working directory from before the first test, to which cleanup returns after each one.
    QString m_originalFolder;

    FrmMain *window() const { return w->window.get(); }
    RichTextBox &editor() const { return *window()->txtEditor; }
    TestServices &services() const { return w->services; }
    QString path(const QString &name) const { return w->path(name); }

    // Plain, bold, italic in another font, and red text, in two paragraphs.
    void typeFormattedDocument()
    {
        // The offsets below count the line break as two characters: "bold" is at 6 to 9, the break
        // at 10 and 11, "italic" at 12 to 17 and "red" at 19 to 21. A change to this text moves
        // them all.
        editor().setText(QStringLiteral("plain bold\r\nitalic red"));
        editor().setSelStart(6);
        editor().setSelLength(4);
        editor().setSelBold(true);
        editor().setSelStart(12);
        editor().setSelLength(6);
        editor().setSelItalic(true);
        editor().setSelFontName(QStringLiteral("Liberation Mono"));
        editor().setSelStart(19);
        editor().setSelLength(3);
        // Red sits in the low byte of this colour value, so 0x000000FF must come back as
        // QColor(0xFF, 0, 0) in checkFormattingOf.
        editor().setSelColor(0x000000FF);
        editor().setSelStart(0);
    }

    // Expects the words typed by typeFormattedDocument. A failed check returns from this function
    // but not from its caller, which goes on with the test already marked as failed.
    void checkFormattingOf(const std::vector<rtf::TextRun> &runs)
    {
        const auto bold = runWith(runs, QStringLiteral("bold"));
        // Checked before the optional is read, since the lines after it dereference it.
        QVERIFY(bold);
        QVERIFY(bold->format.bold);
        QVERIFY(!bold->format.italic);
        const auto italic = runWith(runs, QStringLiteral("italic"));
        QVERIFY(italic);
        QVERIFY(italic->format.italic);
        QCOMPARE(italic->format.font, QStringLiteral("Liberation Mono"));
        const auto red = runWith(runs, QStringLiteral("red"));
        QVERIFY(red);
        QCOMPARE(red->format.color, QColor(0xFF, 0, 0));
        const auto plain = runWith(runs, QStringLiteral("plain"));
        QVERIFY(plain);
        QVERIFY(!plain->format.bold && !plain->format.italic);
    }

    void saveFormatted() { window()->mnuSaveAsRich->trigger(); }

private slots:
    // The current folder is each test's own, where an unnamed document is saved.
    void initTestCase() { m_originalFolder = QDir::currentPath(); }
    void init()
    {
        w = std::make_unique<DocumentWindow>();
        // The window has to be built first, as its folder is the one made current. A relative name
        // such as NoName.txt then lands where path() and entries() look.
        QVERIFY(QDir::setCurrent(w->folder.path()));
    }
    void cleanup()
    {
        // Leave the folder before reset destroys it: QTemporaryDir deletes its folder, and the
        // process would otherwise be left in a directory that no longer exists.
        QDir::setCurrent(m_originalFolder);
        w.reset();
    }

    void unnamedDocumentGoesToNoNameInTheCurrentFolder()
    {
        typeFormattedDocument();
        saveFormatted();

        QCOMPARE(services().dialogs.count(), 0);
        QCOMPARE(services().messages.count(), 0);
        // The dialog keeps the bare name without a folder, so it is the current folder that
        // decides where the file goes.
        QCOMPARE(window()->saveAsDialog->FileName(), QStringLiteral("NoName.txt"));
        QCOMPARE(window()->windowTitle(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
        const QByteArray written = fileBytes(path("NoName.txt"));
        // The content is RTF although the name ends in .txt. When the check fails, the first 40
        // bytes are printed to show what was written instead.
        QVERIFY2(written.startsWith("{\\rtf1"), written.left(40).constData());

        // A second control reads the file, so the comparison rests on what reached the disk and
        // not on formatting still held by the editor.
        RichTextBox reader;
        reader.LoadFile(path("NoName.txt"));
        QCOMPARE(reader.Text(), editor().Text());
        checkFormattingOf(rtf::documentRuns(reader.document()));
    }

    void libreOfficeReadsTheSavedDocument()
    {
        LibreOffice office;
        if (!office.find())
            return;
        typeFormattedDocument();
        saveFormatted();

        // The name ends in .txt, so LibreOffice is told the file is RTF, as its content is.
        office.convert({QStringLiteral("--infilter=Rich Text Format"),
                        QStringLiteral("--convert-to"), QStringLiteral("fodt")},
                       path("converted"), {path("NoName.txt")});
        if (QTest::currentTestFailed())
            return;

        const FlatOdtContent read = readFlatOdt(path("converted/NoName.fodt"));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        QString text;
        for (const rtf::TextRun &run : read.runs)
            text += run.text;
        QCOMPARE(text.trimmed(), QStringLiteral("plain bold\nitalic red"));
        checkFormattingOf(read.runs);
    }

    void replacesThePlainFileOfTheDocumentName()
    {
        typeFormattedDocument();
        services().dialogs.answerSave(path("letter.txt"));
        window()->mnuSave->trigger();
        // The plain save ends the last line with a break as well, which the typed text does not
        // have. This also proves that the file was plain before the formatted save replaced it.
        QCOMPARE(fileBytes(path("letter.txt")), QByteArray("plain bold\r\nitalic red\r\n"));
        saveFormatted();

        QCOMPARE(services().messages.count(), 0);
        // This one dialog is from the plain save above; the formatted save added none.
        QCOMPARE(services().dialogs.count(), 1);
        QCOMPARE(window()->windowTitle(), DocumentWindow::titleFor(path("letter.txt")));
        QVERIFY(fileBytes(path("letter.txt")).startsWith("{\\rtf1"));
        QCOMPARE(window()->saveAsDialog->FileName(), path("letter.txt"));
        // The test's folder is also the current one, so this would show a stray NoName.txt as well
        // as a temporary file.
        QCOMPARE(w->entries(), QStringList{"letter.txt"});
    }

    // A folder that may not be written: a new file is refused in one message and leaves
    // nothing; an earlier file that may be written is written in place.
    void readOnlyFolder_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("earlier file") << true;
    }
    void readOnlyFolder()
    {
        QFETCH(bool, existing);
        QTemporaryDir locked;
        const QString target = QDir(locked.path()).filePath(QStringLiteral("locked.rtf"));
        if (existing)
            writeFileBytes(target, "the earlier letter");
        window()->saveAsDialog->setFileName(target);
        editor().setText(QStringLiteral("new words"));
        if (!existing)
            services().messages.answer(1);
        {
            ReadOnlyFolder readOnly(locked.path());
            saveFormatted();
        }

        QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden),
                 existing ? QStringList{"locked.rtf"} : QStringList{});
        if (existing) {
            QCOMPARE(services().messages.count(), 0);
            QVERIFY(fileBytes(target).startsWith("{\\rtf1"));
        } else {
            QCOMPARE(services().messages.count(), 1);
            const ShownMessageBox &box = services().messages.last();
            QCOMPARE(box.buttons(), 0);
            QVERIFY2(box.text.contains(target), qPrintable(box.text));
        }
        QCOMPARE(window()->windowTitle(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
    }

    // The untitled name lands in the working folder: a NoName.txt there that this run did
    // not write is replaced only after a Yes; one it wrote is replaced without a question.
    void anEarlierNoNameIsReplacedOnlyAfterAYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << MsgAnswer::Yes;
        QTest::newRow("No") << MsgAnswer::No;
    }
    void anEarlierNoNameIsReplacedOnlyAfterAYes()
    {
        QFETCH(int, answer);
        writeFileBytes(path("NoName.txt"), "someone's notes");
        editor().setText(QStringLiteral("new words"));
        services().messages.answer(answer);
        saveFormatted();

        QCOMPARE(services().messages.count(), 1);
        const ShownMessageBox &box = services().messages.last();
        QCOMPARE(box.style, MsgStyle::YesNo + MsgStyle::Exclamation);
        QVERIFY2(box.text.startsWith(path("NoName.txt")), qPrintable(box.text));
        QCOMPARE(services().dialogs.count(), 0);
        const QByteArray written = fileBytes(path("NoName.txt"));
        if (answer == MsgAnswer::No) {
            QCOMPARE(written, QByteArray("someone's notes"));
            QCOMPARE(w->disk.calls(Stage::Open), 0);
            return;
        }
        QVERIFY(written.startsWith("{\\rtf1"));
        // Written by this run now: the next formatted save asks nothing.
        editor().setText(QStringLiteral("newer words"));
        saveFormatted();
        QCOMPARE(services().messages.count(), 1);
        QVERIFY(fileBytes(path("NoName.txt")).contains("newer words"));
        QCOMPARE(w->entries(), QStringList{"NoName.txt"});
    }

    // After an Open the document name is still the earlier document's: the formatted save
    // asks for the name as Save does, starting at the opened file, instead of writing over
    // the earlier document.
    void afterAnOpenAsksForTheName_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void afterAnOpenAsksForTheName()
    {
        QFETCH(bool, confirmed);
        writeFileBytes(path("notes.txt"), "the earlier notes\r\n");
        window()->saveAsDialog->setFileName(path("notes.txt"));
        writeFileBytes(path("letter.txt"), "the letter");
        services().dialogs.answerOpen(path("letter.txt"));
        window()->cmdOpen->click();
        const QString chosen = path("letter.rtf");
        if (confirmed)
            services().dialogs.answerSave(chosen);
        else
            services().dialogs.cancelSave();
        saveFormatted();

        QCOMPARE(services().dialogs.count(DialogKind::Save), 1);
        const FileDialogRequest &shown = services().dialogs.last().file;
        QCOMPARE(shown.fileName, path("letter.txt"));
        QCOMPARE(shown.flags, 2);
        QCOMPARE(fileBytes(path("notes.txt")), QByteArray("the earlier notes\r\n"));
        QCOMPARE(fileBytes(path("letter.txt")), QByteArray("the letter"));
        QCOMPARE(services().messages.count(), 0);
        if (!confirmed) {
            QCOMPARE(window()->saveAsDialog->FileName(), path("notes.txt"));
            QCOMPARE(fileBytes(chosen), QByteArray("<missing>"));
            return;
        }
        QVERIFY(fileBytes(chosen).startsWith("{\\rtf1"));
        QCOMPARE(window()->saveAsDialog->FileName(), chosen);
        // Named now: the next one writes there without a dialog.
        saveFormatted();
        QCOMPARE(services().dialogs.count(DialogKind::Save), 1);
    }

    // Failures a test cannot make for real reach the user with the system's reason, and
    // the earlier file stays whole.
    void failureShowsTheReason_data()
    {
        QTest::addColumn<Stage>("stage");
        QTest::addColumn<int>("number");
        // The rows follow a save in order: Open fails before a replacement exists, Write fails
        // with the replacement begun, and Close fails with the bytes written but not yet put in
        // place of the earlier file.
        QTest::newRow("device not ready at the start")
            << Stage::Open << int(FileErrorCode::DiskNotReady);
        QTest::newRow("disk full while writing") << Stage::Write << int(DiskFullNumber);
        QTest::newRow("failure to commit") << Stage::Close << SystemErrorBase + 5;
    }
    void failureShowsTheReason()
    {
        QFETCH(Stage, stage);
        QFETCH(int, number);
        // Written with QFile and not through the faulty disk, so it neither counts as a call nor
        // uses up a fault.
        writeFileBytes(path("kept.rtf"), "the earlier letter");
        window()->saveAsDialog->setFileName(path("kept.rtf"));
        editor().setText(QStringLiteral("new words"));
        // Armed for a single call. A silent second attempt would succeed and replace the earlier
        // letter, which the checks below would catch.
        w->disk.fail(stage, number);
        services().messages.answer(1);
        saveFormatted();

        QCOMPARE(services().messages.count(), 1);
        const ShownMessageBox &box = services().messages.last();
        QCOMPARE(box.buttons(), 0);
        // The expected text is built from the same number and description that FaultyDisk::reach
        // throws, so a change to the wording there must be made here too.
        QCOMPARE(box.text,
                 fileFailureText(RuntimeFailure(number, "Injected fault: " + path("kept.rtf")),
                                 path("kept.rtf")));
        QCOMPARE(fileBytes(path("kept.rtf")), QByteArray("the earlier letter"));
        QCOMPARE(w->entries(), QStringList{"kept.rtf"});
        QCOMPARE(editor().Text(), QStringLiteral("new words"));
    }
};

QTEST_MAIN(FormattedSaveTest)
#include "tst_formattedsave.moc"
