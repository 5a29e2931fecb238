/*
 * Saves each sample document from writerDocuments() as RTF, reads it into a fresh document and
 * checks that nothing was lost on the way. The helpers reduce a document to values that can be
 * compared: text runs, paragraph formats, structure lines and pictures. Block counts are compared
 * first, then the finer detail, and a failed check ends that row. Last, the document that was read
 * is written again and has to give identical bytes.
 */
#include "platform/rtf/documentruns.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include "writerdocuments.h"

#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

using namespace tarvex;

namespace {

QString runsText(const QTextDocument &document)
{
    return QString::fromUtf8(rtf::runsAsJsonLines(rtf::documentRuns(document)));
}

struct Paragraph
{
    Qt::Alignment alignment;
    int leftMargin;
    int textIndent;
    friend bool operator==(const Paragraph &, const Paragraph &) = default;
};

QList<Paragraph> paragraphs(const QTextDocument &document)
{
    QList<Paragraph> list;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        const Qt::Alignment horizontal = format.alignment() & Qt::AlignHorizontal_Mask;
        // A block with no horizontal flag counts as left aligned, so an unset alignment equals an
        // explicit one. Margins are rounded to whole pixels because RTF stores twips, and a small
        // fraction left by the conversion should not fail the comparison.
        list.append({horizontal ? horizontal : Qt::AlignLeft, qRound(format.leftMargin()),
                     qRound(format.textIndent())});
    }
    return list;
}

// One line per paragraph: alignment, indents, list mark and table cell.
QStringList structure(const QTextDocument &document)
{
    return QString::fromUtf8(rtf::paragraphsAsJsonLines(rtf::documentParagraphs(document)))
        .split(u'\n');
}

struct Picture
{
    QImage image;
    QSize shown;
};

QList<Picture> pictures(const QTextDocument &document)
{
    QList<Picture> list;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            // The fragment's format holds just a resource name and a size; the pixels live in the
            // document's resources.
            const QTextImageFormat image = format.toImageFormat();
            const QVariant resource =
                document.resource(QTextDocument::ImageResource, QUrl(image.name()));
            // QImage compares unequal when the pixel formats differ, and a decoded PNG may arrive
            // in another format than the original, so both sides are brought to one.
            list.append({resource.value<QImage>().convertToFormat(QImage::Format_RGB32),
                         QSize(qRound(image.width()), qRound(image.height()))});
        }
    }
    return list;
}

} // namespace

// What the writer writes, our reader reads back as it was.
class RtfRoundTripTest : public QObject
{
    Q_OBJECT

private slots:
    void readsBackWhatWasWritten_data()
    {
        QTest::addColumn<int>("index");
        const auto documents = writerDocuments();
        for (std::size_t i = 0; i < documents.size(); ++i)
            QTest::newRow(qPrintable(documents[i].name)) << int(i);
    }
    void readsBackWhatWasWritten()
    {
        QFETCH(int, index);
        QTextDocument original;
        // The data table carries an index alone, so this call has to give the documents in the
        // same order as the one that filled the table.
        writerDocuments()[index].build(original);
        const QByteArray rtf = rtf::writeRtf(original);

        QTextDocument read;
        QString error;
        QVERIFY2(rtf::readRtf(rtf, read, &error), qPrintable(error));
        // Word processors (LibreOffice, Word, WordPad) take a \par right before the end as the
        // end of the last paragraph; the writer relies on that for a document that ends with
        // an empty paragraph, and so does our reader.
        QCOMPARE(read.blockCount(), original.blockCount());
        QCOMPARE(runsText(read), runsText(original));
        QCOMPARE(rtf::documentText(read), rtf::documentText(original));
        QVERIFY(paragraphs(read) == paragraphs(original));
        QCOMPARE(structure(read), structure(original));
        const QList<Picture> before = pictures(original);
        const QList<Picture> after = pictures(read);
        // Has to hold before the loop, which uses the indexes of before to read from after.
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            QCOMPARE(after[i].image, before[i].image);
            QCOMPARE(after[i].shown, before[i].shown);
        }
        // Writing what was read gives the same bytes again.
        QCOMPARE(rtf::writeRtf(read), rtf);
    }
};

QTEST_GUILESS_MAIN(RtfRoundTripTest)
#include "tst_rtfroundtrip.moc"
