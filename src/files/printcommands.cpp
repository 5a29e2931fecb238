#include "files/printcommands.h"

#include "editing/selectall.h"
#include "errors/filefailuremessage.h"
#include "platform/dialogs/commondialog.h"
#include "platform/failures/runtimefailure.h"
#include "platform/printer/printform.h"
#include "platform/printer/printjob.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "window/documenttitle.h"

#include <QFileInfo>
#include <QPrinter>
#include <QWidget>

#include <cstdint>
#include <functional>

namespace tarvex {

namespace {

// The steps both commands begin with. How the dialog was closed is not looked at, nor is
// the answer to the message.
void askForPrinter(const PrintControls &print)
{
    print.printerDialog.setPrinterDefault(true);
    print.printerDialog.ShowPrinter();
    print.messages.show(PrintingMessage, MsgStyle::OkOnly + MsgStyle::Critical, PrintingTitle);
}

// Print queues list a job by its name, so a path is cut to the file name it ends in.
QString printJobName(const QWidget &window)
{
    const QString name = TitleName(window.windowTitle());
    const QString fileName = QFileInfo(name).fileName();
    return fileName.isEmpty() ? name : fileName;
}

// One print job on the program's printer, made by work; a failure is shown in one message.
void runPrintJob(const PrintControls &print, const std::function<void(PrintJob &)> &work)
{
    print.printer.setDocName(printJobName(print.window));
    try {
        PrintJob job(print.printer, print.files);
        work(job);
        job.finish();
    } catch (const RuntimeFailure &failure) {
        showFileFailure(print.messages, failure, print.printer.outputFileName());
    }
}

} // namespace

void printDocument(const PrintControls &print, RichTextBox &editor)
{
    askForPrinter(print);
    selectAll(editor);
    runPrintJob(print, [&](PrintJob &job) { editor.SelPrint(job.device()); });
    editor.setSelStart(0);
    editor.setSelLength(0);
}

void printWindowCopies(const PrintControls &print, QWidget &clientArea)
{
    askForPrinter(print);
    const std::int16_t copies = print.printerDialog.Copies();
    runPrintJob(print, [&](PrintJob &job) {
        for (int copy = 1; copy <= copies; ++copy)
            printForm(clientArea, job);
    });
}

} // namespace tarvex
