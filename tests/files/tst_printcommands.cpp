// The two Print commands: the Print dialog, the fixed message, and what reaches the printer:
// a PDF file read back with poppler's tools, or a queue of the test's own print service. No
// other print service is reached, whatever the machine runs.
#include "documentwindow.h"
#include "pdftools.h"
#include "printservice.h"
#include "readonlyfolder.h"

#include "files/printcommands.h"
#include "platform/dialogs/commondialog.h"
#include "platform/fileio/fileerrno.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/frmmain.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QtTest>

#include <optional>

using namespace tarvex;

namespace {

using Copies = std::optional<std::int16_t>;

// An RTF document of `pages` short paragraphs, each on a page of its own.
QByteArray pagedRtf(int pages)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    for (int page = 1; page <= pages; ++page) {
        // The break goes before each page but the first, so n pages take n - 1 breaks. For two
        // pages the body is "Sheet number 1\par \page Sheet number 2\par", with no empty sheet at
        // either end.
        if (page > 1)
            rtf += "\\page ";
        rtf += "Sheet number " + QByteArray::number(page) + "\\par ";
    }
    return rtf + "}";
}

// Text's words and its last line, which a print of all of it must hold; a print that lost
// the end of the document lacks the last line, or at least its last word.
struct EndOfText
{
    QStringList words;
    QString lastLine;
};

EndOfText endOf(const QString &text)
{
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return {text.simplified().split(u' ', Qt::SkipEmptyParts),
            lines.isEmpty() ? QString() : lines.back().simplified()};
}

// The printed text, its ligatures taken apart and its blanks made single.
QString printedText(const QString &pdf)
{
    return pdfText(pdf).normalized(QString::NormalizationForm_KC).simplified();
}

} // namespace

class PrintCommandsTest : public QObject
{
    Q_OBJECT

private:
    // Built anew for each test, so queued answers, counts, armed faults and printer settings do
    // not carry over.
    std::unique_ptr<DocumentWindow> w;

    FrmMain *window() const { return w->window.get(); }
    RichTextBox &editor() const { return *window()->txtEditor; }
    TestServices &services() const { return w->services; }
    QString printed() const { return services().dialogs.printFile(); }

    // The message shows after the dialog and before anything is printed.
    void expectPrintingMessage()
    {
        // This answer is for the printing message, which comes first. A test that also expects a
        // failure message must queue that answer after calling this function.
        services().messages.answer(MsgAnswer::Ok);
        // A PDF that does not exist yet gives "<missing>", so the same comparison serves for a new
        // file and for an earlier one that must still be untouched.
        const QByteArray before = fileBytes(printed());
        services().messages.onShow([this, before](const ShownMessageBox &box) {
            // A failure message can follow through the same callback, at a time when printing has
            // already been tried. The checks below hold only for the printing message.
            if (box.title != PrintingTitle)
                return;
            QCOMPARE(services().dialogs.count(DialogKind::Printer), 1);
            QCOMPARE(fileBytes(printed()), before);
        });
    }

    void checkPrintingMessage()
    {
        // At least one and not exactly one, since a failure message may follow. It also guards the
        // front() on the next line, which needs an entry.
        QVERIFY(services().messages.count() >= 1);
        const ShownMessageBox &box = services().messages.shown().front();
        QCOMPARE(box.text,
                 QStringLiteral(
                     "I'm sorry, but Printing is dead for today.  Please try back tommorow!"));
        QCOMPARE(box.title, QStringLiteral("Yo Dude!"));
        QCOMPARE(box.style, 16);
        QCOMPARE(services().dialogs.count(DialogKind::Printer), 1);
        QVERIFY(services().dialogs.requests(DialogKind::Printer).front().makeDefault);
    }

    // The one failure message that follows the printing message.
    void checkOneFailureMessage(const QString &mentions)
    {
        // Two in all: the printing message and then the failure. A print that reported the same
        // failure twice would be caught here.
        QCOMPARE(services().messages.count(), 2);
        const ShownMessageBox &failure = services().messages.last();
        QCOMPARE(failure.buttons(), 0);
        QVERIFY2(failure.text.contains(mentions), qPrintable(failure.text));
    }

    // The choice matters beyond the control used: the button prints the document's text on as many
    // pages as it needs, while the menu item prints a picture of the window once for each copy.
    void printFrom(bool button)
    {
        if (button)
            QTest::mouseClick(window()->cmdPrint, Qt::LeftButton);
        else
            window()->mnuPrint->trigger();
    }

    // The printer chosen in the Print dialog is one of the print service's queues.
    void chooseQueue(const QString &queue)
    {
        QPrinter &printer = services().dialogs.printer();
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setOutputFileName(QString());
        printer.setPrinterName(queue);
    }

    // The window names an untitled document, or the file just opened by its path.
    void nameTheDocument(const QString &opened)
    {
        if (opened.isEmpty())
            return;
        writeFileBytes(w->path(opened), "{\\rtf1 opened}");
        services().dialogs.answerOpen(w->path(opened));
        w->run(QStringLiteral("mnuOpen"));
        QCOMPARE(window()->windowTitle(), DocumentWindow::titleFor(w->path(opened)));
    }

    static void jobNameRows()
    {
        QTest::addColumn<bool>("button");
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QString>("jobName");
        for (const bool button : {true, false}) {
            const char *command = button ? "button" : "menu item";
            QTest::addRow("%s, untitled", command) << button << QString() << "NoName.txt";
            QTest::addRow("%s, a file opened", command)
                << button << QStringLiteral("letter to Ann.rtf") << "letter to Ann.rtf";
        }
    }

private slots:
    void initTestCase() { useNoPrintService(); }
    void init() { w = std::make_unique<DocumentWindow>(); }
    void cleanup() { w.reset(); }

    void buttonPrintsTheWholeDocumentAndPutsTheCaretAtTheStart_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<Copies>("answer");
        // The answer is the number of copies, and an empty one is a cancelled dialog. Neither
        // changes what the button prints, so these rows all expect the same single page.
        QTest::newRow("part selected") << 7 << 5 << Copies(1);
        QTest::newRow("caret inside") << 12 << 0 << Copies(1);
        QTest::newRow("dialog cancelled") << 7 << 5 << Copies();
        QTest::newRow("copies chosen: still one print") << 0 << 3 << Copies(4);
    }
    void buttonPrintsTheWholeDocumentAndPutsTheCaretAtTheStart()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(Copies, answer);
        editor().setText(QStringLiteral("Opening words\r\nbold middle\r\nClosing words"));
        // "Opening words" has 13 characters and the line break counts as two, so "bold" starts at
        // 15.
        editor().setSelStart(15);
        editor().setSelLength(4);
        editor().setSelBold(true);
        // The row's selection is set last, because making the word bold needed a selection of its
        // own.
        editor().setSelStart(start);
        editor().setSelLength(length);
        services().dialogs.answerPrinter(answer);
        expectPrintingMessage();
        printFrom(true);

        checkPrintingMessage();
        QCOMPARE(services().messages.count(), 1);
        QCOMPARE(pdfPageCount(printed()), 1);
        // The whole text is looked for, so a print of just the selected part would fail in the
        // rows that select one.
        const QString text = pdfText(printed());
        for (const char *words : {"Opening words", "bold middle", "Closing words"})
            QVERIFY2(text.contains(QLatin1String(words)), qPrintable(text));
        QCOMPARE(editor().SelStart(), 0);
        QCOMPARE(editor().SelLength(), 0);
    }

    void buttonPrintsLongDocumentsOnAllTheirPages()
    {
        writeFileBytes(w->path("paged.rtf"), pagedRtf(5));
        editor().LoadFile(w->path("paged.rtf"));
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        printFrom(true);

        QCOMPARE(pdfPageCount(printed()), 5);
        // The pages' texts are parted by form feeds. Skipping empty parts drops the piece after a
        // final one, so that five pages give five parts and not six.
        const QStringList sheets = pdfText(printed()).split(u'\f', Qt::SkipEmptyParts);
        QCOMPARE(sheets.size(), 5);
        // Pages count from 1 and the list from 0. The order is checked too: sheet 3 must hold
        // "Sheet number 3".
        for (int page = 1; page <= 5; ++page)
            QVERIFY2(sheets[page - 1].contains(QStringLiteral("Sheet number %1").arg(page)),
                     qPrintable(sheets[page - 1]));
    }

    // Documents with tables, as LibreOffice and other programs write them: Select All
    // selects all of Text and all of the document, and the Print button prints all of it,
    // down to the last word after the tables.
    void selectAllAndPrintReachTheEndOfDocumentsWithTables_data()
    {
        QTest::addColumn<QString>("file");
        // Written by LibreOffice 7.4: a letter with a 2 by 2 table and two paragraphs after.
        // (Not the corpus's rows of more cells than columns: their extra cells have no room
        // on paper, as in LibreOffice.)
        QTest::newRow("LibreOffice letter")
            << QStringLiteral(TARVEX_FILES_FIXTURES "/letter-with-table.rtf");
        const QString peers =
            qEnvironmentVariable("TARVEX_SHARED_DIR") + QStringLiteral("/corpus/rtf/peers/");
        for (const char *name : {"pandoc-table_nested", "pandoc-table_error_codes",
                                 "pandoc-table_nested_malformed_itap", "striprtf-minimal_table",
                                 "striprtf-pages_table_sample"})
            QTest::newRow(name) << peers + QLatin1String(name) + QStringLiteral(".rtf");
    }
    void selectAllAndPrintReachTheEndOfDocumentsWithTables()
    {
        QFETCH(QString, file);
        if (!QFileInfo::exists(file))
            QSKIP("no shared corpus");
        services().dialogs.answerOpen(file);
        w->run(QStringLiteral("cmdOpen"));
        const QString text = editor().Text();
        QVERIFY(!text.isEmpty());
        QCOMPARE(editor().TextLength(), text.size());

        window()->mnuSelectAll->trigger();
        QCOMPARE(editor().SelStart(), 0);
        QCOMPARE(editor().SelLength(), text.size());
        QCOMPARE(editor().SelText(), text);

        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        printFrom(true);
        checkPrintingMessage();
        QCOMPARE(services().messages.count(), 1);
        const QString printed = printedText(this->printed());
        const EndOfText end = endOf(text);
        QVERIFY2(printed.contains(end.lastLine),
                 qPrintable(end.lastLine + QStringLiteral(" in ") + printed));
        for (const QString &word : end.words)
            QVERIFY2(printed.contains(word), qPrintable(word + QStringLiteral(" in ") + printed));
    }

    // The document prints in its own colours, not the screen's selection colours.
    void buttonPrintsTheDocumentsColours()
    {
        editor().setText(QStringLiteral("black RED RED RED black"));
        // "black " takes positions 0 to 5, and the three red words with their two spaces take the
        // next 11.
        editor().setSelStart(6);
        editor().setSelLength(11);
        editor().setSelColor(0x000000FF);
        // Larger type gives broader strokes, and so more solidly red pixels for the count below.
        editor().setSelFontSize(28);
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        printFrom(true);

        const QImage sheet = pdfPageImage(printed(), 1, 60);
        QVERIFY(!sheet.isNull());
        int red = 0;
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x) {
                const QColor pixel = sheet.pixelColor(x, y);
                // Adds 1 for a pixel that is clearly red. A blended edge pixel such as (255, 128,
                // 128) is left out, as its green and blue are not below 80.
                red += pixel.red() > 180 && pixel.green() < 80 && pixel.blue() < 80;
            }
        }
        QVERIFY2(red > 50, qPrintable(QString::number(red)));
        // The outer words must still print dark; a sheet with everything in red would pass the
        // count above but not this.
        QVERIFY(darkPixels(sheet, sheet.rect()) > 20);
    }

    void menuPrintsOnePageOfTheWindowPerCopy_data()
    {
        QTest::addColumn<Copies>("answer");
        QTest::addColumn<int>("pages");
        QTest::newRow("one copy") << Copies(1) << 1;
        QTest::newRow("three copies") << Copies(3) << 3;
        // Cancelling does not stop the command. It goes on with the number of copies the printer
        // already had, which is 1 here.
        QTest::newRow("cancelled: the copies held before") << Copies() << 1;
    }
    void menuPrintsOnePageOfTheWindowPerCopy()
    {
        QFETCH(Copies, answer);
        QFETCH(int, pages);
        editor().setText(QStringLiteral("window words"));
        editor().setSelStart(2);
        editor().setSelLength(3);
        services().dialogs.answerPrinter(answer);
        expectPrintingMessage();
        printFrom(false);

        checkPrintingMessage();
        QCOMPARE(services().messages.count(), 1);
        QCOMPARE(pdfPageCount(printed()), pages);
        // Each page holds the window: the editor's text shows dark in the editor's place.
        const QWidget &client = *window()->centralWidget();
        for (int page = 1; page <= pages; ++page) {
            const QImage sheet = pdfPageImage(printed(), page, 60);
            const QRect inked = inkedArea(sheet);
            // The inked area of the sheet is taken as the picture of the window, and its width
            // gives the scale. If the client is 800 wide and the ink 400, the scale is 0.5, and an
            // editor at (20, 60) is looked for 10 right of and 30 below the corner of the ink.
            const qreal scale = qreal(inked.width()) / client.width();
            const QRect editorArea(inked.topLeft() +
                                       (QPointF(editor().geometry().topLeft()) * scale).toPoint(),
                                   (QSizeF(editor().size()) * scale).toSize());
            QVERIFY2(darkPixels(sheet, editorArea) > 20, qPrintable(QString::number(page)));
        }
        // Unlike the button, the menu item leaves the selection as it was.
        QCOMPARE(editor().SelStart(), 2);
        QCOMPARE(editor().SelLength(), 3);
    }

    void menuWithNoCopiesPrintsNothing_data()
    {
        QTest::addColumn<std::int16_t>("copies");
        // Both rows are accepted dialogs, not cancelled ones: the count is given but leaves
        // nothing to print. The printing message is still expected.
        QTest::newRow("zero") << std::int16_t(0);
        QTest::newRow("negative") << std::int16_t(-2);
    }
    void menuWithNoCopiesPrintsNothing()
    {
        QFETCH(std::int16_t, copies);
        services().dialogs.answerPrinter(copies);
        expectPrintingMessage();
        printFrom(false);
        checkPrintingMessage();
        QCOMPARE(services().messages.count(), 1);
        // No file at all may appear, not even an empty PDF.
        QVERIFY(!QFile::exists(printed()));
    }

    // With no printer installed and no PDF file chosen, or with a printer whose queue
    // refuses jobs, the user is told; nothing else changes.
    void printFailureIsReported_data()
    {
        QTest::addColumn<bool>("button");
        QTest::addColumn<bool>("refusingQueue");
        QTest::addColumn<QStringList>("mentions");
        for (const bool button : {true, false}) {
            const char *command = button ? "button" : "menu item";
            QTest::addRow("%s, no printer", command) << button << false << QStringList{"PDF"};
            QTest::addRow("%s, a queue refusing jobs", command)
                << button << true << QStringList{"\"office\"", "not accepting jobs"};
        }
    }
    void printFailureIsReported()
    {
        QFETCH(bool, button);
        QFETCH(bool, refusingQueue);
        QFETCH(QStringList, mentions);
        std::optional<PrivatePrintService> service;
        if (refusingQueue) {
            service.emplace(QStringList{"office"});
            if (!service->failure().isEmpty())
                QSKIP(qPrintable(service->failure()));
            service->refuseJobs(QStringLiteral("office"));
            chooseQueue(QStringLiteral("office"));
        } else {
            services().dialogs.printer().setOutputFileName(QString());
        }
        editor().setText(QStringLiteral("kept"));
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        services().messages.answer(MsgAnswer::Ok);
        printFrom(button);
        checkPrintingMessage();
        for (const QString &mention : mentions)
            checkOneFailureMessage(mention);
        QCOMPARE(editor().Text(), QStringLiteral("kept"));
    }

    // The job carries the name the window title gives the document, its file name alone:
    // the queue lists it so, and a PDF takes it as its title.
    void jobIsNamedAfterTheDocument_data() { jobNameRows(); }
    void jobIsNamedAfterTheDocument()
    {
        QFETCH(bool, button);
        QFETCH(QString, opened);
        QFETCH(QString, jobName);
        PrivatePrintService service({"office"});
        if (!service.failure().isEmpty())
            QSKIP(qPrintable(service.failure()));
        chooseQueue(QStringLiteral("office"));
        nameTheDocument(opened);
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        printFrom(button);
        QCOMPARE(services().messages.count(), 1);
        QCOMPARE(service.jobNames(QStringLiteral("office")), QStringList{jobName});
    }
    void pdfIsTitledAfterTheDocument_data() { jobNameRows(); }
    void pdfIsTitledAfterTheDocument()
    {
        QFETCH(bool, button);
        QFETCH(QString, opened);
        QFETCH(QString, jobName);
        nameTheDocument(opened);
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        printFrom(button);
        QCOMPARE(services().messages.count(), 1);
        const QString info = pdfInfo(printed());
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("(^|\n)Title: +") +
                                                  QRegularExpression::escape(jobName) +
                                                  QStringLiteral("\n"))),
                 qPrintable(info));
    }

    void pdfInAReadOnlyFolderIsReportedAndLeavesNoFile_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("button") << true;
        QTest::newRow("menu item") << false;
    }
    void pdfInAReadOnlyFolderIsReportedAndLeavesNoFile()
    {
        QFETCH(bool, button);
        QTemporaryDir locked;
        const QString target = QDir(locked.path()).filePath(QStringLiteral("copy.pdf"));
        services().dialogs.printer().setOutputFileName(target);
        editor().setText(QStringLiteral("text"));
        // With two copies the menu item has two pages to print, yet one failure message is
        // expected and not one for each copy.
        services().dialogs.answerPrinter(2);
        expectPrintingMessage();
        services().messages.answer(MsgAnswer::Ok);
        {
            // The block ends the life of this object right after the print, before the folder is
            // listed and later deleted.
            ReadOnlyFolder readOnly(locked.path());
            printFrom(button);
        }
        checkPrintingMessage();
        checkOneFailureMessage(target);
        // The listing includes hidden files, so a half-written PDF under a temporary name would
        // show up as well.
        QCOMPARE(QDir(locked.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
    }

    // A full disk, which a test cannot make for real, keeps the earlier PDF whole.
    void fullDiskKeepsTheEarlierPdf()
    {
        // Must be in place before expectPrintingMessage, which takes the file's present bytes for
        // its comparison. It is written with QFile, so it does not pass through the faulty disk.
        writeFileBytes(printed(), "the earlier PDF");
        // The fault is met only if the PDF is written through the window's file system. A printer
        // that wrote straight to the target would miss it and overwrite the earlier PDF.
        w->disk.fail(FaultyDisk::Stage::Write, DiskFullNumber);
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        services().messages.answer(MsgAnswer::Ok);
        printFrom(true);
        checkOneFailureMessage(printed());
        QCOMPARE(fileBytes(printed()), QByteArray("the earlier PDF"));
    }

    // A PDF whose folder cannot be synced once it took its place is printed: the one box
    // after the printing message says it was written and may not survive a crash, and
    // speaks of no failed save.
    void aPdfWhoseFolderIsNotSyncedIsToldAsWritten_data()
    {
        QTest::addColumn<bool>("button");
        QTest::newRow("button") << true;
        QTest::newRow("menu item") << false;
    }
    void aPdfWhoseFolderIsNotSyncedIsToldAsWritten()
    {
        QFETCH(bool, button);
        editor().setText(QStringLiteral("Printed words"));
        w->disk.fail(FaultyDisk::Stage::FolderSync, FolderNotSyncedNumber);
        services().dialogs.answerPrinter(1);
        expectPrintingMessage();
        services().messages.answer(MsgAnswer::Ok);
        printFrom(button);
        checkPrintingMessage();
        checkOneFailureMessage(printed() + QStringLiteral("\n\nThe file was written"));
        const QString told = services().messages.last().text;
        QVERIFY2(told.contains(QLatin1String("may not survive a crash")), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("save")), qPrintable(told));
        QCOMPARE(pdfPageCount(printed()), 1);
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "tst_printcommands.moc"
