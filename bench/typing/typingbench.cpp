// Typing benchmark: single keystrokes, each with the repaint that shows it, in the real
// main window holding a generated document of 1 KB, 1 MB or 10 MB (and three of 10 MB with
// tables: a small one at the top, a thousand, one of twenty thousand rows), with the caret
// at the start, in the middle and at the end. Each key is measured against the same key at the
// same place in the 1 KB document, in the same run. The last line gives the worst ratio
// and the worst median:
//   typing: worst ratio R, worst N ms
//
//   tarvex-bench-typing [--reps N] [--mb SIZE]
#include "sampledocument.h"

#include "platform/richtext/paragraphlayout.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/qtservices.h"
#include "window/frmmain.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace tarvex::bench {

namespace {

struct Key
{
    const char *name;
    std::function<void(RichTextBox &)> press;
};

void sendKey(QWidget &to, int key, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&to, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&to, &release);
}

QString pasteText()
{
    QString text;
    while (text.size() < 1024)
        text += QStringLiteral("pasted words of an ordinary sentence, ");
    text.truncate(1024);
    return text;
}

std::vector<Key> keys(QWidget &editor)
{
    static const QString pasted = pasteText();
    return {
        {"letter", [&editor](RichTextBox &) { sendKey(editor, Qt::Key_A, QStringLiteral("a")); }},
        {"Backspace", [&editor](RichTextBox &) { sendKey(editor, Qt::Key_Backspace); }},
        {"Enter",
         [&editor](RichTextBox &) { sendKey(editor, Qt::Key_Return, QStringLiteral("\r")); }},
        {"Delete", [&editor](RichTextBox &) { sendKey(editor, Qt::Key_Delete); }},
        {"paste 1 KB", [](RichTextBox &box) { box.setSelText(pasted); }},
    };
}

struct Place
{
    const char *name;
    double fraction; // of the text's length
};

constexpr Place places[] = {{"start", 0.0}, {"middle", 0.5}, {"end", 1.0}};

struct Result
{
    double median = 0, min = 0, max = 0;
};

Result summarise(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.front(), ms.back()};
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Whether the document is laid out to its last paragraph. The program's layout keeps no lines
// of the paragraphs its background measured, so it says so itself; Qt's has the last
// paragraph's lines.
bool laidOut(const QTextDocument &document)
{
    if (const auto *ours = qobject_cast<const ParagraphLayout *>(document.documentLayout()))
        return ours->isComplete();
    return document.lastBlock().layout()->lineCount() > 0;
}

// Waits until the document is laid out to its last paragraph, so that a key is measured
// on a document at rest.
void waitForLayout(const QTextDocument &document)
{
    QElapsedTimer waited;
    waited.start();
    while (!laidOut(document) && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle();
}

class Bench
{
public:
    Bench(FrmMain &window, int reps)
        : window_(window)
        , box_(*window.txtEditor)
        , editor_(*box_.findChild<QTextEdit *>())
        , reps_(reps)
    {
    }

    // Loads the sample of `bytes` and measures every key at every place; results by
    // place and key.
    std::map<std::pair<int, int>, Result> run(const QString &path)
    {
        QElapsedTimer loading;
        loading.start();
        box_.LoadFile(path);
        const double loadMs = loading.nsecsElapsed() / 1e6;
        waitForLayout(box_.document());
        const qsizetype length = box_.Text().size();
        std::printf("  %d paragraphs, %lld characters; loaded in %.0f ms, laid out in %.0f ms\n",
                    box_.document().blockCount(), static_cast<long long>(length), loadMs,
                    loading.nsecsElapsed() / 1e6);
        std::map<std::pair<int, int>, Result> results;
        const std::vector<Key> all = keys(editor_);
        for (int p = 0; p < int(std::size(places)); ++p) {
            // Backspace at the very start and Delete at the very end would change nothing.
            const auto at =
                std::clamp<qsizetype>(qsizetype(length * places[p].fraction), 1, length - 1);
            for (int k = 0; k < int(all.size()); ++k)
                results[{p, k}] = measure(std::int32_t(at), all[k]);
        }
        return results;
    }

    // Loads the sample, types a key before the layout has had a turn of the event loop and
    // waits for the layout to reach the last paragraph, timing the longest turn.
    void keyDuringLayout(const QString &path)
    {
        box_.LoadFile(path);
        box_.setSelStart(1);
        QElapsedTimer total;
        total.start();
        sendKey(editor_, Qt::Key_A, QStringLiteral("a"));
        double longest = 0;
        const QTextDocument &document = box_.document();
        while (!laidOut(document) && total.elapsed() < 120000) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.nsecsElapsed() / 1e6);
        }
        std::printf("  a key while laying out: all laid out after %.0f ms, longest turn %.1f ms, "
                    "height %.0f px\n",
                    total.nsecsElapsed() / 1e6, longest,
                    document.documentLayout()->documentSize().height());
    }

private:
    // Each keystroke is undone before the next, so that every one meets the same document.
    Result measure(std::int32_t at, const Key &key)
    {
        std::vector<double> ms;
        for (int i = 0; i < reps_; ++i) {
            box_.setSelStart(at);
            settle();
            QElapsedTimer timer;
            timer.start();
            key.press(box_);
            // The repaint that shows the key.
            QCoreApplication::processEvents();
            ms.push_back(timer.nsecsElapsed() / 1e6);
            editor_.undo();
            settle();
        }
        return summarise(ms);
    }

    FrmMain &window_;
    RichTextBox &box_;
    QTextEdit &editor_;
    int reps_;
};

QString writeSample(const QTemporaryDir &dir, qsizetype bytes)
{
    const QString path = dir.filePath(QStringLiteral("sample-%1.rtf").arg(bytes));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(sampleRtf(makeSampleRuns(bytes))) < 0)
        qFatal("cannot write the sample");
    return path;
}

// A sample of about `bytes` with tables as a word processor writes them: 3 columns of an
// inch, `tables` tables of `rows` rows spread evenly through the paragraphs (one at the very
// top when there is one table of few rows, in the middle when it is long).
QString writeTableSample(const QTemporaryDir &dir, const QString &name, qsizetype bytes, int tables,
                         int rows)
{
    const QByteArray paragraph =
        "The quick brown fox jumps over the lazy dog while several other animals watch "
        "from the riverbank, and the afternoon goes slowly on.\\par\n";
    QByteArray row = "\\trowd\\trgaph108";
    for (int c = 1; c <= 3; ++c)
        row += "\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx" +
               QByteArray::number(c * 1440);
    row += "\\pard\\intbl cell one\\cell cell two\\cell cell three\\cell\\row\n";
    QByteArray table;
    for (int r = 0; r < rows; ++r)
        table += row;
    table += "\\pard\n";
    const qsizetype paragraphs =
        std::max<qsizetype>(1, (bytes - qsizetype(table.size()) * tables) / paragraph.size());
    const qsizetype every = tables > 0 ? std::max<qsizetype>(1, paragraphs / tables) : paragraphs;
    const bool middle = tables == 1 && rows > 100;
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20\n";
    int written = 0;
    for (qsizetype i = 0; i < paragraphs; ++i) {
        const bool here = middle ? i == paragraphs / 2 : i % every == 0;
        if (here && written < tables) {
            rtf += table;
            ++written;
        }
        rtf += paragraph;
    }
    rtf += "}";
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) < 0)
        qFatal("cannot write the sample");
    return path;
}

int intArgument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace

int run(const QStringList &args)
{
    const int reps = intArgument(args, QStringLiteral("--reps"), 30);
    const int largestMb = intArgument(args, QStringLiteral("--mb"), 10);
    QtServices services;
    FrmMain window(services.services());
    window.Load();
    window.show();
    settle();
    window.activateWindow();
    window.txtEditor->SetFocus();

    QTemporaryDir dir;
    struct Size
    {
        QString name;
        qsizetype bytes;
        int tables = 0, rows = 0;
    };
    const qsizetype largest = qsizetype(largestMb) * 1024 * 1024;
    const QString mb = QStringLiteral("%1 MB").arg(largestMb);
    // The table documents are as large as the largest, with a small table at the top, a
    // thousand spread through it, or one of twenty thousand rows.
    const std::vector<Size> sizes{{QStringLiteral("1 KB"), 1024},
                                  {QStringLiteral("1 MB"), 1024 * 1024},
                                  {mb, largest},
                                  {mb + QStringLiteral(" 3x3"), largest, 1, 3},
                                  {mb + QStringLiteral(" 1000t"), largest, 1000, 3},
                                  {mb + QStringLiteral(" 20000r"), largest, 1, 20000}};
    Bench bench(window, reps);
    std::vector<std::map<std::pair<int, int>, Result>> results;
    for (const Size &size : sizes) {
        std::printf("%s:\n", qPrintable(size.name));
        const QString path =
            size.tables == 0
                ? writeSample(dir, size.bytes)
                : writeTableSample(
                      dir, QStringLiteral("tables-%1-%2.rtf").arg(size.tables).arg(size.rows),
                      size.bytes, size.tables, size.rows);
        bench.keyDuringLayout(path);
        results.push_back(bench.run(path));
    }

    const std::vector<Key> all = keys(window);
    double worstRatio = 0, worstMs = 0;
    std::printf("%-6s %-7s %-11s %9s %19s %10s %7s\n", "size", "caret", "key", "median", "min-max",
                "1 KB", "ratio");
    for (size_t s = 0; s < sizes.size(); ++s) {
        for (int p = 0; p < int(std::size(places)); ++p) {
            for (int k = 0; k < int(all.size()); ++k) {
                const Result r = results[s].at({p, k});
                const Result floor = results[0].at({p, k});
                const double ratio = floor.median > 0 ? r.median / floor.median : 0;
                std::printf("%-6s %-7s %-11s %6.2f ms %7.2f-%7.2f ms %7.2f ms %7.2f\n",
                            qPrintable(sizes[s].name), places[p].name, all[k].name, r.median, r.min,
                            r.max, floor.median, ratio);
                worstRatio = std::max(worstRatio, ratio);
                worstMs = std::max(worstMs, r.median);
            }
        }
    }
    // The worst of the documents with tables on a line of its own, and within the main one.
    double tableRatio = 0, tableMs = 0;
    for (size_t s = 0; s < sizes.size(); ++s)
        if (sizes[s].tables > 0)
            for (const auto &[at, r] : results[s]) {
                const Result floor = results[0].at(at);
                tableRatio = std::max(tableRatio, floor.median > 0 ? r.median / floor.median : 0);
                tableMs = std::max(tableMs, r.median);
            }
    std::printf("typing: worst ratio %.2f, worst %.2f ms (with tables: worst ratio %.2f, worst "
                "%.2f ms)\n",
                worstRatio, worstMs, tableRatio, tableMs);
    return 0;
}

} // namespace tarvex::bench

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    return tarvex::bench::run(app.arguments());
}
