// RichTextBox: Text, the selection in Text units, SelText writes, style readings and
// writes, and when Change is raised.
#include "platform/richtext/richtextbox.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

using namespace tarvex;

// StyleState is used as a column type in the data tables below, and QTest can only store
// registered metatypes.
Q_DECLARE_METATYPE(tarvex::StyleState)

namespace {

// The inner editor gives the tests what they do not get from the box itself: the cursor, key
// input, the wrap mode and the viewport. The callers use the result without a null check, so they
// depend on the box having a QTextEdit among its children.
QTextEdit *editOf(RichTextBox &box)
{
    return box.findChild<QTextEdit *>();
}

// The start has to be written first. Setting it collapses the selection, so a length written
// before it would be lost.
void select(RichTextBox &box, int start, int length)
{
    box.setSelStart(start);
    box.setSelLength(length);
}

// The character format at a control offset (of the character that starts there).
QTextCharFormat formatAt(RichTextBox &box, int offset)
{
    // Reading a format means moving the caret, so the selection is saved here and put back before
    // returning. Callers can check SelStart and SelLength afterwards as if nothing had moved.
    const int saveStart = box.SelStart();
    const int saveLength = box.SelLength();
    // A cursor reports the format of the character before it, so the caret goes one past the
    // character asked about. The offset must name an ordinary character: one past a CR would lie
    // inside a break, and the caret would be placed before it.
    box.setSelStart(offset + 1);
    const QTextCharFormat format = editOf(box)->textCursor().charFormat();
    select(box, saveStart, saveLength);
    return format;
}

// textCursor() returns a copy, but inserting through it edits the editor's document. The separator
// breaks the line without starting a new paragraph, so Text gains a CR LF while the block count
// stays the same.
void insertLineSeparator(RichTextBox &box)
{
    editOf(box)->textCursor().insertText(QString(QChar::LineSeparator));
}

// The data tables pass these values as int and cast them back, which spares the enum a metatype
// declaration of its own.
enum class Style
{
    Bold,
    Italic,
    Underline
};

void write(RichTextBox &box, Style style, bool on)
{
    switch (style) {
    case Style::Bold:
        return box.setSelBold(on);
    case Style::Italic:
        return box.setSelItalic(on);
    case Style::Underline:
        return box.setSelUnderline(on);
    }
}

// The switch handles all three styles, so the return after it serves only to give the function a
// value on every path.
StyleState read(const RichTextBox &box, Style style)
{
    switch (style) {
    case Style::Bold:
        return box.SelBold();
    case Style::Italic:
        return box.SelItalic();
    case Style::Underline:
        return box.SelUnderline();
    }
    return StyleState::Mixed;
}

// A red and blue picture of 2 by 2 pixels, as RTF.
const QByteArray Picture = "{\\pict\\pngblip\\picw2\\pich2 "
                           "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a"
                           "730000001149444154789c63f8cfc000440c60f23f001bf203fdf3e74bb10000"
                           "000049454e44ae426082}";

// A row of cells of one text each, as a word processor writes it.
QByteArray tableRow(const QList<QByteArray> &cells, const QByteArray &nesting = "")
{
    // RTF wants the row's cell edges before its cells. For a1 and b1 the result is trowd,
    // cellx2000, cellx4000, then each cell's text closed by cell, then row.
    QByteArray row = "\\trowd";
    // Counting from 1 makes the edges 2000, 4000 and so on. They are the right edges of the cells,
    // so they must be above zero and increasing.
    for (int i = 1; i <= cells.size(); ++i)
        row += "\\cellx" + QByteArray::number(2000 * i);
    // The space after a control word ends it and is not part of the text. Without it the letters
    // that follow would be read as part of the word.
    for (const QByteArray &cell : cells)
        row += "\\pard\\intbl " + nesting + cell + "\\cell ";
    return row + "\\row ";
}

// Where offset lands as a selection's start: between the CR and the LF of a break, the
// control places it before the break.
int startAt(const QString &text, int offset)
{
    // In "ab" CR LF "cd", offset 3 gives 2, while 2 and 4 stay as they are. The range checks come
    // first so that neither index leaves the text: offset 0 has no character before it, and an
    // offset equal to the size has none after it.
    return offset > 0 && offset < text.size() && text[offset - 1] == u'\r' && text[offset] == u'\n'
               ? offset - 1
               : offset;
}

} // namespace

class TestRichTextBox : public QObject
{
    Q_OBJECT

    std::unique_ptr<RichTextBox> box;

private slots:
    // QTest calls this before every test function and every data row, so each starts with an empty
    // box. The known font is what later checks of the default font compare with, and the wait
    // makes sure that the window is on screen before keys are sent to it or its pixels are read.
    void init()
    {
        box = std::make_unique<RichTextBox>();
        box->setFont(QFont(QStringLiteral("DejaVu Sans"), 12));
        box->resize(400, 200);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

    // The box goes after every row, and its text, selection, undo history and signal connections
    // go with it.
    void cleanup() { box.reset(); }

    // Text, TextLength, SelStart, SelLength and SelText read a document by one rule, for
    // every kind of document the RTF reader builds: each paragraph and each table cell a
    // line, CR LF between lines, nothing for a picture. So selecting from any offset over
    // the rest of Text selects the rest of Text, and selecting all of Text selects all of
    // the document.
    void everyKindOfDocumentAgreesWithItsText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("paragraphs") << QByteArray("one\\par\\par three\\par four")
                                    << QStringLiteral("one\r\n\r\nthree\r\nfour");
        // The two line words and the par after "two" each give one CR LF, so three breaks stand
        // before x. A line break inside a paragraph and a paragraph end look the same in Text.
        QTest::newRow("line breaks") << QByteArray("one\\line two\\line\\line\\par x")
                                     << QStringLiteral("one\r\ntwo\r\n\r\n\r\nx");
        // The four cells read row by row, one line each. The par that ends the document adds no
        // empty line after "Yours".
        QTest::newRow("2 by 2 table, text after")
            << QByteArray("Dear Ann,\\par " + tableRow({"a1", "b1"}) + tableRow({"a2", "b2"}) +
                          "\\pard Yours\\par")
            << QStringLiteral("Dear Ann,\r\na1\r\nb1\r\na2\r\nb2\r\nYours");
        QTest::newRow("3 by 2 table, text after")
            << QByteArray("x\\par " + tableRow({"a", "b"}) + tableRow({"c", "d"}) +
                          tableRow({"e", "f"}) + "\\pard end")
            << QStringLiteral("x\r\na\r\nb\r\nc\r\nd\r\ne\r\nf\r\nend");
        // A table in a QTextDocument has a paragraph before and after it. With no text there,
        // those paragraphs show as empty lines: one in front of a, and one at the end after the
        // empty second cell of the last row.
        QTest::newRow("tables first and last")
            << QByteArray(tableRow({"a"}) + "\\pard mid\\par " + tableRow({"b", ""}))
            << QStringLiteral("\r\na\r\nmid\r\nb\r\n\r\n");
        // The first empty line is the paragraph before the outer table. The second is the
        // paragraph before the inner table, inside the outer cell. The word "outer" follows the
        // inner table in that same cell.
        QTest::newRow("nested table")
            << QByteArray(
                   "\\trowd\\cellx5000\\pard\\intbl\\itap2 inner a\\nestcell inner b\\nestcell"
                   "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}"
                   "\\pard\\intbl\\itap1 outer\\cell\\row\\pard\\itap0 outside\\par")
            << QStringLiteral("\r\n\r\ninner a\r\ninner b\r\nouter\r\noutside");
        // The bullet belongs to the paragraph's list format and not to its characters, so Text
        // shows only the words.
        QTest::newRow("list")
            << QByteArray("{\\*\\pn\\pnlvlblt{\\pntxtb *}}\\fi-360\\li720 first\\par second\\par"
                          "\\pard after")
            << QStringLiteral("first\r\nsecond\r\nafter");
        // The second line holds nothing but a picture, so it reads as an empty line between "ab"
        // and "c".
        QTest::newRow("picture inside text")
            << QByteArray("a" + Picture + "b\\line " + Picture + "\\par c")
            << QStringLiteral("ab\r\n\r\nc");
        // The last paragraph consists of a picture alone, so Text ends in a break. These pictures
        // at the very edges are the ones a selection of all of Text could miss.
        QTest::newRow("pictures at both ends, two together")
            << QByteArray(Picture + "x" + Picture + Picture + "\\par " + Picture)
            << QStringLiteral("x\r\n");
        // The first empty line is the paragraph before the table. The second is the first cell,
        // which holds only a picture.
        QTest::newRow("picture in a table")
            << QByteArray(tableRow({Picture, "b" + Picture}) + "\\pard z")
            << QStringLiteral("\r\n\r\nb\r\nz");
        // The mark in the running text reads as its number, 1, and the wording of the note itself
        // does not appear in Text.
        QTest::newRow("footnote mark")
            << QByteArray(
                   "Mead's study.\\chftn{\\footnote \\pard {\\up6\\chftn} See Sahlins.} It was her "
                   "work.\\par")
            << QStringLiteral("Mead's study.1 It was her work.");
    }

    void everyKindOfDocumentAgreesWithItsText()
    {
        QFETCH(QByteArray, body);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("kind.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\f0 " + body + "}");
        // Closing writes out what is still buffered, so LoadFile finds the whole document when it
        // opens the file by name.
        file.close();
        box->LoadFile(file.fileName());

        const QString text = box->Text();
        QTEST(text, "text");
        const int length = box->TextLength();
        // TextLength has to count a paragraph end as two units and a picture as none, just as Text
        // does, or the offsets used from here on would drift.
        QCOMPARE(length, text.size());

        select(*box, 0, length);
        QCOMPARE(box->SelStart(), 0);
        QCOMPARE(box->SelLength(), length);
        QCOMPARE(box->SelText(), text);
        // The same selection is now checked in document positions. A picture takes up a position
        // but no Text unit, so SelLength and SelText would look right even if a picture at either
        // end had been left out.
        const QTextCursor all = editOf(*box)->textCursor();
        QCOMPARE(all.selectionStart(), 0);
        QCOMPARE(all.selectionEnd(), box->document().characterCount() - 1);

        // A selection that leaves a table takes in the whole table (Qt's rule), so where
        // it starts is checked for the caret only; what it holds is checked everywhere.
        for (int offset = 0; offset <= length; ++offset) {
            select(*box, offset, 0);
            QCOMPARE(box->SelStart(), startAt(text, offset));
            // From any offset above zero this asks for more than is left, so it also checks that
            // the length is cut off at the end of the text. The start may move back, either out of
            // a break or to take in a whole table, and so the text is compared from the start
            // actually reported.
            select(*box, offset, length);
            QVERIFY(box->SelStart() <= offset);
            QCOMPARE(box->SelStart() + box->SelLength(), length);
            QCOMPARE(box->SelText(), text.mid(box->SelStart()));
            select(*box, 0, offset);
            QCOMPARE(box->SelStart(), 0);
            // An end between CR and LF falls back before the break, which startAt allows for. The
            // selection may be longer than asked when it takes in a whole table, hence a lower
            // bound and not an exact length.
            QVERIFY(box->SelLength() >= startAt(text, offset));
            QCOMPARE(box->SelText(), text.left(box->SelLength()));
        }
    }

    void textUsesCrLfForEveryBreak()
    {
        // The three breaks are written as CR LF, LF and CR. Each starts one paragraph, so there
        // are four blocks, and each is read back as CR LF.
        box->setText(QStringLiteral("one\r\ntwo\nthree\rfour"));
        QCOMPARE(box->Text(), QStringLiteral("one\r\ntwo\r\nthree\r\nfour"));
        QCOMPARE(box->document().blockCount(), 4);

        // Offset 3 is the end of "one", before its break. The inserted separator adds a CR LF to
        // Text but leaves four blocks, which shows that Text handles both kinds of break.
        box->setSelStart(3);
        insertLineSeparator(*box);
        QCOMPARE(box->Text(), QStringLiteral("one\r\n\r\ntwo\r\nthree\r\nfour"));
        QCOMPARE(box->document().blockCount(), 4);

        box->setText(QString());
        QCOMPARE(box->Text(), QString());
        // An empty QTextDocument still has one block, so no text does not mean no paragraph.
        QCOMPARE(box->document().blockCount(), 1);
    }

    void setTextReplacesFormattingToo()
    {
        box->setText(QStringLiteral("bold"));
        select(*box, 0, 4);
        box->setSelBold(true);
        // The new text must not take on the bold of the text it replaces, while the control's own
        // font, kept as the document's default font, has to survive the write.
        box->setText(QStringLiteral("plain"));
        select(*box, 0, 5);
        QCOMPARE(box->SelBold(), StyleState::False);
        QCOMPARE(box->document().defaultFont().family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(box->document().defaultFont().pointSize(), 12);
    }

    // "ab" CR LF "cd" CR LF "e" <line separator> "f": offsets 0..13.
    void selectionInTextUnits_data()
    {
        // In Text units a and b are at 0 and 1, the first break at 2 and 3, c and d at 4 and 5,
        // the second break at 6 and 7, e at 8, the separator at 9 and 10, and f at 11. The caret
        // after f is at 12.
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("selText");

        QTest::newRow("first line") << 0 << 2 << 0 << 2 << "ab";
        QTest::newRow("with a break") << 1 << 4 << 1 << 4 << "b\r\nc";
        QTest::newRow("a break alone") << 2 << 2 << 2 << 2 << "\r\n";
        QTest::newRow("second paragraph") << 4 << 2 << 4 << 2 << "cd";
        QTest::newRow("line separator") << 8 << 4 << 8 << 4 << "e\r\nf";
        // The start moves from 3 to 2 before the length is applied. The two units are then counted
        // from 2 and cover just the break; counted from 3 they would have reached into "cd".
        QTest::newRow("start between CR and LF") << 3 << 2 << 2 << 2 << "\r\n";
        // The end at 3 would split the break, so it falls back to 2 and the reported length is 2,
        // not 3.
        QTest::newRow("end between CR and LF") << 0 << 3 << 0 << 2 << "ab";
        QTest::newRow("start between CR and LF of a separator") << 10 << 3 << 9 << 3 << "\r\nf";
        // The start is held to the end of the text, 12, and no length is left from there.
        QTest::newRow("start past the end") << 99 << 5 << 12 << 0 << "";
        // The start becomes 0 and the length is counted from there, so "ab" is selected and not an
        // empty range that ends at -2.
        QTest::newRow("negative start") << -4 << 2 << 0 << 2 << "ab";
        QTest::newRow("length past the end") << 5 << 1000 << 5 << 7 << "d\r\ne\r\nf";
        // The start plus this length does not fit in an int, so the end has to be limited without
        // forming that sum. From 1 to the end at 12 there are 11 units.
        QTest::newRow("huge length") << 1 << 2147483647 << 1 << 11 << "b\r\ncd\r\ne\r\nf";
        QTest::newRow("negative length") << 4 << -3 << 4 << 0 << "";
        QTest::newRow("at the end") << 12 << 0 << 12 << 0 << "";
    }

    void selectionInTextUnits()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        box->setText(QStringLiteral("ab\r\ncd\r\nef"));
        // Offset 9 lies between e and f. The separator is inserted separately because setText
        // turns the breaks it is given into paragraphs.
        box->setSelStart(9);
        insertLineSeparator(*box);
        QCOMPARE(box->Text(), QStringLiteral("ab\r\ncd\r\ne\r\nf"));

        select(*box, start, length);
        QTEST(box->SelStart(), "selStart");
        QTEST(box->SelLength(), "selLength");
        QTEST(box->SelText(), "selText");
    }

    void setSelStartCollapsesTheSelection()
    {
        box->setText(QStringLiteral("hello world"));
        select(*box, 2, 5);
        QCOMPARE(box->SelLength(), 5);
        // A new start inside the old selection leaves only a caret: neither the old end nor the
        // old length is kept.
        box->setSelStart(4);
        QCOMPARE(box->SelStart(), 4);
        QCOMPARE(box->SelLength(), 0);
        QVERIFY(!editOf(*box)->textCursor().hasSelection());
    }

    // A selection made from the end backwards still reports its start and length.
    void backwardSelection()
    {
        box->setText(QStringLiteral("ab\r\ncd"));
        // The cursor counts document positions, where a paragraph break is one: position 5 is the
        // end of the text. From 1 to 5 are four positions but five Text units, since the break
        // counts twice. The anchor lies at the end and the caret at the start, yet SelStart must
        // report the lower of the two.
        QTextCursor cursor = editOf(*box)->textCursor();
        cursor.setPosition(5);
        cursor.setPosition(1, QTextCursor::KeepAnchor);
        editOf(*box)->setTextCursor(cursor);
        QCOMPARE(box->SelStart(), 1);
        QCOMPARE(box->SelLength(), 5);
        QCOMPARE(box->SelText(), QStringLiteral("b\r\ncd"));
    }

    void selectAllSelectsExactlyAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("separator");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("one line") << QStringLiteral("abc") << false;
        QTest::newRow("paragraphs") << QStringLiteral("a\r\n\r\nb\r\n") << false;
        QTest::newRow("line separator") << QStringLiteral("a\r\nb") << true;
    }

    void selectAllSelectsExactlyAll()
    {
        QFETCH(QString, text);
        QFETCH(bool, separator);
        box->setText(text);
        // With the separator inserted after a, the text has a line break directly followed by a
        // paragraph break, so two different breaks stand side by side.
        if (separator) {
            box->setSelStart(1);
            insertLineSeparator(*box);
        }
        box->setSelStart(0);
        box->setSelLength(box->Text().length());
        QCOMPARE(box->SelStart(), 0);
        QCOMPARE(box->SelLength(), box->Text().length());
        QCOMPARE(box->SelText(), box->Text());
        QTextCursor cursor = editOf(*box)->textCursor();
        QCOMPARE(cursor.selectionStart(), 0);
        // This checks document positions too, so an end that falls one short cannot hide behind
        // matching Text lengths. The last position is characterCount() - 1 because the closing
        // paragraph mark is counted.
        QCOMPARE(cursor.selectionEnd(), box->document().characterCount() - 1);
    }

    void setSelTextReplacesOrInserts_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");

        QTest::newRow("replace") << 6 << 5 << "there"
                                 << "hello there" << 11;
        QTest::newRow("insert at the caret") << 5 << 0 << ","
                                             << "hello, world" << 6;
        QTest::newRow("delete") << 5 << 6 << ""
                                << "hello" << 5;
        // The space is replaced by a string of 8 characters that reads back as 10, since the lone
        // LF and the lone CR each become CR LF. The caret is therefore at 5 + 10 = 15 and not at
        // 13.
        QTest::newRow("every kind of break") << 5 << 1 << "1\r\n2\n3\r4"
                                             << "hello1\r\n2\r\n3\r\n4world" << 15;
        // The caret lands after the whole break, at 2, and never between its CR and LF.
        QTest::newRow("a break alone") << 0 << 0 << "\r\n"
                                       << "\r\nhello world" << 2;
    }

    void setSelTextReplacesOrInserts()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, inserted);
        box->setText(QStringLiteral("hello world"));
        select(*box, start, length);
        box->setSelText(inserted);
        QTEST(box->Text(), "text");
        QTEST(box->SelStart(), "caret");
        // The new text is not left selected. The caret stands behind it, so a second write would
        // insert there and not replace the first.
        QCOMPARE(box->SelLength(), 0);
        QCOMPARE(box->SelText(), QString());
    }

    // Inserted text takes the style of what it replaces, or, at the caret, the style the
    // next typed character would take.
    void setSelTextTakesTheStyleOfThePlace()
    {
        box->setText(QStringLiteral("plain BOLD plain"));
        select(*box, 6, 4);
        box->setSelBold(true);

        // The replacement spans two paragraphs and is again 4 units long: x, CR, LF, y. Both
        // letters have to be bold, not only the one in the first paragraph.
        select(*box, 6, 4); // the bold word
        box->setSelText(QStringLiteral("x\r\ny"));
        QCOMPARE(box->Text(), QStringLiteral("plain x\r\ny plain"));
        select(*box, 6, 4);
        QCOMPARE(box->SelBold(), StyleState::True);

        // With nothing selected, the character before the caret decides, so z becomes bold
        // although plain text follows it.
        box->setSelStart(10); // just after the bold y
        box->setSelText(QStringLiteral("z"));
        select(*box, 10, 1);
        QCOMPARE(box->SelBold(), StyleState::True);

        box->setSelStart(2); // inside plain text
        box->setSelText(QStringLiteral("q"));
        select(*box, 2, 1);
        QCOMPARE(box->SelBold(), StyleState::False);

        box->setSelStart(0);
        // With no selection this changes no character and only sets the style for the next
        // insertion. The next setSelText has to use it, and the old first letter, now at offset 1,
        // must stay upright.
        box->setSelItalic(true); // for the text typed next
        box->setSelText(QStringLiteral("i"));
        select(*box, 0, 1);
        QCOMPARE(box->SelItalic(), StyleState::True);
        select(*box, 1, 1);
        QCOMPARE(box->SelItalic(), StyleState::False);
    }

    // "aa" plain, "BB" styled, "cc" plain, CR LF, "DD" styled.
    void readsStyleOverTheSelection_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<StyleState>("expected");

        // Every case runs for all three styles, so a fault in reading just one of them shows under
        // its own row name, such as "italic: part of it".
        const std::pair<const char *, Style> styles[] = {
            {"bold", Style::Bold}, {"italic", Style::Italic}, {"underline", Style::Underline}};
        for (const auto &[name, style] : styles) {
            const int s = static_cast<int>(style);
            const auto row = [name](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, what)));
            };
            row("none of it") << s << 0 << 2 << StyleState::False;
            row("all of it") << s << 2 << 2 << StyleState::True;
            row("part of it") << s << 1 << 2 << StyleState::Mixed;
            row("plain on both sides") << s << 0 << 6 << StyleState::Mixed;
            // Offset 8 is the first D, so this selection lies wholly in the second paragraph,
            // after the break at 6 and 7.
            row("styled over a break") << s << 8 << 2 << StyleState::True;
            // The break follows plain text, yet the answer is True: a paragraph break has no say
            // in the style, and only DD counts.
            row("break and styled") << s << 6 << 4 << StyleState::True;
            row("plain, break, styled") << s << 5 << 5 << StyleState::Mixed;
            // The caret at 2 stands between a plain a and a styled B and takes the style of the
            // character before it. The next row is the mirror case, with the styled character in
            // front.
            row("caret after plain") << s << 2 << 0 << StyleState::False;
            row("caret after styled") << s << 4 << 0 << StyleState::True;
            row("caret inside styled") << s << 3 << 0 << StyleState::True;
            // At the start of a paragraph there is no character before the caret within it, so the
            // one that follows decides.
            row("caret at a styled paragraph's start") << s << 8 << 0 << StyleState::True;
        }
    }

    void readsStyleOverTheSelection()
    {
        QFETCH(int, style);
        QFETCH(int, start);
        QFETCH(int, length);
        const auto which = static_cast<Style>(style);
        box->setText(QStringLiteral("aaBBcc\r\nDD"));
        // The styles are written before the selection under test is made, because writing needs
        // selections of its own.
        select(*box, 2, 2);
        write(*box, which, true);
        select(*box, 8, 2);
        write(*box, which, true);

        select(*box, start, length);
        QTEST(read(*box, which), "expected");
    }

    // A character without a weight of its own takes the weight of the control's font.
    void readsTheDefaultFont()
    {
        QFont bold(QStringLiteral("DejaVu Sans"), 12);
        bold.setBold(true);
        box->setFont(bold);
        box->setText(QStringLiteral("abc"));
        // No bold was written to any character here, so True can only come from the control's
        // font. Making b explicitly not bold then gives Mixed: the default for a and c has to be
        // weighed against the value set on b.
        select(*box, 0, 3);
        QCOMPARE(box->SelBold(), StyleState::True);
        select(*box, 1, 1);
        box->setSelBold(false);
        select(*box, 0, 3);
        QCOMPARE(box->SelBold(), StyleState::Mixed);
    }

    void readsEveryKindOfUnderline_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<StyleState>("expected");
        QTest::newRow("single") << int(QTextCharFormat::SingleUnderline) << StyleState::True;
        QTest::newRow("dotted") << int(QTextCharFormat::DotLine) << StyleState::True;
        QTest::newRow("dashed") << int(QTextCharFormat::DashUnderline) << StyleState::True;
        QTest::newRow("wavy") << int(QTextCharFormat::WaveUnderline) << StyleState::True;
        QTest::newRow("none") << int(QTextCharFormat::NoUnderline) << StyleState::False;
        // The wavy mark of a spelling checker is an underline style to Qt but not an underline of
        // the text, so it reads as False.
        QTest::newRow("spelling mark")
            << int(QTextCharFormat::SpellCheckUnderline) << StyleState::False;
    }

    void readsEveryKindOfUnderline()
    {
        QFETCH(int, kind);
        box->setText(QStringLiteral("abc"));
        select(*box, 0, 3);
        // The format holds only the underline style, so merging it leaves the other properties
        // alone. It goes through a copy of the editor's cursor, which keeps the selection, because
        // setSelUnderline takes just on or off and cannot choose a kind.
        QTextCharFormat format;
        format.setUnderlineStyle(QTextCharFormat::UnderlineStyle(kind));
        QTextCursor cursor = editOf(*box)->textCursor();
        cursor.mergeCharFormat(format);
        QTEST(box->SelUnderline(), "expected");
    }

    void stylesTheTextTypedNext()
    {
        box->setText(QStringLiteral("ab"));
        box->setSelStart(1);
        box->setSelBold(true);
        // The second write must add to the first: bold has to be still pending when underline is
        // set, and both are read back before anything is typed.
        box->setSelUnderline(true);
        QCOMPARE(box->SelBold(), StyleState::True);
        QCOMPARE(box->SelUnderline(), StyleState::True);
        QCOMPARE(box->Text(), QStringLiteral("ab"));
        // Real key events go to the editor, so this checks that the pending style reaches typed
        // text and not only setSelText. The second key shows that the style lasts beyond one
        // character.
        QTest::keyClicks(editOf(*box), QStringLiteral("xy"));
        QCOMPARE(box->Text(), QStringLiteral("axyb"));
        select(*box, 1, 2);
        QCOMPARE(box->SelBold(), StyleState::True);
        QCOMPARE(box->SelUnderline(), StyleState::True);
        // The neighbours a and b are checked to make sure that a write at a caret did not style
        // the text around it.
        select(*box, 0, 1);
        QCOMPARE(box->SelBold(), StyleState::False);
        select(*box, 3, 1);
        QCOMPARE(box->SelBold(), StyleState::False);
    }

    // Mixed then False: a toggle's two writes.
    void writesStyleTheWholeSelection()
    {
        box->setText(QStringLiteral("aaBBcc"));
        select(*box, 2, 2);
        box->setSelBold(true);
        select(*box, 0, 6);
        QCOMPARE(box->SelBold(), StyleState::Mixed);
        // A mixed selection must become uniform with one write. The selection has to stay in place
        // after each write, as the next write and the last two checks rely on it.
        box->setSelBold(false);
        QCOMPARE(box->SelBold(), StyleState::False);
        box->setSelBold(true);
        QCOMPARE(box->SelBold(), StyleState::True);
        QCOMPARE(box->SelStart(), 0);
        QCOMPARE(box->SelLength(), 6);
    }

    void writesFontColourAndStrikeThrough()
    {
        box->setText(QStringLiteral("abcdef"));
        select(*box, 1, 3);
        box->setSelFontName(QStringLiteral("DejaVu Serif"));
        // 14.25 is exact in binary, so the value passes from float to double unchanged and can be
        // compared for equality.
        box->setSelFontSize(14.25f);
        box->setSelStrikeThru(true);
        box->setSelColor(0x00336699u); // red 0x99, green 0x66, blue 0x33

        for (int offset : {1, 2, 3}) {
            const QTextCharFormat format = formatAt(*box, offset);
            QCOMPARE(format.fontFamilies().toStringList(), QStringList{"DejaVu Serif"});
            QCOMPARE(format.fontPointSize(), 14.25);
            QVERIFY(format.fontStrikeOut());
            QCOMPARE(format.foreground().color(), QColor(0x99, 0x66, 0x33));
        }
        // These are the characters just outside the selection. hasProperty asks whether a value
        // was set at all, so even writing the default font or colour to them would be noticed.
        for (int offset : {0, 4}) {
            const QTextCharFormat format = formatAt(*box, offset);
            QVERIFY(!format.hasProperty(QTextFormat::FontFamilies));
            QVERIFY(!format.fontStrikeOut());
            QVERIFY(!format.hasProperty(QTextFormat::ForegroundBrush));
        }
        // The reads through formatAt moved the caret five times, so this also depends on that
        // helper putting the selection back.
        QCOMPARE(box->SelStart(), 1);
        QCOMPARE(box->SelLength(), 3);
    }

    void changeCounts()
    {
        QSignalSpy change(box.get(), &RichTextBox::Change);
        QTextEdit *edit = editOf(*box);

        // Each key that changes the text raises Change once, and so do Backspace and Return.
        QTest::keyClicks(edit, QStringLiteral("abc"));
        QCOMPARE(change.count(), 3);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(change.count(), 4);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(change.count(), 5);

        change.clear();
        // Three paragraphs written at once count as one change, not one per paragraph or one for
        // clearing and another for inserting.
        box->setText(QStringLiteral("one\r\ntwo\r\nthree"));
        QCOMPARE(change.count(), 1);
        box->setText(QString());
        QCOMPARE(change.count(), 2);

        change.clear();
        box->setText(QStringLiteral("hello"));
        change.clear();
        select(*box, 1, 2);
        box->setSelText(QStringLiteral("a\r\nb\r\nc"));
        QCOMPARE(change.count(), 1);
        // The write before this left only a caret, so there is nothing to remove. Empty text at a
        // caret must stay silent, while the same call over a selected character is a deletion and
        // raises Change.
        box->setSelText(QString()); // nothing selected, nothing inserted: no change
        QCOMPARE(change.count(), 1);
        select(*box, 0, 1);
        box->setSelText(QString());
        QCOMPARE(change.count(), 2);
    }

    // Formatting is not a change of the text: none of these raises Change.
    void formattingRaisesNoChange()
    {
        box->setText(QStringLiteral("some text here"));
        // The spy is created after the text is set, so the count starts from zero.
        QSignalSpy change(box.get(), &RichTextBox::Change);
        select(*box, 2, 6);
        box->setSelBold(true);
        box->setSelItalic(true);
        box->setSelUnderline(true);
        box->setSelStrikeThru(true);
        box->setSelColor(0x000000FFu);
        box->setSelFontName(QStringLiteral("DejaVu Serif"));
        box->setSelFontSize(20.0f);
        // A style written at a caret takes another path than one written over a selection, and it
        // too must stay silent. The font, wrap mode and background written below affect the whole
        // control and are held to the same rule.
        box->setSelStart(3);
        box->setSelBold(false);
        box->setSelLength(4);
        box->setFont(QFont(QStringLiteral("DejaVu Serif"), 16));
        box->setWordWrap(false);
        box->setBackColor(0x00FFFFFFu);
        QCOMPARE(change.count(), 0);
    }

    // Handlers of Change read the state after the write.
    void changeSeesTheFinalState()
    {
        box->setText(QStringLiteral("hello"));
        QString seenText;
        int seenStart = -1;
        // The handler reads the box while the write is still being reported. If Change were raised
        // too early, it would record half-replaced text or the old caret. The new text has 3 + 2 +
        // 3 units, so the caret is expected at 8.
        connect(box.get(), &RichTextBox::Change, this, [&] {
            seenText = box->Text();
            seenStart = box->SelStart();
        });
        select(*box, 0, 5);
        box->setSelText(QStringLiteral("bye\r\nnow"));
        QCOMPARE(seenText, QStringLiteral("bye\r\nnow"));
        QCOMPARE(seenStart, 8);
    }

    void undoRaisesChange()
    {
        QSignalSpy change(box.get(), &RichTextBox::Change);
        QTest::keyClicks(editOf(*box), QStringLiteral("ab"));
        change.clear();
        // The two typed letters merge into one undo step, so a single Ctrl+Z empties the text and
        // Change is raised once.
        QTest::keyClick(editOf(*box), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->Text(), QString());
        QCOMPARE(change.count(), 1);
    }

    void wordWrap()
    {
        // Wrapping at the width of the widget is the state of a new box, checked before anything
        // is written.
        QCOMPARE(editOf(*box)->lineWrapMode(), QTextEdit::WidgetWidth);
        box->setWordWrap(false);
        QCOMPARE(editOf(*box)->lineWrapMode(), QTextEdit::NoWrap);
        box->setWordWrap(true);
        QCOMPARE(editOf(*box)->lineWrapMode(), QTextEdit::WidgetWidth);
    }

    void backColor()
    {
        // The lowest byte is red, then green, then blue: 0x0080FF40 gives red 0x40, green 0xFF and
        // blue 0x80, the reverse of the order QColor takes them in.
        box->setBackColor(0x0080FF40u);
        QCOMPARE(editOf(*box)->palette().color(QPalette::Base), QColor(0x40, 0xFF, 0x80));
        // The palette alone would not prove that the colour is painted. The pixel is taken 3 in
        // from the bottom right corner of an empty box, away from the caret at the top left.
        const QImage shot = editOf(*box)->viewport()->grab().toImage();
        QCOMPARE(shot.pixelColor(shot.width() - 3, shot.height() - 3), QColor(0x40, 0xFF, 0x80));
    }
};

QTEST_MAIN(TestRichTextBox)
#include "tst_richtextbox.moc"
