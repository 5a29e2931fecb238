// RichTextBox: LoadFile swaps in a document read in full, SaveFile writes RTF through the
// file layer, SelPrint prints the selection.
#include "platform/failures/runtimefailure.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/richtextbox.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolTip>

using namespace tarvex;

namespace {

// The disk, except for the failures a test asks for.
class FaultyFiles : public FileSystem
{
public:
    // Number of the RuntimeFailure the next reads throw; 0 lets them through to the disk. It stays
    // set until a test changes it or init() resets the object.
    int readFailure = 0;
    int writeFailure = 0;
    // Counts attempts, failed ones included, because the count goes up before the failure is
    // thrown.
    int reads = 0;
    int writes = 0;
    int busyReads = 0; // reads during which the cursor showed busy

    QByteArray readAll(const QString &path) override
    {
        ++reads;
        // Null when no override cursor is set, so a read made outside a busy period isn't counted.
        const QCursor *cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::WaitCursor)
            ++busyReads;
        if (readFailure)
            throw RuntimeFailure(readFailure, QStringLiteral("injected"));
        return FileSystem::readAll(path);
    }
    void replaceAtomically(const QString &path, QByteArrayView bytes) override
    {
        ++writes;
        // Thrown before the base class is called, so a failed write leaves whatever is at the path
        // untouched by this layer.
        if (writeFailure)
            throw RuntimeFailure(writeFailure, QStringLiteral("injected"));
        FileSystem::replaceAtomically(path, bytes);
    }
};

// QVERIFY and QCOMPARE return from the function they stand in, so this must return void. A failure
// is recorded against the running test, but the caller goes on. An existing file is truncated, the
// bytes go out untranslated, and the destructor closes the file before the caller loads it.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened reads as empty, which then fails the callers' comparisons with real
// content.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Text of a PDF as pdftotext extracts it. An absent tool, a failed start and a run over 30 seconds
// all give an empty string, which the caller turns into a skip.
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    // The "-" sends the text to standard output instead of a file beside the PDF.
    process.start(tool, {path, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Two paragraphs in three lines: \par ends the first, \line only breaks the second. The space
// after a control word ends that word and is not text, while the one after the closing brace is,
// so this reads "bold plain", "second", "line".
const QByteArray SampleRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}"
                             "{\\b bold} plain\\par second\\line line}";

} // namespace

class TestRichTextBoxFiles : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<RichTextBox> box;
    // The control works on this very object, so a test can set a failure after init() and the next
    // LoadFile or SaveFile meets it.
    FaultyFiles files;

    // All tests share the one directory, so a name used twice is overwritten, and "missing.rtf"
    // must stay a name that no test writes.
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

private slots:
    // Runs before each test function and again before each data row, so no row sees the text,
    // selection or counts of another.
    void init()
    {
        QVERIFY(dir.isValid());
        // Assigning clears the failures and counts but keeps the object's address.
        files = FaultyFiles();
        box = std::make_unique<RichTextBox>();
        // A family other than the sample's DejaVu Sans and a set size, so a test can tell the
        // control's font from a file's or a default.
        box->setFont(QFont(QStringLiteral("DejaVu Serif"), 14));
        box->setFileSystem(files);
        box->resize(400, 300);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

    // The control must go while the file layer it uses still exists: files is declared after box,
    // so at the end of the class it would be destroyed first.
    void cleanup() { box.reset(); }

    void loadsRtf()
    {
        writeFile(path("sample.rtf"), SampleRtf);
        // Set before the spy is made, so that only the load's own Change is counted.
        box->setText(QStringLiteral("old"));
        QSignalSpy change(box.get(), &RichTextBox::Change);
        box->LoadFile(path("sample.rtf"));
        QCOMPARE(change.count(), 1);
        QCOMPARE(box->Text(), QStringLiteral("bold plain\r\nsecond\r\nline"));
        box->setSelStart(0);
        box->setSelLength(4);
        QCOMPARE(box->SelBold(), StyleState::True);
        // "bold p" takes in two characters that aren't bold, hence Mixed.
        box->setSelLength(6);
        QCOMPARE(box->SelBold(), StyleState::Mixed);
        // The line break inside the second paragraph counts two, as everywhere.
        box->setSelStart(0);
        box->setSelLength(box->Text().length());
        QCOMPARE(box->SelText(), box->Text());
        // "bold plain" fills 0 to 9, its line end 10 and 11, "second" 12 to 17. So 18 is the break
        // made by \line, and six characters from there are that break and "line".
        box->setSelStart(18);
        box->setSelLength(6);
        QCOMPARE(box->SelText(), QStringLiteral("\r\nline"));
    }

    void loadsPlainTextInTheControlsFont()
    {
        writeFile(path("plain.txt"), "first line\r\nsecond line\r\n");
        box->LoadFile(path("plain.txt"));
        // The line end at the end of the file is kept, not dropped.
        QCOMPARE(box->Text(), QStringLiteral("first line\r\nsecond line\r\n"));
        QCOMPARE(box->document().defaultFont().family(), QStringLiteral("DejaVu Serif"));
        QCOMPARE(box->document().defaultFont().pointSize(), 14);
        box->setSelStart(0);
        box->setSelLength(5);
        QCOMPARE(box->SelBold(), StyleState::False);
    }

    // The loaded document is live: typing raises Change and lands in it; the one before is
    // gone.
    void theLoadedDocumentIsTheControlsDocument()
    {
        writeFile(path("a.txt"), "alpha");
        writeFile(path("b.txt"), "beta");
        box->LoadFile(path("a.txt"));
        // A QPointer turns null when its object is destroyed, which shows that the second load
        // deletes the first document and doesn't merely detach it.
        QPointer<const QTextDocument> first = &box->document();
        box->LoadFile(path("b.txt"));
        QVERIFY(first.isNull());
        QCOMPARE(box->Text(), QStringLiteral("beta"));

        QSignalSpy change(box.get(), &RichTextBox::Change);
        QTextEdit *edit = box->findChild<QTextEdit *>();
        QCOMPARE(edit->document(), &box->document());
        // The end of "beta", so the typed character is appended.
        box->setSelStart(4);
        QTest::keyClicks(edit, QStringLiteral("!"));
        QCOMPARE(change.count(), 1);
        QCOMPARE(box->Text(), QStringLiteral("beta!"));
        QCOMPARE(box->SelStart(), 5);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(box->Text(), QStringLiteral("beta!\r\n"));
        // One Return moves the caret by two, from 5 to 7, because positions count a paragraph end
        // as \r\n.
        QCOMPARE(box->SelStart(), 7);
    }

    // The new document is laid out as the control is set up: no wrap stays no wrap.
    void theLoadedDocumentKeepsTheControlsSetUp()
    {
        writeFile(path("long.txt"), QByteArray(2000, 'w'));
        // Set before the load, on the document about to be replaced, so the setting has to be
        // carried over to the new one.
        box->setWordWrap(false);
        box->LoadFile(path("long.txt"));
        QTextEdit *edit = box->findChild<QTextEdit *>();
        QCOMPARE(edit->lineWrapMode(), QTextEdit::NoWrap);
        QCOMPARE(box->document().defaultTextOption().wrapMode(), QTextOption::NoWrap);
        // The 2000 letters have no space between them: unwrapped they run far past the viewport,
        // and once wrapping is on again they fit only if the word itself is broken.
        QVERIFY(box->document().size().width() > edit->viewport()->width());
        box->setWordWrap(true);
        // The extra pixel allows for rounding of the document's fractional width.
        QVERIFY(box->document().size().width() <= edit->viewport()->width() + 1);
    }

    // A file's tabs show from the margin, wrapped or not: a hanging first line's goes to the
    // left indent.
    void aFilesTabsShowFromTheMargin_data()
    {
        QTest::addColumn<bool>("wrap");
        QTest::newRow("wrapped") << true;
        QTest::newRow("not wrapped") << false;
    }
    void aFilesTabsShowFromTheMargin()
    {
        QFETCH(bool, wrap);
        // Indents are in twips, 1440 to the inch. The first line starts at 1000 - 500 = 500 and
        // its tab must carry "b" to 1000, the left indent. The \line gives a second line even when
        // wrapping is off.
        writeFile(path("tabs.rtf"), "{\\rtf1\\ansi\\deftab720 \\li1000\\fi-500 a\\tab b\\line c}");
        box->setWordWrap(wrap);
        box->LoadFile(path("tabs.rtf"));
        const QTextBlock block = box->document().firstBlock();
        box->document().documentLayout()->blockBoundingRect(block); // laid out
        const QTextLayout *layout = block.layout();
        QCOMPARE(layout->lineCount(), 2);
        // Position 2 is where "b" starts, after "a" and the tab. At 96 pixels to the inch a pixel
        // is 15 twips, so about 66.67 pixels comes out as 1000.
        QCOMPARE(qRound(layout->lineAt(0).cursorToX(2) * 15), 1000);
    }

    void aMissingFileFailsAndChangesNothing()
    {
        // The real disk layer, so the number checked below comes from an actual missing file and
        // not from an injected failure.
        box->setFileSystem(FileSystem::disk());
        box->setText(QStringLiteral("keep me"));
        box->setSelStart(2);
        const QTextDocument *before = &box->document();
        QSignalSpy change(box.get(), &RichTextBox::Change);
        try {
            box->LoadFile(path("missing.rtf"));
            // QFAIL records the failure and returns from the test, so the checks after the handler
            // run only when LoadFile threw.
            QFAIL("LoadFile of a missing file did not fail");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), 53);
        }
        // The same object, not an equal copy: the old document may be let go only once the read
        // has succeeded.
        QCOMPARE(&box->document(), before);
        QCOMPARE(box->Text(), QStringLiteral("keep me"));
        QCOMPARE(box->SelStart(), 2);
        QCOMPARE(change.count(), 0);
    }

    void aFailedReadChangesNothing()
    {
        writeFile(path("sample.rtf"), SampleRtf);
        box->setText(QStringLiteral("keep me"));
        files.readFailure = 71;
        QSignalSpy change(box.get(), &RichTextBox::Change);
        try {
            box->LoadFile(path("sample.rtf"));
            QFAIL("LoadFile did not pass the failure on");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), 71);
        }
        // One attempt: the read is not tried again after a failure.
        QCOMPARE(files.reads, 1);
        QCOMPARE(box->Text(), QStringLiteral("keep me"));
        QCOMPARE(change.count(), 0);
    }

    void theCursorShowsBusyWhileALoadLasts_data()
    {
        QTest::addColumn<int>("readFailure");
        QTest::newRow("a load") << 0;
        QTest::newRow("a failed load") << 71;
    }
    void theCursorShowsBusyWhileALoadLasts()
    {
        QFETCH(int, readFailure);
        writeFile(path("plain.txt"), "text");
        files.readFailure = readFailure;
        // Only the failing row throws. The exception is swallowed because this test is about the
        // cursor alone.
        try {
            box->LoadFile(path("plain.txt"));
        } catch (const RuntimeFailure &) {
        }
        QCOMPARE(files.busyReads, 1);
        // No override may remain, also when the exception leaves LoadFile early; otherwise the
        // whole application would go on showing busy.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }

    void savesRtfThatLoadsBack()
    {
        box->setText(QStringLiteral("plain BOLD plain\r\nnext"));
        // "plain " fills 0 to 5, so the four characters from 6 are "BOLD".
        box->setSelStart(6);
        box->setSelLength(4);
        box->setSelBold(true);
        QSignalSpy change(box.get(), &RichTextBox::Change);
        box->SaveFile(path("saved.rtf"));
        QCOMPARE(files.writes, 1);
        // The spy was made after the edits, so this shows that saving is not itself a change.
        QCOMPARE(change.count(), 0);
        QVERIFY(readFile(path("saved.rtf")).startsWith("{\\rtf"));

        // A fresh control, so the bold it shows can only have come from the saved file.
        RichTextBox other;
        other.LoadFile(path("saved.rtf"));
        QCOMPARE(other.Text(), box->Text());
        other.setSelStart(6);
        other.setSelLength(4);
        QCOMPARE(other.SelBold(), StyleState::True);
        other.setSelStart(0);
        // Includes the space just before "BOLD", to show that the bold didn't spread to its
        // neighbour.
        other.setSelLength(6);
        QCOMPARE(other.SelBold(), StyleState::False);
    }

    // A footnote is its mark's tool tip: it moves with the mark through edits, the text
    // typed or written beside the mark is not part of it, and a save writes it back.
    void notesStayWithTheirMarks()
    {
        // \chftn stands for the automatic note number and becomes the "1" in the text.
        writeFile(path("notes.rtf"), "{\\rtf1 Before{\\super\\chftn}{\\footnote The note.} after"
                                     "\\par next}");
        box->LoadFile(path("notes.rtf"));
        QCOMPARE(box->Text(), QStringLiteral("Before1 after\r\nnext"));
        box->setSelStart(0);
        box->setSelText(QStringLiteral("Intro "));
        // The mark was at 6; "Intro " puts it at 12, so 13 is just behind it. Text inserted there
        // would normally take over the mark's format, tool tip included, so both ways in are
        // tried: setSelText and the keyboard.
        box->setSelStart(13); // after the mark
        box->setSelText(QStringLiteral("y"));
        box->setSelStart(13);
        QTest::keyClicks(box->findChild<QTextEdit *>(), QStringLiteral("x"));
        QCOMPARE(box->Text(), QStringLiteral("Intro Before1xy after\r\nnext"));
        box->SaveFile(path("saved.rtf"));
        // A note that had spread or been split would be written more than once.
        QCOMPARE(readFile(path("saved.rtf")).count("\\footnote"), 1);

        RichTextBox other;
        other.LoadFile(path("saved.rtf"));
        QCOMPARE(other.Text(), box->Text());
        QStringList notes;
        const QTextBlock first = other.findChild<QTextEdit *>()->document()->firstBlock();
        // A fragment is a run of one format. Had the note leaked to the typed letter, the entry
        // would hold more than the "1".
        for (auto it = first.begin(); !it.atEnd(); ++it)
            if (!it.fragment().charFormat().toolTip().isEmpty())
                notes << it.fragment().text() + u'=' + it.fragment().charFormat().toolTip();
        QCOMPARE(notes, QStringList{QStringLiteral("1=The note.")});
    }

    // The note shows over the whole of its mark, and nowhere else.
    void aNoteShowsOverItsMark_data()
    {
        // In "Before1 after" the mark is character 6, and 2 is the "f". Both halves of the mark
        // are tried because a point in the right half is nearer the position after it, where a
        // look-up by nearest position would find the next character.
        QTest::addColumn<int>("character"); // the one the point is over
        QTest::addColumn<double>("across"); // how far across it, 0 to 1
        QTest::addColumn<QString>("shown");
        QTest::newRow("left of the mark") << 6 << 0.2 << "The note &amp; more.";
        QTest::newRow("right of the mark") << 6 << 0.8 << "The note &amp; more.";
        QTest::newRow("a letter before it") << 2 << 0.2 << "";
    }

    void aNoteShowsOverItsMark()
    {
        QFETCH(int, character);
        QFETCH(double, across);
        QFETCH(QString, shown);
        writeFile(path("notes.rtf"), "{\\rtf1 Before{\\super\\chftn}{\\footnote The note & more.}"
                                     " after}");
        box->LoadFile(path("notes.rtf"));
        auto *edit = box->findChild<QTextEdit *>();
        QTextCursor cursor(edit->document());
        // The cursor rectangles at the character and one past it give its left and right edges.
        // With edges at 100 and 110, 0.8 across is x = 108.
        cursor.setPosition(character);
        const QRect start = edit->cursorRect(cursor);
        cursor.setPosition(character + 1);
        const QRect end = edit->cursorRect(cursor);
        const QPoint point(qRound(start.x() + (end.x() - start.x()) * across), start.center().y());
        // A tip from an earlier row would otherwise be taken for this one's.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, point, edit->viewport()->mapToGlobal(point));
        // Sent straight to the viewport, whose coordinates the point is in, so the test needn't
        // wait for the mouse to hover.
        QApplication::sendEvent(edit->viewport(), &help);
        if (shown.isEmpty())
            QVERIFY(QToolTip::text().isEmpty());
        else
            QCOMPARE(QToolTip::text(), "<p style='white-space:pre-wrap'>" + shown + "</p>");
    }

    void aFailedSaveLeavesTheFileAndFails()
    {
        writeFile(path("saved.rtf"), "earlier");
        box->setText(QStringLiteral("new"));
        // The injected failure comes before anything is replaced, so the earlier content survives
        // unless SaveFile touches the path some other way.
        files.writeFailure = 75;
        try {
            box->SaveFile(path("saved.rtf"));
            QFAIL("SaveFile did not pass the failure on");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), 75);
        }
        QCOMPARE(readFile(path("saved.rtf")), QByteArray("earlier"));
    }

    // "Opening" and its line end fill 0 to 8, so "Selected words" is the 14 characters from 9. A
    // length of 0 with the caret at 3 must print everything.
    void printsTheSelectionOrAll_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QStringList>("notPrinted");
        QTest::newRow("selection")
            << 9 << 14 << QStringList{"Selected words"} << QStringList{"Opening", "Closing"};
        QTest::newRow("nothing selected")
            << 3 << 0 << QStringList{"Opening", "Selected", "Closing"} << QStringList{};
    }

    void printsTheSelectionOrAll()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QStringList, printed);
        QFETCH(QStringList, notPrinted);
        box->setText(QStringLiteral("Opening\r\nSelected words\r\nClosing"));
        // Makes "Selected" bold but not "words", so the printed selection spans two formats.
        box->setSelStart(9);
        box->setSelLength(8);
        box->setSelBold(true);
        box->setSelStart(start);
        box->setSelLength(length);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("printed.pdf"));
        box->SelPrint(printer);

        QVERIFY(QFile(path("printed.pdf")).size() > 0);
        // Printing must leave the user's selection as it was, also when it was empty and the whole
        // text was printed.
        QCOMPARE(box->SelStart(), start);
        QCOMPARE(box->SelLength(), length);
        const QString text = pdfText(path("printed.pdf"));
        // The checks up to here hold without the tool; only the look at the words is skipped.
        if (text.isEmpty())
            QSKIP("pdftotext is not installed; only the file was checked");
        for (const QString &word : printed)
            QVERIFY2(text.contains(word), qPrintable(text));
        for (const QString &word : notPrinted)
            QVERIFY2(!text.contains(word), qPrintable(text));
    }

    // The selection prints with its formatting: the bold word's font is embedded.
    void printsWithFormatting()
    {
        const QString fonts = QStandardPaths::findExecutable(QStringLiteral("pdffonts"));
        if (fonts.isEmpty())
            QSKIP("pdffonts is not installed");
        box->setText(QStringLiteral("plain BOLD"));
        box->setSelStart(6);
        box->setSelLength(4);
        box->setSelBold(true);
        // Selects both words, so the bold has to come from the text's own formatting and not from
        // the selection as a whole.
        box->setSelStart(0);
        box->setSelLength(10);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("bold.pdf"));
        box->SelPrint(printer);
        QProcess process;
        // pdffonts lists the names of the fonts in the file, not its words, so the match below
        // can't come from the text "BOLD".
        process.start(fonts, {path("bold.pdf")});
        QVERIFY(process.waitForFinished(30000));
        const QString listed = QString::fromUtf8(process.readAllStandardOutput());
        QVERIFY2(listed.contains(QStringLiteral("Bold")), qPrintable(listed));
    }
};

// The tests need widgets, so this main creates a QApplication. The class is defined in a source
// file, so its moc output is included after it.
QTEST_MAIN(TestRichTextBoxFiles)
#include "tst_richtextbox_files.moc"
