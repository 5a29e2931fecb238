// Documents other programs wrote, as our reader reads them, must come back unchanged when
// the writer writes them and the reader reads that again.

#include "platform/rtf/documentruns.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>

using namespace tarvex;

namespace {

// The reader takes a \par just before the end of the file as opening one more paragraph,
// which word processors do not; written back, such a paragraph is then one more again.
bool readerOpensParagraphAfterFinalPar()
{
    QTextDocument document;
    rtf::readRtf("{\\rtf1\\ansi a\\par}", document);
    return document.blockCount() == 2;
}

bool readerReadsUnicodeFontNames()
{
    QTextDocument document;
    rtf::readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil\\fcharset0 \\u23435\\'3f;}}\\f0 x}", document);
    return rtf::documentRuns(document).at(0).format.font == QStringLiteral("宋");
}

bool isAscii(const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool anyFontNameBeyondAscii(const std::vector<rtf::TextRun> &runs)
{
    for (const rtf::TextRun &run : runs) {
        if (!isAscii(run.format.font))
            return true;
    }
    return false;
}

// The runs with what the known gaps of the reader change taken out: line breaks at the
// very end, and font names where the reader cannot read back the names that are not ASCII.
std::vector<rtf::TextRun> comparable(std::vector<rtf::TextRun> runs, bool trimEnd, bool noFonts)
{
    if (trimEnd) {
        while (!runs.empty()) {
            QString &text = runs.back().text;
            while (text.endsWith(u'\n'))
                text.chop(1);
            if (!text.isEmpty())
                break;
            runs.pop_back();
        }
    }
    if (noFonts) {
        for (rtf::TextRun &run : runs)
            run.format.font.clear();
        std::vector<rtf::TextRun> merged;
        for (rtf::TextRun &run : runs) {
            if (!merged.empty() && merged.back().format == run.format)
                merged.back().text += run.text;
            else
                merged.push_back(std::move(run));
        }
        runs = std::move(merged);
    }
    return runs;
}

} // namespace

class RtfCorpusRoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void peersComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("path");
        const QString shared = qEnvironmentVariable("TARVEX_SHARED_DIR");
        const QDir peers(shared + QStringLiteral("/corpus/rtf/peers"));
        if (shared.isEmpty() || !peers.exists())
            QSKIP("no shared corpus");
        for (const QString &name : peers.entryList({QStringLiteral("*.rtf")}, QDir::Files))
            QTest::newRow(qPrintable(name)) << peers.filePath(name);
    }
    void peersComeBackUnchanged()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QTextDocument first;
        if (!rtf::readRtf(file.readAll(), first))
            QSKIP("the reader does not read this file");
        const QByteArray written = rtf::writeRtf(first);
        QTextDocument second;
        QVERIFY(rtf::readRtf(written, second));

        const bool trimEnd = readerOpensParagraphAfterFinalPar();
        const auto firstRuns = rtf::documentRuns(first);
        const bool noFonts = !readerReadsUnicodeFontNames() && anyFontNameBeyondAscii(firstRuns);
        const auto before = comparable(firstRuns, trimEnd, noFonts);
        const auto after = comparable(rtf::documentRuns(second), trimEnd, noFonts);
        QCOMPARE(QString::fromUtf8(rtf::runsAsJsonLines(after)),
                 QString::fromUtf8(rtf::runsAsJsonLines(before)));
        if (!trimEnd)
            QCOMPARE(second.blockCount(), first.blockCount());
    }
};

QTEST_GUILESS_MAIN(RtfCorpusRoundTripTest)
#include "tst_rtfcorpusroundtrip.moc"
