// Reads the shared corpus of RTF files written by other programs and compares the text
// with what LibreOffice shows for each of them.

#include "filebytes.h"
#include "platform/rtf/rtfreader.h"
#include "rtfdocumenttext.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

using namespace tarvex::rtf;

class tst_RtfReaderCorpus : public QObject
{
    Q_OBJECT

private slots:
    void peersMatchLibreOffice();
    void peersPictures_data();
    void peersPictures();
};

namespace {

// Where two texts first differ, for the log.
QString firstDifference(const QString &actual, const QString &expected)
{
    const QStringList a = actual.split(QLatin1Char('\n'));
    const QStringList e = expected.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(a.size(), e.size()); ++i) {
        const QString al = a.value(i, QStringLiteral("<end>"));
        const QString el = e.value(i, QStringLiteral("<end>"));
        if (al != el)
            return QStringLiteral("line %1: got \"%2\", LibreOffice \"%3\"")
                .arg(i + 1)
                .arg(al.left(80), el.left(80));
    }
    return QString();
}

// Where this reader reads a file otherwise than LibreOffice on purpose: the line
// LibreOffice shows, and the line read here instead.
struct OwnReading
{
    const char *file;
    const char *libreOffice;
    const char *ours;
};
constexpr OwnReading ownReadings[] = {
    // \upr holds a text twice, for readers without Unicode and for those with it; a reader
    // that knows \ud shows that version alone. LibreOffice shows both.
    {"rtfpipe-Test01.rtf", "same but different: \"[G][\u0393]\"",
     "same but different: \"[\u0393]\""},
    // LibreOffice keeps each place below the first row of a cell merged down as a cell of its
    // own, hidden under the merged one, and writes an empty line for each. Here the merged
    // cell is one cell, one line: no caret stands in the places it covers.
    {"striprtf-issue_29_bad.rtf", "Стан НР\n\n\n\nПочаток діапазону", "Стан НР\nПочаток діапазону"},
    {"striprtf-issue_29_bad.rtf", "Термін дії, задіяння НР\n\n\n\n66",
     "Термін дії, задіяння НР\n66"},
};

// LibreOffice's text with this reader's own readings in place of its.
QString expectedHere(const QString &file, QString libreOffice)
{
    for (const OwnReading &own : ownReadings) {
        if (file == QLatin1String(own.file))
            libreOffice.replace(QString::fromUtf8(own.libreOffice), QString::fromUtf8(own.ours));
    }
    return libreOffice;
}

} // namespace

// Text is compared after test::normalisedText on both sides: line ends unified, blanks at
// line ends and blank lines at the end dropped. Those are the places where text exports
// differ without the reader being wrong.
void tst_RtfReaderCorpus::peersMatchLibreOffice()
{
    const QString shared = qEnvironmentVariable("TARVEX_SHARED_DIR");
    const QDir peers(shared + QStringLiteral("/corpus/rtf/peers"));
    if (shared.isEmpty() || !peers.exists(QStringLiteral("MANIFEST.json")))
        QSKIP("no shared corpus");
    const QJsonArray files =
        QJsonDocument::fromJson(
            tarvex::test::fileBytes(peers.filePath(QStringLiteral("MANIFEST.json"))))
            .object()
            .value(QLatin1String("files"))
            .toArray();
    QVERIFY(!files.isEmpty());

    int exact = 0;
    int exactMatched = 0;
    QStringList mismatches;
    for (const QJsonValue &entry : files) {
        const QJsonObject item = entry.toObject();
        const QString name = item.value(QLatin1String("file")).toString();
        const QString policy = item.value(QLatin1String("policy")).toString();
        const QByteArray bytes = tarvex::test::fileBytes(peers.filePath(name));

        QTextDocument document;
        const bool read = readRtf(bytes, document);
        if (policy == QLatin1String("no-crash"))
            continue;

        const QString expected = expectedHere(
            name, test::normalisedText(QString::fromUtf8(tarvex::test::fileBytes(
                      peers.filePath(item.value(QLatin1String("expected")).toString())))));
        const QString actual = test::normalisedText(test::documentText(document));
        const bool matched = read && actual == expected;
        // For a closer look at the differences: TARVEX_RTF_DUMP=dir writes what was read.
        if (const QString dump = qEnvironmentVariable("TARVEX_RTF_DUMP"); !dump.isEmpty()) {
            QFile out(dump + QLatin1Char('/') + name + QStringLiteral(".txt"));
            if (out.open(QIODevice::WriteOnly))
                out.write(actual.toUtf8());
        }
        if (policy == QLatin1String("exact-or-error")) {
            if (read && !matched)
                mismatches << name + QStringLiteral(": ") + firstDifference(actual, expected);
            continue;
        }
        ++exact;
        if (matched)
            ++exactMatched;
        else
            mismatches << name + QStringLiteral(": ") + firstDifference(actual, expected);
    }
    for (const QString &name : std::as_const(mismatches))
        qInfo("differs from LibreOffice: %s", qPrintable(name));
    const double ratio = exact ? double(exactMatched) / exact : 1.0;
    qInfo("exact files matching: %d of %d (%.3f)", exactMatched, exact, ratio);
    QVERIFY2(ratio >= 0.95, qPrintable(QStringLiteral("match ratio %1").arg(ratio)));
}

void tst_RtfReaderCorpus::peersPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("pixels");
    QTest::newRow("embedded object's result")
        << "rtfpipe-PictureObjectEmbed2.rtf" << QSize(143, 128);
}

// The pictures a file shows, whatever holds them.
void tst_RtfReaderCorpus::peersPictures()
{
    QFETCH(QString, file);
    QFETCH(QSize, pixels);
    const QString shared = qEnvironmentVariable("TARVEX_SHARED_DIR");
    const QString path = shared + QStringLiteral("/corpus/rtf/peers/") + file;
    if (shared.isEmpty() || !QFile::exists(path))
        QSKIP("no shared corpus");
    QTextDocument document;
    QVERIFY(readRtf(tarvex::test::fileBytes(path), document));
    QList<QSize> shown;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                shown << document
                             .resource(QTextDocument::ImageResource,
                                       QUrl(format.toImageFormat().name()))
                             .value<QImage>()
                             .size();
        }
    }
    QCOMPARE(shown, QList<QSize>{pixels});
}

QTEST_GUILESS_MAIN(tst_RtfReaderCorpus)
#include "tst_rtfreadercorpus.moc"
