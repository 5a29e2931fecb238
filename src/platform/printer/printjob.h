#pragma once

#include "platform/printer/printqueue.h"

#include <QBuffer>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace tarvex {

class FileSystem;

// The number a failure to print carries; the file error table has no row for it.
inline constexpr std::int32_t PrinterErrorNumber = 482;

// One print job on the program's printer: the printer's device context for the length of
// a command. Either one document prints itself on device(), or pages are painted one by
// one with nextPage(); finish() then hands the job over.
//
// A printer set to print into a PDF file gets its job made in memory, and the file is
// replaced only once the job is complete, through the file layer: a failure leaves any
// earlier file whole. A real printer is printed on directly, and its queue is asked
// whether it took the job. The job carries the printer's document name. Whatever goes
// wrong fails with a RuntimeFailure that carries the reason, at the latest in finish(), so
// a job never fails unnoticed.
class PrintJob
{
public:
    // The job starts with the first use of device() or nextPage(), which fails when there
    // is nothing to print on: no printer is installed and no PDF file was chosen, or the
    // chosen printer is gone.
    PrintJob(QPrinter &printer, FileSystem &files);
    ~PrintJob();
    PrintJob(const PrintJob &) = delete;
    PrintJob &operator=(const PrintJob &) = delete;

    // The device a document prints itself on, opening and closing its own painter.
    QPagedPaintDevice &device();
    // A painter on the next page: the first call starts the job, each later one a new page.
    QPainter &nextPage();
    // Ends the job and hands it over: the PDF file is written, or the printer's queue is
    // checked to hold the job. A job with nothing printed writes nothing. A PDF in its
    // place whose folder could not be synced fails with FolderNotSyncedNumber, whose reason
    // says the file was written.
    void finish();

private:
    void start();
    bool toPdfFile() const { return m_writer != nullptr; }
    [[noreturn]] void fail(const QString &reason) const;

    QPrinter &m_printer;
    FileSystem &m_files;
    QString m_pdfPath;
    QBuffer m_pdf;
    std::unique_ptr<QPdfWriter> m_writer;
    std::optional<PrintQueue> m_queue;
    QPainter m_painter;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace tarvex
