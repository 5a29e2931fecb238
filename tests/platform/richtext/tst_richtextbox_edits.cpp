// RichTextBox: Text writes as undoable edits, rewriting the selected characters in place,
// the three styles read at once and the reading remembered between unchanged readings.
#include "platform/richtext/richtextbox.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTextTable>

using namespace tarvex;

Q_DECLARE_METATYPE(tarvex::StyleState)

namespace {

QTextEdit *editOf(RichTextBox &box)
{
    return box.findChild<QTextEdit *>();
}

void select(RichTextBox &box, int start, int length)
{
    box.setSelStart(start);
    box.setSelLength(length);
}

// The step is taken back through the inner editor, so the tests see the history as a user would
// with the editor's own undo.
void undo(RichTextBox &box)
{
    editOf(box)->undo();
}

// mapSelCharacters expects as many characters back as it passed in. Some letters grow when they
// become capitals, but the texts here use plain Latin letters that keep their length.
QString upper(const RunInParagraph &run)
{
    return run.text().toString().toUpper();
}

} // namespace

class TestRichTextBoxEdits : public QObject
{
    Q_OBJECT

    std::unique_ptr<RichTextBox> box;

private slots:
    // This runs before each data row, so a row starts with a new box and an undo history of its
    // own.
    void init()
    {
        box = std::make_unique<RichTextBox>();
        box->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        box->resize(400, 200);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

    void cleanup() { box.reset(); }

    void textWriteIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("written");
        QTest::newRow("empty text") << "";
        QTest::newRow("one line") << "12/24/26";
        QTest::newRow("lines") << "one\r\ntwo";
    }
    void textWriteIsOneUndoStep()
    {
        QFETCH(QString, written);
        // In Text units "first" is at 0 to 4, its break at 5 and 6, and "second" starts at 7. Only
        // "first" is made bold, so the undo has to bring back the formatting as well as the words.
        box->setText(QStringLiteral("first\r\nsecond"));
        select(*box, 0, 5);
        box->setSelBold(true);
        QSignalSpy changes(box.get(), &RichTextBox::Change);

        box->setText(written);
        QCOMPARE(box->Text(), written);
        // Removing the old text and inserting the new one must be reported as a single change,
        // also when the new text is empty.
        QCOMPARE(changes.count(), 1);

        // One undo has to restore everything. If the removal and the insertion were separate
        // steps, the text would be empty here.
        undo(*box);
        QCOMPARE(box->Text(), QStringLiteral("first\r\nsecond"));
        select(*box, 0, 5);
        QCOMPARE(box->SelBold(), StyleState::True);
        select(*box, 7, 6);
        QCOMPARE(box->SelBold(), StyleState::False);
        editOf(*box)->redo();
        QCOMPARE(box->Text(), written);
    }

    // What the old content was made of goes with it: lists, tables, paragraph formats.
    void textWriteLeavesNoStructureBehind_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("a list") << 0;
        QTest::newRow("a table") << 1;
        QTest::newRow("a centred paragraph") << 2;
    }
    void textWriteLeavesNoStructureBehind()
    {
        QFETCH(int, kind);
        QTextCursor cursor = editOf(*box)->textCursor();
        cursor.insertText(QStringLiteral("before"));
        if (kind == 0)
            cursor.insertList(QTextListFormat::ListDisc)->add(cursor.block());
        // The cursor is now in the first cell, so "inside" goes into the table. With the list and
        // the centred paragraph it goes into the paragraph that carries the format.
        if (kind == 1)
            cursor.insertTable(2, 2);
        if (kind == 2) {
            QTextBlockFormat centred;
            centred.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(centred);
        }
        cursor.insertText(QStringLiteral("inside"));

        box->setText(QStringLiteral("plain"));

        QCOMPARE(box->Text(), QStringLiteral("plain"));
        const QTextDocument &document = box->document();
        // Text would read "plain" even if a list item, a table or the centring were left behind,
        // so the document is examined directly: one block, no child frame, no list and the default
        // alignment.
        QCOMPARE(document.blockCount(), 1);
        QVERIFY(document.rootFrame()->childFrames().isEmpty());
        QVERIFY(!document.begin().textList());
        QCOMPARE(document.begin().blockFormat().alignment(), Qt::AlignLeft);
    }

    void textLengthIsTheLengthOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("one line") << "abc";
        QTest::newRow("breaks") << "a\r\n\r\nb\r\n";
    }
    void textLengthIsTheLengthOfText()
    {
        QFETCH(QString, text);
        box->setText(text);
        // The separator is one character in the document but two units in Text, so a length taken
        // from the document's character count would fall short.
        editOf(*box)->textCursor().insertText(QString(QChar::LineSeparator));
        QCOMPARE(box->TextLength(), box->Text().length());
    }

    // "plain BOLD" CR LF "italic": the bold word and the italic line keep their styles.
    void mappingKeepsEachCharactersFormat()
    {
        box->setText(QStringLiteral("plain bold\r\nitalic"));
        select(*box, 6, 4);
        box->setSelBold(true);
        select(*box, 12, 6);
        box->setSelItalic(true);
        QSignalSpy changes(box.get(), &RichTextBox::Change);

        // The range from 3 to 17 starts inside the plain run, covers the bold word and the break,
        // and stops before the last c. It therefore holds several runs, two of them cut by the
        // edges of the selection.
        select(*box, 3, 14);
        box->mapSelCharacters(upper);

        QCOMPARE(box->Text(), QStringLiteral("plaIN BOLD\r\nITALIc"));
        QCOMPARE(changes.count(), 1);
        // After mapping, only a caret remains, at the old end of the selection: 3 + 14 = 17.
        QCOMPARE(box->SelStart(), 17);
        QCOMPARE(box->SelLength(), 0);
        const std::tuple<int, int, StyleState, StyleState> runs[] = {
            {0, 6, StyleState::False, StyleState::False},
            {6, 4, StyleState::True, StyleState::False},
            {12, 6, StyleState::False, StyleState::True}};
        // Runs are checked whole, including the letters outside the mapped range, so a format that
        // was lost or spread at a cut would read as Mixed or change its value.
        for (const auto &[start, length, bold, italic] : runs) {
            select(*box, start, length);
            QCOMPARE(box->SelBold(), bold);
            QCOMPARE(box->SelItalic(), italic);
        }

        // Several runs in two paragraphs were rewritten, yet one undo has to take all of it back.
        undo(*box);
        QCOMPARE(box->Text(), QStringLiteral("plain bold\r\nitalic"));
    }

    void mappingThatChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("caret");
        // The caret column is start plus length, because the selection collapses to its end even
        // when no character changes. For the break alone that is 2 + 2 = 4, after the LF.
        QTest::newRow("nothing selected") << "abc" << 1 << 0 << 1;
        QTest::newRow("already capitals") << "ABC def" << 0 << 3 << 3;
        QTest::newRow("a break alone") << "AB\r\ncd" << 2 << 2 << 4;
    }
    void mappingThatChangesNothing()
    {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        box->setText(text);
        select(*box, start, length);
        QSignalSpy changes(box.get(), &RichTextBox::Change);
        box->mapSelCharacters(upper);
        QCOMPARE(box->Text(), text);
        // Text that maps to itself must not count as an edit, so Change stays silent.
        QCOMPARE(changes.count(), 0);
        QTEST(box->SelStart(), "caret");
        QCOMPARE(box->SelLength(), 0);
    }

    void mappingToAnotherLengthLeavesTheRun()
    {
        box->setText(QStringLiteral("ab cd"));
        select(*box, 0, 5);
        // The result is one character longer than the run. Since the characters are rewritten in
        // place, a result of another length is not applied and the text stays as it was.
        box->mapSelCharacters(
            [](const RunInParagraph &run) { return run.text().toString() + QLatin1Char('!'); });
        QCOMPARE(box->Text(), QStringLiteral("ab cd"));
    }

    // "aaBBcc": bold on BB, italic on aaBB, underline on cc.
    void threeStylesInOneReading_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<StyleState>("bold");
        QTest::addColumn<StyleState>("italic");
        QTest::addColumn<StyleState>("underline");
        const auto T = StyleState::True;
        const auto F = StyleState::False;
        const auto M = StyleState::Mixed;
        QTest::newRow("aa") << 0 << 2 << F << T << F;
        QTest::newRow("BB") << 2 << 2 << T << T << F;
        QTest::newRow("cc") << 4 << 2 << F << F << T;
        QTest::newRow("aaB") << 0 << 3 << M << T << F;
        // B is bold and italic, c is only underlined, so the two characters differ in all three
        // styles at once.
        QTest::newRow("Bc") << 3 << 2 << M << M << M;
        QTest::newRow("all") << 0 << 6 << M << M << M;
        // The caret stands between the two B characters and reads the style of the one before it.
        QTest::newRow("caret in BB") << 3 << 0 << T << T << F;
    }
    void threeStylesInOneReading()
    {
        box->setText(QStringLiteral("aaBBcc"));
        select(*box, 2, 2);
        box->setSelBold(true);
        select(*box, 0, 4);
        box->setSelItalic(true);
        select(*box, 4, 2);
        box->setSelUnderline(true);

        QFETCH(int, start);
        QFETCH(int, length);
        select(*box, start, length);
        const SelectionStyles styles = box->SelStyles();
        QTEST(styles.bold, "bold");
        QTEST(styles.italic, "italic");
        QTEST(styles.underline, "underline");
        // The combined reading and the three single ones must agree for the same selection,
        // whichever of them a caller uses.
        QCOMPARE(styles.bold, box->SelBold());
        QCOMPARE(styles.italic, box->SelItalic());
        QCOMPARE(styles.underline, box->SelUnderline());
    }

    // A remembered reading must never outlive what it was read over.
    void rememberedReadingFollowsEveryChange_data()
    {
        QTest::addColumn<int>("change");
        QTest::newRow("a style written") << 0;
        QTest::newRow("typing") << 1;
        QTest::newRow("undo") << 2;
        QTest::newRow("the same range selected the other way") << 3;
        QTest::newRow("a new document") << 4;
    }
    void rememberedReadingFollowsEveryChange()
    {
        QFETCH(int, change);
        box->setText(QStringLiteral("abcdef"));
        select(*box, 0, 3);
        box->setSelBold(true);
        select(*box, 0, 3);
        // This reading is the one that may be remembered. Without it the changes below would have
        // nothing outdated to uncover.
        QCOMPARE(box->SelStyles().bold, StyleState::True);

        StyleState expected = StyleState::False;
        switch (change) {
        case 0:
            box->setSelBold(false);
            break;
        case 1: {
            // The x goes in through a copy of the cursor, so the box is not called at all. It is
            // plain and lands within the bold selection, which grows to hold a, x, b and c and so
            // reads Mixed.
            QTextCursor cursor = editOf(*box)->textCursor();
            cursor.setPosition(1);
            cursor.insertText(QStringLiteral("x"), QTextCharFormat());
            expected = StyleState::Mixed;
            break;
        }
        case 2:
            undo(*box);
            break;
        // The anchor is now at 3 and the caret at 0. The range covers the same characters, so the
        // answer stays True.
        case 3: {
            QTextCursor cursor = editOf(*box)->textCursor();
            cursor.setPosition(3);
            cursor.setPosition(0, QTextCursor::KeepAnchor);
            editOf(*box)->setTextCursor(cursor);
            expected = StyleState::True;
            break;
        }
        case 4:
            // The same offsets are selected again over new text. A reading remembered by its range
            // alone would still say True here.
            box->setText(QStringLiteral("uvwxyz"));
            select(*box, 0, 3);
            break;
        }
        QCOMPARE(box->SelStyles().bold, expected);
        QCOMPARE(box->SelBold(), expected);
    }
};

QTEST_MAIN(TestRichTextBoxEdits)
#include "tst_richtextbox_edits.moc"
