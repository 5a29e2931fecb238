// Print jobs on the program's printer: what reaches the PDF file chosen for it or a printer's
// queue, and that a job that cannot print says why and leaves any earlier file whole. No
// print service is reached but the test's own.
#include "pdftools.h"
#include "printservice.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/printer/printjob.h"

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QtTest>

#include <functional>

using namespace tarvex;

namespace {

// The disk, except that a save can be made to fail like a full disk.
class FullDisk : public FileSystem
{
public:
    void replaceAtomically(const QString &, QByteArrayView) override
    {
        // Callers can look for this number and text unchanged in what a job reports. Nothing is
        // written before the throw, so a file already at the path keeps its content.
        throw RuntimeFailure(DiskFullNumber, QStringLiteral("No space left on device"));
    }
};

// A document of `pages` paragraphs, each starting a page of its own.
void fillPages(QTextDocument &document, int pages)
{
    QTextCursor cursor(&document);
    for (int page = 1; page <= pages; ++page) {
        // A new document already holds one empty paragraph, which takes the first page's text.
        // Inserting a block for it too would leave a blank paragraph in front. For 5 pages, four
        // blocks are inserted.
        if (page > 1) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(format);
        }
        cursor.insertText(QStringLiteral("page number %1").arg(page));
    }
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from one that is empty, so a failed comparison
    // shows which it was.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The failure a job gives, or -1 when it gives none.
int failureOf(const std::function<void()> &work, QString *reason = nullptr)
{
    // Only RuntimeFailure is turned into a number; another exception leaves this function and
    // fails the test.
    try {
        work();
    } catch (const RuntimeFailure &failure) {
        // The reason is written only on failure, so after a job that succeeds the caller's string
        // is as it was.
        if (reason)
            *reason = failure.reason();
        return failure.number();
    }
    return -1;
}

} // namespace

// Tests set up the shared printer first and then build a PrintJob on it, because the job is
// expected to follow the settings it finds there. init() gives each test a new printer and an
// empty place for out.pdf.
class PrintJobTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QPrinter> m_printer;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private slots:
    // Runs once, ahead of the first init(), so it is in force before any QPrinter here is built.
    void initTestCase() { useNoPrintService(); }

    void init()
    {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(path("out.pdf"));
        // The folder lasts for the whole run, so a PDF left by one test would otherwise be there
        // when the next checks that no file exists yet.
        QFile::remove(path("out.pdf"));
    }

    void documentPrintsOnTheDevice()
    {
        QTextDocument document;
        fillPages(document, 5);
        PrintJob job(*m_printer, FileSystem::disk());
        // print() begins and ends a painter of its own on the device, so nextPage() is not called
        // for a document.
        document.print(&job.device());
        // Nothing reaches the file before the job is complete.
        QVERIFY(!QFile::exists(path("out.pdf")));
        job.finish();
        QCOMPARE(pdfPageCount(path("out.pdf")), 5);
        const QString text = pdfText(path("out.pdf"));
        QVERIFY2(text.contains("page number 1") && text.contains("page number 5"),
                 qPrintable(text));
    }

    void pagesPaintedOneByOne_data()
    {
        QTest::addColumn<int>("pages");
        QTest::newRow("one") << 1;
        QTest::newRow("three") << 3;
    }
    void pagesPaintedOneByOne()
    {
        QFETCH(int, pages);
        PrintJob job(*m_printer, FileSystem::disk());
        // nextPage() is called for the first sheet as well as the later ones, so three calls must
        // give three pages, not four.
        for (int page = 1; page <= pages; ++page)
            job.nextPage().drawText(300, 300, QStringLiteral("sheet %1").arg(page));
        job.finish();
        QCOMPARE(pdfPageCount(path("out.pdf")), pages);
        QVERIFY(pdfText(path("out.pdf")).contains(QStringLiteral("sheet %1").arg(pages)));
    }

    // A job with no page writes nothing and keeps the earlier file.
    void unusedJobWritesNothing()
    {
        QFile earlier(path("out.pdf"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        PrintJob job(*m_printer, FileSystem::disk());
        job.finish();
        QCOMPARE(contentOf(path("out.pdf")), QByteArray("earlier"));
    }

    void keepsThePrintersPageSetUp()
    {
        // The PDF's page size is the whole sheet, with the margins not taken off: 210 mm / 25.4 *
        // 72 is about 595 points and 148 mm about 420.
        m_printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Landscape,
                                             QMarginsF(10, 10, 10, 10)));
        PrintJob job(*m_printer, FileSystem::disk());
        job.nextPage().drawText(100, 100, QStringLiteral("wide"));
        job.finish();
        // A5 landscape: 595 x 420 points.
        const QString info = pdfInfo(path("out.pdf"));
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 420"))),
                 qPrintable(info));
    }

    void keepsThePageRangeChosen()
    {
        QTextDocument document;
        fillPages(document, 5);
        QPageRanges range;
        // Pages count from 1 and both ends belong to the range, so 2 to 3 keeps two of the five
        // pages.
        range.addRange(2, 3);
        m_printer->setPageRanges(range);
        PrintJob job(*m_printer, FileSystem::disk());
        document.print(&job.device());
        job.finish();
        QCOMPARE(pdfPageCount(path("out.pdf")), 2);
        const QString text = pdfText(path("out.pdf"));
        // The count alone would also pass if pages 1 and 2 had been printed.
        QVERIFY(text.contains("page number 2") && !text.contains("page number 1"));
    }

    void noPrinterAndNoFileSaysSo()
    {
        // An empty name turns off printing to a file, which leaves the job with neither a file nor
        // a queue.
        m_printer->setOutputFileName(QString());
        PrintJob job(*m_printer, FileSystem::disk());
        QString reason;
        // The failure must come when the first page is asked for, not when the job is built.
        QCOMPARE(failureOf([&] { job.nextPage(); }, &reason), PrinterErrorNumber);
        QVERIFY2(reason.contains(QStringLiteral("PDF")), qPrintable(reason));
        // Nothing asked for, nothing to complain about.
        PrintJob unused(*m_printer, FileSystem::disk());
        QCOMPARE(failureOf([&] { unused.finish(); }), -1);
    }

    void fileThatCannotBeWrittenFailsWithTheReason()
    {
        QFile earlier(path("out.pdf"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
        earlier.close();
        FullDisk full;
        PrintJob job(*m_printer, full);
        // Painting is outside failureOf() because it must succeed: the disk is only needed when
        // finish() saves.
        job.nextPage().drawText(100, 100, QStringLiteral("lost"));
        QString reason;
        QCOMPARE(failureOf([&] { job.finish(); }, &reason), DiskFullNumber);
        QCOMPARE(reason, QStringLiteral("No space left on device"));
        QCOMPARE(contentOf(path("out.pdf")), QByteArray("earlier"));
    }

    void missingFolderFailsAtFinish()
    {
        // The folder "gone" is never created. The exact failure number is left open, but the
        // reason must name the full path.
        m_printer->setOutputFileName(path("gone/out.pdf"));
        PrintJob job(*m_printer, FileSystem::disk());
        job.nextPage().drawText(100, 100, QStringLiteral("nowhere"));
        QString reason;
        QVERIFY(failureOf([&] { job.finish(); }, &reason) != -1);
        QVERIFY2(reason.contains(path("gone/out.pdf")), qPrintable(reason));
    }

    // A printer's queue is asked whether it took the job: Qt hands the job over when the
    // painter ends and says nothing of a queue that refuses it.
    void queueTellsWhetherItTookTheJob_data()
    {
        QTest::addColumn<bool>("document");
        QTest::addColumn<bool>("refused");
        QTest::newRow("a document, taken") << true << false;
        QTest::newRow("painted pages, taken") << false << false;
        QTest::newRow("a document, refused") << true << true;
        QTest::newRow("painted pages, refused") << false << true;
    }
    void queueTellsWhetherItTookTheJob()
    {
        QFETCH(bool, document);
        QFETCH(bool, refused);
        PrivatePrintService service({"office"});
        // A machine where the private service cannot start skips the test instead of failing it.
        if (!service.failure().isEmpty())
            QSKIP(qPrintable(service.failure()));
        m_printer->setOutputFormat(QPrinter::NativeFormat);
        m_printer->setOutputFileName(QString());
        m_printer->setPrinterName(QStringLiteral("office"));
        // The queue's earlier job is not taken for this one.
        m_printer->setDocName(QStringLiteral("earlier.rtf"));
        // This job completes while the queue still accepts, so both outcomes start from a queue
        // holding earlier.rtf.
        PrintJob earlier(*m_printer, FileSystem::disk());
        earlier.nextPage();
        earlier.finish();
        if (refused)
            service.refuseJobs(QStringLiteral("office"));

        m_printer->setDocName(QStringLiteral("letter.rtf"));
        PrintJob job(*m_printer, FileSystem::disk());
        QTextDocument text(QStringLiteral("to the queue"));
        // Both ways of printing must report a refusal from finish(); a failure thrown here would
        // escape failureOf() below.
        if (document)
            text.print(&job.device());
        else
            job.nextPage().drawText(100, 100, text.toPlainText());
        QString reason;
        const int failure = failureOf([&] { job.finish(); }, &reason);
        if (refused) {
            QCOMPARE(failure, PrinterErrorNumber);
            QVERIFY2(reason.contains(QStringLiteral("\"office\"")) &&
                         reason.contains(QStringLiteral("not accepting jobs")),
                     qPrintable(reason));
            QCOMPARE(service.jobNames(QStringLiteral("office")), QStringList({"earlier.rtf"}));
        } else {
            QCOMPARE(failure, -1);
            QCOMPARE(service.jobNames(QStringLiteral("office")),
                     QStringList({"earlier.rtf", "letter.rtf"}));
        }
    }

    // The printer object stays usable: the next job on it prints.
    void printerStaysUsableAfterAFailure()
    {
        m_printer->setOutputFileName(QString());
        {
            // The inner block destroys the failed job before the printer is set up for the next
            // one.
            PrintJob failed(*m_printer, FileSystem::disk());
            QVERIFY(failureOf([&] { failed.nextPage(); }) != -1);
        }
        m_printer->setOutputFileName(path("out.pdf"));
        QCOMPARE(m_printer->outputFileName(), path("out.pdf"));
        PrintJob job(*m_printer, FileSystem::disk());
        job.nextPage().drawText(100, 100, QStringLiteral("again"));
        job.finish();
        QCOMPARE(pdfPageCount(path("out.pdf")), 1);
    }
};

QTEST_MAIN(PrintJobTest)
#include "tst_printjob.moc"
