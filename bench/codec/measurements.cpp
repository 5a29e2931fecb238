// The measurements, each run in a child process of its own so that its memory peak is its
// own and one measurement's heap does not slow the next.
#include "measurements.h"

#include "processmemory.h"
#include "sampledocument.h"
#include "structureddocument.h"

#include "platform/fileio/documentfile.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/paragraphlayout.h"
#include "platform/richtext/richtextbox.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <memory>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

namespace tarvex::bench {

namespace {

// Returns the file's bytes. On failure qFatal ends the child abnormally, which the parent counts
// as a failed measurement.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// Runs work once, timing it and watching the memory it takes. The font database is loaded
// first, as it is in the running program long before any file is opened. Under callgrind
// started with --collect-atstart=no, only the work's instructions are counted.
Measurement measure(const std::function<double()> &work)
{
    QFontMetrics(QFont(QStringLiteral("Times New Roman"), 14)).horizontalAdvance(u'x');
    resetPeak();
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    CALLGRIND_TOGGLE_COLLECT;
    const double check = work();
    CALLGRIND_TOGGLE_COLLECT;
    const double ms = timer.nsecsElapsed() / 1e6;
    return {ms, double(peakResidentKb() - before), check};
}

// Loads the file before the clock starts, so the time is that of readRtf and not of the disk. The
// document is declared outside the work, which keeps its destruction out of the time as well.
Measurement readWithOurReader(const QString &path)
{
    const QByteArray bytes = readWhole(path);
    // Set up as the program reads a file (readDocumentFile), and as the floor is.
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    return measure([&] {
        QString error;
        if (!rtf::readRtf(bytes, document, &error))
            qFatal("readRtf failed: %s", qPrintable(error));
        return double(document.characterCount());
    });
}

// The save floor: one walk over every fragment, reading its text and format, and writing as
// many bytes as the writer produced.
Measurement saveFloor(const QTextDocument &document, const QString &folder, qsizetype bytes)
{
    // The buffer is filled before the measurement, so neither its memory nor the time to fill it
    // counts against the floor.
    const QByteArray out(bytes, 'x');
    const QByteArray outPath = QFile::encodeName(folder + QStringLiteral("/floor.out"));
    return measure([&] {
        qsizetype seen = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                // The sum feeds the returned check, so the compiler cannot drop the reads of text
                // and format as unused. A document without any text gives a check of 0.
                seen += fragment.text().size() + fragment.charFormat().fontWeight();
            }
        std::FILE *file = std::fopen(outPath.constData(), "wb");
        std::fwrite(out.constData(), 1, size_t(out.size()), file);
        std::fclose(file);
        return double(seen > 0 ? out.size() : 0);
    });
}

// The writer's file is kept beside the samples as MODE.rtf, to compare writers by.
Measurement saveWithOurWriter(const QTextDocument &document, const QString &folder,
                              const QString &mode)
{
    QByteArray out;
    const Measurement m = measure([&] {
        out = rtf::writeRtf(document);
        return double(out.size());
    });
    QFile file(folder + QLatin1Char('/') + mode + QStringLiteral(".rtf"));
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size())
        qFatal("cannot keep the saved file");
    return m;
}

// A control shown at the window's size, as the program shows its document.
void showBox(RichTextBox &box)
{
    box.resize(609, 321);
    box.show();
    while (!box.windowHandle() || !box.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QCoreApplication::processEvents();
}

// Whether every paragraph has its real height.
bool laidOut(const QTextDocument &document)
{
    if (const auto *layout = qobject_cast<const ParagraphLayout *>(document.documentLayout()))
        return layout->isComplete();
    return document.lastBlock().layout()->lineCount() > 0; // Qt's goes in document order
}

// Opens the file in a shown control and lets the event loop run until the whole document
// is laid out: the peak of a large file, whose layout goes on long after it shows.
Measurement openAndLayOut(const QString &path)
{
    RichTextBox box;
    showBox(box);
    return measure([&] {
        box.LoadFile(path);
        while (!laidOut(box.document()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return double(box.document().characterCount());
    });
}

} // namespace

QByteArray repeatedLines(const QByteArray &line, qsizetype count)
{
    QByteArray out;
    out.reserve(line.size() * count);
    for (qsizetype i = 0; i < count; ++i)
        out += line;
    return out;
}

Measurement measureHere(const QString &mode, const QString &folder, qsizetype rtfBytes,
                        qsizetype extra)
{
    const QString rtfPath = folder + QStringLiteral("/sample.rtf");
    const QString plainPath = folder + QStringLiteral("/sample.txt");

    if (mode == u"rtf-ours")
        return readWithOurReader(rtfPath);
    if (mode == u"rtf-floor" || mode == u"rtf-html") {
        QList<SampleRun> runs = makeSampleRuns(rtfBytes);
        QTextDocument document;
        if (mode == u"rtf-html") {
            const QString html = sampleHtml(runs);
            runs.clear();
            return measure([&] {
                document.setHtml(html);
                return double(document.characterCount());
            });
        }
        const QList<QTextCharFormat> formats = formatsOf(runs);
        return measure([&] {
            buildThroughCursor(document, runs, formats);
            return double(document.characterCount());
        });
    }
    if (mode == u"plain-ours") {
        std::unique_ptr<QTextDocument> document;
        return measure([&] {
            document = readDocumentFile(FileSystem::disk(), plainPath);
            return double(document->characterCount());
        });
    }
    if (mode == u"plain-floor") {
        const QString text = QString::fromUtf8(readWhole(plainPath));
        QTextDocument document;
        return measure([&] {
            document.setPlainText(text);
            return double(document.characterCount());
        });
    }
    if (mode == u"save-ours" || mode == u"save-floor") {
        QTextDocument document;
        {
            const QList<SampleRun> runs = makeSampleRuns(rtfBytes);
            buildThroughCursor(document, runs, formatsOf(runs));
        }
        if (mode == u"save-ours")
            return saveWithOurWriter(document, folder, mode);
        return saveFloor(document, folder, extra);
    }
    if (mode == u"longlist-ours")
        return readWithOurReader(folder + QStringLiteral("/longlist.rtf"));
    if (mode == u"tables-ours")
        return readWithOurReader(folder + QStringLiteral("/tables.rtf"));
    if (mode == u"tables-floor") {
        const StructuredDocument sample(rtfBytes);
        QTextDocument document;
        return measure([&] {
            sample.build(document);
            return double(document.characterCount());
        });
    }
    if (mode == u"tables-save-ours" || mode == u"tables-save-floor") {
        QTextDocument document;
        StructuredDocument(rtfBytes).build(document);
        if (mode == u"tables-save-ours")
            return saveWithOurWriter(document, folder, mode);
        return saveFloor(document, folder, extra);
    }
    if (mode.startsWith(u"laid-out-"))
        return openAndLayOut(folder + QLatin1Char('/') + mode.sliced(9));
    if (mode == u"open-ours") {
        RichTextBox box;
        showBox(box);
        return measure([&] {
            box.LoadFile(rtfPath);
            // Responsive again once the events the load queued have been handled.
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
            return double(box.document().characterCount());
        });
    }
    qFatal("unknown measurement %s", qPrintable(mode));
}

} // namespace tarvex::bench
