#include "platform/printer/printjob.h"

#include "platform/failures/runtimefailure.h"
#include "platform/fileio/filesystem.h"

#include <QCoreApplication>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>

namespace tarvex {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("PrintJob", text);
}

} // namespace

PrintJob::PrintJob(QPrinter &printer, FileSystem &files)
    : m_printer(printer)
    , m_files(files)
{
}

PrintJob::~PrintJob()
{
    // A job left unfinished by a failure is dropped where the printer allows it; a PDF
    // job never reaches its file.
    if (!toPdfFile() && m_started && !m_finished)
        m_printer.abort();
    if (m_painter.isActive())
        m_painter.end();
}

void PrintJob::start()
{
    if (m_printer.outputFormat() == QPrinter::NativeFormat) {
        if (!QPrinterInfo::availablePrinterNames().contains(m_printer.printerName()))
            fail(tr("The printer \"%1\" is not available.").arg(m_printer.printerName()));
        // A printer can also be set to print into a file, which no queue sees.
        if (m_printer.outputFileName().isEmpty())
            m_queue.emplace(m_printer.printerName());
        m_started = true;
        return;
    }
    // Qt prints into a PDF file when no printer is installed.
    m_pdfPath = m_printer.outputFileName();
    if (m_pdfPath.isEmpty())
        fail(tr("No printer is installed. Choose to print into a PDF file in the Print "
                "dialog."));
    // The PDF is made in memory with the page set-up, resolution and page range chosen for
    // the printer.
    m_pdf.open(QIODevice::WriteOnly);
    m_writer = std::make_unique<QPdfWriter>(&m_pdf);
    m_writer->setResolution(m_printer.resolution());
    m_writer->setPageLayout(m_printer.pageLayout());
    m_writer->setPageRanges(m_printer.pageRanges());
    m_writer->setTitle(m_printer.docName());
    m_writer->setCreator(m_printer.creator());
    m_started = true;
}

QPagedPaintDevice &PrintJob::device()
{
    if (!m_started)
        start();
    if (toPdfFile())
        return *m_writer;
    return m_printer;
}

QPainter &PrintJob::nextPage()
{
    QPagedPaintDevice &pages = device();
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&pages))
            fail(tr("The printer \"%1\" could not start printing.").arg(m_printer.printerName()));
    } else if (!pages.newPage()) {
        fail(tr("The printer \"%1\" could not start a new page.").arg(m_printer.printerName()));
    }
    return m_painter;
}

void PrintJob::finish()
{
    m_finished = true;
    if (m_painter.isActive())
        m_painter.end();
    if (!m_started)
        return;
    if (toPdfFile()) {
        if (m_pdf.data().isEmpty())
            fail(tr("Nothing could be printed into %1.").arg(m_pdfPath));
        m_files.replaceAtomically(m_pdfPath, m_pdf.data());
        return;
    }
    const QString refused =
        tr("The printer \"%1\" did not take the job.").arg(m_printer.printerName());
    // A printer that could not begin the job stays active; one that failed on the way
    // reports an error or an abort. Nor does Qt learn whether the queue took the job.
    if (m_printer.printerState() != QPrinter::Idle)
        fail(refused);
    if (const std::optional<QString> reason = m_queue ? m_queue->refusal() : std::nullopt)
        fail(refused + u' ' + *reason);
}

void PrintJob::fail(const QString &reason) const
{
    throw RuntimeFailure(PrinterErrorNumber, reason);
}

} // namespace tarvex
