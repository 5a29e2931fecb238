// Codec benchmark: reading and writing a large RTF document and reading a large plain-text
// file, each against the least Qt itself needs for the same result, measured in the same
// run. Every measurement runs in a child process of its own, so that its memory peak is
// its own and one measurement's heap does not slow the next.
//
//   tarvex-bench-codec [--reps N] [--mb SIZE]
//   tarvex-bench-codec --samples FOLDER [--mb SIZE]   (writes the samples, measures nothing)
//   tarvex-bench-codec --child MODE FOLDER RTF-BYTES EXTRA   (one measurement, see
//                                                           measurements.h)
#include "longlistdocument.h"
#include "measurements.h"
#include "sampledocument.h"
#include "structureddocument.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <optional>

namespace tarvex::bench {

namespace {

constexpr qsizetype kMiB = 1024 * 1024;
// 2,097,152 lines. At 9 bytes a line lines.txt comes to 18 MiB, and empty.txt, at one byte a line,
// to 2 MiB, whatever --mb says.
constexpr qsizetype kManyLines = 2 * kMiB;

class Bench
{
public:
    Bench(QString folder, qsizetype rtfBytes)
        : folder_(std::move(folder))
        , rtfBytes_(rtfBytes)
    {
    }

    // Runs `reps` rounds of the modes, one child each in turn, so that a change in the
    // machine's load falls on ours and the floor alike; gives each mode's median, or
    // nothing for a mode whose child failed. A save floor writes as many bytes as the save
    // before it in the same round produced.
    QMap<QString, std::optional<Measurement>> medians(const QStringList &modes, int reps)
    {
        QMap<QString, QList<Measurement>> samples;
        QMap<QString, std::optional<Measurement>> result;
        for (int round = 0; round < reps; ++round) {
            // Starts at 0 in each round, so a "save-ours" mode must stand before its "save-floor"
            // in modes; in the other order the floor would be told to write 0 bytes.
            qsizetype saved = 0;
            for (const QString &mode : modes) {
                if (result.contains(mode))
                    continue; // failed before
                const auto m = child(mode, mode.endsWith(u"save-floor") ? saved : 0);
                if (!m) {
                    // One failure settles the mode: later rounds skip it, and the final loop
                    // leaves this empty entry in place even if earlier rounds gave samples.
                    result.insert(mode, std::nullopt);
                    continue;
                }
                // For a save, check is the size of the written RTF in bytes. It comes back as a
                // whole number in the child's RESULT line, so the conversion loses nothing.
                if (mode.endsWith(u"save-ours"))
                    saved = qsizetype(m->check);
                samples[mode].append(*m);
            }
        }
        for (auto it = samples.cbegin(); it != samples.cend(); ++it)
            if (!result.contains(it.key()))
                result.insert(it.key(), median(it.value()));
        return result;
    }

private:
    // Takes the medians of time and memory separately, so the two may come from different runs;
    // check is simply the first run's. The list must not be empty, which holds because a mode
    // enters samples together with its first measurement.
    static Measurement median(const QList<Measurement> &all)
    {
        const auto mid = [&](double Measurement::*field) {
            QList<double> values;
            for (const Measurement &m : all)
                values.append(m.*field);
            std::sort(values.begin(), values.end());
            const qsizetype n = values.size();
            // With 10, 12 and 30 the middle is index 1, giving 12; with 10, 12, 14 and 30 it is
            // the mean of indexes 1 and 2, giving 13.
            return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
        };
        return {mid(&Measurement::ms), mid(&Measurement::peakGrowthKb), all.front().check};
    }

    // Starts this same executable again in its --child form and parses the one line it prints.
    // Gives nothing when the process does not start, takes too long, crashes, exits with a nonzero
    // code or prints something else.
    std::optional<Measurement> child(const QString &mode, qsizetype extra)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The order of these arguments must match what main reads from argv[2] to argv[5].
        process.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--child"), mode, folder_, QString::number(rtfBytes_),
                       QString::number(extra)});
        // Fifteen minutes replace QProcess's default of 30 seconds, which a large sample could
        // exceed. qFatal in the child aborts it, so that failure shows as a crash exit and not as
        // an exit code. On a timeout the child is killed when process goes out of scope.
        if (!process.waitForFinished(15 * 60 * 1000) ||
            process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "  %s: the measurement failed\n", qPrintable(mode));
            return std::nullopt;
        }
        // "RESULT 812.400 40960 9800000" splits into four fields. Further output from the child,
        // such as a debugging print, changes the count, and the measurement is dropped without a
        // message.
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

// The field pointer chooses time or memory. 260 ms against a floor of 200 ms prints 1.30. A floor
// of 0, possible for memory when the peak did not rise, gives n/a instead of a division by zero.
// The goal is printed text and does not affect the exit code.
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
    // The tolerance is a thousandth of the floor's count: with 10,000,000 characters a difference
    // of up to 10,000 passes, so an extra empty paragraph at the end raises no warning.
    if (ours && floor && std::abs(ours->check - floor->check) > 0.001 * floor->check)
        std::printf("  warning: %s holds %.0f characters, the floor %.0f\n", what, ours->check,
                    floor->check);
}

void writeSample(const QDir &folder, const QString &name, const QByteArray &bytes)
{
    QFile file(folder.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the samples");
}

// The files the measurements read, written into folder.
struct Samples
{
    // Members are initialised in the order they are declared below, not in the order of this list,
    // so runs must stay declared before rtf, which is made from it.
    Samples(const QDir &folder, qsizetype rtfBytes)
        : runs(makeSampleRuns(rtfBytes))
        , rtf(sampleRtf(runs))
        , plain(samplePlainText(rtfBytes))
        // Two million short lines, and as many empty ones: what the layout keeps for each
        // paragraph decides their peaks.
        , lines(repeatedLines("abcdefgh\n", kManyLines))
        , emptyLines(repeatedLines("\n", kManyLines))
        , tables(StructuredDocument(rtfBytes).rtf())
        , longList(longListRtf(rtfBytes))
    {
        // measureHere opens these files by the same names; renaming one here means renaming it
        // there, and in runParent's list of laid-out files.
        writeSample(folder, QStringLiteral("sample.rtf"), rtf);
        writeSample(folder, QStringLiteral("sample.txt"), plain);
        writeSample(folder, QStringLiteral("lines.txt"), lines);
        writeSample(folder, QStringLiteral("empty.txt"), emptyLines);
        writeSample(folder, QStringLiteral("tables.rtf"), tables);
        writeSample(folder, QStringLiteral("longlist.rtf"), longList);
    }

    QList<SampleRun> runs;
    QByteArray rtf, plain, lines, emptyLines, tables, longList;
};

// Writes the samples, runs the groups of modes one after another, printing each group's rows as it
// finishes, and prints the ratios last, since some compare modes from different groups. A failed
// mode shows as n/a and the return value stays 0.
int runParent(int reps, qsizetype rtfBytes)
{
    QTemporaryDir folder;
    if (!folder.isValid())
        qFatal("no temporary folder");
    const Samples samples(QDir(folder.path()), rtfBytes);
    const QList<SampleRun> &runs = samples.runs;
    const QByteArray &rtf = samples.rtf;
    const QByteArray &plain = samples.plain;
    const QByteArray &tables = samples.tables;
    const QByteArray &longList = samples.longList;
    const qsizetype paragraphs =
        std::count_if(runs.begin(), runs.end(), [](const SampleRun &r) { return r.endsParagraph; });

    std::printf("codec benchmark: RTF %.1f MiB with %lld runs in %lld paragraphs, plain text "
                "%.1f MiB; median of %d runs (setHtml: %d)\n",
                double(rtf.size()) / kMiB, qlonglong(runs.size()), qlonglong(paragraphs + 1),
                double(plain.size()) / kMiB, reps, std::max(1, reps / 2 + 1));
    std::printf("  %-10s %-24s %12s %12s\n", "", "", "time", "peak growth");
    // Flushed before the children start, so that finished rows appear at once, and in order with
    // the children's messages on the error stream, even when the output goes to a file or pipe.
    std::fflush(stdout);

    Bench bench(folder.path(), rtfBytes);
    // Fewer rounds for setHtml: 5 become 3, and 1 stays 1.
    const int slowReps = std::max(1, reps / 2 + 1);
    // One call for all three, so that their children take turns within each round: both the reader
    // and the opened control are set against this floor below.
    auto load = bench.medians(
        {QStringLiteral("rtf-floor"), QStringLiteral("rtf-ours"), QStringLiteral("open-ours")},
        reps);
    const auto rtfFloor = load.value(QStringLiteral("rtf-floor"));
    const auto rtfOurs = load.value(QStringLiteral("rtf-ours"));
    const auto openOurs = load.value(QStringLiteral("open-ours"));
    const auto rtfHtml =
        bench.medians({QStringLiteral("rtf-html")}, slowReps).value(QStringLiteral("rtf-html"));
    printRow("rtf load", "cursor floor", rtfFloor);
    printRow("", "rtf::readRtf", rtfOurs);
    printRow("", "setHtml", rtfHtml);
    checkSameText("readRtf's document", rtfOurs, rtfFloor);
    printRow("open", "RichTextBox::LoadFile", openOurs);
    checkSameText("the opened control", openOurs, rtfFloor);
    std::fflush(stdout);

    auto plainLoad =
        bench.medians({QStringLiteral("plain-floor"), QStringLiteral("plain-ours")}, reps);
    const auto plainFloor = plainLoad.value(QStringLiteral("plain-floor"));
    const auto plainOurs = plainLoad.value(QStringLiteral("plain-ours"));
    printRow("plain load", "setPlainText floor", plainFloor);
    printRow("", "readDocumentFile", plainOurs);
    checkSameText("readDocumentFile's document", plainOurs, plainFloor);
    std::fflush(stdout);

    // The writer runs first although its row prints second, because its output size sets how much
    // the floor writes. The check values are byte counts here, so checkSameText has no use for
    // them.
    auto save = bench.medians({QStringLiteral("save-ours"), QStringLiteral("save-floor")}, reps);
    const auto saveOurs = save.value(QStringLiteral("save-ours"));
    const auto saveFloor = save.value(QStringLiteral("save-floor"));
    printRow("rtf save", "walk + fwrite floor", saveFloor);
    printRow("", "rtf::writeRtf", saveOurs);
    std::fflush(stdout);

    // The same for a document of tables and lists.
    auto tablesLoad =
        bench.medians({QStringLiteral("tables-floor"), QStringLiteral("tables-ours")}, reps);
    const auto tablesFloor = tablesLoad.value(QStringLiteral("tables-floor"));
    const auto tablesOurs = tablesLoad.value(QStringLiteral("tables-ours"));
    std::printf("tables and lists: RTF %.1f MiB\n", double(tables.size()) / kMiB);
    printRow("rtf load", "cursor floor", tablesFloor);
    printRow("", "rtf::readRtf", tablesOurs);
    checkSameText("readRtf's document", tablesOurs, tablesFloor);
    auto tablesSave = bench.medians(
        {QStringLiteral("tables-save-ours"), QStringLiteral("tables-save-floor")}, reps);
    const auto tablesSaveOurs = tablesSave.value(QStringLiteral("tables-save-ours"));
    const auto tablesSaveFloor = tablesSave.value(QStringLiteral("tables-save-floor"));
    printRow("rtf save", "walk + fwrite floor", tablesSaveFloor);
    printRow("", "rtf::writeRtf", tablesSaveOurs);
    std::fflush(stdout);

    // One list of many items, against the plain document of the same size read by the same
    // reader: its items must cost no more than ordinary paragraphs do.
    const auto longListOurs = bench.medians({QStringLiteral("longlist-ours")}, reps)
                                  .value(QStringLiteral("longlist-ours"));
    std::printf("one long list: RTF %.1f MiB\n", double(longList.size()) / kMiB);
    printRow("rtf load", "rtf::readRtf", longListOurs);
    std::fflush(stdout);

    // Opened in the control and laid out to the end, each file's peak, and per MiB of file.
    const int memoryReps = std::max(1, reps / 2);
    const QList<std::pair<QString, double>> laidOutFiles = {
        {QStringLiteral("sample.rtf"), double(rtf.size())},
        {QStringLiteral("sample.txt"), double(plain.size())},
        {QStringLiteral("lines.txt"), double(samples.lines.size())},
        {QStringLiteral("empty.txt"), double(samples.emptyLines.size())}};
    QMap<QString, std::optional<Measurement>> laidOut;
    std::printf("opened and laid out, peak growth (median of %d)\n", memoryReps);
    for (const auto &[name, bytes] : laidOutFiles) {
        // For lines.txt the mode is "laid-out-lines.txt"; measureHere cuts off the first nine
        // characters to get the file name back.
        const QString mode = QStringLiteral("laid-out-") + name;
        const auto m = bench.medians({mode}, memoryReps).value(mode);
        laidOut.insert(name, m);
        if (m)
            std::printf("  %-10s %6.1f MiB %9.1f ms %9.1f MiB %7.1f MiB per MiB\n",
                        qPrintable(name), bytes / kMiB, m->ms, m->peakGrowthKb / 1024.0,
                        m->peakGrowthKb / 1024.0 / (bytes / kMiB));
        else
            std::printf("  %-10s n/a\n", qPrintable(name));
        std::fflush(stdout);
    }

    printRatio("rtf load ratio", rtfOurs, rtfFloor, &Measurement::ms, "goal <= 1.3");
    // setHtml takes the place of ours and readRtf that of the floor, so a larger number is better
    // here, unlike in the other ratios.
    printRatio("setHtml/readRtf ratio", rtfHtml, rtfOurs, &Measurement::ms, "expected >= 4");
    printRatio("rtf load peak memory ratio", rtfOurs, rtfFloor, &Measurement::peakGrowthKb,
               "goal <= 1.5");
    printRatio("plain load ratio", plainOurs, plainFloor, &Measurement::ms, "goal <= 1.2");
    printRatio("rtf save ratio", saveOurs, saveFloor, &Measurement::ms, "goal <= 1.5");
    // The cursor floor has no control, so this ratio includes what LoadFile and the events it
    // queues cost on top of building the document.
    printRatio("open ratio", openOurs, rtfFloor, &Measurement::ms, "goal <= 1.5");
    printRatio("tables and lists rtf load ratio", tablesOurs, tablesFloor, &Measurement::ms,
               "goal <= 1.3");
    printRatio("tables and lists rtf save ratio", tablesSaveOurs, tablesSaveFloor, &Measurement::ms,
               "goal <= 2");
    printRatio("long list / plain rtf load ratio", longListOurs, rtfOurs, &Measurement::ms,
               "goal <= 1.5");
    const auto printPeak = [&laidOut](const char *name, const QString &file, double goalMiB) {
        const auto &m = laidOut.value(file);
        if (m)
            std::printf("%s: %.0f MiB (goal <= %.0f MiB)\n", name, m->peakGrowthKb / 1024.0,
                        goalMiB);
        else
            std::printf("%s: n/a (goal <= %.0f MiB)\n", name, goalMiB);
    };
    // Over 2,097,152 lines, 600 MiB allow 300 bytes a line, and the 300 MiB below allow 150 bytes
    // an empty line.
    printPeak("2 M short lines laid out, peak", QStringLiteral("lines.txt"), 600);
    printPeak("2 M empty lines laid out, peak", QStringLiteral("empty.txt"), 300);
    return 0;
}

} // namespace

} // namespace tarvex::bench

int main(int argc, char *argv[])
{
    using namespace tarvex::bench;
    if (argc == 6 && qstrcmp(argv[1], "--child") == 0) {
        // The child needs a full QApplication for fonts and controls; the parent starts processes
        // and writes files, for which QCoreApplication is enough.
        QApplication app(argc, argv);
        try {
            const Measurement m =
                measureHere(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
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
    QString samplesFolder;
    const QStringList args = app.arguments();
    // Options are read in pairs. A last option without a value is ignored, an unknown one is
    // skipped with its value, and a number that cannot be parsed becomes 0 and is raised to 1.
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--reps")
            reps = std::max(1, args[i + 1].toInt());
        else if (args[i] == u"--mb")
            megabytes = std::max<qsizetype>(1, args[i + 1].toLongLong());
        else if (args[i] == u"--samples")
            samplesFolder = args[i + 1];
    }
    if (!samplesFolder.isEmpty()) {
        const QDir folder(samplesFolder);
        if (!folder.mkpath(QStringLiteral(".")))
            qFatal("cannot make %s", qPrintable(samplesFolder));
        // A temporary is enough, as the constructor does the writing.
        Samples(folder, megabytes * kMiB);
        return 0;
    }
    return runParent(reps, megabytes * kMiB);
}
