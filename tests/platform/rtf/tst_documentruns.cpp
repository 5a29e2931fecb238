/*
 * Checks how a document is flattened to plain text and to runs of text that look the same, and how
 * runs are written as JSON lines. The first three tests build small documents with a cursor and
 * look at the runs made from them. The last one starts from runs filled in by hand, so it depends
 * on no document.
 */
#include "platform/rtf/documentruns.h"

#include <QImage>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

using namespace tarvex;

class DocumentRunsTest : public QObject
{
    Q_OBJECT

private slots:
    void textHasOneLineFeedPerBreakAndNoPictures()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("one") + QChar(QChar::LineSeparator) +
                          QStringLiteral("two"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("pic "));
        QTextImageFormat image;
        image.setName(QStringLiteral("tarvex-image:1"));
        cursor.insertImage(image);
        cursor.insertBlock();
        // The last block is empty, so the text ends with the LF of the break before it.
        QCOMPARE(rtf::documentText(document), QStringLiteral("one\ntwo\npic \n"));
        const auto runs = rtf::documentRuns(document);
        // Neither the line separator, the paragraph breaks nor the picture starts a new run here.
        // Unlike the plain text, the run keeps the picture's replacement character, so positions
        // in it still count the picture.
        QCOMPARE(runs.size(), std::size_t(1));
        QCOMPARE(runs[0].text,
                 QStringLiteral("one\ntwo\npic ") + QChar::ObjectReplacementCharacter + u'\n');
    }

    void runsMergeWhatLooksTheSame()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat named;
        // Spells out the family and size the document uses by default, so this format differs from
        // an empty one in its properties but not in its look.
        named.setFontFamilies({rtf::defaultFontFamily(document)});
        named.setFontPointSize(rtf::defaultFontSize(document));
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("default "), QTextCharFormat());
        cursor.insertText(QStringLiteral("named "), named); // the same look, another format
        cursor.insertText(QStringLiteral("bold"), bold);
        cursor.insertBlock();
        // The empty format is passed explicitly because the cursor would otherwise go on in bold
        // after the break.
        cursor.insertText(QStringLiteral("next"), QTextCharFormat());
        const auto runs = rtf::documentRuns(document);
        QCOMPARE(runs.size(), std::size_t(3));
        QCOMPARE(runs[0].text, QStringLiteral("default named "));
        QCOMPARE(runs[1].text, QStringLiteral("bold\n")); // the break joins the run before it
        QVERIFY(runs[1].format.bold);
        QCOMPARE(runs[2].text, QStringLiteral("next"));
    }

    void sizeInPixelsCountsInPoints()
    {
        QTextDocument document;
        QTextCharFormat pixels;
        pixels.setProperty(QTextFormat::FontPixelSize, 16);
        QTextCursor(&document).insertText(QStringLiteral("web"), pixels);
        // 16 pixels at 96 to the inch are 16 * 72 / 96 = 12 points.
        QCOMPARE(rtf::documentRuns(document).at(0).format.size, 12.0);
    }

    void jsonLinesEscapeAndKeepUnicode()
    {
        rtf::RunFormat format;
        format.font = QStringLiteral("Font \"Q\"");
        format.size = 10.5;
        format.color = QColor(0x12, 0xab, 0xef);
        format.italic = true;
        // Covers a quote, a backslash, a tab, a line feed, a control character with no short
        // escape, and characters of two and four UTF-8 bytes.
        const std::vector<rtf::TextRun> runs = {
            {QStringLiteral("a\"b\\c\td\ne") + QChar(1) + QStringLiteral("é😀"), format},
            {QStringLiteral("auto"), rtf::RunFormat{}},
        };
        const QByteArray json = rtf::runsAsJsonLines(runs);
        QCOMPARE(json,
                 QByteArray("{\"text\":\"a\\\"b\\\\c\\td\\ne\\u0001\xC3\xA9\xF0\x9F\x98\x80\","
                            "\"bold\":false,\"italic\":true,\"underline\":false,"
                            "\"strike\":false,\"font\":\"Font \\\"Q\\\"\",\"size\":10.5,"
                            "\"color\":\"#12abef\"}\n"
                            "{\"text\":\"auto\",\"bold\":false,\"italic\":false,"
                            "\"underline\":false,\"strike\":false,\"font\":\"\",\"size\":0,"
                            "\"color\":\"#000000\"}\n"));
    }
};

QTEST_GUILESS_MAIN(DocumentRunsTest)
#include "tst_documentruns.moc"
