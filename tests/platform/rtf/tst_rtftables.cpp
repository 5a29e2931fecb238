// Tables' cells framed and filled as a file gives them: read, written back and read again,
// and through LibreOffice, which reads our file and writes its own.

#include "libreoffice.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

using namespace tarvex;

namespace {

// One side as "width style colour", "-" for none; the cell's fill after the four sides.
QString side(double width, QTextFrameFormat::BorderStyle style, const QBrush &brush)
{
    // A width of zero and the style None both mean no line, so the two ways of saying so compare
    // as equal.
    if (width <= 0 || style == QTextFrameFormat::BorderStyle_None)
        return QStringLiteral("-");
    // Styles outside these four all read as "other", so two different ones among them would
    // compare as equal. A test that needs to tell them apart needs its own name here first.
    const char *name = style == QTextFrameFormat::BorderStyle_Solid    ? "solid"
                       : style == QTextFrameFormat::BorderStyle_Double ? "double"
                       : style == QTextFrameFormat::BorderStyle_Dotted ? "dotted"
                       : style == QTextFrameFormat::BorderStyle_Dashed ? "dashed"
                                                                       : "other";
    // Whole widths print without decimals, 2.0 as "2", which is how the expected texts below write
    // them. A side with a style but no brush of its own reads as #000000, since a default QBrush
    // is black.
    return QStringLiteral("%1 %2 %3").arg(width).arg(QLatin1String(name), brush.color().name());
}

QString cellLook(const QTextTableCell &cell)
{
    const QTextTableCellFormat f = cell.format().toTableCellFormat();
    // The order is top, left, bottom, right. Expected looks depend on it, so a new data row has to
    // list its sides the same way.
    QStringList parts{side(f.topBorder(), f.topBorderStyle(), f.topBorderBrush()),
                      side(f.leftBorder(), f.leftBorderStyle(), f.leftBorderBrush()),
                      side(f.bottomBorder(), f.bottomBorderStyle(), f.bottomBorderBrush()),
                      side(f.rightBorder(), f.rightBorderStyle(), f.rightBorderBrush())};
    // The brush's style decides, not its colour: a brush with no style still answers with a
    // colour, and an unfilled cell would otherwise read as filled with black.
    parts << (f.background().style() == Qt::NoBrush ? QStringLiteral("no fill")
                                                    : f.background().color().name());
    return parts.join(QStringLiteral(" | "));
}

// The document's first table, or at depth 2 the first table in that one's cells...
QTextTable *firstTable(const QTextDocument &document, int depth = 1)
{
    QTextFrame *outer = document.rootFrame();
    // Each pass goes one level down, from the frame found before to the first table among its
    // direct children. It does not go back: if the first table holds none, depth 2 gives null even
    // when a later table has one inside.
    for (int level = 0; outer && level < depth; ++level) {
        QTextFrame *found = nullptr;
        for (QTextFrame *frame : outer->childFrames()) {
            if (qobject_cast<QTextTable *>(frame)) {
                found = frame;
                break;
            }
        }
        outer = found;
    }
    // Null goes through qobject_cast as null, so callers get null for a level without a table.
    return qobject_cast<QTextTable *>(outer);
}

// Every cell's look, row by row.
QStringList tableLook(const QTextTable *table)
{
    QStringList looks;
    // A missing table becomes a text that matches no expected look, so the comparison fails with a
    // readable message and nothing follows a null pointer.
    if (!table)
        return {QStringLiteral("no table")};
    // This walks the places of the grid, not the cells. cellAt gives the merged cell for each
    // place it covers, so a cell two columns wide is listed twice with the same look.
    for (int row = 0; row < table->rows(); ++row)
        for (int column = 0; column < table->columns(); ++column)
            looks << QStringLiteral("%1,%2: ").arg(row).arg(column) +
                         cellLook(table->cellAt(row, column));
    return looks;
}

// The looks of the document's first table at depth.
QStringList tableLook(const QTextDocument &document, int depth = 1)
{
    return tableLook(firstTable(document, depth));
}

// The document's tables outside any other.
QList<QTextTable *> outerTables(const QTextDocument &document)
{
    QList<QTextTable *> tables;
    // childFrames gives direct children alone, so a table inside a cell is left out.
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    return tables;
}

// Every cell once, row by row: its place, its span and its text, cells joined by " / ".
QString tableCells(const QTextDocument &document, int depth = 1)
{
    const QTextTable *table = firstTable(document, depth);
    if (!table)
        return QStringLiteral("no table");
    QStringList cells;
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // For a place that a merged cell covers, cellAt answers with that cell, whose row and
            // column are those of its top left place. Only there do they equal the loop's, so a
            // cell with "0,1 1x2" is listed at column 1 and passed over at column 2.
            if (cell.row() != row || cell.column() != column)
                continue;
            QTextCursor text = cell.firstCursorPosition();
            // The selected text has Qt's own separators: U+2029 between paragraphs, and U+FDD0 and
            // U+FDD1 where a nested table's cells begin and end.
            text.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
            QString place = QStringLiteral("%1,%2").arg(row).arg(column);
            // The span reads rows x columns, so "1x3" is one row high and three columns wide.
            // Cells of a single place carry no span.
            if (cell.rowSpan() > 1 || cell.columnSpan() > 1)
                place += QStringLiteral(" %1x%2").arg(cell.rowSpan()).arg(cell.columnSpan());
            cells << place + QStringLiteral(" ") + text.selectedText();
        }
    }
    // The cells' texts are added after arg has run, so a percent sign in a cell is not taken for a
    // place marker.
    return QStringLiteral("%1 columns: ").arg(table->columns()) + cells.join(QStringLiteral(" / "));
}

// The semicolon right after \colortbl ends entry 0, the automatic colour. The numbers used in the
// rows therefore begin at 1: 1 is red, 2 is #000080, 3 is white.
const char *const colors = "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;"
                           "\\red255\\green255\\blue255;}";

// Wraps table rows in a complete file. The paragraph after them is outside the table, so it ends
// the table even where the rows leave the last one open.
QByteArray tableFile(const QByteArray &rows)
{
    return QByteArray("{\\rtf1\\ansi") + colors + rows + "\\pard after\\par}";
}

// Where the document's first table at depth starts, how wide its columns are (to the pixel)
// and how its first row's cells pad their text on the left and the right ("-" where a cell
// does not say).
QString tablePlace(const QTextDocument &document, int depth = 1)
{
    const QTextTable *table = firstTable(document, depth);
    if (!table)
        return QStringLiteral("no table");
    QStringList widths, paddings;
    for (const QTextLength &length : table->format().columnWidthConstraints())
        widths << QString::number(std::round(length.rawValue())); // LibreOffice's are a twip off
    // A property that is missing and one set to 0 mean different things here, "-" and "0", and
    // doubleProperty alone would give 0 for both.
    const auto padding = [](const QTextTableCellFormat &format, QTextFormat::Property side) {
        return format.hasProperty(side) ? QString::number(format.doubleProperty(side))
                                        : QStringLiteral("-");
    };
    for (int column = 0; column < table->columns(); ++column) {
        const QTextTableCellFormat format = table->cellAt(0, column).format().toTableCellFormat();
        paddings << padding(format, QTextFormat::TableCellLeftPadding) + u'/' +
                        padding(format, QTextFormat::TableCellRightPadding);
    }
    return QStringLiteral("left %1 | widths %2 | padding %3")
        .arg(table->format().leftMargin())
        .arg(widths.join(u' '), paddings.join(u' '));
}

// The file read, and read again after our writer wrote it back as a formatted save does:
// check (QCOMPAREs of a document) finds the same in both.
void checkReadAndWrittenBack(const QByteArray &file, const auto &check)
{
    // QVERIFY and QCOMPARE return only from the function they stand in. A failure in here or in
    // check does not stop the calling test, so calls to this helper stand last in their tests.
    QTextDocument read;
    QVERIFY(rtf::readRtf(file, read));
    check(read);
    // A failed check has only left the lambda, so this has to ask. Going on would compare a
    // document already known to be misread and add a second failure for the same cause.
    if (QTest::currentTestFailed())
        return;
    QTextDocument again;
    // The second document is built from what was written out of the first, not from the file's
    // bytes, so a property that either the writer or the reader loses shows up in the second
    // check.
    QVERIFY(rtf::readRtf(rtf::writeRtf(read), again));
    check(again);
    // The check's own message names the same document both times.
    if (QTest::currentTestFailed())
        qInfo("in the document written back and read again");
}

// The document as LibreOffice reads our RTF of it and writes it in its own, read again.
void throughLibreOffice(const LibreOffice &office, const QTextDocument &document,
                        QTextDocument &read)
{
    // Both files are called table.rtf, since the conversion keeps the base name. The folders in
    // and out keep the result from landing on its source.
    QFile written(office.filePath(QStringLiteral("in/table.rtf")));
    QVERIFY(QDir(office.path()).mkpath(QStringLiteral("in")));
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.write(rtf::writeRtf(document));
    // Closing flushes what QFile still buffers. LibreOffice opens the file by its name and could
    // otherwise find it incomplete.
    written.close();
    office.convert({QStringLiteral("--convert-to"), QStringLiteral("rtf")},
                   office.filePath(QStringLiteral("out")), {written.fileName()});
    // A conversion that wrote nothing shows up here, as a file that cannot be opened.
    QFile theirs(office.filePath(QStringLiteral("out/table.rtf")));
    QVERIFY(theirs.open(QIODevice::ReadOnly));
    QVERIFY(rtf::readRtf(theirs.readAll(), read));
}

} // namespace

// Qt Test runs each test once for each row of the slot with the same name and _data. The tests
// turn a document into short texts with the helpers above and compare those, so a failure shows
// what was read and what was expected.
class RtfTablesTest : public QObject
{
    Q_OBJECT

private slots:
    void cellsAreFramedAsTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QStringList>("looks");
        const QString none = QStringLiteral("- | - | - | - | no fill");
        QTest::newRow("no borders") << QByteArray("\\trowd\\cellx2000\\cellx4000\\intbl a\\cell "
                                                  "b\\cell\\row")
                                    << QStringList{"0,0: " + none, "0,1: " + none};
        // Border widths are in twips, 15 to a pixel: \brdrw30 reads as 2, \brdrw45 as 3. The
        // style, width and colour words belong to the side named last before them, and a \cellx
        // closes the cell's definition. Sides without \brdrcf are black.
        QTest::newRow("own borders, widths and colours")
            << QByteArray("\\trowd\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clbrdrb\\brdrdb\\brdrw15"
                          "\\cellx2000\\clbrdrl\\brdrdot\\brdrw15\\brdrcf2\\clbrdrr\\brdrdash"
                          "\\brdrw45\\cellx4000\\intbl a\\cell b\\cell\\row")
            << QStringList{"0,0: 2 solid #ff0000 | - | 1 double #000000 | - | no fill",
                           "0,1: - | 1 dotted #000080 | - | 3 dashed #000000 | no fill"};
        // \trbrdrv is the line between cells, so its red is the right side of the first cell and
        // the left side of the second. The row's own left and right lines reach only the outer
        // cells, while top and bottom go to both.
        QTest::newRow("the row's borders where cells give none")
            << QByteArray("\\trowd\\trbrdrt\\brdrs\\brdrw15\\trbrdrl\\brdrs\\brdrw15\\trbrdrb"
                          "\\brdrs\\brdrw15\\trbrdrr\\brdrs\\brdrw30\\trbrdrv\\brdrs\\brdrw15"
                          "\\brdrcf1\\cellx2000\\cellx4000\\intbl a\\cell b\\cell\\row")
            << QStringList{"0,0: 1 solid #000000 | 1 solid #000000 | 1 solid #000000 | 1 solid "
                           "#ff0000 | no fill",
                           "0,1: 1 solid #000000 | 1 solid #ff0000 | 1 solid #000000 | 2 solid "
                           "#000000 | no fill"};
        // A side the cell sets to \brdrnone is an answer, not a gap to be filled: the row's top
        // border must not take its place.
        QTest::newRow("none said outright")
            << QByteArray("\\trowd\\trbrdrt\\brdrs\\brdrw15\\clbrdrt\\brdrnone\\cellx2000\\intbl "
                          "a\\cell\\row")
            << QStringList{"0,0: " + none};
        // \clshdng is in hundredths of a percent and mixes the pattern colour into the background.
        // 5000 puts half red over white, #ff8080. 2500 without colours puts a quarter of black
        // over white: 255 * 0.75 is 191, or bf.
        QTest::newRow("fills")
            << QByteArray("\\trowd\\clcbpat2\\cellx2000\\clcfpat1\\clcbpat3\\clshdng5000\\cellx4000"
                          "\\clshdng2500\\cellx6000\\intbl a\\cell b\\cell c\\cell\\row")
            << QStringList{"0,0: - | - | - | - | #000080", "0,1: - | - | - | - | #ff8080",
                           "0,2: - | - | - | - | #bfbfbf"};
        // \trowd starts a definition afresh, so the first row's red fill must not reach the
        // second, nor the second's bottom border the first.
        QTest::newRow("each row its own")
            << QByteArray("\\trowd\\clcbpat1\\cellx2000\\intbl head\\cell\\row"
                          "\\trowd\\clbrdrb\\brdrs\\brdrw15\\cellx2000\\intbl body\\cell\\row")
            << QStringList{"0,0: - | - | - | - | #ff0000",
                           "1,0: - | - | 1 solid #000000 | - | no fill"};
    }
    void cellsAreFramedAsTheFileSays()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, looks);
        checkReadAndWrittenBack(tableFile(rows), [&](const QTextDocument &document) {
            // This also guards the next lines: a document without a table reads as "no table" and
            // fails here, before firstTable is followed as a pointer.
            QCOMPARE(tableLook(document), looks);
            // The table itself draws no frame of its own, and one border between two cells.
            const QTextTableFormat format = firstTable(document)->format();
            QCOMPARE(format.border(), 0.0);
            QVERIFY(format.borderCollapse());
        });
    }

    // A document's tables are mostly alike, and their rows too: those of a table after one,
    // and rows a table grows by, are made as copies of a framed cell. A cell that no
    // definition frames is plain all the same: one the row leaves out, one more than the row
    // defines, one of a row without a definition.
    void cellsNoDefinitionFramesStayPlain()
    {
        const QByteArray framed = "\\clbrdrt\\brdrs\\brdrw15";
        // The four rows in order: both cells defined and present, two defined but only one in the
        // text, one defined but two in the text, and a \trowd that defines none. The plain places
        // expected are therefore 1,1 and 2,1 and the whole of row 3.
        const QByteArray table = "\\trowd" + framed + "\\cellx2000" + framed +
                                 "\\cellx4000\\intbl a\\cell b\\cell\\row"
                                 "\\trowd" +
                                 framed + "\\cellx2000" + framed +
                                 "\\cellx4000\\intbl left out\\cell\\row"
                                 "\\trowd" +
                                 framed +
                                 "\\cellx2000\\intbl c\\cell one more\\cell\\row"
                                 "\\trowd\\intbl d\\cell e\\cell\\row";
        QTextDocument document;
        // The paragraphs between keep the three apart, as rows that follow one another directly
        // would make a single table.
        QVERIFY(rtf::readRtf(
            tableFile(table + "\\pard between\\par " + table + "\\pard between\\par " + table),
            document));
        const QString top = QStringLiteral("1 solid #000000 | - | - | - | no fill");
        const QString plain = QStringLiteral("- | - | - | - | no fill");
        const QStringList looks{"0,0: " + top, "0,1: " + top,   "1,0: " + top,   "1,1: " + plain,
                                "2,0: " + top, "2,1: " + plain, "3,0: " + plain, "3,1: " + plain};
        const QList<QTextTable *> tables = outerTables(document);
        // Without the count, the loop below would pass on a document with fewer tables, or with
        // none.
        QCOMPARE(tables.size(), 3);
        for (const QTextTable *read : tables)
            QCOMPARE(tableLook(read), looks);
    }

    // The columns of the grid come from the boundaries of all the rows together, and a cell spans
    // as many columns as lie between its own two boundaries.
    void cellsSpanAsTheRowsDefineThem_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("cells");
        QTest::newRow("a title row over three columns")
            << QByteArray(
                   "\\trowd\\cellx3000\\intbl Title\\cell\\row"
                   "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row")
            << "3 columns: 0,0 1x3 Title / 1,0 a / 1,1 b / 1,2 c";
        // The rows together give boundaries at 1000, 2000 and 3000. Amount runs from 1000 to 3000
        // and covers the last two columns, Subtotal runs from 0 to 2000 and covers the first two.
        QTest::newRow("boundaries that move from row to row")
            << QByteArray("\\trowd\\cellx1000\\cellx3000\\intbl Item\\cell Amount\\cell\\row"
                          "\\trowd\\cellx2000\\cellx3000\\intbl Subtotal\\cell 10\\cell\\row")
            << "3 columns: 0,0 Item / 0,1 1x2 Amount / 1,0 1x2 Subtotal / 1,2 10";
        // 1012 lies 12 twips from 1000 and 1990 lies 10 from 2000, both under the 15 of a pixel.
        // They count as the same boundaries, or the table would gain sliver columns and spans.
        QTest::newRow("boundaries less than a pixel apart")
            << QByteArray("\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx1012\\cellx1990\\intbl c\\cell d\\cell\\row")
            << "2 columns: 0,0 a / 0,1 b / 1,0 c / 1,1 d";
        // The second row ends at 2000, but the table's grid has no gaps, so its last cell reaches
        // on to the table's edge at 3000.
        QTest::newRow("a narrower row")
            << QByteArray(
                   "\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl a\\cell b\\cell c\\cell\\row"
                   "\\trowd\\cellx1000\\cellx2000\\intbl d\\cell e\\cell\\row")
            << "3 columns: 0,0 a / 0,1 b / 0,2 c / 1,0 d / 1,1 1x2 e";
        // The cell merged away still has its own empty \cell in the text. It has to be counted, or
        // c would land one column too early.
        QTest::newRow("merged across")
            << QByteArray(
                   "\\trowd\\clmgf\\cellx1000\\clmrg\\cellx2000\\cellx3000\\intbl wide\\cell"
                   "\\cell c\\cell\\row\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl d\\cell"
                   " e\\cell f\\cell\\row")
            << "3 columns: 0,0 1x2 wide / 0,2 c / 1,0 d / 1,1 e / 1,2 f";
        QTest::newRow("merged down")
            << QByteArray("\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl tall\\cell b\\cell\\row"
                          "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row"
                          "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell f\\cell\\row")
            << "2 columns: 0,0 3x1 tall / 0,1 b / 1,1 d / 2,1 f";
        // With no cell above to continue, \clvmrg leaves an ordinary cell, which keeps its text
        // and does not draw in the cell below it.
        QTest::newRow("merged down in the first row, with no cell above")
            << QByteArray("\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                          "\\trowd\\cellx1000\\cellx2000\\intbl c\\cell d\\cell\\row")
            << "2 columns: 0,0 a / 0,1 b / 1,0 c / 1,1 d";
        // Nothing closes this row: no \trowd, \cell or \row. The text must still end up in a cell,
        // and the merge that has nothing above it must do no harm.
        QTest::newRow("merged down in a table of one row left open")
            << QByteArray("\\clvmrg\\cellx1000\\intbl a") << "1 columns: 0,0 a";
        // The third row splits both columns, so cells read before it widen afterwards: tall, which
        // ends at 1000, now covers the columns ending at 500 and 1000 as well as its two rows.
        QTest::newRow("merged down, then a column split below")
            << QByteArray(
                   "\\trowd\\clvmgf\\cellx1000\\cellx2000\\intbl tall\\cell b\\cell\\row"
                   "\\trowd\\clvmrg\\cellx1000\\cellx2000\\intbl\\cell d\\cell\\row"
                   "\\trowd\\cellx500\\cellx1000\\cellx1500\\cellx2000\\intbl e\\cell f\\cell"
                   " g\\cell h\\cell\\row")
            << "4 columns: 0,0 2x2 tall / 0,2 1x2 b / 1,2 1x2 d / 2,0 e / 2,1 f / 2,2 g / 2,3 h";
    }
    void cellsSpanAsTheRowsDefineThem()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, cells);
        checkReadAndWrittenBack(tableFile(rows), [&](const QTextDocument &document) {
            QCOMPARE(tableCells(document), cells);
        });
    }

    // Each column as wide as the boundaries of the rows make it, at 15 twips a pixel, and
    // written back at the same boundaries.
    void columnsKeepTheirWidths()
    {
        QTextDocument document;
        QVERIFY(rtf::readRtf(tableFile("\\trowd\\cellx1500\\cellx4500\\intbl a\\cell b\\cell\\row"
                                       "\\trowd\\cellx3000\\cellx4500\\intbl c\\cell d\\cell\\row"),
                             document));
        // The type goes with the number, since rawValue alone would not tell 100 pixels from 100
        // percent.
        const auto widths = [](const QTextDocument &read) {
            QStringList texts;
            for (const QTextLength &length : firstTable(read)->format().columnWidthConstraints())
                texts << QStringLiteral("%1 %2").arg(int(length.type())).arg(length.rawValue());
            return texts;
        };
        const QString fixed = QString::number(int(QTextLength::FixedLength));
        // The boundaries 1500, 3000 and 4500 make three columns of 1500 twips, 100 pixels each.
        QCOMPARE(widths(document), (QStringList{fixed + " 100", fixed + " 100", fixed + " 100"}));
        const QByteArray written = rtf::writeRtf(document);
        // Each row has to come back with its own boundaries and not with those of the whole grid:
        // the first row must not gain one at 3000, which only the second row has.
        QVERIFY2(written.contains("\\cellx1500\\cellx4500") &&
                     written.contains("\\cellx3000\\cellx4500"),
                 written.constData());
    }

    void rowsStartWhereTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("place");
        // \trleft1440 is 96 pixels. Boundaries count from the margin and not from the row's start,
        // so the first column is 3240 - 1440 = 1800 twips, 120 pixels. \trgaph90 pads both sides
        // by 6.
        QTest::newRow("moved right, the text a gap in")
            << QByteArray("\\trowd\\trgaph90\\trleft1440\\cellx3240\\cellx5040\\intbl a\\cell "
                          "b\\cell\\row")
            << "left 96 | widths 120 120 | padding 6/6 6/6";
        // Only the table's place is held at 0. The width still counts from the row's real start:
        // 1692 + 108 = 1800 twips, 120 pixels.
        QTest::newRow("left of the margin, as Word writes it: held at the page's edge")
            << QByteArray("\\trowd\\trgaph108\\trleft-108\\cellx1692\\cellx3492\\intbl a\\cell "
                          "b\\cell\\row")
            << "left 0 | widths 120 120 | padding 7.2/7.2 7.2/7.2";
        // The left padding comes from \clpadt, 30 twips or 2 pixels. \clpadr0 is a zero said
        // outright and wins over the row's gap, while the second cell says nothing and takes the
        // gap's 6.
        QTest::newRow("a cell padded its own way")
            << QByteArray("\\trowd\\trgaph90\\clpadt30\\clpadft3\\clpadr0\\clpadfr3\\cellx1800"
                          "\\cellx3600\\intbl a\\cell b\\cell\\row")
            << "left 0 | widths 120 120 | padding 2/0 6/6";
        // Without \trgaph the cells still say 0, where a missing property would read "-".
        QTest::newRow("no gap given") << QByteArray("\\trowd\\cellx1800\\intbl a\\cell\\row")
                                      << "left 0 | widths 120 | padding 0/0";
    }
    void rowsStartWhereTheFileSays()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, place);
        checkReadAndWrittenBack(tableFile(rows), [&](const QTextDocument &document) {
            QCOMPARE(tablePlace(document), place);
        });
    }

    // A table inside a cell defines each row after its cells, in \nesttableprops: its rows
    // are laid out, framed and filled as those of a table in the body.
    void nestedTablesAreDrawnAsTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QStringList>("looks");
        QTest::addColumn<QString>("place");
        const QString none = QStringLiteral("- | - | - | - | no fill");
        // The row starts at 300 twips, 20 pixels, and its boundaries count from the same origin:
        // 2100 - 300 and 3900 - 2100 are both 1800 twips, 120 pixels. The \par in \nonesttables is
        // for readers that do not know nested tables and must add no paragraph here.
        QTest::newRow("framed, filled and as wide as defined")
            << QByteArray(
                   "\\intbl\\itap2 a\\nestcell b\\nestcell{\\*\\nesttableprops\\trowd"
                   "\\trgaph90\\trleft300\\clbrdrb\\brdrs\\brdrw30\\brdrcf1\\cellx2100\\clcbpat2"
                   "\\cellx3900\\nestrow}{\\nonesttables\\par}")
            << "2 columns: 0,0 a / 0,1 b"
            << QStringList{"0,0: - | - | 2 solid #ff0000 | - | no fill",
                           "0,1: - | - | - | - | #000080"}
            << "left 20 | widths 120 120 | padding 6/6 6/6";
        // The looks have six entries for four cells, since the covered places 0,2 and 1,1 repeat
        // the look of the cell over them.
        QTest::newRow("boundaries that move from row to row")
            << QByteArray(
                   "\\intbl\\itap2 Item\\nestcell Amount\\nestcell{\\*\\nesttableprops\\trowd"
                   "\\cellx1500\\cellx4500\\nestrow}{\\nonesttables\\par}\\intbl\\itap2 "
                   "Subtotal\\nestcell "
                   "10\\nestcell{\\*\\nesttableprops\\trowd\\cellx3000\\cellx4500"
                   "\\nestrow}{\\nonesttables\\par}")
            << "3 columns: 0,0 Item / 0,1 1x2 Amount / 1,0 1x2 Subtotal / 1,2 10"
            << QStringList{"0,0: " + none, "0,1: " + none, "0,2: " + none,
                           "1,0: " + none, "1,1: " + none, "1,2: " + none}
            << "left 0 | widths 100 100 100 | padding 0/0 0/0 0/0";
        QTest::newRow("merged across and down")
            << QByteArray(
                   "\\intbl\\itap2 wide\\nestcell\\nestcell tall\\nestcell{\\*\\nesttableprops"
                   "\\trowd\\clmgf\\cellx1500\\clmrg\\cellx3000\\clvmgf\\cellx4500\\nestrow}"
                   "{\\nonesttables\\par}\\intbl\\itap2 a\\nestcell b\\nestcell\\nestcell{\\*"
                   "\\nesttableprops\\trowd\\cellx1500\\cellx3000\\clvmrg\\cellx4500\\nestrow}"
                   "{\\nonesttables\\par}")
            << "3 columns: 0,0 1x2 wide / 0,2 2x1 tall / 1,0 a / 1,1 b"
            << QStringList{"0,0: " + none, "0,1: " + none, "0,2: " + none,
                           "1,0: " + none, "1,1: " + none, "1,2: " + none}
            << "left 0 | widths 100 100 100 | padding 0/0 0/0 0/0";
    }
    void nestedTablesAreDrawnAsTheFileSays()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QString, cells);
        QFETCH(QStringList, looks);
        QFETCH(QString, place);
        // The nested rows stand in the one cell of an outer row. \itap1 goes back to the outer
        // level before the last text, so "after" belongs to the outer cell and not to a further
        // nested one.
        const QByteArray file = tableFile("\\trowd\\cellx6000\\pard\\intbl before\\par " + rows +
                                          "\\pard\\intbl\\itap1 after\\cell\\row");
        checkReadAndWrittenBack(file, [&](const QTextDocument &document) {
            QCOMPARE(tableCells(document, 2), cells);
            QCOMPARE(tableLook(document, 2), looks);
            QCOMPARE(tablePlace(document, 2), place);
            // The outer cell holds its text before and after the table.
            const QString outer = tableCells(document);
            // The marks stand directly against the words, so this also finds an empty paragraph
            // left over between the text and the nested table on either side.
            QVERIFY2(outer.startsWith(u"1 columns: 0,0 before\uFDD0") &&
                         outer.endsWith(u"\uFDD1after"),
                     qPrintable(outer));
        });
    }

    // LibreOffice reads the frames and fills we write, and writes them in its own RTF.
    void framesGoThroughLibreOffice()
    {
        QTextDocument document;
        QVERIFY(rtf::readRtf(
            tableFile("\\trowd\\clbrdrt\\brdrs\\brdrw30\\brdrcf1\\clbrdrl\\brdrs\\brdrw15"
                      "\\clbrdrb\\brdrs\\brdrw15\\clbrdrr\\brdrs\\brdrw15\\clcbpat2\\cellx2000"
                      "\\clbrdrb\\brdrs\\brdrw15\\brdrcf2\\cellx4000\\intbl head\\cell free\\cell"
                      "\\row\\trowd\\cellx2000\\clcbpat1\\cellx4000\\intbl a\\cell b\\cell\\row"
                      "\\trowd\\clvmgf\\cellx1000\\cellx4000\\intbl tall\\cell c\\cell\\row"
                      "\\trowd\\clvmrg\\cellx1000\\cellx2000\\cellx4000\\intbl\\cell d\\cell "
                      "e\\cell\\row"),
            document));
        const QStringList looks = tableLook(document);
        const QString cells = tableCells(document);
        // The boundaries of the four rows are 1000, 2000 and 4000. Only the last two rows use
        // 1000, so head and a, which end at 2000, span two columns.
        QCOMPARE(cells, "3 columns: 0,0 1x2 head / 0,2 free / 1,0 1x2 a / 1,2 b / 2,0 2x1 tall / "
                        "2,1 1x2 c / 3,1 d / 3,2 e");
        // Fixed values first: the later comparison is between two readings by this reader, and
        // would also pass if both had lost the frames.
        QCOMPARE(looks.first(),
                 "0,0: 2 solid #ff0000 | 1 solid #000000 | 1 solid #000000 | 1 solid "
                 "#000000 | #000080");
        // What stands above is checked without LibreOffice as well. Only the rest depends on
        // finding it.
        LibreOffice office;
        if (!office.find())
            return;
        QTextDocument read;
        throughLibreOffice(office, document, read);
        if (QTest::currentTestFailed())
            return;
        // The grid is compared first, because looks are listed by place and a different grid would
        // make them differ for that reason alone.
        QCOMPARE(tableCells(read), cells);
        QCOMPARE(tableLook(read), looks);
    }

    // LibreOffice reads where a table starts, a table inside its cell with its frames, fills,
    // merges, widths and padding, and writes them in its own RTF. (It puts a row whose cells
    // are padded by the gap between them that gap further left: the table here has none.)
    void placesAndNestedTablesGoThroughLibreOffice()
    {
        QTextDocument document;
        QVERIFY(rtf::readRtf(
            tableFile(
                "\\trowd\\trleft1440\\cellx7440\\pard\\intbl before\\par\\intbl\\itap2 "
                "Item\\nestcell Amount\\nestcell{\\*\\nesttableprops\\trowd\\trgaph90\\clbrdrb"
                "\\brdrs\\brdrw30\\brdrcf1\\cellx1500\\clcbpat2\\cellx4500\\nestrow}{\\nonesttables"
                "\\par}\\intbl\\itap2 Subtotal\\nestcell 10\\nestcell{\\*\\nesttableprops\\trowd"
                "\\trgaph90\\cellx3000\\cellx4500\\nestrow}{\\nonesttables\\par}\\pard\\intbl"
                "\\itap1 after\\cell\\row"),
            document));
        const QString outer = tablePlace(document);
        // 1440 twips are 96 pixels, and the cell runs from there to 7440: 6000 twips, 400 pixels.
        QCOMPARE(outer, "left 96 | widths 400 | padding 0/0");
        const QString inner = tablePlace(document, 2);
        QCOMPARE(inner, "left 0 | widths 100 100 100 | padding 6/6 6/6 6/6");
        const QString cells = tableCells(document, 2);
        QCOMPARE(cells, "3 columns: 0,0 Item / 0,1 1x2 Amount / 1,0 1x2 Subtotal / 1,2 10");
        const QStringList looks = tableLook(document, 2);
        // The bottom line is given to the first nested cell alone and the fill to the second
        // alone, so these two also show that neither spreads to its neighbour.
        QCOMPARE(looks.first(), "0,0: - | - | 2 solid #ff0000 | - | no fill");
        QCOMPARE(looks.at(1), "0,1: - | - | - | - | #000080");

        LibreOffice office;
        if (!office.find())
            return;
        QTextDocument read;
        throughLibreOffice(office, document, read);
        if (QTest::currentTestFailed())
            return;
        // The outer table's place and the nested one's are compared apart, so a failure tells
        // which of the two LibreOffice's file gives otherwise.
        QCOMPARE(tablePlace(read), outer);
        QCOMPARE(tablePlace(read, 2), inner);
        QCOMPARE(tableCells(read, 2), cells);
        QCOMPARE(tableLook(read, 2), looks);
    }
};

// The guiless main creates a QCoreApplication, so the test runs without a display. Tests added
// here cannot use windows or widgets.
QTEST_GUILESS_MAIN(RtfTablesTest)
#include "tst_rtftables.moc"
