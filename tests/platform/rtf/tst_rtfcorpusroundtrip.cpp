// Documents other programs wrote, as our reader reads them, must come back unchanged when
// the writer writes them and the reader reads that again.

#include "platform/rtf/documentruns.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextDocument>

using namespace tarvex;

// Makes one row per corpus file, so a failure names the file and the others still run.
class RtfCorpusRoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void peersComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("path");
        const QString shared = qEnvironmentVariable("TARVEX_SHARED_DIR");
        const QDir peers(shared + QStringLiteral("/corpus/rtf/peers"));
        // An unset variable is tested for as well, because the path would then start at the root
        // of the file system and might exist there by chance.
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
        // A file the reader refuses is only skipped, but what our own writer makes of an accepted
        // file has to be readable, so the second read is verified.
        if (!rtf::readRtf(file.readAll(), first))
            QSKIP("the reader does not read this file");
        const QByteArray written = rtf::writeRtf(first);
        QTextDocument second;
        QVERIFY(rtf::readRtf(written, second));

        QCOMPARE(QString::fromUtf8(rtf::runsAsJsonLines(rtf::documentRuns(second))),
                 QString::fromUtf8(rtf::runsAsJsonLines(rtf::documentRuns(first))));
        // The runs hold breaks merely as characters within their text, so the number of blocks is
        // compared separately.
        QCOMPARE(second.blockCount(), first.blockCount());
        // Alignment, indents, lists and table cells too.
        QCOMPARE(QString::fromUtf8(rtf::paragraphsAsJsonLines(rtf::documentParagraphs(second)))
                     .split(u'\n'),
                 QString::fromUtf8(rtf::paragraphsAsJsonLines(rtf::documentParagraphs(first)))
                     .split(u'\n'));
    }
};

QTEST_GUILESS_MAIN(RtfCorpusRoundTripTest)
#include "tst_rtfcorpusroundtrip.moc"
