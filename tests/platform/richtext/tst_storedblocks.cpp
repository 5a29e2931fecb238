// StoredBlocks reads paragraphs from one copy of the document's text and table cells as the
// marks that end paragraphs; these cases hold it to what QTextBlock::iterator and QTextTable
// say of the same document: each paragraph's fragments and their formats, whatever order the
// paragraphs are taken in; one mark of its own ending each paragraph; and a table's cells as
// the marks that end the paragraph before each cell and the table's last one.
#include "platform/richtext/storedblocks.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <functional>
#include <numeric>
#include <vector>

using namespace tarvex;

namespace {

using Build = std::function<void(QTextDocument &)>;

// Positions count characters, with one for each paragraph end, so the legal ones run from 0 to
// characterCount() - 1. QTextCursor refuses a position outside that range and stays where it was,
// here at the start of the document.
QTextCursor at(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    return cursor;
}

// The end found here is that of the document as it is at the call, so a caller that inserts
// something and wants the end again has to ask again.
QTextCursor atEnd(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

// Each cell its own text, "r,c" after prefix; a place a span covers is its cell's.
void fillCells(QTextTable *table, const QString &prefix)
{
    for (int row = 0; row < table->rows(); ++row) {
        for (int column = 0; column < table->columns(); ++column) {
            // cellAt gives the same cell for each place a span covers, with row() and column()
            // naming its top left place. The test below therefore writes into a merged cell once.
            // Text goes in at the cell's start, so filling a table a second time puts the new text
            // before the old.
            const QTextTableCell cell = table->cellAt(row, column);
            if (cell.row() == row && cell.column() == column)
                cell.firstCursorPosition().insertText(
                    QStringLiteral("%1%2,%3").arg(prefix).arg(row).arg(column));
        }
    }
}

// A table of filled cells between two paragraphs.
QTextTable *tableBetweenParagraphs(QTextDocument &document, int rows, int columns)
{
    document.setPlainText("before\nafter");
    // "before" takes positions 0 to 5 and its paragraph end takes 6, so 7 is the start of "after".
    // Inserted there, the table has a whole paragraph on either side.
    QTextTable *table = at(document, 7).insertTable(rows, columns);
    fillCells(table, QStringLiteral("t"));
    return table;
}

QTextCharFormat bold()
{
    QTextCharFormat format;
    format.setFontWeight(QFont::Bold);
    return format;
}

QTextCharFormat italic()
{
    QTextCharFormat format;
    format.setFontItalic(true);
    return format;
}

QTextCharFormat underlined()
{
    QTextCharFormat format;
    format.setFontUnderline(true);
    return format;
}

QTextCharFormat coloured()
{
    QTextCharFormat format;
    format.setForeground(QColor(0x12, 0x34, 0x56));
    return format;
}

// Thousands of paragraphs in mixed formats, written at places all over the document (and in
// a table's cells), so the document's tree is deep and its buffer far from document order.
void writeLargeDocument(QTextDocument &document)
{
    // The fixed seed makes the same document on each run, so a failure in it can be repeated and
    // its block numbers stay meaningful.
    QRandomGenerator random(20261222);
    const QTextCharFormat formats[] = {QTextCharFormat(), bold(), italic(), underlined(),
                                       coloured()};
    QTextCursor cursor(&document);
    for (int i = 0; i < 6000; ++i) {
        if (i == 300)
            fillCells(cursor.insertTable(3, 4), QStringLiteral("large "));
        // The bound is exclusive, so a jump lands from 0 to characterCount() - 1, the legal
        // positions. Between jumps the cursor writes on from where it landed, about seven words at
        // a time, which splits existing paragraphs and runs.
        if (i % 7 == 3)
            cursor.setPosition(random.bounded(document.characterCount()));
        // Formats change with a period of five, jumps with seven and paragraph ends with two, so
        // the three keep falling together in different ways.
        cursor.insertText(QStringLiteral("word %1 ").arg(i), formats[i % 5]);
        if (i % 2 == 0)
            cursor.insertBlock();
        // These rounds are even, so insertBlock has just run and the line separator and tab open a
        // new paragraph.
        if (i % 500 == 250)
            cursor.insertText(QString(QChar::LineSeparator) + QLatin1Char('\t'));
    }
}

// Every document each check reads.
void addDocuments()
{
    // The rows hold functions and not documents, because a QTextDocument can't be copied; a test
    // builds its own from the row. The column's name and type must match the QFETCH(Build, build)
    // in the tests that use these rows.
    QTest::addColumn<Build>("build");
    QTest::newRow("empty") << Build([](QTextDocument &) {});
    // This gives seven paragraphs. The second, fourth, fifth and last are empty, the last because
    // the text ends with a line break.
    QTest::newRow("paragraphs and empty ones")
        << Build([](QTextDocument &d) { d.setPlainText("one\n\nthree\n\n\nsix\n"); });
    QTest::newRow("formatted runs") << Build([](QTextDocument &d) {
        d.setHtml("<p>plain <b>bold</b> <i>it</i>alic <u>under<b>both</b></u></p>"
                  "<p><b>all bold</b></p><p></p><p>x<i>y</i>z</p>");
    });
    QTest::newRow("inserted in the middle and at the start") << Build([](QTextDocument &d) {
        d.setPlainText("first line\nsecond line\nthird line");
        at(d, 5).insertText("INSERTED\nBREAK");
        at(d, 3).insertText("in", bold());
        at(d, d.characterCount() - 3).insertText("near the end");
        // Written at 0 one after another, the words end up in reverse: the text now begins
        // "start", "ab", "cfirinst...", the "c" running on into the old first line.
        for (const char *word : {"c", "b\n", "a", "\n", "start"})
            at(d, 0).insertText(QString::fromLatin1(word), italic());
        // "start" and its end take 0 to 5, "ab" and its end 6 to 8, so 12 falls after "cfi". The
        // two breaks cut that word and leave an empty paragraph between its halves.
        at(d, 12).insertText("\n\n");
    });
    QTest::newRow("removed across paragraphs") << Build([](QTextDocument &d) {
        d.setHtml("<p>alpha</p><p><b>beta</b></p><p>gamma</p><p><i>delta</i> end</p>");
        QTextCursor cursor = at(d, 3);
        cursor.setPosition(14, QTextCursor::KeepAnchor);
        // Positions 3 to 13 go, from the "h" of "alpha" to the first "m" of "gamma", taking the
        // bold paragraph with them. What is left is "alpma" and "delta end".
        cursor.removeSelectedText();
        cursor.setPosition(1);
        // The move to 1 dropped the old selection. The count is now 16, so this selects up to 13
        // and the removal joins the first "a" to the last "nd": a single paragraph, "and".
        cursor.setPosition(d.characterCount() - 3, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    });
    QTest::newRow("everything removed, then typed again") << Build([](QTextDocument &d) {
        d.setPlainText("gone\nand gone");
        QTextCursor cursor(&d);
        cursor.select(QTextCursor::Document);
        cursor.removeSelectedText();
        cursor.insertText("new\ntext", bold());
    });
    QTest::newRow("undone and redone") << Build([](QTextDocument &d) {
        at(d, 0).insertText("kept text\nhere\nand there");
        at(d, 4).insertText("undone ");
        at(d, 2).insertText("redone\n", bold());
        QTextCursor cursor = at(d, 1);
        cursor.setPosition(12, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(italic());
        cursor.setPosition(3);
        cursor.setPosition(16, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // The three undos take back the removal, the italics and the bold insertion, latest first.
        // The two redos restore the insertion and then the italics, so the document ends with its
        // removed text back in place.
        d.undo();
        d.undo();
        d.undo();
        d.redo();
        d.redo();
    });
    QTest::newRow("line separators and tabs") << Build([](QTextDocument &d) {
        // U+2028 breaks a line within its paragraph while "\n" ends the paragraph, so this makes
        // four. One of them holds nothing but a line separator and another nothing but a tab.
        at(d, 0).insertText(QStringLiteral("a\u2028b\tc\n\u2028\n\t\n\u2028\u2028x\t"));
        // Position 3 is just before the first tab, so a bold separator stands alone between two
        // plain runs.
        at(d, 3).insertText(QStringLiteral("\u2028"), bold());
    });
    QTest::newRow("pictures") << Build([](QTextDocument &d) {
        QTextCursor cursor(&d);
        cursor.insertText("before ");
        // In the text a picture is one object replacement character, and its format carries the
        // name and size. Two neighbours with equal formats are thus two equal characters in one
        // format.
        QTextImageFormat image;
        image.setName(QStringLiteral("none.png"));
        image.setWidth(20);
        cursor.insertImage(image);
        cursor.insertImage(image); // next to one like it
        cursor.insertText(" after\n");
        image.setName(QStringLiteral("other.png"));
        cursor.insertImage(image); // alone in its paragraph
        at(d, 3).insertImage(image);
    });
    QTest::newRow("list") << Build([](QTextDocument &d) {
        QTextCursor cursor(&d);
        cursor.insertText("before\n");
        QTextList *list = cursor.createList(QTextListFormat::ListDecimal);
        cursor.insertText("one");
        cursor.insertBlock();
        cursor.insertText("two", bold());
        cursor.insertBlock();
        cursor.insertBlock(); // an empty item
        cursor.insertText("four");
        // insertBlock() with no argument keeps the paragraph's format and so stays in the list; an
        // empty block format leaves it. The paragraph "after" is then brought back in through
        // list->add.
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText("after");
        list->add(cursor.block());
    });
    QTest::newRow("table") << Build([](QTextDocument &d) {
        QTextTable *table = tableBetweenParagraphs(d, 3, 2);
        // The cell now has three paragraphs: its own text, the bold one and an empty last one. In
        // the cell below, the line separator adds a line but no paragraph.
        table->cellAt(1, 1).lastCursorPosition().insertText("\nsecond paragraph\n", bold());
        table->cellAt(2, 0).firstCursorPosition().insertText("\u2028line ");
    });
    QTest::newRow("table from html with spans and a picture") << Build([](QTextDocument &d) {
        // The spans make a grid of three rows and three columns with nine places but seven cells:
        // "a" covers two places in the first row, and "b" the last place of the first two rows.
        d.setHtml("<p>before<img src=\"none.png\"></p><table><tr><td colspan=2>a</td>"
                  "<td rowspan=2>b<br>c</td></tr><tr><td>d</td><td><b>e</b></td></tr>"
                  "<tr><td></td><td>f<p>g</p></td><td>h</td></tr></table><p>after</p>");
    });
    QTest::newRow("merged cells") << Build([](QTextDocument &d) {
        QTextTable *table = tableBetweenParagraphs(d, 4, 4); // merged, cells' texts join
        // The three merges turn sixteen places into eleven cells: a square of four places, a pair
        // side by side and a pair one above the other.
        table->mergeCells(0, 0, 2, 2);
        table->mergeCells(1, 2, 1, 2);
        table->mergeCells(2, 3, 2, 1);
        fillCells(table, QStringLiteral("m"));
    });
    QTest::newRow("nested table") << Build([](QTextDocument &d) {
        d.setPlainText("outside");
        QTextTable *outer = atEnd(d).insertTable(2, 2);
        fillCells(outer, QStringLiteral("outer "));
        QTextCursor cursor = outer->cellAt(0, 1).lastCursorPosition();
        cursor.insertBlock();
        QTextTable *inner = cursor.insertTable(2, 3);
        fillCells(inner, QStringLiteral("inner "));
        // The merged cell fills the middle column of the inner table, so spans are also met at a
        // depth where the table is itself part of a cell.
        inner->mergeCells(0, 1, 2, 1);
        // The outer cell goes on after the inner table, and the next one begins with one.
        at(d, inner->lastPosition() + 1).insertText("after inner");
        outer->cellAt(1, 0).firstCursorPosition().insertTable(1, 2);
    });
    QTest::newRow("tables one after another") << Build([](QTextDocument &d) {
        d.setPlainText("before");
        QTextTable *first = atEnd(d).insertTable(2, 2);
        fillCells(first, QStringLiteral("first "));
        // lastPosition() is still inside the first table, so one more is the first place outside
        // it, and no text is written between the two tables.
        QTextTable *second = at(d, first->lastPosition() + 1).insertTable(1, 3);
        fillCells(second, QStringLiteral("second "));
    });
    QTest::newRow("tables one after another, from html") << Build([](QTextDocument &d) {
        d.setHtml("<table><tr><td>a</td><td>b</td></tr></table>"
                  "<table><tr><td>c</td></tr><tr><td>d</td></tr></table>");
    });
    QTest::newRow("tables at the start and at the end") << Build([](QTextDocument &d) {
        fillCells(QTextCursor(&d).insertTable(2, 2), QStringLiteral("start "));
        atEnd(d).insertText("between");
        fillCells(atEnd(d).insertTable(2, 1), QStringLiteral("end "));
    });
    QTest::newRow("frame") << Build([](QTextDocument &d) {
        d.setPlainText("before\nafter");
        QTextCursor cursor = at(d, 7);
        QTextFrameFormat format;
        format.setBorder(1);
        // insertFrame moves the cursor into the new frame, so the text that follows goes inside it
        // and the second frame is nested in the first. Neither is a table, so tablesIn has to pass
        // them over.
        cursor.insertFrame(format);
        cursor.insertText("in the frame\nits second paragraph");
        cursor.insertFrame(format);
        cursor.insertText("in a frame in the frame");
        fillCells(atEnd(d).insertTable(1, 2), QStringLiteral("after the frame "));
    });
    QTest::newRow("rows inserted, columns removed") << Build([](QTextDocument &d) {
        QTextTable *table = tableBetweenParagraphs(d, 3, 4);
        table->insertRows(1, 2);
        table->appendRows(1);
        fillCells(table, QStringLiteral("new "));
        table->removeColumns(0, 1); // the table's first cell goes
        table->insertRows(0, 1);    // left for the marks to bring the grid up to date
    });
    QTest::newRow("columns inserted, rows removed") << Build([](QTextDocument &d) {
        QTextTable *table = tableBetweenParagraphs(d, 4, 2);
        table->insertColumns(1, 2);
        table->appendColumns(1);
        fillCells(table, QStringLiteral("new "));
        // The table has four rows and five columns here. Removing the first row, the last column
        // and then the middle one of the three rows left gives two rows of four columns, filled as
        // "new 1,..." and "new 3,...".
        table->removeRows(0, 1);
        table->removeColumns(4, 1);
        table->removeRows(1, 1);
    });
    QTest::newRow("cells merged, then split") << Build([](QTextDocument &d) {
        QTextTable *table = tableBetweenParagraphs(d, 4, 4);
        table->mergeCells(0, 0, 3, 3);
        table->mergeCells(3, 1, 1, 3);
        // A cell can be split only where it spans several places, so both splits aim at cells
        // merged just above.
        table->splitCell(0, 0, 2, 1);
        table->cellAt(0, 0).firstCursorPosition().insertText("split ");
        table->splitCell(3, 1, 1, 2);
    });
    QTest::newRow("large document") << Build(writeLargeDocument);
}

QString shown(QStringView text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isPrint() && c != QLatin1Char('\\'))
            out += c;
        else
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    return out;
}

// The format is its index in the document's own collection of formats, so two descriptions can be
// compared only when both come from the same document.
QString described(QStringView text, int format)
{
    return QLatin1Char('[') + shown(text) + QStringLiteral("]#") + QString::number(format);
}

// "n: [text]#format ..." for block n, its fragments as the public API gives them.
QString publicFragments(const QTextBlock &block)
{
    // An empty paragraph has no fragments and gives just its number and a colon, such as "1:".
    QString out = QString::number(block.blockNumber()) + QLatin1Char(':');
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        out += QLatin1Char(' ') + described(fragment.text(), fragment.charFormatIndex());
    }
    return out;
}

// The same of the pieces.
QString storedFragments(const QTextBlock &block, const std::vector<StoredPiece> &pieces)
{
    QString out = QString::number(block.blockNumber()) + QLatin1Char(':');
    for (const StoredPiece &piece : pieces) {
        // The words make the line differ from the one the public API gives and say why.
        if (piece.text.isEmpty())
            out += QStringLiteral(" (an empty piece)");
        out += QLatin1Char(' ') + described(piece.text, piece.charFormatIndex);
    }
    return out;
}

std::vector<QTextBlock> blocksOf(const QTextDocument &document)
{
    std::vector<QTextBlock> blocks;
    // Blocks come in document order, so a block's index in the vector is its blockNumber(). The
    // functions below rely on that when they look blocks up by number.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.push_back(block);
    return blocks;
}

// Blocks taken in the order of their numbers with one StoredBlocks, as described, and the
// mark each one returned.
struct Taken
{
    // The two run in step: entry i of each belongs to the i-th number taken, not to block i,
    // unless the blocks were taken in document order.
    QStringList fragments;
    std::vector<StoredMark> marks;
};

Taken taken(const QTextDocument &document, const std::vector<QTextBlock> &blocks,
            const std::vector<int> &numbers)
{
    Taken result;
    // One reader and one vector serve the whole run, so whatever a take leaves behind is there for
    // the next. That lets an order of blocks show up a wrong jump, or pieces left over from the
    // block before.
    StoredBlocks stored(document);
    std::vector<StoredPiece> pieces;
    for (const int number : numbers) {
        const QTextBlock &block = blocks[static_cast<std::size_t>(number)];
        result.marks.push_back(stored.take(block, pieces));
        // The pieces are turned into text at once, because the next take is handed the same
        // vector.
        result.fragments << storedFragments(block, pieces);
    }
    return result;
}

QStringList publicFragments(const std::vector<QTextBlock> &blocks, const std::vector<int> &numbers)
{
    QStringList fragments;
    for (const int number : numbers)
        fragments << publicFragments(blocks[static_cast<std::size_t>(number)]);
    return fragments;
}

std::vector<int> inDocumentOrder(std::size_t count)
{
    std::vector<int> numbers(count);
    std::iota(numbers.begin(), numbers.end(), 0);
    return numbers;
}

struct Order
{
    // The name is for failure messages. The numbers may repeat and need not cover the document.
    QString name;
    std::vector<int> numbers;
};

// Orders that leave the document's: each jump must find its block, each step on from a
// block found so must go on from there.
std::vector<Order> jumpingOrders(std::size_t count)
{
    const std::vector<int> forward = inDocumentOrder(count);
    // This must be at least 1 for the random starts below. A QTextDocument has a block even when
    // empty, so blocksOf gives no empty list.
    const int n = static_cast<int>(count);
    std::vector<Order> orders;
    orders.push_back({QStringLiteral("backwards"), {forward.rbegin(), forward.rend()}});

    Order skipping{QStringLiteral("every second, the others, then the second half again"), {}};
    for (int start : {0, 1})
        for (int i = start; i < n; i += 2)
            skipping.numbers.push_back(i);
    // With five blocks the order is 0, 2, 4, 1, 3 and then 2, 3, 4: steps over a block, a jump
    // back, and a run through blocks already taken.
    skipping.numbers.insert(skipping.numbers.end(), forward.begin() + n / 2, forward.end());
    orders.push_back(skipping);

    Order twice{QStringLiteral("each twice"), {}};
    for (const int i : forward)
        twice.numbers.insert(twice.numbers.end(), {i, i});
    orders.push_back(twice);

    Order shuffled{QStringLiteral("runs from random places"), {}};
    QRandomGenerator random(4242);
    for (int run = 0; run < 40; ++run) {
        const int start = random.bounded(n);
        // The upper bound is exclusive, so a run has one to five blocks, cut at the document's
        // end. With three blocks, start 2 and length 4 give an end of 3, and block 2 is taken
        // alone.
        const int end = std::min(n, start + random.bounded(1, 6));
        for (int i = start; i < end; ++i)
            shuffled.numbers.push_back(i);
    }
    orders.push_back(shuffled);
    return orders;
}

// The document of a row, its blocks, and what each gives taken in document order.
struct Taking
{
    explicit Taking(const Build &build)
    {
        // The order matters: blocks are handles into the document and must be fetched once its
        // editing is over, and the taking in order needs them.
        build(document);
        blocks = blocksOf(document);
        inOrder = taken(document, blocks, inDocumentOrder(blocks.size()));
    }

    // Declared before the blocks, so it is destroyed after them; they refer to its contents.
    QTextDocument document;
    std::vector<QTextBlock> blocks;
    Taken inOrder;
};

QStringList labelled(const Order &order, QStringList lines)
{
    // Lines that begin with a block number become, for instance, "backwards, block 3: ...", so a
    // failed comparison names the order as well as the block.
    for (QString &line : lines)
        line.prepend(order.name + QStringLiteral(", block "));
    return lines;
}

QStringList markLines(const Order &order, const std::vector<StoredMark> &marks)
{
    QStringList lines;
    // Entry i of marks must belong to entry i of order.numbers, which holds for marks from taken()
    // run with those numbers.
    for (std::size_t i = 0; i < marks.size(); ++i)
        lines << QStringLiteral("%1 ends with %2").arg(order.numbers[i]).arg(marks[i]);
    return labelled(order, lines);
}

QList<QTextTable *> tablesIn(QTextFrame *frame)
{
    QList<QTextTable *> tables;
    // childFrames() gives direct children only. A table inside a cell is a child of the outer
    // table, so the search goes down into tables as well as plain frames, and an outer table comes
    // before those within it.
    for (QTextFrame *child : frame->childFrames()) {
        if (auto *table = qobject_cast<QTextTable *>(child))
            tables << table;
        tables << tablesIn(child);
    }
    return tables;
}

} // namespace

// The macro specialises a template of Qt's, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)

class TestStoredBlocks : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data: that one runs first, and
    // the test then runs once for each row it added.
    void piecesInDocumentOrder_data() { addDocuments(); }
    void piecesInDocumentOrder()
    {
        QFETCH(Build, build);
        const Taking taking(build);
        QCOMPARE(taking.inOrder.fragments,
                 publicFragments(taking.blocks, inDocumentOrder(taking.blocks.size())));
    }

    // Each block, however reached, gives its fragments and the mark it gives in document order.
    void piecesOutOfOrder_data() { addDocuments(); }
    void piecesOutOfOrder()
    {
        QFETCH(Build, build);
        const Taking taking(build);
        for (const Order &order : jumpingOrders(taking.blocks.size())) {
            // Each order gets a fresh StoredBlocks inside taken(), so a failure comes from this
            // order alone and not from one before it.
            const Taken got = taken(taking.document, taking.blocks, order.numbers);
            std::vector<StoredMark> expectedMarks;
            // The expected marks come from the pass in document order, so this shows that a mark
            // doesn't depend on the way to its block. Whether marks are unique and fit the tables
            // is left to the two tests at the end.
            for (const int number : order.numbers)
                expectedMarks.push_back(taking.inOrder.marks[static_cast<std::size_t>(number)]);
            QCOMPARE(labelled(order, got.fragments),
                     labelled(order, publicFragments(taking.blocks, order.numbers)));
            QCOMPARE(markLines(order, got.marks), markLines(order, expectedMarks));
        }
    }

    // Edits inside a run of one format leave it in several pieces in the document's storage,
    // not always next to each other; QTextBlock::iterator gives them as one fragment.
    void piecesAreWholeFragments_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("typed into a word") << Build([](QTextDocument &d) {
            QTextCursor cursor(&d);
            cursor.insertText("ac");
            cursor.setPosition(1);
            cursor.insertText("b");
        });
        QTest::newRow("paragraph break removed") << Build([](QTextDocument &d) {
            d.setPlainText("ab\ncd");
            // Position 2 holds the end of the first paragraph. Deleting it joins "ab" and "cd"
            // into "abcd".
            at(d, 2).deleteChar();
        });
    }
    void piecesAreWholeFragments()
    {
        QFETCH(Build, build);
        QTextDocument document;
        build(document);
        StoredBlocks stored(document);
        std::vector<StoredPiece> pieces;
        // The first block is enough, as both rows end with a single paragraph.
        stored.take(document.begin(), pieces);
        QStringList got;
        for (const StoredPiece &piece : pieces)
            got << described(piece.text, piece.charFormatIndex);
        QStringList expected;
        for (auto it = document.begin().begin(); !it.atEnd(); ++it)
            expected << described(it.fragment().text(), it.fragment().charFormatIndex());
        QCOMPARE(got, expected);
    }

    void marksEndParagraphsUniquely_data() { addDocuments(); }
    void marksEndParagraphsUniquely()
    {
        QFETCH(Build, build);
        const Taking taking(build);
        const std::vector<StoredMark> &marks = taking.inOrder.marks;
        QHash<StoredMark, std::size_t> endedBlock;
        for (std::size_t number = 0; number < marks.size(); ++number) {
            // A mark of 0 counts as none, so it fails even where it occurs once.
            QVERIFY2(marks[number] != 0, qPrintable(QStringLiteral("block %1").arg(number)));
            const auto known = endedBlock.constFind(marks[number]);
            // The message is an argument of the check and may be built when the check passes, so
            // it must not read through an iterator that is at the end.
            QVERIFY2(known == endedBlock.cend(),
                     qPrintable(QStringLiteral("blocks %1 and %2 both end with %3")
                                    .arg(known == endedBlock.cend() ? 0 : *known)
                                    .arg(number)
                                    .arg(marks[number])));
            endedBlock.insert(marks[number], number);
        }
    }

    void tableMarks_data() { addDocuments(); }
    void tableMarks()
    {
        QFETCH(Build, build);
        const Taking taking(build);
        const QTextDocument &document = taking.document;
        const std::vector<StoredMark> &marks = taking.inOrder.marks;
        // Read before any look-up of a cell could bring a table's grid of cells up to date:
        // storedTableMarks must do that itself.
        const QList<QTextTable *> tables = tablesIn(document.rootFrame());
        // The marks of all the tables are gathered before the first rows(), columns() or cellAt()
        // below, since those would update the grid and hide a storedTableMarks that fails to.
        std::vector<StoredTableMarks> tableMarks;
        for (const QTextTable *table : tables)
            tableMarks.push_back(storedTableMarks(*table));
        for (qsizetype t = 0; t < tables.size(); ++t) {
            const QTextTable &table = *tables[t];
            const StoredTableMarks &got = tableMarks[static_cast<std::size_t>(t)];
            QCOMPARE(got.rows, table.rows());
            QCOMPARE(got.columns, table.columns());
            QCOMPARE(got.places.size(), static_cast<std::size_t>(got.rows * got.columns));
            // Places run row by row. With three columns, place 5 is row 1, column 2.
            const auto cellAt = [&table, &got](std::size_t place) {
                const int p = static_cast<int>(place);
                return table.cellAt(p / got.columns, p % got.columns);
            };
            for (std::size_t p = 0; p < got.places.size(); ++p) {
                // Checked both ways: places of one cell must share a mark and places of different
                // cells must not. In a table of four columns whose first cell spans two rows and
                // two columns, places 0, 1, 4 and 5 agree and place 2 differs from them.
                for (std::size_t q = 0; q < got.places.size(); ++q) {
                    QVERIFY2((got.places[p] == got.places[q]) == (cellAt(p) == cellAt(q)),
                             qPrintable(QStringLiteral("table %1, places %2 and %3: marks %4 "
                                                       "and %5")
                                            .arg(t)
                                            .arg(p)
                                            .arg(q)
                                            .arg(got.places[p])
                                            .arg(got.places[q])));
                }
            }
            // The block before each cell's first one ends with the cell's mark; for the
            // first cell, the block before the table.
            for (std::size_t p = 0; p < got.places.size(); ++p) {
                const QTextTableCell cell = cellAt(p);
                const QTextBlock first = document.findBlock(cell.firstPosition());
                // findBlock gives the block that contains a position, so this makes sure the cell
                // begins a block and the one before it lies outside the cell.
                QCOMPARE(first.position(), cell.firstPosition());
                const auto before = static_cast<std::size_t>(first.previous().blockNumber());
                // Without a previous block the number would be -1 and the converted index far out
                // of range, so this check has to come before marks is read.
                QVERIFY(first.previous().isValid());
                QCOMPARE(marks[before], got.places[p]);
            }
            const auto last =
                static_cast<std::size_t>(document.findBlock(table.lastPosition()).blockNumber());
            // lastPosition() lies in the last paragraph of the last cell, so the mark ending that
            // paragraph is the one that closes the table.
            QCOMPARE(marks[last], got.end);
        }
    }
};

// QTEST_MAIN supplies main() with the application object that fonts and text documents need. The
// moc output is included after it because a class with Q_OBJECT defined in a .cpp must be visible
// to that code.
QTEST_MAIN(TestStoredBlocks)
#include "tst_storedblocks.moc"
