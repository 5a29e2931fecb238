// The document's raw text in pieces: joined, the pieces are toRawText, whatever order the
// edits left the text in the document's storage.
#include "platform/richtext/rawtextpieces.h"

#include <QRandomGenerator>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <functional>

using namespace tarvex;

namespace {

using Build = std::function<void(QTextDocument &)>;

// QVERIFY returns from the function it stands in, which here is the lambda. An empty piece
// therefore marks the test as failed and is left out, while the walk over the remaining pieces
// goes on.
QString joinedPieces(const QTextDocument &document)
{
    QString joined;
    forEachRawTextPiece(document, [&joined](QStringView piece) {
        QVERIFY(!piece.isEmpty());
        joined += piece;
    });
    return joined;
}

// The cursor is returned by value but stays bound to the document, so an edit made through the
// temporary changes the document itself. The position must lie within 0 to characterCount() - 1,
// because setPosition refuses others and leaves the cursor where it was.
QTextCursor at(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position);
    return cursor;
}

} // namespace

// QTest carries column values in a QVariant, so the function type has to be a metatype. The macro
// specialises a Qt template and must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Build)

class TestRawTextPieces : public QObject
{
    Q_OBJECT

private slots:
    void joinToTheRawText_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("empty") << Build([](QTextDocument &) {});
        QTest::newRow("one line") << Build([](QTextDocument &d) { d.setPlainText("abc"); });
        QTest::newRow("paragraphs and empty ones")
            << Build([](QTextDocument &d) { d.setPlainText("one\n\nthree\n"); });
        // U+2028 breaks a line inside a paragraph, while the newline starts a new paragraph, so
        // both kinds of break occur in one text.
        QTest::newRow("line separators") << Build(
            [](QTextDocument &d) { at(d, 0).insertText(QStringLiteral("a\u2028b\nc\u2028")); });
        QTest::newRow("formatted runs") << Build([](QTextDocument &d) {
            d.setHtml("<p>plain <b>bold</b> <i>it</i>alic</p><p><u>under</u></p>");
        });
        // The second position is counted after the first insertion: 33 characters plus 14 plus the
        // closing paragraph mark make 48, so the text goes in at 45, between "third li" and "ne".
        QTest::newRow("inserted in the middle") << Build([](QTextDocument &d) {
            d.setPlainText("first line\nsecond line\nthird line");
            at(d, 5).insertText("INSERTED\nBREAK");
            at(d, d.characterCount() - 3).insertText("near the end");
        });
        // The words are inserted in the order c, b, a but read as "ab" and "c", so reading order
        // is the reverse of insertion order.
        QTest::newRow("typed at the start, again and again") << Build([](QTextDocument &d) {
            for (const char *word : {"c", "b\n", "a"})
                at(d, 0).insertText(QString::fromLatin1(word));
        });
        // Positions 3 to 14 cover "ha", all of "beta" and "gam" with the two breaks between them,
        // which leaves "alpma" and "delta".
        QTest::newRow("removed across paragraphs") << Build([](QTextDocument &d) {
            d.setPlainText("alpha\nbeta\ngamma\ndelta");
            QTextCursor cursor = at(d, 3);
            cursor.setPosition(14, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        });
        // The two undos take back the insertions at 2 and then at 4, and the redo brings back only
        // the one at 4. The text of the other is still waiting to be redone when the pieces are
        // read.
        QTest::newRow("undone and redone") << Build([](QTextDocument &d) {
            at(d, 0).insertText("kept text\nhere");
            at(d, 4).insertText("undone ");
            at(d, 2).insertText("redone ");
            d.undo();
            d.undo();
            d.redo();
        });
        QTest::newRow("table and picture") << Build([](QTextDocument &d) {
            d.setHtml("<p>before<img src=\"none.png\"></p><table><tr><td>a</td><td>b<br>c</td>"
                      "</tr></table><p>after</p>");
        });
        // insertTable moves the cursor into the first cell, so "cell" lands inside the table and
        // not after it.
        QTest::newRow("table added after the text") << Build([](QTextDocument &d) {
            d.setPlainText("text");
            QTextCursor cursor = at(d, 2);
            cursor.insertTable(2, 2);
            cursor.insertText("cell");
        });
    }
    void joinToTheRawText()
    {
        QFETCH(Build, build);
        QTextDocument document;
        build(document);
        QCOMPARE(joinedPieces(document), document.toRawText());
    }

    void followRandomEdits()
    {
        // The fixed seed gives the same edits on every run, so a failure can be repeated.
        QRandomGenerator random(20261222);
        QTextDocument document;
        document.setPlainText(QStringLiteral("a fairly long first text\nin two lines"));
        const QString pieces[] = {QStringLiteral("x"), QStringLiteral("yz\n"),
                                  QString(QChar::LineSeparator), QStringLiteral("\n\n")};
        for (int step = 0; step < 300; ++step) {
            // characterCount() includes the closing paragraph mark, so end is the last position a
            // cursor can take and bounded(end + 1) can reach it.
            const int end = document.characterCount() - 1;
            QTextCursor cursor = at(document, random.bounded(end + 1));
            // About one step in three removes text. An empty document gets an insertion instead,
            // and when both positions happen to be equal nothing is removed.
            if (random.bounded(3) == 0 && end > 0) {
                cursor.setPosition(random.bounded(end + 1), QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            } else {
                cursor.insertText(pieces[random.bounded(4)]);
            }
            if (step % 10 == 0)
                QCOMPARE(joinedPieces(document), document.toRawText());
        }
        // The last check inside the loop is at step 290, so this one covers the nine edits after
        // it.
        QCOMPARE(joinedPieces(document), document.toRawText());
    }
};

QTEST_MAIN(TestRawTextPieces)
#include "tst_rawtextpieces.moc"
