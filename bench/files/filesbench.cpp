// Document files benchmark: Open and Save through the real main window, each against the
// least Qt itself needs for the same result, measured in the same run, alternating round by
// round so that a change in the machine's load falls on both:
//   - Save of a 10 MB document: the Save button on a named document, against encoding the
//     same text and writing it with write + fsync;
//   - Open of a 10 MB plain-text file into the shown editor, against setPlainText of the
//     same text in a shown QTextEdit of the editor's size;
//   - Open of the codec benchmark's 10 MB RTF into the shown editor, against building the
//     same runs through one cursor in a detached document (the reader's floor).
//
//   tarvex-bench-files [--reps N] [--mb SIZE]
#include "sampledocument.h"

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
#include <QStringEncoder>
#include <QTemporaryDir>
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

// The Open dialog answers with the file the benchmark names; nothing else is shown.
class ChosenFile : public DialogPresenter
{
public:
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
    QPrinter m_printer;
};

// A message box during a measurement means the command failed.
class NoMessages : public MessageBoxes
{
public:
    int show(const QString &text, int, const QString &) override
    {
        qFatal("unexpected message: %s", qPrintable(text));
    }
};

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

    const QByteArray plainBytes = samplePlainText(bytes);
    const QString plainText = QString::fromUtf8(plainBytes);
    const QList<SampleRun> runs = makeSampleRuns(bytes);
    QList<QTextCharFormat> formats;
    for (const SampleRun &r : runs)
        formats.append(sampleFormat(r));
    writeWhole(plainPath, plainBytes);
    writeWhole(rtfPath, sampleRtf(runs));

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

        // Save the plain document just opened, to its own name, without a dialog.
        window.saveAsDialog->setFileName(savePath);
        ms["save"].push_back(timed([&] { window.cmdSave->click(); }));
        if (QFileInfo(savePath).size() < plainBytes.size())
            qFatal("the save wrote too little");
        const QString text = editor.Text();
        ms["save floor"].push_back(timed([&] {
            QStringEncoder encoder(QStringConverter::Utf8);
            QByteArray encoded = encoder.encode(text);
            encoded.append("\r\n");
            writeAndSync(floorPath, encoded);
        }));

        editor.setText(QString());
        dialogs.path = rtfPath;
        ms["rtf open"].push_back(timed([&] { window.cmdOpen->click(); }));
        {
            QTextDocument detached;
            ms["rtf floor"].push_back(timed([&] {
                detached.setUndoRedoEnabled(false);
                QTextCursor cursor(&detached);
                cursor.beginEditBlock();
                for (qsizetype i = 0; i < runs.size(); ++i) {
                    cursor.insertText(runs[i].text, formats[i]);
                    if (runs[i].endsParagraph)
                        cursor.insertBlock();
                }
                cursor.endEditBlock();
            }));
            // The floor opens one more, empty paragraph after the sample's last break.
            if (std::abs(editor.document().characterCount() - detached.characterCount()) > 1)
                std::printf("  warning: the editor holds %d characters, the floor %d\n",
                            editor.document().characterCount(), detached.characterCount());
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
    ratio("save ratio", "save", "save floor", "goal <= 1.3");
    ratio("plain open ratio", "plain open", "plain floor", "goal <= 1.2");
    ratio("rtf open ratio", "rtf open", "rtf floor", "goal <= 1.5");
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
