// The conversion between control offsets (every break CR LF, two characters, a picture
// none) and document positions, checked against a character-by-character model after each
// kind of edit.
#include "platform/richtext/textoffsets.h"

#include "platform/richtext/controltext.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <functional>
#include <vector>

using namespace tarvex;

namespace {

// '\n' is a paragraph break, '|' a line separator.
void fill(QTextDocument &document, const QString &pattern)
{
    // insertText starts a new block at each '\n', while U+2028 stays an ordinary character inside
    // its block, so "a|b\nc" gives two blocks, the first holding a separator.
    QString text = pattern;
    text.replace(QLatin1Char('|'), QChar::LineSeparator);
    document.clear();
    QTextCursor(&document).insertText(text);
}

// offsets[p]: the control offset of document position p, counted one character at a time.
std::vector<int> modelOffsets(const QTextDocument &document)
{
    // The raw text has one character for each document position and keeps U+2029, U+2028 and
    // U+FFFC as they are. It leaves out the last block's own end, so the entry pushed after the
    // loop stands for the last cursor position.
    const QString raw = document.toRawText();
    std::vector<int> offsets;
    int offset = 0;
    for (QChar c : raw) {
        offsets.push_back(offset);
        // "ab\ncd" gives 0, 1, 2, 4, 5, 6: the break at position 2 moves the next offset on by
        // two. An "a", a picture and a "b" give 0, 1, 1, 2.
        offset += isControlTextBreak(c) ? 2 : isLeftOutOfControlText(c) ? 0 : 1;
    }
    offsets.push_back(offset); // the end
    return offsets;
}

// Checks every position and every offset, including those between a CR and its LF.
void compareWithModel(const QTextDocument &document, const TextOffsets &offsets)
{
    const std::vector<int> model = modelOffsets(document);
    // A failed QCOMPARE returns from this function only. The calling test goes on unless it asks
    // whether it has failed.
    QCOMPARE(offsets.length(), model.back());
    for (std::size_t p = 0; p < model.size(); ++p) {
        // The binary search below works because the model never falls: each step adds 0, 1 or 2.
        QCOMPARE(offsets.offsetOf(static_cast<int>(p)), model[p]);
        // Pictures make several positions one offset: the first of them and the last.
        const auto same = std::equal_range(model.begin(), model.end(), model[p]);
        // With the model 0, 1, 1, 2 for a picture between two letters, offset 1 belongs to
        // positions 1 and 2: the plain lookup must give 1 and AfterPictures 2.
        const int first = static_cast<int>(same.first - model.begin());
        const int last = static_cast<int>(same.second - model.begin()) - 1;
        QCOMPARE(offsets.positionOf(model[p]), first);
        QCOMPARE(offsets.positionOf(model[p], TextOffsets::Side::AfterPictures), last);
        // The offset between CR and LF is no entry of the model, and must lead back to the break
        // itself. In "ab\ncd" offset 3 gives position 2. With a picture right before a break the
        // answer is the break's position, not the picture's.
        if (p + 1 < model.size() && model[p + 1] - model[p] == 2) // inside a CR LF
            QCOMPARE(offsets.positionOf(model[p] + 1), static_cast<int>(p));
    }
}

using Build = std::function<void(QTextCursor &)>;

void insertPicture(QTextCursor &cursor)
{
    // insertImage puts a single U+FFFC into the text with this format. The name is only a
    // reference, so no such file has to exist.
    QTextImageFormat picture;
    picture.setName(QStringLiteral("picture.png"));
    cursor.insertImage(picture);
}

// A table of one-character cells, the cursor after it.
void insertTable(QTextCursor &cursor, int rows, int columns)
{
    QTextTable *table = cursor.insertTable(rows, columns);
    // The cells are filled row by row: in a table of 2 by 2, cell 3 is row 1, column 1.
    for (int cell = 0; cell < rows * columns; ++cell)
        table->cellAt(cell / columns, cell % columns).firstCursorPosition().insertText("c");
    // The last cursor position is still inside the last cell, and the next block is the one that
    // follows the table. The cursor comes in by reference, so the caller's next insertion lands
    // after the table, also when that is inside a cell of an outer one.
    cursor = table->lastCursorPosition();
    cursor.movePosition(QTextCursor::NextBlock);
}

} // namespace

// Lets a Build travel through the QVariant behind a data column to QFETCH. The macro has to stand
// outside every namespace.
Q_DECLARE_METATYPE(Build)

class TestTextOffsets : public QObject
{
    Q_OBJECT

private slots:
    void matchesTheModel_data()
    {
        QTest::addColumn<QString>("pattern");
        // Even an empty document has one block and one cursor position, so the model is the single
        // entry 0.
        QTest::newRow("empty") << QString();
        QTest::newRow("one line") << QStringLiteral("hello");
        QTest::newRow("paragraphs") << QStringLiteral("ab\ncd\n\nef");
        // Four empty blocks, with the model 0, 2, 4, 6.
        QTest::newRow("breaks only") << QStringLiteral("\n\n\n");
        QTest::newRow("line separators") << QStringLiteral("ab|cd||e");
        // Separators in the middle, at the start and at the end of a block, next to blocks that
        // have none or are empty.
        QTest::newRow("separators in several blocks") << QStringLiteral("a|b\nc\n|d|\n\ne|");
        QTest::newRow("ends with a break") << QStringLiteral("abc\n");
    }

    void matchesTheModel()
    {
        QFETCH(QString, pattern);
        QTextDocument document;
        fill(document, pattern);
        // Built after the text is in place, so the counts come from a finished document and not
        // from edits.
        TextOffsets offsets(document);
        compareWithModel(document, offsets);
    }

    // Table cells are lines of their own; pictures take no room.
    void matchesTheModelWithTablesAndPictures_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("table between paragraphs") << Build([](QTextCursor &c) {
            c.insertText("a");
            insertTable(c, 2, 2);
            c.insertText("b");
        });
        QTest::newRow("tables first and last") << Build([](QTextCursor &c) {
            insertTable(c, 1, 2);
            c.insertText("between");
            insertTable(c, 3, 1);
        });
        // The "x" and "y" put text of the outer cell on both sides of the inner table, so a cell
        // holds a whole table between its own blocks.
        QTest::newRow("nested table") << Build([](QTextCursor &c) {
            QTextTable *outer = c.insertTable(1, 2);
            QTextCursor inner = outer->cellAt(0, 1).firstCursorPosition();
            inner.insertText("x");
            insertTable(inner, 2, 1);
            inner.insertText("y");
        });
        // The text ends with two pictures, so offset 6 belongs to three positions: 6, 7 and the
        // end of the document, 8.
        QTest::newRow("pictures in text") << Build([](QTextCursor &c) {
            c.insertText("ab");
            insertPicture(c);
            c.insertText("c\nd");
            insertPicture(c);
            insertPicture(c);
        });
        QTest::newRow("pictures only") << Build([](QTextCursor &c) {
            insertPicture(c);
            c.insertText("\n");
            insertPicture(c);
        });
        // Pictures right before and after a separator. The model is 0, 0, 2, 2, 3, 5, so offset 1,
        // inside the first separator, must give position 1 and not 0.
        QTest::newRow("pictures and line separators") << Build([](QTextCursor &c) {
            insertPicture(c);
            c.insertText(QString(QChar::LineSeparator));
            insertPicture(c);
            c.insertText(QStringLiteral("z") + QChar::LineSeparator);
        });
        QTest::newRow("picture in a cell") << Build([](QTextCursor &c) {
            QTextTable *table = c.insertTable(1, 2);
            QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
            insertPicture(cell);
        });
    }

    void matchesTheModelWithTablesAndPictures()
    {
        QFETCH(Build, build);
        QTextDocument document;
        // Built on the empty document, before the edits, so these counts have to follow every
        // insertion that build makes.
        TextOffsets offsets(document);
        QTextCursor cursor(&document);
        build(cursor);
        compareWithModel(document, offsets);
        // The same, counted from scratch.
        TextOffsets fresh(document);
        compareWithModel(document, fresh);
    }

    void clampsOutOfRange()
    {
        QTextDocument document;
        fill(document, QStringLiteral("ab\ncd"));
        TextOffsets offsets(document);
        // Four letters and one break of two characters: six offsets for a document whose last
        // position is 5.
        QCOMPARE(offsets.length(), 6);
        QCOMPARE(offsets.positionOf(-1), 0);
        QCOMPARE(offsets.positionOf(7), 5);
        // Far beyond the range of int. Cut down to 32 bits this value would be 0 and give position
        // 0, so the clamping has to come before any narrowing.
        QCOMPARE(offsets.positionOf(1LL << 40), 5);
        QCOMPARE(offsets.offsetOf(-3), 0);
        QCOMPARE(offsets.offsetOf(99), 6);
    }

    // The per-block counts follow edits: joining and splitting blocks, separators typed and
    // removed, whole-document replacement.
    void followsEdits()
    {
        QTextDocument document;
        fill(document, QStringLiteral("a|b\nc\n|d|\n\ne|"));
        TextOffsets offsets(document);
        compareWithModel(document, offsets);

        QTextCursor cursor(&document);
        cursor.setPosition(2);
        cursor.setPosition(9, QTextCursor::KeepAnchor); // across three blocks
        // Takes out "b\nc\n|d|", that is two breaks and two separators, and joins the rest into
        // "a|\n\ne|". The length falls from 21 to 10.
        cursor.removeSelectedText();
        compareWithModel(document, offsets);

        cursor.setPosition(1);
        // Splits the first block between "a" and its separator, so the old separator ends up in a
        // later block than the one it was counted in.
        cursor.insertText(QStringLiteral("x\ny") + QChar::LineSeparator + QStringLiteral("\n"));
        compareWithModel(document, offsets);

        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString(QChar::LineSeparator));
        compareWithModel(document, offsets);

        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // Leaves one empty block, where every earlier count has to be gone.
        cursor.removeSelectedText();
        compareWithModel(document, offsets);

        document.setPlainText(QStringLiteral("p\nq\nr"));
        compareWithModel(document, offsets);
        document.undo(); // nothing to undo after setPlainText, but must not confuse it
        compareWithModel(document, offsets);
    }

    // Counts first taken of a document without any separator, then separators typed into
    // it and taken out again.
    void followsSeparatorsAddedToADocumentWithoutAny()
    {
        QTextDocument document;
        fill(document, QStringLiteral("ab\ncd\n\nef"));
        TextOffsets offsets(document);
        compareWithModel(document, offsets);

        QTextCursor cursor(&document);
        cursor.setPosition(4);
        // No block is added or removed here: only the number of separators inside "cd" changes.
        cursor.insertText(QString(QChar::LineSeparator));
        compareWithModel(document, offsets);
        cursor.setPosition(1);
        cursor.insertText(QStringLiteral("x\ny") + QChar::LineSeparator);
        compareWithModel(document, offsets);
        cursor.setPosition(1);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        // Leaves just "a", so the document is without separators again, and without breaks too.
        cursor.removeSelectedText();
        compareWithModel(document, offsets);
    }

    void followsRandomEdits()
    {
        // The fixed seed gives the same edits in every run, so a failure can be repeated.
        QRandomGenerator random(20261222);
        QTextDocument document;
        TextOffsets offsets(document);
        const QString pieces[] = {QStringLiteral("a"), QStringLiteral("bc\n"),
                                  QString(QChar::LineSeparator), QStringLiteral("\n\n"),
                                  QStringLiteral("d") + QChar::LineSeparator + QStringLiteral("e")};
        for (int step = 0; step < 300; ++step) {
            QTextCursor cursor(&document);
            // characterCount includes the last block's end, so the last valid cursor position is
            // one less. bounded leaves out its upper limit, hence the end + 1 below.
            const int end = document.characterCount() - 1;
            cursor.setPosition(random.bounded(end + 1));
            if (random.bounded(6) == 0) {
                insertPicture(cursor);
            } else if (random.bounded(3) == 0 && end > 0) {
                // The anchor stays at the first random position, so the selection may run either
                // way. If both are the same it is empty and nothing is removed.
                cursor.setPosition(random.bounded(end + 1), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else {
                cursor.insertText(pieces[random.bounded(5)]);
            }
            if (step % 10 == 0) {
                compareWithModel(document, offsets);
                // Stops at the first mismatch, as the QCOMPARE inside the helper cannot end this
                // loop.
                if (QTest::currentTestFailed())
                    return;
            }
        }
        compareWithModel(document, offsets);
    }

    // Undo and redo change the text without a cursor of ours; the counts must follow.
    void followsUndoAndRedo()
    {
        QTextDocument document;
        TextOffsets offsets(document);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("ab\ncd"));
        // This insertion holds a separator and a break, so undo has to take both kinds out of the
        // counts and redo has to bring them back.
        cursor.insertText(QString(QChar::LineSeparator) + QStringLiteral("e\nf"));
        compareWithModel(document, offsets);
        document.undo();
        compareWithModel(document, offsets);
        document.redo();
        compareWithModel(document, offsets);
    }
};

QTEST_MAIN(TestTextOffsets)
#include "tst_textoffsets.moc"
