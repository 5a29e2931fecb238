// Document files benchmark: Open and Save through the real main window, each against the
// least Qt itself needs for the same result, measured in the same run, alternating round by
// round so that a change in the machine's load falls on both:
//   - Save of a 10 MB document: the Save button on a named document, against encoding the
//     document's toPlainText() and writing it with write + fsync;
//   - Open of a 10 MB plain-text file into the shown editor, against setPlainText of the
//     same text in a shown QTextEdit of the editor's size;
//   - Open of the codec benchmark's 10 MB RTF into the shown editor, against building the
//     same runs through one cursor in a detached document (the reader's floor);
//   - the formatted save of that RTF document, against a walk over its format fragments and
//     writing as many bytes with write + fsync (the writer's floor);
//   - the Print button on a 100-page document, printing into a PDF file, against
//     QTextDocument::print of the same document into a PDF file.
//
//   tarvex-bench-files [--reps N] [--mb SIZE]
#include "sampledocument.h"

#include "files/printcommands.h"
#include "platform/dialogs/commondialog.h"
#include "platform/dialogs/dialogpresenter.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"
#include "platform/services/qtservices.h"
#include "window/frmmain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <map>
#include <unistd.h>

namespace tarvex::bench {

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// The Open dialog answers with the file the benchmark names; nothing else is shown, and
// the printer prints into a PDF file.
class ChosenFile : public DialogPresenter
{
public:
    ChosenFile() { m_printer.setOutputFormat(QPrinter::PdfFormat); }

    QString path;
    std::optional<QString> showOpen(const FileDialogRequest &) override { return path; }
    std::optional<QString> showSave(const FileDialogRequest &) override { return path; }
    std::optional<std::uint32_t> showColor(std::uint32_t) override { return std::nullopt; }
    std::optional<FontChoice> showFont(const FontChoice &, std::int32_t) override
    {
        return std::nullopt;
    }
    std::optional<std::int16_t> showPrinter(std::int16_t, bool) override { return std::nullopt; }
    QPrinter &printer() override { return m_printer; }

private:
    QPrinter m_printer{QPrinter::HighResolution};
};

// A message box during a measurement means the command failed; the Print commands' own
// message is part of printing.
class NoMessages : public MessageBoxes
{
public:
    int show(const QString &text, int, const QString &title) override
    {
        if (title == PrintingTitle)
            return MsgAnswer::Ok;
        qFatal("unexpected message: %s", qPrintable(text));
    }
};

// An RTF document of `pages` pages of prose, each starting on a page of its own.
QByteArray pagedRtf(int pages)
{
    QByteArray rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Times New Roman;}}\\f0\\fs24 ";
    const QByteArray line = "A line of ordinary prose, printed on and on, with {\\b bold} and "
                            "{\\i italic} words.\\par ";
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            rtf += "\\page ";
        for (int n = 0; n < 20; ++n)
            rtf += line;
    }
    return rtf + "}";
}

int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromLatin1(file.readAll())
                   .count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))));
}

// Until the events the work queued have been handled: the window answers again.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

double timed(const std::function<void()> &work)
{
    settle();
    QElapsedTimer timer;
    timer.start();
    work();
    settle();
    return timer.nsecsElapsed() / 1e6;
}

void writeWhole(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

void writeAndSync(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
        ::fsync(fd) != 0 || ::close(fd) != 0)
        qFatal("floor write failed");
}

void waitExposed(QWidget &widget)
{
    widget.show();
    while (!widget.windowHandle() || !widget.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    settle();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int run(int reps, qsizetype bytes)
{
    QTemporaryDir folder;
    const QString plainPath = folder.filePath(QStringLiteral("sample.txt"));
    const QString rtfPath = folder.filePath(QStringLiteral("sample.rtf"));
    const QString savePath = folder.filePath(QStringLiteral("saved.txt"));
    const QByteArray floorPath = QFile::encodeName(folder.filePath(QStringLiteral("floor.txt")));
    const QString richPath = folder.filePath(QStringLiteral("rich.rtf"));
    const QString pagedPath = folder.filePath(QStringLiteral("paged.rtf"));
    const QString printedPath = folder.filePath(QStringLiteral("printed.pdf"));
    const QString printFloorPath = folder.filePath(QStringLiteral("printfloor.pdf"));
    constexpr int PrintedPages = 100;

    const QByteArray plainBytes = samplePlainText(bytes);
    const QString plainText = QString::fromUtf8(plainBytes);
    const QList<SampleRun> runs = makeSampleRuns(bytes);
    const QList<QTextCharFormat> formats = formatsOf(runs);
    writeWhole(plainPath, plainBytes);
    writeWhole(rtfPath, sampleRtf(runs));
    writeWhole(pagedPath, pagedRtf(PrintedPages));

    QtServices qt;
    ChosenFile dialogs;
    NoMessages messages;
    FrmMain window(Services{messages, dialogs, qt.popups, qt.end});
    window.Load();
    waitExposed(window);
    RichTextBox &editor = *window.txtEditor;

    // The plain-text floor's widget: a QTextEdit as big as the editor, shown.
    QTextEdit floorEdit;
    floorEdit.setFont(editor.font());
    floorEdit.resize(editor.size());
    waitExposed(floorEdit);

    std::map<std::string, std::vector<double>> ms;
    for (int round = 0; round < reps; ++round) {
        // Each load starts from an empty editor: freeing the one before is not the load.
        editor.setText(QString());
        dialogs.path = plainPath;
        ms["plain open"].push_back(timed([&] { window.cmdOpen->click(); }));
        if (editor.document().characterCount() < plainText.size())
            qFatal("the plain-text open lost text");

        floorEdit.clear();
        ms["plain floor"].push_back(timed([&] { floorEdit.setPlainText(plainText); }));

        // Save the plain document just opened, to a name of its own: after an Open, Save
        // asks for the name, starting at the opened file.
        window.saveAsDialog->setFileName(savePath);
        dialogs.path = savePath;
        ms["save"].push_back(timed([&] { window.cmdSave->click(); }));
        if (QFileInfo(savePath).size() < plainBytes.size())
            qFatal("the save wrote too little");
        ms["save floor"].push_back(timed([&] {
            QStringEncoder encoder(QStringConverter::Utf8);
            QByteArray encoded = encoder.encode(editor.document().toPlainText());
            encoded.append("\r\n");
            writeAndSync(floorPath, encoded);
        }));

        editor.setText(QString());
        dialogs.path = rtfPath;
        ms["rtf open"].push_back(timed([&] { window.cmdOpen->click(); }));
        {
            QTextDocument detached;
            ms["rtf floor"].push_back(timed([&] { buildThroughCursor(detached, runs, formats); }));
            // The floor opens one more, empty paragraph after the sample's last break.
            if (std::abs(editor.document().characterCount() - detached.characterCount()) > 1)
                std::printf("  warning: the editor holds %d characters, the floor %d\n",
                            editor.document().characterCount(), detached.characterCount());
        }

        // The formatted save of the RTF document just opened, to a name of its own.
        window.saveAsDialog->setFileName(richPath);
        dialogs.path = richPath;
        ms["rich save"].push_back(timed([&] { window.mnuSaveAsRich->trigger(); }));
        const QByteArray richFloorBytes(QFileInfo(richPath).size(), 'x');
        if (richFloorBytes.size() < bytes / 2)
            qFatal("the formatted save wrote too little");
        ms["rich floor"].push_back(timed([&] {
            qsizetype seen = 0;
            const QTextDocument &document = editor.document();
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    seen += fragment.text().size() + fragment.charFormat().fontWeight();
                }
            }
            if (seen == 0)
                qFatal("the floor walked nothing");
            writeAndSync(floorPath, richFloorBytes);
        }));

        // The Print button on the 100-page document, into a PDF file.
        editor.LoadFile(pagedPath);
        dialogs.printer().setOutputFileName(printedPath);
        ms["print"].push_back(timed([&] { window.cmdPrint->click(); }));
        if (round == 0 && pdfPages(printedPath) != PrintedPages)
            std::printf("  warning: the print has %d pages, not %d\n", pdfPages(printedPath),
                        PrintedPages);
        {
            QPrinter floorPrinter(QPrinter::HighResolution);
            floorPrinter.setOutputFormat(QPrinter::PdfFormat);
            floorPrinter.setOutputFileName(printFloorPath);
            ms["print floor"].push_back(timed([&] { editor.document().print(&floorPrinter); }));
        }
    }

    std::printf("files benchmark: %.1f MiB plain text, %.1f MiB RTF, %d rounds (medians)\n",
                double(plainBytes.size()) / kMiB, double(QFileInfo(rtfPath).size()) / kMiB, reps);
    for (const auto &[what, values] : ms)
        std::printf("  %-12s %9.1f ms\n", what.c_str(), median(values));
    const auto ratio = [&](const char *name, const char *ours, const char *floor,
                           const char *goal) {
        std::printf("%s: %.2f (%s)\n", name, median(ms[ours]) / median(ms[floor]), goal);
    };
    ratio("plain save ratio", "save", "save floor", "goal <= 1.3");
    ratio("plain open ratio", "plain open", "plain floor", "goal <= 1.2");
    ratio("rtf open ratio", "rtf open", "rtf floor", "goal <= 1.5");
    ratio("formatted save ratio", "rich save", "rich floor", "goal <= 1.5");
    ratio("print ratio", "print", "print floor", "goal <= 1.5");
    return 0;
}

} // namespace

} // namespace tarvex::bench

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    int reps = 5;
    double megabytes = 10;
    const QStringList args = QCoreApplication::arguments();
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == u"--reps")
            reps = args[i + 1].toInt();
        else if (args[i] == u"--mb")
            megabytes = args[i + 1].toDouble();
    }
    return tarvex::bench::run(std::max(reps, 1), qsizetype(megabytes * 1024 * 1024));
}
