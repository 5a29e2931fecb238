// What LibreOffice writes around the text, read and written back: a picture anchored to a
// paragraph (a drawing shape in RTF) and footnotes, through LibreOffice, our reader and
// writer, and LibreOffice again.
#include "filebytes.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include "libreoffice.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

using namespace tarvex;

namespace {

// PNG is lossless and keeps the pixel size, so the size that comes back through LibreOffice can be
// compared with the image's own.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// A text document with a picture anchored to its second paragraph, and two footnotes.
QByteArray flatOdt(const QImage &picture)
{
    // The picture travels inside the markup as base64, whose characters need no escaping in XML,
    // so the source is one file with no link to another. The paragraph anchor is what the test
    // relies on to get a drawing shape instead of an inline picture.
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.text">
<office:body><office:text>
<text:p>Mead's study is annotated.<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>See Sahlins and Geertz.</text:p></text:note-body></text:note> It was her work.</text:p>
<text:p><draw:frame draw:name="Picture" text:anchor-type="paragraph" svg:width="1.2cm" svg:height="0.8cm"><draw:image><office:binary-data>)" +
           pngOf(picture).toBase64() +
           R"(</office:binary-data></draw:image></draw:frame>Beside the picture.</text:p>
<text:p>As others noted,<text:note text:id="n2" text:note-class="footnote"><text:note-citation>2</text:note-citation><text:note-body><text:p>A bibliography is at the end.</text:p></text:note-body></text:note> a turning point.</text:p>
</office:text></office:body></office:document>
)";
}

// Both lists are in document order but apart from each other, so a comparison does not notice a
// picture that moves past a note.
struct Content
{
    QStringList notes; // each mark, "=", its note
    QList<QSize> pictures;
};

// A note is known by the tool tip on its mark: the fragment "1" with the tip "See Sahlins and
// Geertz." gives "1=See Sahlins and Geertz.". A picture's format holds only a name, which is
// looked up in the document's resources. A name with no image behind it gives a null image of 0 by
// 0, so a lost picture still adds an entry and fails the comparison.
Content contentOf(const QTextDocument &document)
{
    Content content;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // Pictures are tested for first, so one that carries a tool tip is not taken for a
            // note.
            if (format.isImageFormat())
                content.pictures << document
                                        .resource(QTextDocument::ImageResource,
                                                  QUrl(format.toImageFormat().name()))
                                        .value<QImage>()
                                        .size();
            else if (!format.toolTip().isEmpty())
                content.notes << it.fragment().text() + u'=' + format.toolTip();
        }
    }
    return content;
}

} // namespace

class RtfLibreOfficeContentTest : public QObject
{
    Q_OBJECT

    LibreOffice m_office;

    // LibreOffice's RTF of the file, in the folder out.
    QByteArray libreOfficeRtf(const QString &file, const QString &out)
    {
        m_office.convert({QStringLiteral("--convert-to"), QStringLiteral("rtf")},
                         m_office.filePath(out), {file});
        // The result is named after the input with its last suffix replaced: essay.fodt converted
        // into "first" is read from first/essay.rtf.
        return tarvex::test::fileBytes(m_office.filePath(
            out + u'/' + QFileInfo(file).completeBaseName() + QStringLiteral(".rtf")));
    }

private slots:
    void initTestCase()
    {
        if (!m_office.find())
            return;
    }

    void notesAndAnchoredPictureSurviveBothWays()
    {
        // 12 by 8 pixels has the proportions of the frame's 1.2 cm by 0.8 cm. The pixel size is
        // what must come back, not the size on the page.
        QImage picture(12, 8, QImage::Format_RGB32);
        picture.fill(QColor(200, 30, 30));
        QFile source(m_office.filePath("essay.fodt"));
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(flatOdt(picture));
        // Closing flushes what QFile still buffers; LibreOffice must find the whole file on disk.
        source.close();

        const QByteArray written = libreOfficeRtf(source.fileName(), QStringLiteral("first"));
        // Without a shape in the file, the checks below could pass on an inline picture and show
        // nothing about anchored ones.
        QVERIFY2(written.contains("\\shpinst"), "LibreOffice wrote the picture inline");
        QTextDocument read;
        QVERIFY(rtf::readRtf(written, read));
        const QStringList notes{QStringLiteral("1=See Sahlins and Geertz."),
                                QStringLiteral("2=A bibliography is at the end.")};
        QCOMPARE(contentOf(read).notes, notes);
        QCOMPARE(contentOf(read).pictures, QList<QSize>{picture.size()});

        QFile ours(m_office.filePath("ours.rtf"));
        QVERIFY(ours.open(QIODevice::WriteOnly));
        ours.write(rtf::writeRtf(read));
        ours.close();
        QTextDocument again;
        // Input and result are both called ours.rtf, so the result needs a folder of its own.
        QVERIFY(rtf::readRtf(libreOfficeRtf(ours.fileName(), QStringLiteral("second")), again));
        QCOMPARE(contentOf(again).notes, notes);
        QCOMPARE(contentOf(again).pictures, QList<QSize>{picture.size()});
        // The first reading is the measure here, so a paragraph gained or lost on the second trip
        // shows even where notes and pictures are intact.
        QCOMPARE(again.toPlainText(), read.toPlainText());
    }
};

QTEST_GUILESS_MAIN(RtfLibreOfficeContentTest)
#include "tst_rtflibreofficecontent.moc"
