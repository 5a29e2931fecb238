// The writer's bytes for documents of lists, tables and scripts, compared with files kept
// next to this test (for the largest, with the SHA-256 digest of its bytes): any change to
// what the writer produces for them shows here. Where such a change is meant, run the test
// with TARVEX_WRITE_EXPECTED=1 to write the new files, and read their difference before
// keeping it.
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfwriter.h"

#include <QColor>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <optional>

using namespace tarvex;
using namespace Qt::StringLiterals;

namespace {

using Build = std::function<void(QTextCursor &)>;

// The change runs on an empty format, so the result holds the properties the change sets and
// nothing else.
QTextCharFormat styled(const std::function<void(QTextCharFormat &)> &change)
{
    QTextCharFormat format;
    change(format);
    return format;
}

QTextListFormat listFormat(QTextListFormat::Style style, int indent)
{
    QTextListFormat format;
    format.setStyle(style);
    format.setIndent(indent);
    return format;
}

// Items of one new list, each in a paragraph of its own after the cursor's.
QTextList *addList(QTextCursor &cursor, const QTextListFormat &format, const QStringList &items)
{
    // The list stays null until the first item creates it from its own block, and the later items
    // join that one object. An empty item list inserts nothing and returns null, which addItem
    // must not be given.
    QTextList *list = nullptr;
    for (const QString &item : items) {
        // The plain block format matters: insertBlock() without one copies the format of the block
        // before, and with it that block's membership in a list, so a new list would begin inside
        // the old one.
        cursor.insertBlock(QTextBlockFormat());
        if (list)
            list->add(cursor.block());
        else
            list = cursor.createList(format);
        cursor.insertText(item);
    }
    return list;
}

// Puts one more item in a list that exists already, wherever the cursor now stands. Other lists
// and paragraphs may have come in between, since the item belongs to the list by its block and not
// by its place.
void addItem(QTextCursor &cursor, QTextList *list, const QString &text)
{
    cursor.insertBlock(QTextBlockFormat());
    list->add(cursor.block());
    cursor.insertText(text);
}

void paragraph(QTextCursor &cursor, const QString &text,
               const QTextCharFormat &format = QTextCharFormat())
{
    // The empty character format keeps the attributes of the text before from passing to the new
    // paragraph; the given format then goes on the text alone.
    cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(text, format);
}

// Counts from 1, so "letter" with 3 gives "letter 1", "letter 2" and "letter 3". The number in the
// text is thus the item's place in the list, which makes a wrong label easy to see in the expected
// file.
QStringList numbered(const QString &word, int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << word + u' ' + QString::number(i);
    return items;
}

// Numbered and bulleted lists of three levels, one of them going on after a paragraph and
// another list.
void nestedLists(QTextCursor &cursor)
{
    // The document's first block exists already and is empty, so this text fills it. The helpers
    // that follow begin a new block before they insert their text.
    cursor.insertText(QStringLiteral("Lists"));
    QTextList *top = addList(cursor, listFormat(QTextListFormat::ListDecimal, 1),
                             {QStringLiteral("one"), QStringLiteral("two")});
    QTextListFormat second = listFormat(QTextListFormat::ListDecimal, 2);
    second.setNumberSuffix(QStringLiteral(")"));
    addList(cursor, second, {QStringLiteral("two a"), QStringLiteral("two b")});
    addList(cursor, listFormat(QTextListFormat::ListLowerAlpha, 3), {QStringLiteral("deep")});
    // The first list goes on after two deeper ones, so this is its third item and not the first of
    // a new list.
    addItem(cursor, top, QStringLiteral("three"));
    paragraph(cursor, QStringLiteral("between"));
    addList(cursor, listFormat(QTextListFormat::ListDisc, 1), {QStringLiteral("disc")});
    addList(cursor, listFormat(QTextListFormat::ListCircle, 2), {QStringLiteral("circle")});
    addList(cursor, listFormat(QTextListFormat::ListSquare, 3),
            {QStringLiteral("square"), QStringLiteral("square again")});
    // The fourth item of the first list, now with a plain paragraph and three bulleted lists
    // between it and the third.
    addItem(cursor, top, QStringLiteral("four, after the bullets"));
    paragraph(cursor, QStringLiteral("end"));
}

// Every numbering style, with prefixes and suffixes, far enough for letters to double and
// for roman numbers to subtract; and items whose label reads right to left.
void listStyles(QTextCursor &cursor)
{
    // One list to build. The prefix and suffix are optional because a format where they were not
    // set differs from one where they were set to an empty string, and the table below has both
    // cases.
    struct StyledList
    {
        QString heading; // a paragraph before the list, where not empty
        QTextListFormat::Style style;
        std::optional<QString> prefix;
        std::optional<QString> suffix;
        QString word;
        int items;
    };
    // The counts are chosen for the labels they reach: 14 roman items pass IV, IX and XIV, and 28
    // letters go two past z, the 26th.
    const StyledList lists[] = {
        {{}, QTextListFormat::ListUpperRoman, u"("_s, u")"_s, u"roman"_s, 14},
        {u"letters"_s, QTextListFormat::ListLowerAlpha, {}, u")"_s, u"letter"_s, 28},
        {u"capitals"_s, QTextListFormat::ListUpperAlpha, u"#"_s, {}, u"capital"_s, 3},
        {u"small roman, no suffix"_s,
         QTextListFormat::ListLowerRoman,
         {},
         QString(),
         u"small"_s,
         4},
        {u"decimal, both sides"_s, QTextListFormat::ListDecimal, u"Nr "_s, u":"_s, u"number"_s, 12},
    };
    cursor.insertText(QStringLiteral("Styles"));
    for (const StyledList &styled : lists) {
        if (!styled.heading.isEmpty())
            paragraph(cursor, styled.heading);
        QTextListFormat format = listFormat(styled.style, 1);
        if (styled.prefix)
            format.setNumberPrefix(*styled.prefix);
        if (styled.suffix)
            format.setNumberSuffix(*styled.suffix);
        addList(cursor, format, numbered(styled.word, styled.items));
    }
    paragraph(cursor, QStringLiteral("right to left"));
    QTextListFormat rtl = listFormat(QTextListFormat::ListDecimal, 1);
    rtl.setNumberPrefix(QStringLiteral("["));
    rtl.setNumberSuffix(QStringLiteral("]"));
    // The four items differ in where their first letter with a direction stands: Latin, Hebrew,
    // Hebrew after digits, which have no strong direction of their own, and Arabic.
    QTextList *list = addList(cursor, rtl,
                              {QStringLiteral("left"), QString::fromUtf16(u"שלום"),
                               QString::fromUtf16(u"12 שלום"), QString::fromUtf16(u"مرحبا")});
    cursor.insertBlock(QTextBlockFormat());
    list->add(cursor.block());
    // The format is read back after the block has joined the list, because setBlockFormat()
    // replaces the whole format. Setting a fresh one with just the direction would take the
    // paragraph out of the list.
    QTextBlockFormat rightToLeft = cursor.blockFormat();
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    cursor.setBlockFormat(rightToLeft);
    cursor.insertText(QStringLiteral("set right to left"));
    // Inserts no text, but the block is still an item and takes a number, so the item after it is
    // the seventh.
    addItem(cursor, list, QString());
    addItem(cursor, list, QStringLiteral("after an empty item"));
}

void fillCell(QTextTable *table, int row, int column, const QString &text,
              const QTextCharFormat &format = QTextCharFormat())
{
    // The text goes to the start of the cell, before anything it holds. This uses a cursor of its
    // own, so the caller's cursor is not moved into the cell.
    table->cellAt(row, column).firstCursorPosition().insertText(text, format);
}

// A 3x3 table of formatted cells, with a span, a cell of two paragraphs and a list in a cell.
void formattedTable(QTextCursor &cursor)
{
    cursor.insertText(QStringLiteral("Table"));
    cursor.insertBlock();
    QTextTableFormat format;
    // Two widths for three columns, one fixed and one in percent, so the third column has no
    // constraint given.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 120),
                                      QTextLength(QTextLength::PercentageLength, 30)});
    QTextTable *table = cursor.insertTable(3, 3, format);
    const QTextCharFormat bold = styled([](auto &f) { f.setFontWeight(QFont::Bold); });
    for (int column = 0; column < 3; ++column)
        fillCell(table, 0, column, QStringLiteral("head %1").arg(column), bold);
    fillCell(table, 1, 0, QStringLiteral("italic red"), styled([](auto &f) {
                 f.setFontItalic(true);
                 f.setForeground(QColor(200, 0, 0));
             }));
    fillCell(table, 1, 1, QStringLiteral("large"), styled([](auto &f) { f.setFontPointSize(18); }));
    // This cursor stays in the cell, so insertBlock() splits the cell's text in two paragraphs and
    // does not leave the table.
    QTextCursor two = table->cellAt(1, 2).firstCursorPosition();
    two.insertText(QStringLiteral("first"));
    two.insertBlock();
    // Braces and the backslash are RTF's own syntax, so they have to be escaped in the output to
    // come back as text.
    two.insertText(QStringLiteral("second {braces} \\ back"));
    fillCell(table, 2, 0, QStringLiteral("spans two"));
    // The arguments are row, column, rows and columns: the first two cells of the last row become
    // one. The third keeps its column number 2, which the list below relies on.
    table->mergeCells(2, 0, 1, 2);
    QTextCursor listCell = table->cellAt(2, 2).firstCursorPosition();
    listCell.insertText(QStringLiteral("list:"));
    QTextListFormat inCell = listFormat(QTextListFormat::ListDecimal, 1);
    addList(listCell, inCell, {QStringLiteral("in cell"), QStringLiteral("again")});
    // insertTable() leaves the cursor in the table's first cell. Without the move to the end the
    // closing text would go in that cell.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after the table"));
}

// A table in a cell of a table in a cell, a list in a nested cell and an empty cell.
void nestedTables(QTextCursor &cursor)
{
    QTextTable *outer = cursor.insertTable(2, 2);
    fillCell(outer, 0, 0, QStringLiteral("outer"));
    QTextCursor place = outer->cellAt(0, 1).firstCursorPosition();
    place.insertText(QStringLiteral("holds"));
    // The inner table gets a paragraph of its own in the cell, after the text "holds".
    place.insertBlock();
    QTextTable *inner = place.insertTable(2, 2);
    fillCell(inner, 0, 0, QStringLiteral("inner"));
    // The third table stands alone in its cell, with no text before it. The cell to its left is
    // left empty, as is the first cell of the outer table's second row.
    QTextCursor deep = inner->cellAt(1, 1).firstCursorPosition();
    QTextTable *innermost = deep.insertTable(1, 1);
    fillCell(innermost, 0, 0, QStringLiteral("innermost"));
    QTextCursor listCell = inner->cellAt(0, 1).firstCursorPosition();
    listCell.insertText(QStringLiteral("items"));
    addList(listCell, listFormat(QTextListFormat::ListSquare, 1),
            {QStringLiteral("a"), QStringLiteral("b")});
    fillCell(outer, 1, 1, QStringLiteral("last"));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after"));
}

// East Asian, Hebrew and Arabic runs with attributes, in paragraphs and in a list.
void scripts(QTextCursor &cursor)
{
    cursor.insertText(QString::fromUtf16(u"中文字"),
                      styled([](auto &f) { f.setFontWeight(QFont::Bold); }));
    // The empty format is given explicitly, because insertText() without one would go on with the
    // bold of the run before.
    cursor.insertText(QStringLiteral(" latin "), QTextCharFormat());
    cursor.insertText(QString::fromUtf16(u"שלום עולם"), styled([](auto &f) {
                          f.setFontItalic(true);
                          f.setFontPointSize(16);
                      }));
    paragraph(cursor, QString::fromUtf16(u"مرحبا بالعالم"),
              styled([](auto &f) { f.setFontFamilies({QStringLiteral("DejaVu Sans")}); }));
    // One paragraph without attributes that changes script several times, so any split into runs
    // here comes from the characters alone.
    paragraph(cursor, QString::fromUtf16(u"abc 日本語 def, 한국어."));
    QTextList *list = addList(cursor, listFormat(QTextListFormat::ListDecimal, 1),
                              {QString::fromUtf16(u"עברית"), QString::fromUtf16(u"漢字")});
    addItem(cursor, list, QStringLiteral("latin"));
}

// List paragraphs as the reader leaves them: the file's levels and level definitions, from
// which their labels are counted, and two lists the file numbered as one.
void fileLists(QTextCursor &cursor)
{
    cursor.insertText(QStringLiteral("From a file"));
    // The list pointer is taken by reference: a null one is set to a new list, and one that is set
    // gets the item added. The calls below each pass a null pointer, so three separate lists
    // arise. The label goes into the text, to be read beside the label the writer counts.
    const auto fileItem = [&](QTextList *&list, int indent, int level, const QString &label,
                              const QString &pattern, int numberFormat, int start) {
        cursor.insertBlock(QTextBlockFormat());
        if (list)
            list->add(cursor.block());
        else
            list = cursor.createList(listFormat(QTextListFormat::ListDecimal, indent));
        // Read after the block has joined its list, so that setting the format back adds the
        // properties and keeps the membership.
        QTextBlockFormat format = cursor.blockFormat();
        format.setProperty(rtf::ListLevelProperty, level);
        format.setProperty(rtf::ListPatternProperty, pattern);
        format.setProperty(rtf::ListNumberFormatProperty, numberFormat);
        format.setProperty(rtf::ListStartProperty, start);
        // The same override number for all the items, though they lie in different list objects.
        // It is what ties them together as one numbering.
        format.setProperty(rtf::ListOverrideProperty, 7);
        cursor.setBlockFormat(format);
        cursor.insertText(QStringLiteral("item ") + label);
    };
    // The length is given because the pattern contains a zero character, where fromUtf16() would
    // otherwise stop. The first character counts those that follow, 2 here and 3 below; the values
    // 0 and 1 stand where the numbers of those levels go, as in "3." and "3.1".
    const QString outer = QString::fromUtf16(u"\x02\x00.", 3);
    const QString inner = QString::fromUtf16(u"\x03\x00.\x01", 4);
    QTextList *first = nullptr;
    QTextList *second = nullptr;
    fileItem(first, 1, 0, QStringLiteral("3."), outer, 0, 3);
    fileItem(second, 2, 1, QStringLiteral("3.1"), inner, 0, 1);
    paragraph(cursor, QStringLiteral("interrupted"));
    QTextList *again = nullptr;
    // A new list object with the start value 3 again, yet the item is labelled "4.": its count
    // goes on from the first list across the paragraph between them.
    fileItem(again, 1, 0, QStringLiteral("4."), outer, 0, 3);
    paragraph(cursor, QStringLiteral("end"));
}

// Many short lists between paragraphs and tables, as long documents have them: the list
// table holds more than a hundred lists, some alike, some not.
void manyLists(QTextCursor &cursor)
{
    cursor.insertText(QStringLiteral("Many"));
    for (int section = 0; section < 130; ++section) {
        QTextListFormat top =
            listFormat(section % 2 ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal, 1);
        // Sections 3, 10, 17 and so on. As 7 is odd, these fall in turn on bulleted and numbered
        // sections, so the suffix is set on both kinds.
        if (section % 7 == 3)
            top.setNumberSuffix(QStringLiteral(")"));
        addList(cursor, top,
                {QStringLiteral("item of section %1 with enough words to go past the end "
                                "of a line when the line is long already, "
                                "and then some more words")
                     .arg(section),
                 QStringLiteral("second")});
        addList(cursor, listFormat(QTextListFormat::ListCircle, 2), {QStringLiteral("sub")});
        // One to three items: section 0 has one, section 1 two, section 2 three, and section 3 one
        // again.
        addList(cursor, listFormat(QTextListFormat::ListLowerRoman, 3),
                numbered(QStringLiteral("deep"), section % 3 + 1));
        paragraph(cursor, QStringLiteral("text %1").arg(section));
        // Sections 5, 15 and so on up to 125, which makes 13 tables. Two of the four cells in each
        // stay empty.
        if (section % 10 == 5) {
            cursor.insertBlock();
            QTextTable *table = cursor.insertTable(2, 2);
            fillCell(table, 0, 0, QStringLiteral("a%1").arg(section));
            fillCell(table, 1, 1, QStringLiteral("b"));
            // Leaves the table again. Otherwise the next section would be built in its first cell.
            cursor.movePosition(QTextCursor::End);
        }
    }
}

// Builds one document from scratch and returns what the writer makes of it. The build function
// gets a cursor at the start of an empty document, and nothing passes from one case to the next.
QByteArray written(const Build &build)
{
    QTextDocument document;
    // The document's own font, so that no machine's default shows in the bytes.
    document.setDefaultFont(QFont(QStringLiteral("Liberation Serif"), 12));
    QTextCursor cursor(&document);
    build(cursor);
    return rtf::writeRtf(document);
}

QString expectedPath(const QString &name, bool digest)
{
    return QStringLiteral(TARVEX_WRITER_BYTES_DIR "/") + name +
           (digest ? QStringLiteral(".sha256") : QStringLiteral(".rtf"));
}

// The digest in hexadecimal with a line feed, the exact content of a .sha256 file. The comparison
// covers the line feed too, so a stored file without it counts as different.
QByteArray sha256(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() + '\n';
}

} // namespace

class RtfWriterBytesTest : public QObject
{
    Q_OBJECT

private slots:
    // The name serves as the stem of the expected file and of the output kept on failure, so two
    // rows must not share one.
    void bytesAreAsBefore_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<Build>("build");
        QTest::addColumn<bool>("digest"); // of the bytes only, where they are many
        // The function is wrapped in Build because the type put in a row has to be that of its
        // column, and a plain function pointer is another type.
        QTest::newRow("nested lists") << "nested-lists" << Build(nestedLists) << false;
        QTest::newRow("list styles") << "list-styles" << Build(listStyles) << false;
        QTest::newRow("formatted table") << "formatted-table" << Build(formattedTable) << false;
        QTest::newRow("nested tables") << "nested-tables" << Build(nestedTables) << false;
        QTest::newRow("scripts") << "scripts" << Build(scripts) << false;
        QTest::newRow("file lists") << "file-lists" << Build(fileLists) << false;
        QTest::newRow("many lists") << "many-lists" << Build(manyLists) << true;
    }

    void bytesAreAsBefore()
    {
        QFETCH(QString, name);
        QFETCH(Build, build);
        QFETCH(bool, digest);
        const QByteArray bytes = written(build);
        QFile file(expectedPath(name, digest));
        // It counts that the variable is set, not its value, so "0" writes the files as well.
        if (qEnvironmentVariableIsSet("TARVEX_WRITE_EXPECTED")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(digest ? sha256(bytes) : bytes);
            // QSKIP leaves the function here, so a run that wrote the files is reported as skipped
            // and does not pass for a comparison that succeeded.
            QSKIP("expected bytes written");
        }
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        const QByteArray expected = file.readAll();
        if (digest) {
            // A digest cannot show where the bytes differ, so on a mismatch the whole output goes
            // to the temporary directory, to be compared with the output of an earlier build.
            QFile actual(QDir::temp().filePath(name + QStringLiteral(".actual.rtf")));
            if (sha256(bytes) != expected && actual.open(QIODevice::WriteOnly))
                actual.write(bytes);
            QVERIFY2(sha256(bytes) == expected,
                     qPrintable(QStringLiteral("differs (written to %1)").arg(actual.fileName())));
            return;
        }
        if (bytes == expected)
            return;
        // The first difference, with some bytes around it, and the whole output kept for a
        // closer look.
        qsizetype at = 0;
        // Stops at the end of the shorter one too, so if one output is just the beginning of the
        // other, the difference is reported at the shorter one's size.
        while (at < bytes.size() && at < expected.size() && bytes[at] == expected[at])
            ++at;
        QFile actual(QDir::temp().filePath(name + QStringLiteral(".actual.rtf")));
        if (actual.open(QIODevice::WriteOnly))
            actual.write(bytes);
        // Starts 60 bytes before the difference, or at the beginning if there are fewer. A
        // difference at byte 1000 shows bytes 940 to 1059, and one at byte 10 shows bytes 0 to
        // 119.
        const qsizetype from = std::max<qsizetype>(0, at - 60);
        QFAIL(qPrintable(QStringLiteral("differs at byte %1 (written to %2):\n  was: %3\n  now: %4")
                             .arg(at)
                             .arg(actual.fileName())
                             .arg(QString::fromLatin1(expected.mid(from, 120)))
                             .arg(QString::fromLatin1(bytes.mid(from, 120)))));
    }
};

QTEST_GUILESS_MAIN(RtfWriterBytesTest)
#include "tst_rtfwriterbytes.moc"
