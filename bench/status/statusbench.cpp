// Status line benchmark: the caret refresh that runs on every key release, with the whole
// of a 10 MB document selected, at 1,000 and at 100,000 format fragments, each against one
// toPlainText() of the same document measured in the same run; and Select All, which the
// toolbar Print starts with, on a 50 MB document against a 1 KB one.
//
//   tarvex-bench-status
#include "editing/selectall.h"
#include "editing/statusline.h"
#include "platform/richtext/richtextbox.h"

#include "besttime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using tarvex::bench::bestMs;

constexpr qsizetype DocumentBytes = 10 * 1000 * 1000;
constexpr int Paragraphs = 1000;

// How the runs of the sample are styled.
enum class Styling
{
    // Bold, italic and underline alike everywhere; the runs differ in colour only, so a
    // reading must walk every fragment.
    Uniform,
    // Bold, italic and underline each change within the first 1% of the text.
    DiffersEarly,
};

// A document of `runs` runs of equal length in 1,000 paragraphs, as RTF.
QByteArray sampleRtf(int runs, Styling styling, qsizetype bytes)
{
    const int runsPerParagraph = std::max(1, runs / Paragraphs);
    const qsizetype runLength = bytes / runs;
    QByteArray text(runLength - 1, 'w');
    for (qsizetype i = 7; i < text.size(); i += 8)
        text[i] = ' ';
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;\\red0\\green0\\blue200;}\\b\\i\\ul ";
    rtf.reserve(bytes + bytes / 8);
    for (int i = 0; i < runs; ++i) {
        rtf += (i % 2) ? "\\cf1 " : "\\cf2 ";
        if (styling == Styling::DiffersEarly && i < runs / 100) {
            // Off in one run of three, each style in another.
            rtf += (i % 3 == 0) ? "\\b0 " : "\\b ";
            rtf += (i % 3 == 1) ? "\\i0 " : "\\i ";
            rtf += (i % 3 == 2) ? "\\ul0 " : "\\ul ";
        }
        rtf += text;
        rtf += (i % runsPerParagraph == runsPerParagraph - 1) ? "\\par " : " ";
    }
    rtf += "}";
    return rtf;
}

int fragmentCount(const QTextDocument &document)
{
    int count = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            ++count;
    }
    return count;
}

void report(const char *what, double ms, double floorMs, const char *goal)
{
    std::printf("%-58s %9.4f ms   floor %8.3f ms   ratio %8.5f   (goal %s)\n", what, ms, floorMs,
                ms / floorMs, goal);
}

// The labels the refresh writes.
struct Labels
{
    QLabel position, highlighted, bold, italic, underline;
    tarvex::StatusLine status{position, highlighted, bold, italic, underline};
};

class Sample
{
public:
    Sample(const QTemporaryDir &dir, int runs, Styling styling, qsizetype bytes)
    {
        const QString path = dir.filePath(QStringLiteral("sample.rtf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(sampleRtf(runs, styling, bytes)) < 0)
            qFatal("cannot write the sample");
        file.close();
        box.resize(800, 600);
        box.show();
        box.LoadFile(path);
        QCoreApplication::processEvents();
    }

    // The floor: one toPlainText() of the document.
    double plainTextMs()
    {
        return bestMs(5, [&] { sink += box.document().toPlainText().size(); });
    }

    // One refresh of a selection it has not read before: the memory of the last reading
    // is of the other of two selections, the whole text and all but its last character.
    double freshRefreshMs()
    {
        const int length = box.TextLength();
        int turn = 0;
        double best = 1e300;
        for (int i = 0; i < 6; ++i) {
            box.setSelStart(0);
            box.setSelLength(length - (turn++ % 2));
            best = std::min(best, bestMs(1, [&] { tarvex::refreshCaret(box, labels.status); }));
        }
        return best;
    }

    // A refresh of the selection the last one read: a Shift key released alone.
    double repeatedRefreshMs()
    {
        box.setSelStart(0);
        box.setSelLength(box.TextLength());
        tarvex::refreshCaret(box, labels.status);
        return bestMs(200, [&] { tarvex::refreshCaret(box, labels.status); });
    }

    // Select All from a caret at the start.
    double selectAllMs()
    {
        const double ms = bestMs(50, [&] {
            box.setSelStart(0);
            tarvex::selectAll(box);
        });
        if (box.SelLength() != box.TextLength())
            qFatal("Select All did not select all of the text");
        return ms;
    }

    // A refresh with nothing selected, the caret in the middle of the text.
    double caretRefreshMs()
    {
        box.setSelStart(box.TextLength() / 2);
        return bestMs(2000, [&] { tarvex::refreshCaret(box, labels.status); });
    }

    tarvex::RichTextBox box;
    Labels labels;
    qsizetype sink = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;

    for (const int runs : {1000, 100000}) {
        Sample uniform(dir, runs, Styling::Uniform, DocumentBytes);
        const double floor = uniform.plainTextMs();
        std::printf("%d runs: %d fragments, %lld characters, toPlainText %.2f ms\n", runs,
                    fragmentCount(uniform.box.document()),
                    static_cast<long long>(uniform.box.document().characterCount()), floor);
        const double fresh = uniform.freshRefreshMs();
        if (uniform.box.SelStyles().bold != tarvex::StyleState::True ||
            uniform.labels.bold.isHidden())
            qFatal("the uniform sample does not read as all bold");
        report(qPrintable(QStringLiteral("refresh, all selected, uniform, %1 runs").arg(runs)),
               fresh, floor, "<= 2");
        report(qPrintable(QStringLiteral("refresh again, nothing changed, %1 runs").arg(runs)),
               uniform.repeatedRefreshMs(), floor, "<= 0.01");

        Sample early(dir, runs, Styling::DiffersEarly, DocumentBytes);
        const double earlyFloor = early.plainTextMs();
        const double earlyFresh = early.freshRefreshMs();
        const tarvex::SelectionStyles mixed{tarvex::StyleState::Mixed, tarvex::StyleState::Mixed,
                                            tarvex::StyleState::Mixed};
        if (early.box.SelStyles() != mixed)
            qFatal("the early sample does not read as mixed");
        report(
            qPrintable(QStringLiteral("refresh, all selected, differs in 1%, %1 runs").arg(runs)),
            earlyFresh, earlyFloor, "<= 0.05");
    }

    // Nothing selected: the same cost on a small document as on a large one.
    Sample small(dir, 10, Styling::Uniform, 1000);
    Sample large(dir, 100000, Styling::Uniform, DocumentBytes);
    const double smallMs = small.caretRefreshMs();
    const double largeMs = large.caretRefreshMs();
    std::printf("%-58s %9.3f us   1 KB  %8.3f us   ratio %7.2f   (goal about 1)\n",
                "refresh, nothing selected, 10 MB against 1 KB", largeMs * 1000, smallMs * 1000,
                largeMs / smallMs);

    // Select All: the same cost on a 50 MB document as on a small one, both of runs of 100
    // characters (Qt shapes the run at each end of the selection to find where to repaint).
    Sample huge(dir, 500000, Styling::Uniform, 5 * DocumentBytes);
    const double hugeSelectMs = huge.selectAllMs();
    const double smallSelectMs = small.selectAllMs();
    std::printf(
        "select all: 50 MB %.3f ms, 1 KB %.3f ms   ratio %.2f   (goal <= 2 ms, ratio <= 2)\n",
        hugeSelectMs, smallSelectMs, hugeSelectMs / smallSelectMs);
    return 0;
}
