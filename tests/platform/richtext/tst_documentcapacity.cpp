// What a document holds and what the control can hold, with capacities small enough to
// reach: the longest paragraph, the characters, and the memory a document takes.
#include "platform/richtext/documentcapacity.h"

#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

using namespace tarvex;

// QTest stores each cell of a data table as a QVariant, so whole extents and capacities travel
// from the _data slots to QFETCH by metatype; a cell must have exactly the type its column was
// declared with.
Q_DECLARE_METATYPE(TextExtent)
Q_DECLARE_METATYPE(DocumentCapacity)

class DocumentCapacityTest : public QObject
{
    Q_OBJECT

private slots:
    void extentOfText_data()
    {
        QTest::addColumn<QString>("text");
        // The numbers in the rows are wrapped in qsizetype(...) because QTest checks each cell's
        // type against the column's: a plain 1 would be an int cell and stop the test.
        QTest::addColumn<qsizetype>("paragraphs");
        QTest::addColumn<qsizetype>("longest");
        QTest::newRow("empty") << QString() << qsizetype(1) << qsizetype(0);
        QTest::newRow("one paragraph") << QStringLiteral("abc") << qsizetype(1) << qsizetype(3);
        QTest::newRow("longest in the middle")
            << QStringLiteral("a\nbcde\nfg") << qsizetype(3) << qsizetype(4);
        QTest::newRow("longest last") << QStringLiteral("a\rbc") << qsizetype(2) << qsizetype(2);
        // Three breaks part four empty paragraphs. The breaks count towards the characters, 3
        // here, but not towards a paragraph's length, so the longest is 0.
        QTest::newRow("only breaks") << QStringLiteral("\n\n\n") << qsizetype(4) << qsizetype(0);
        QTest::newRow("paragraph separator")
            << (QStringLiteral("ab") + QChar::ParagraphSeparator + QStringLiteral("c"))
            << qsizetype(2) << qsizetype(2);
        // A line break within a paragraph leaves it one paragraph, laid out as one.
        QTest::newRow("line separator")
            << (QStringLiteral("ab") + QChar::LineSeparator + QStringLiteral("c")) << qsizetype(1)
            << qsizetype(4);
    }
    void extentOfText()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, paragraphs);
        QFETCH(qsizetype, longest);
        // The qualifier is needed: inside the class the bare name finds this slot, which takes no
        // arguments and hides the namespace's function.
        const TextExtent extent = tarvex::extentOfText(text);
        QCOMPARE(extent.characters, text.size());
        QCOMPARE(extent.paragraphs, paragraphs);
        QCOMPARE(extent.longestParagraph, longest);

        // A document of the same text has the same extent.
        QTextDocument document;
        document.setPlainText(text);
        const TextExtent ofDocument = extentOfDocument(document);
        QCOMPARE(ofDocument.paragraphs, paragraphs);
        QCOMPARE(ofDocument.longestParagraph, longest);
    }

    void whatDoesNotFit_data()
    {
        QTest::addColumn<TextExtent>("extent");
        QTest::addColumn<DocumentCapacity>("capacity");
        QTest::addColumn<QString>("reason");
        // The first row stands exactly on two of these limits, 100 characters and a paragraph of
        // 10, and must fit: both are inclusive. The next rows go one beyond, 11 and 101.
        const DocumentCapacity small{.longestParagraph = 10, .characters = 100, .memory = 1 << 20};
        QTest::newRow("fits") << TextExtent{100, 10, 10} << small << QString();
        QTest::newRow("a paragraph too long")
            << TextExtent{11, 1, 11} << small << "a paragraph of 11 characters";
        QTest::newRow("too many characters") << TextExtent{101, 20, 5} << small << "101 characters";
        // About 1.2 KB a paragraph, even an empty one: 874 fit in a megabyte, 875 do not.
        QTest::newRow("paragraphs that fit the memory")
            << TextExtent{0, 873, 0} << DocumentCapacity{.memory = 1 << 20} << QString();
        // 873 paragraphs fit and 875 do not, so the need here is barely over a megabyte, yet the
        // message says 2 MB: it is rounded up, never down to what is free.
        QTest::newRow("paragraphs beyond the memory")
            << TextExtent{0, 875, 0} << DocumentCapacity{.memory = 1 << 20}
            << "875 paragraphs would need about 2 MB of memory, and 1 MB are free";
        // The longest paragraph is shaped whole: its glyphs cost far more than its text.
        QTest::newRow("one long paragraph beyond the memory")
            << TextExtent{30000, 1, 30000} << DocumentCapacity{.memory = 1 << 20}
            << "would need about 2 MB";
        // The same 30000 characters as the row above; with the longest paragraph at 300 rather
        // than 30000 they fit.
        QTest::newRow("as many characters in short paragraphs")
            << TextExtent{30000, 100, 300} << DocumentCapacity{.memory = 1 << 20} << QString();
    }
    void whatDoesNotFit()
    {
        QFETCH(TextExtent, extent);
        QFETCH(DocumentCapacity, capacity);
        QFETCH(QString, reason);
        const QString why = whyDocumentDoesNotFit(extent, capacity);
        // An empty reason means the text must fit. Otherwise the reason is a fragment looked for
        // in the message, whose full wording is printed on failure.
        if (reason.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(reason), qPrintable(why));
    }

    // Text in place of a selection of "abcd|efgh" (a paragraph of 4, then one of 4): what
    // joins the paragraphs before and after the selection counts.
    void replacementThatDoesNotFit_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        const QString tooLong = QStringLiteral("a paragraph of 7 characters");
        // Positions 0 to 4 are the first paragraph, 5 to 9 the second. Two letters at 4 make
        // abcdxx, 6 characters and just within the limit; a third makes 7.
        QTest::newRow("fits the paragraph") << 4 << 4 << "xx" << QString();
        QTest::newRow("makes the paragraph too long") << 4 << 4 << "xxx" << tooLong;
        QTest::newRow("replaces enough of it") << 1 << 3 << "xxxx" << QString();
        // Removing 3 to 6 takes d, the break and e, so abc, x and fgh become one paragraph of 7.
        QTest::newRow("joins the next paragraph") << 3 << 6 << "x" << tooLong;
        QTest::newRow("first paragraph of the text joins the start")
            << 4 << 4 << "xxx\nyy" << tooLong;
        // Position 5 starts the second paragraph: y stands alone, while the five letters after the
        // break join efgh and make 9.
        QTest::newRow("last paragraph of the text joins the end") << 5 << 5 << "y\nxxxxx"
                                                                  << "a paragraph of 9 characters";
        QTest::newRow("broken to fit") << 4 << 4 << "xx\nyy" << QString();
        QTest::newRow("a middle paragraph too long") << 0 << 0 << "\n1234567\n" << tooLong;
        // The document has 9 characters, its break included, and the text 12 with its two breaks:
        // 21 against 20, though no paragraph passes 6.
        QTest::newRow("too many characters") << 9 << 9 << "\nxxxxx\nxxxxx"
                                             << "21 characters";
    }
    void replacementThatDoesNotFit()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QTextDocument document;
        document.setPlainText(QStringLiteral("abcd\nefgh"));
        QTextCursor selection(&document);
        selection.setPosition(from);
        // With from equal to to nothing is selected, and the text is a plain insertion.
        selection.setPosition(to, QTextCursor::KeepAnchor);
        const DocumentCapacity capacity{.longestParagraph = 6, .characters = 20};
        const QString why = whyReplacementDoesNotFit(selection, text, capacity);
        if (reason.isEmpty())
            QVERIFY2(why.isEmpty(), qPrintable(why));
        else
            QVERIFY2(why.contains(reason), qPrintable(why));
    }
};

QTEST_MAIN(DocumentCapacityTest)
#include "tst_documentcapacity.moc"
