// Codec benchmark: reading and writing a large RTF document and reading a large plain-text
// file, each against the least Qt itself needs for the same result, measured in the same
// run. Every measurement runs in a child process of its own, so that its memory peak is
// its own and one measurement's heap does not slow the next.
//
//   tarvex-bench-codec [--reps N] [--mb SIZE]
#include "processmemory.h"
#include "sampledocument.h"

#include "platform/documentfile.h"
#include "platform/filesystem.h"
#include "platform/richtextbox.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "platform/runtimefailure.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace tarvex::bench {

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// What one child reports: the time of the work, how far the memory peak rose above what
// the process held just before it, and one count to check the work was really done.
struct Measurement
{
    double ms = 0;
    double peakGrowthKb = 0;
    double check = 0;
};

QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

// The RTF load floor: the sample's runs, with their formats made in advance, appended
// through one cursor inside one edit block, without undo history.
void buildThroughCursor(QTextDocument &document, const QList<SampleRun> &runs,
                        const QList<QTextCharFormat> &formats)
{
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        cursor.insertText(runs[i].text, formats[i]);
        if (runs[i].endsParagraph)
            cursor.insertBlock();
    }
    cursor.endEditBlock();
}

QList<QTextCharFormat> formatsOf(const QList<SampleRun> &runs)
{
    QList<QTextCharFormat> formats;
    formats.reserve(runs.size());
    for (const SampleRun &run : runs)
        formats.append(sampleFormat(run));
    return formats;
}

// Runs work once, timing it and watching the memory it takes.
Measurement measure(const std::function<double()> &work)
{
    resetPeak();
    const long before = residentKb();
    QElapsedTimer timer;
    timer.start();
    const double check = work();
    const double ms = timer.nsecsElapsed() / 1e6;
    return {ms, double(peakResidentKb() - before), check};
}

// One measurement in this (child) process; args: mode, folder, RTF size, extra.
Measurement runChild(const QString &mode, const QString &folder, qsizetype rtfBytes,
                     qsizetype extra)
{
    const QString rtfPath = folder + QStringLiteral("/sample.rtf");
    const QString plainPath = folder + QStringLiteral("/sample.txt");

    if (mode == u"rtf-ours") {
        const QByteArray bytes = readWhole(rtfPath);
        QTextDocument document;
        return measure([&] {
            QString error;
            if (!rtf::readRtf(bytes, document, &error))
                qFatal("readRtf failed: %s", qPrintable(error));
            return double(document.characterCount());
        });
    }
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
        if (mode == u"save-ours") {
            QByteArray out;
            return measure([&] {
                out = rtf::writeRtf(document);
                return double(out.size());
            });
        }
        // The save floor: one walk over every fragment, reading its text and format, and
        // writing as many bytes as the writer produced.
        const QByteArray out(extra, 'x');
        const QByteArray outPath = QFile::encodeName(folder + QStringLiteral("/floor.out"));
        return measure([&] {
            qsizetype seen = 0;
            for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment fragment = it.fragment();
                    seen += fragment.text().size() + fragment.charFormat().fontWeight();
                }
            std::FILE *file = std::fopen(outPath.constData(), "wb");
            std::fwrite(out.constData(), 1, size_t(out.size()), file);
            std::fclose(file);
            return double(seen > 0 ? out.size() : 0);
        });
    }
    if (mode == u"open-ours") {
        RichTextBox box;
        box.resize(609, 321);
        box.show();
        while (!box.windowHandle() || !box.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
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

// ---- the parent: writes the samples, runs the children, prints the ratios ----

class Bench
{
public:
    Bench(QString folder, qsizetype rtfBytes)
        : folder_(std::move(folder))
        , rtfBytes_(rtfBytes)
    {
    }

    // Median over `reps` children of one mode; nothing when any of them failed.
    std::optional<Measurement> median(const QString &mode, int reps, qsizetype extra = 0)
    {
        QList<Measurement> all;
        for (int i = 0; i < reps; ++i) {
            const auto m = child(mode, extra);
            if (!m)
                return std::nullopt;
            all.append(*m);
        }
        const auto mid = [&](auto field) {
            QList<double> values;
            for (const Measurement &m : all)
                values.append(m.*field);
            std::sort(values.begin(), values.end());
            const qsizetype n = values.size();
            return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        };
        return Measurement{mid(&Measurement::ms), mid(&Measurement::peakGrowthKb),
                           all.front().check};
    }

private:
    std::optional<Measurement> child(const QString &mode, qsizetype extra)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), mode, folder_, QString::number(rtfBytes_),
                       QString::number(extra)});
        if (!process.waitForFinished(15 * 60 * 1000) ||
            process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "  %s: the measurement failed\n", qPrintable(mode));
            return std::nullopt;
        }
        const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
        if (fields.size() != 4 || fields[0] != "RESULT")
            return std::nullopt;
        return Measurement{fields[1].toDouble(), fields[2].toDouble(), fields[3].toDouble()};
    }

    QString folder_;
    qsizetype rtfBytes_;
};

void printRow(const char *task, const char *what, const std::optional<Measurement> &m)
{
    if (m)
        std::printf("  %-10s %-24s %9.1f ms %9.1f MiB\n", task, what, m->ms,
                    m->peakGrowthKb / 1024.0);
    else
        std::printf("  %-10s %-24s      n/a\n", task, what);
}

void printRatio(const char *name, const std::optional<Measurement> &ours,
                const std::optional<Measurement> &floor, double Measurement::*field,
                const char *goal)
{
    if (ours && floor && (*floor).*field > 0)
        std::printf("%s: %.2f (%s)\n", name, (*ours).*field / (*floor).*field, goal);
    else
        std::printf("%s: n/a (%s)\n", name, goal);
}

// Warns when our result holds a different amount of text than the floor's, which would
// make its time meaningless.
void checkSameText(const char *what, const std::optional<Measurement> &ours,
                   const std::optional<Measurement> &floor)
{
    if (ours && floor && std::abs(ours->check - floor->check) > 0.001 * floor->check)
        std::printf("  warning: %s holds %.0f characters, the floor %.0f\n", what, ours->check,
                    floor->check);
}

int runParent(int reps, qsizetype rtfBytes)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    const QList<SampleRun> runs = makeSampleRuns(rtfBytes);
    const QByteArray rtf = sampleRtf(runs);
    const QByteArray plain = samplePlainText(rtfBytes);
    const qsizetype paragraphs =
        std::count_if(runs.begin(), runs.end(), [](const SampleRun &r) { return r.endsParagraph; });
    QFile rtfFile(folder.filePath(QStringLiteral("sample.rtf")));
    QFile plainFile(folder.filePath(QStringLiteral("sample.txt")));
    if (!rtfFile.open(QIODevice::WriteOnly) || rtfFile.write(rtf) != rtf.size() ||
        !plainFile.open(QIODevice::WriteOnly) || plainFile.write(plain) != plain.size())
        qFatal("cannot write the samples");
    rtfFile.close();
    plainFile.close();

    std::printf("codec benchmark: RTF %.1f MiB with %lld runs in %lld paragraphs, plain text "
                "%.1f MiB; median of %d runs (setHtml and Open: %d)\n",
                double(rtf.size()) / kMiB, qlonglong(runs.size()), qlonglong(paragraphs + 1),
                double(plain.size()) / kMiB, reps, std::max(1, reps / 2 + 1));
    std::printf("  %-10s %-24s %12s %12s\n", "", "", "time", "peak growth");
    std::fflush(stdout);

    Bench bench(folder.path(), rtfBytes);
    const int slowReps = std::max(1, reps / 2 + 1);
    const auto rtfFloor = bench.median(QStringLiteral("rtf-floor"), reps);
    const auto rtfOurs = bench.median(QStringLiteral("rtf-ours"), reps);
    const auto rtfHtml = bench.median(QStringLiteral("rtf-html"), slowReps);
    printRow("rtf load", "cursor floor", rtfFloor);
    printRow("", "rtf::readRtf", rtfOurs);
    printRow("", "setHtml", rtfHtml);
    checkSameText("readRtf's document", rtfOurs, rtfFloor);
    std::fflush(stdout);

    const auto plainFloor = bench.median(QStringLiteral("plain-floor"), reps);
    const auto plainOurs = bench.median(QStringLiteral("plain-ours"), reps);
    printRow("plain load", "setPlainText floor", plainFloor);
    printRow("", "readDocumentFile", plainOurs);
    checkSameText("readDocumentFile's document", plainOurs, plainFloor);
    std::fflush(stdout);

    const auto saveOurs = bench.median(QStringLiteral("save-ours"), reps);
    const auto saveFloor =
        saveOurs ? bench.median(QStringLiteral("save-floor"), reps, qsizetype(saveOurs->check))
                 : std::nullopt;
    printRow("rtf save", "walk + fwrite floor", saveFloor);
    printRow("", "rtf::writeRtf", saveOurs);
    std::fflush(stdout);

    const auto openOurs = bench.median(QStringLiteral("open-ours"), slowReps);
    printRow("open", "RichTextBox::LoadFile", openOurs);
    checkSameText("the opened control", openOurs, rtfFloor);

    printRatio("rtf load ratio", rtfOurs, rtfFloor, &Measurement::ms, "goal <= 1.5, as Open");
    printRatio("setHtml/readRtf ratio", rtfHtml, rtfOurs, &Measurement::ms, "expected >= 4");
    printRatio("rtf load peak memory ratio", rtfOurs, rtfFloor, &Measurement::peakGrowthKb,
               "goal <= 1.5");
    printRatio("plain load ratio", plainOurs, plainFloor, &Measurement::ms, "goal <= 1.2");
    printRatio("rtf save ratio", saveOurs, saveFloor, &Measurement::ms, "goal <= 1.3");
    printRatio("open ratio", openOurs, rtfFloor, &Measurement::ms, "goal <= 1.5");
    return 0;
}

} // namespace

} // namespace tarvex::bench

int main(int argc, char *argv[])
{
    using namespace tarvex::bench;
    if (argc == 6 && qstrcmp(argv[1], "--child") == 0) {
        QApplication app(argc, argv);
        try {
            const Measurement m =
                runChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                         QByteArray(argv[4]).toLongLong(), QByteArray(argv[5]).toLongLong());
            std::printf("RESULT %.3f %.0f %.0f\n", m.ms, m.peakGrowthKb, m.check);
            return 0;
        } catch (const std::exception &failure) {
            std::fprintf(stderr, "%s: %s\n", argv[2], failure.what());
            return 1;
        }
    }
    QCoreApplication app(argc, argv);
    int reps = 5;
    qsizetype megabytes = 10;
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--reps")
            reps = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--mb")
            megabytes = std::max<qsizetype>(1, args[i + 1].toLongLong());
    }
    return runParent(reps, megabytes * kMiB);
}
