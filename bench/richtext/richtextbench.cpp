// Rich-text control benchmark: style readings over a 10 MB selection of 200,000 runs and
// offset conversions on a document of 20,000 paragraphs, each against the least Qt itself
// needs for the same walk, measured in the same run.
//
//   tarvex-bench-richtext [--runs N]
#include "platform/richtext/richtextbox.h"

#include "besttime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using tarvex::bench::bestMs;

// Every run bold, italic on every other run: bold reads over every fragment, italic stops
// at the second. A paragraph every ten runs, a line break inside every seventh.
QByteArray sampleRtf(int runs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\b ";
    const QByteArray words = "lorem ipsum dolor sit amet consectetur adipiscing";
    for (int i = 0; i < runs; ++i) {
        rtf += (i % 2) ? "\\i " : "\\i0 ";
        rtf += words;
        if (i % 7 == 3)
            rtf += "\\line ";
        if (i % 10 == 9)
            rtf += "\\par ";
    }
    rtf += "}";
    return rtf;
}

// The floor of a style reading: visiting each fragment of the selection once.
int walkFragments(const QTextDocument &document, int from, int to)
{
    int seen = 0;
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            seen += it.fragment().charFormatIndex() >= 0;
    }
    return seen;
}

void report(const char *what, double ms, double floorMs)
{
    std::printf("%-52s %9.3f ms   floor %9.3f ms   ratio %6.2f\n", what, ms, floorMs,
                floorMs > 0 ? ms / floorMs : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int runs = 200000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    if (at >= 0 && at + 1 < args.size())
        runs = args.at(at + 1).toInt();

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.rtf"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write the sample");
        file.write(sampleRtf(runs));
    }

    tarvex::RichTextBox box;
    box.resize(800, 600);
    box.show();
    QElapsedTimer load;
    load.start();
    box.LoadFile(path);
    std::printf("loaded %d runs, %lld characters, %d paragraphs in %.0f ms\n", runs,
                static_cast<long long>(box.document().characterCount()),
                box.document().blockCount(), load.nsecsElapsed() / 1e6);
    const int reps = 5;
    const QTextDocument &document = box.document();
    const int end = document.characterCount() - 1;

    box.setSelStart(0);
    box.setSelLength(box.Text().length());
    volatile int sink = 0;
    const double floorWalk = bestMs(reps, [&] { sink = walkFragments(document, 0, end); });
    const double bold = bestMs(reps, [&] { sink = static_cast<int>(box.SelBold()); });
    if (box.SelBold() != tarvex::StyleState::True || box.SelItalic() != tarvex::StyleState::Mixed)
        qFatal("the sample does not read as expected");
    report("SelBold over all (every fragment, True)", bold, floorWalk);
    const double italic = bestMs(reps, [&] { sink = static_cast<int>(box.SelItalic()); });
    report("SelItalic over all (stops at the 2nd fragment)", italic, floorWalk);

    // Offsets near the end, after an edit at the start (the worst case for the counts).
    QTextEdit *edit = box.findChild<QTextEdit *>();
    const double floorCursor = bestMs(reps, [&] {
        QTextCursor cursor = edit->textCursor();
        cursor.setPosition(end - 5);
        sink = cursor.position() + cursor.blockNumber();
    });
    const double afterEdit = bestMs(reps, [&] {
        box.setSelStart(0);
        box.setSelText(QStringLiteral("x\r\n"));
        box.setSelStart(2147483647); // clamps to the end
        sink = box.SelStart() + box.SelLength();
    });
    const double edit1 = bestMs(reps, [&] {
        box.setSelStart(0);
        box.setSelText(QStringLiteral("x\r\n"));
    });
    report("edit at start, then SelStart near the end", afterEdit, edit1);
    const double steady = bestMs(reps, [&] {
        box.setSelStart(end);
        sink = box.SelStart() + box.SelLength();
    });
    report("setSelStart + SelStart + SelLength near the end", steady, floorCursor);
    // Typing into the middle of one long paragraph, against inserting through a cursor.
    // (QTextEdit lays the whole paragraph out again on each edit, so it stays moderate.)
    tarvex::RichTextBox line;
    line.resize(800, 600);
    line.show();
    line.setText(QString(32 * 1024, QLatin1Char('w')));
    const double typed = bestMs(reps, [&] {
        line.setSelStart(16 * 1024);
        line.setSelText(QStringLiteral("k"));
        sink = line.SelStart();
    });
    QTextEdit *lineEdit = line.findChild<QTextEdit *>();
    const double inserted = bestMs(reps, [&] {
        QTextCursor cursor = lineEdit->textCursor();
        cursor.setPosition(16 * 1024);
        cursor.insertText(QStringLiteral("k"));
        sink = cursor.position();
    });
    report("a character into a 32 KB paragraph, then SelStart", typed, inserted);

    const double text = bestMs(reps, [&] { sink = static_cast<int>(box.Text().size()); });
    const double plain =
        bestMs(reps, [&] { sink = static_cast<int>(document.toPlainText().size()); });
    report("Text()", text, plain);
    return 0;
}
