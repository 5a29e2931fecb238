// The whole structure of documents the reader builds (blocks, formats, lists, tables and
// cells) against the structure recorded for each input in structure/<name>.txt. How the
// reader builds a document may change for speed; what it builds may not.
// With TARVEX_RECORD_STRUCTURE=1 set, the test writes the files instead of comparing.
#include "documentstructure.h"

#include "platform/rtf/rtfreader.h"

#include <QFile>
#include <QTextDocument>
#include <QtTest>

using tarvex::rtf::readRtf;

class TestRtfReaderStructure : public QObject
{
    Q_OBJECT

private slots:
    void sameStructure_data();
    void sameStructure();
};

void TestRtfReaderStructure::sameStructure_data()
{
    QTest::addColumn<QString>("name");
    // Lists at three levels that text interrupts, several \ls on one list, unknown lists
    QTest::newRow("lists-interrupted") << QStringLiteral("lists-interrupted");
    // \pn numbering and bullets
    QTest::newRow("lists-old") << QStringLiteral("lists-old");
    // Tables in tables, three deep, an empty nested cell, text after a nested table
    QTest::newRow("tables-nested") << QStringLiteral("tables-nested");
    // Rows with fewer and more cells than defined, text after a row's last cell, tables of
    // one to twelve rows one after another, a table at the document's end
    QTest::newRow("tables-rows") << QStringLiteral("tables-rows");
    // List items in cells, list items right after a table
    QTest::newRow("cells-with-lists") << QStringLiteral("cells-with-lists");
    // Paragraph formats repeated and changed, a page break, an empty paragraph, text
    // before \intbl, a last paragraph without a break
    QTest::newRow("paragraphs") << QStringLiteral("paragraphs");
    // Tables shorter than the one before them, whose last cell ends in a second paragraph:
    // a list item, the list's only one so far, and a centred paragraph
    QTest::newRow("tables-trimmed") << QStringLiteral("tables-trimmed");
    // Found by fuzzing: a list item read after a table whose spare rows are removed at the
    // end of the file, where the list was lost with them and the reader kept a pointer to
    // the list Qt deleted (under the fuzzer's free-fill, a crash)
    QTest::newRow("trimmed-table-list") << QStringLiteral("trimmed-table-list");
    // Sections of the codec benchmark's tables-and-lists document
    QTest::newRow("sections") << QStringLiteral("sections");
}

void TestRtfReaderStructure::sameStructure()
{
    QFETCH(QString, name);
    const QString input = QFINDTESTDATA(QStringLiteral("structure/%1.rtf").arg(name));
    QFile rtf(input);
    QVERIFY2(rtf.open(QIODevice::ReadOnly), qPrintable(input));
    QTextDocument document;
    QVERIFY(readRtf(rtf.readAll(), document));
    const QString structure = tarvex::rtf::test::documentStructure(document);

    QString expectedPath = input;
    expectedPath.replace(QLatin1String(".rtf"), QLatin1String(".txt"));
    QFile expected(expectedPath);
    if (qEnvironmentVariableIntValue("TARVEX_RECORD_STRUCTURE") == 1) {
        QVERIFY(expected.open(QIODevice::WriteOnly | QIODevice::Truncate));
        expected.write(structure.toUtf8());
        QSKIP("recorded");
    }
    QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(expectedPath));
    const QStringList want = QString::fromUtf8(expected.readAll()).split(u'\n');
    const QStringList got = structure.split(u'\n');
    for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i)
        QCOMPARE(got[i], want[i]); // the first line that differs
    QCOMPARE(got.size(), want.size());
}

QTEST_MAIN(TestRtfReaderStructure)
#include "tst_rtfreaderstructure.moc"
