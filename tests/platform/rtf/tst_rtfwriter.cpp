/*
 * Builds small QTextDocuments in memory, runs them through rtf::writeRtf and compares the bytes
 * with the exact RTF tokens expected. Where a look at the tokens isn't enough, the output goes
 * back through rtf::readRtf and the resulting document is compared instead. The helpers at the top
 * make simple documents, strip the line breaks from the output so that expected strings can be
 * written in one piece, and check group nesting and line length. Each test makes its own document,
 * so no state is shared and their order doesn't matter.
 */
#include "platform/rtf/rtffields.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <functional>

using namespace tarvex;

namespace {

using FormatChange = std::function<void(QTextCharFormat &)>;

// What a file's fields, links and page breaks became: a line a paragraph, "[page]" before
// one that starts a page, each fragment's text with the instructions of its fields and
// the target of its link.
QString fieldsAndBreaks(const QTextDocument &document)
{
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line;
        // The page break policy is a set of flags, so the one bit is tested rather than the whole
        // value compared.
        if (block.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
            line += QStringLiteral("[page]");
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            line += it.fragment().text();
            // A fragment outside a field has no such property; the invalid QVariant then turns
            // into an empty list and no braces are added.
            const QStringList fields =
                format.property(rtf::FieldInstructionsProperty).toStringList();
            // Nested fields are listed from the outermost inwards, so a link inside a table of
            // contents shows as {TOC \o|HYPERLINK \l "a"}.
            if (!fields.isEmpty())
                line += u'{' + fields.join(u'|') + u'}';
            if (format.isAnchor())
                line += u'<' + format.anchorHref() + u'>';
        }
        lines << line;
    }
    return lines.join(u'\n');
}

// "a x b" with the format change applied to the x alone.
QByteArray writeWithMiddleRun(const FormatChange &change)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("a "));
    QTextCharFormat format;
    change(format);
    cursor.insertText(QStringLiteral("x"), format);
    // The plain format is passed explicitly: without it insertText would go on with the format of
    // the character before the cursor and " b" would look like the x. The x stands at position 2,
    // so a cursor at position 3 reports its format.
    cursor.insertText(QStringLiteral(" b"), QTextCharFormat());
    return rtf::writeRtf(document);
}

QByteArray writeText(const QString &text)
{
    QTextDocument document;
    QTextCursor(&document).insertText(text);
    return rtf::writeRtf(document);
}

// The RTF without the line breaks the writer puts between tokens.
QByteArray joined(QByteArray rtf)
{
    // The array is taken by value, so the caller's bytes keep their line breaks and can still be
    // measured with longestLine.
    return rtf.replace("\r\n", "");
}

// The same, also without the blanks that ended a control word before a line break where a
// backslash or brace follows: "\\a \r\n\\b" reads as "\\a\\b".
QByteArray tokens(QByteArray rtf)
{
    // Only a blank followed by a line break and then a backslash or brace is dropped. Before plain
    // text it stays, as it still separates the control word from the text once the line break is
    // gone.
    for (const char *next : {"\\", "{", "}"})
        rtf.replace(QByteArray(" \r\n") + next, next);
    return rtf.replace("\r\n", "");
}

// Unescaped braces open and close in order, and the first group encloses all.
bool groupsBalance(const QByteArray &rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // A backslash takes the next byte with it, so \{ and \} don't count. For a control word
        // this skips its first letter, which is never a brace.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        // The depth is lowered only when the byte is a closing brace, as && stops before the
        // decrement otherwise. Going below zero means a group was closed that had not been opened.
        if (rtf[i] == '}' && --depth < 0)
            return false;
        // Depth zero before the last byte means text ahead of the first group or something after
        // its end: "{a}b" fails at the closing brace. A line break after the final brace fails the
        // same way.
        if (depth == 0 && i + 1 < rtf.size())
            return false;
    }
    return depth == 0;
}

// The split is at \n alone, so the \r of each line break is counted in the length.
qsizetype longestLine(const QByteArray &rtf)
{
    qsizetype longest = 0;
    for (const QByteArray &line : rtf.split('\n'))
        longest = std::max(longest, line.size());
    return longest;
}

} // namespace

// Qt Test calls each private slot as a test. A slot whose name ends in _data fills a table first,
// and the slot of the same name without the suffix then runs once per row, picking its columns by
// name with QFETCH. As the Q_OBJECT class lives in a .cpp file, the moc output has to be included
// at the end.
class RtfWriterTest : public QObject
{
    Q_OBJECT

private slots:
    void headerDeclaresCodePageAndTables()
    {
        const QByteArray rtf = writeText(QStringLiteral("x"));
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0"));
        QVERIFY(rtf.contains("{\\fonttbl"));
        QVERIFY(rtf.contains("{\\f0\\fnil\\fcharset0 "));
        QVERIFY(rtf.contains("{\\colortbl ;"));
        QVERIFY(rtf.contains("\\uc1"));
        QVERIFY(groupsBalance(rtf));
    }

    void escapesCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("backslash and braces") << "a\\b{c}" << QByteArray("a\\\\b\\{c\\}");
        // The blank ends the control word and is not part of the text, so "a\tb" gains no space
        // when read.
        QTest::newRow("tab") << "a\tb" << QByteArray("a\\tab b");
        QTest::newRow("line separator")
            << QString::fromUtf16(u"a\u2028b") << QByteArray("a\\line b");
        // Without the blank, \tab5 would be read as the control word tab with the parameter 5 and
        // the digit would vanish from the text.
        QTest::newRow("digit after a control word") << "\t5" << QByteArray("\\tab 5");
        // Two blanks are needed: the first ends \tab and is swallowed by the reader, the second is
        // the space from the text.
        QTest::newRow("space after a control word") << "\t x" << QByteArray("\\tab  x");
        QTest::newRow("latin-1") << QStringLiteral("é") << QByteArray("\\u233\\'e9");
        QTest::newRow("windows-1252 fallback") << QStringLiteral("€") << QByteArray("\\u8364\\'80");
        // A character that the code page lacks gets a question mark, 3f, as its fallback, so there
        // is still exactly one byte to skip.
        QTest::newRow("no fallback byte") << QStringLiteral("中") << QByteArray("\\u20013\\'3f");
        // N is a signed 16-bit number, so code units above 32767 are written less 65536: 0xFFFD is
        // 65533, which gives -3.
        QTest::newRow("negative N above 32767")
            << QStringLiteral("\uFFFD") << QByteArray("\\u-3\\'3f");
        // Characters outside the basic plane are written as their two UTF-16 units, each with its
        // own fallback. U+1F600 is D83D DE00, that is 55357 - 65536 = -10179 and 56832 - 65536 =
        // -8704.
        QTest::newRow("surrogate pair")
            << QStringLiteral("😀") << QByteArray("\\u-10179\\'3f\\u-8704\\'3f");
        QTest::newRow("control character") << QString(QChar(1)) << QByteArray("\\u1\\'3f");
    }
    void escapesCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, written);
        const QByteArray rtf = writeText(text);
        QVERIFY2(joined(rtf).contains(written), rtf.constData());
        // The output must be pure ASCII. The cast matters where char is signed: a byte such as
        // 0xE9 would be negative there and pass the comparison.
        for (const char byte : rtf)
            QVERIFY(static_cast<unsigned char>(byte) < 0x80);
        QVERIFY(groupsBalance(rtf));
    }

    void formattingIsWrittenOnlyWhereItChanges()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat both = bold;
        both.setFontItalic(true);
        cursor.insertText(QStringLiteral("plain "), QTextCharFormat());
        cursor.insertText(QStringLiteral("bold"), bold);
        cursor.insertText(QStringLiteral("both"), both);
        cursor.insertText(QStringLiteral("end"), QTextCharFormat());
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("again"), QTextCharFormat());
        const QByteArray rtf = joined(rtf::writeRtf(document));
        // Going from bold to bold italic adds \i alone, and going back to plain turns off just
        // those two. The new paragraph has the same formats as the one before, so nothing stands
        // between \par and its text.
        QVERIFY2(rtf.contains("plain \\b bold\\i both\\b0\\i0 end\\par again}"), rtf.constData());
        // Counting starts here so that the entry for \f0 in the font table isn't taken for a use
        // of the font. In the text itself, font and size are then set once and not repeated for
        // each run.
        const QByteArray body = rtf.mid(rtf.indexOf("Tarvex;}"));
        QCOMPARE(body.count("\\fs"), 1);
        QCOMPARE(body.count("\\f0"), 1);
        QVERIFY(!body.contains("\\f1"));
    }

    void characterFormats_data()
    {
        QTest::addColumn<FormatChange>("change");
        QTest::addColumn<QByteArray>("written");
        // In these expected strings the first blank after the closing control word ends it, and
        // the second is the space of " b".
        QTest::newRow("underline")
            << FormatChange([](QTextCharFormat &f) { f.setFontUnderline(true); })
            << QByteArray("a \\ul x\\ulnone  b");
        QTest::newRow("strike") << FormatChange([](QTextCharFormat &f) {
            f.setFontStrikeOut(true);
        }) << QByteArray("a \\strike x\\strike0  b");
        QTest::newRow("superscript") << FormatChange([](QTextCharFormat &f) {
            f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
        }) << QByteArray("a \\super x\\nosupersub  b");
        QTest::newRow("subscript") << FormatChange([](QTextCharFormat &f) {
            f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
        }) << QByteArray("a \\sub x\\nosupersub  b");
        // RTF counts font sizes in half points: 10.5 points become \fs21, and the \fs24 after it
        // is the default size of 12 points.
        QTest::newRow("size in half points")
            << FormatChange([](QTextCharFormat &f) { f.setFontPointSize(10.5); })
            << QByteArray("a \\fs21 x\\fs24  b");
        // Colours are numbered by their place in the colour table. Entry 0 is the empty one that
        // opens the table and stands for the default colour, so the first real colour is 1 and
        // \cf0 takes it off again.
        QTest::newRow("colour from the table")
            << FormatChange([](QTextCharFormat &f) { f.setForeground(QColor(0x12, 0x34, 0x56)); })
            << QByteArray("a \\cf1 x\\cf0  b");
        QTest::newRow("highlight from the table")
            << FormatChange([](QTextCharFormat &f) { f.setBackground(QColor(Qt::yellow)); })
            << QByteArray("a \\highlight1 x\\highlight0  b");
        // Font 0 is the document's default, so the first other family a run asks for becomes \f1.
        QTest::newRow("font from the table") << FormatChange([](QTextCharFormat &f) {
            f.setFontFamilies({QStringLiteral("Courier New")});
        }) << QByteArray("a \\f1 x\\f0  b");
    }
    void characterFormats()
    {
        QFETCH(FormatChange, change);
        QFETCH(QByteArray, written);
        const QByteArray rtf = joined(writeWithMiddleRun(change));
        QVERIFY2(rtf.contains(written), rtf.constData());
    }

    void tablesListEachFontAndColourOnce()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat red;
        red.setForeground(QColor(255, 0, 0));
        red.setFontFamilies({QStringLiteral("Arial")});
        QTextCharFormat blue = red;
        blue.setForeground(QColor(0, 0, 255));
        // Six runs alternate between two formats, so a table that gained an entry per run instead
        // of per distinct value would show up at once.
        for (int i = 0; i < 3; ++i) {
            cursor.insertText(QStringLiteral("r"), red);
            cursor.insertText(QStringLiteral("b"), blue);
        }
        const QByteArray rtf = joined(rtf::writeRtf(document));
        // Entries stand in the order in which the colours first appear in the text, after the
        // empty default entry.
        QVERIFY2(rtf.contains("{\\colortbl ;\\red255\\green0\\blue0 ;\\red0\\green0\\blue255 ;}"),
                 rtf.constData());
        QCOMPARE(rtf.count("Arial;"), 1);
        QVERIFY(rtf.contains("{\\f1\\fnil\\fcharset0 Arial;}"));
    }

    void fontNamesCannotBreakTheTable_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QByteArray>("written");
        // A semicolon ends a name in the font table and can't be escaped with a backslash, so it
        // goes in as the hex byte 3b. Braces and backslashes take a backslash as they do in text.
        QTest::newRow("separator, braces and backslash")
            << "Bad;Na{me}\\x" << QByteArray(" Bad\\'3bNa\\{me\\}\\\\x;}");
        QTest::newRow("non-ASCII name")
            << QStringLiteral("微软") << QByteArray("\\u24494\\'3f\\u-28817\\'3f;}");
    }
    void fontNamesCannotBreakTheTable()
    {
        QFETCH(QString, family);
        QFETCH(QByteArray, written);
        const QByteArray rtf =
            joined(writeWithMiddleRun([&](QTextCharFormat &f) { f.setFontFamilies({family}); }));
        QVERIFY2(rtf.contains("{\\f1\\fnil\\fcharset0" + written), rtf.constData());
        QVERIFY(groupsBalance(rtf));
        QTextDocument read;
        QVERIFY(rtf::readRtf(rtf, read));
        QTextCursor x(&read);
        // Position 3 is just behind the x in "a x b", and a cursor reports the format of the
        // character before it.
        x.setPosition(3);
        QCOMPARE(x.charFormat().fontFamilies().toStringList(), QStringList{family});
    }

    // Fields keep their instruction and last result, links their target, page breaks
    // their place: read, written and read again, the document is the same.
    void keepsFieldsLinksAndPageBreaks_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("read");
        QTest::newRow("a link")
            << QByteArray("{\\rtf1 See {\\field{\\*\\fldinst HYPERLINK "
                          "\"https://example.com/a b\"}{\\fldrslt here}}.}")
            << "See here{HYPERLINK \"https://example.com/a b\"}<https://example.com/a b>.";
        // The instruction is put together from the text of its inner groups, without their
        // formatting words, and the \datafield group adds nothing to it. A place inside the
        // document becomes a target starting with "#".
        QTest::newRow("a link to a place, its words in groups")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst {\\rtlch HYPERLINK }{\\\\l \"_Toc1\"}"
                          "{\\*\\datafield 00ff}}{\\fldrslt {\\b Intro}}}}")
            << "Intro{HYPERLINK \\l \"_Toc1\"}<#_Toc1>";
        // Neighbouring text with equal formats would merge into one fragment and show as 34{PAGE},
        // so the two PAGE fields must stay distinguishable in their formats. The doubled backslash
        // in the RTF is an escaped one and reads as a single backslash in the instruction.
        QTest::newRow("two fields alike side by side, a backslash in one")
            << QByteArray("{\\rtf1 p{\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}"
                          "{\\field{\\*\\fldinst PAGE}{\\fldrslt 4}}"
                          "{\\field{\\*\\fldinst DATE \\\\@ \"d.M.yyyy\"}{\\fldrslt 1.2.2027}}}")
            << "p3{PAGE}4{PAGE}1.2.2027{DATE \\@ \"d.M.yyyy\"}";
        // The outer field covers text in two paragraphs, and the text after its group is free of
        // it. Where the link lies inside, both instructions are kept, the outer one first.
        QTest::newRow("a field over paragraphs, with fields in it")
            << QByteArray("{\\rtf1{\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt "
                          "{\\field{\\*\\fldinst HYPERLINK \\\\l \"a\"}{\\fldrslt One}} 1\\par "
                          "Two 2\\par}}after}")
            << "One{TOC \\o|HYPERLINK \\l \"a\"}<#a> 1{TOC \\o}\nTwo 2{TOC \\o}\nafter";
        // \pard resets the paragraph properties, so the break set by \pagebb belongs to b and does
        // not carry over to c.
        QTest::newRow("a page break as a paragraph property, as LibreOffice writes it")
            << QByteArray("{\\rtf1 a\\par\\pard\\pagebb b\\par\\pard c}") << "a\n[page]b\nc";
        // A \page after text ends the paragraph and marks the next one. In a paragraph that is
        // still empty it marks that paragraph without starting another, so "\par\page\par" gives
        // one empty marked line. At the very end it leaves an empty marked paragraph.
        QTest::newRow("page breaks") << QByteArray("{\\rtf1 a\\page b\\par\\page\\par c\\page}")
                                     << "a\n[page]b\n[page]\nc\n[page]";
    }
    void keepsFieldsLinksAndPageBreaks()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, read);
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        QCOMPARE(fieldsAndBreaks(document), read);
        // The first check covers the reader alone. The second shows that nothing is lost in
        // writing, and the last that a further round trip gives the same bytes, so saving a file
        // repeatedly doesn't make it drift.
        const QByteArray written = rtf::writeRtf(document);
        QVERIFY(groupsBalance(written));
        QTextDocument again;
        QVERIFY(rtf::readRtf(written, again));
        QCOMPARE(fieldsAndBreaks(again), read);
        QCOMPARE(rtf::writeRtf(again), written);
    }

    // A link made in the program, without a field, is written as a HYPERLINK field.
    void writesLinksAsFields()
    {
        const QByteArray rtf = joined(writeWithMiddleRun([](QTextCharFormat &f) {
            f.setAnchor(true);
            f.setAnchorHref(QStringLiteral("https://example.com/\"q\"#top"));
        }));
        // The address stands between quotes in the instruction, so quotes inside it are written as
        // %22. The part after "#" moves into the \l switch, whose backslash is doubled because the
        // instruction is itself RTF text.
        QVERIFY2(rtf.contains("{\\field{\\*\\fldinst HYPERLINK "
                              "\"https://example.com/%22q%22\" \\\\l \"top\"}{\\fldrslt x}}"),
                 rtf.constData());
        QTextDocument read;
        QVERIFY(rtf::readRtf(rtf, read));
        QTextCursor x(&read);
        x.setPosition(3);
        // Reading joins the address and the \l part with "#" again; the quotes stay
        // percent-encoded, so the target is equivalent but not spelled as it was set.
        QCOMPARE(x.charFormat().anchorHref(), QStringLiteral("https://example.com/%22q%22#top"));
    }

    void paragraphFormats_data()
    {
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<double>("leftMargin");
        QTest::addColumn<double>("textIndent");
        QTest::addColumn<QByteArray>("written");
        // Indents of zero are not written: the expected string goes straight from the alignment to
        // the text of the paragraph.
        QTest::newRow("centred") << Qt::Alignment(Qt::AlignHCenter) << 0.0 << 0.0
                                 << QByteArray("\\pard\\qc");
        QTest::newRow("right") << Qt::Alignment(Qt::AlignRight) << 0.0 << 0.0
                               << QByteArray("\\pard\\qr");
        QTest::newRow("justified")
            << Qt::Alignment(Qt::AlignJustify) << 0.0 << 0.0 << QByteArray("\\pard\\qj");
        // Document pixels become twips at 15 to the pixel, 1440 twips over 96 pixels to the inch:
        // 20 gives \li300 and -10 gives \fi-150. Left alignment is the default and has no word of
        // its own here.
        QTest::newRow("indents in twips")
            << Qt::Alignment(Qt::AlignLeft) << 20.0 << -10.0 << QByteArray("\\pard\\li300\\fi-150");
    }
    void paragraphFormats()
    {
        QFETCH(Qt::Alignment, alignment);
        QFETCH(double, leftMargin);
        QFETCH(double, textIndent);
        QFETCH(QByteArray, written);
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("first"));
        QTextBlockFormat format;
        format.setAlignment(alignment);
        format.setLeftMargin(leftMargin);
        format.setTextIndent(textIndent);
        cursor.insertBlock(format);
        cursor.insertText(QStringLiteral("second"));
        // A block inserted without a format would inherit the one before, so a default format is
        // passed to show that a lone \pard undoes the alignment and indents.
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(QStringLiteral("third"));
        const QByteArray rtf = joined(rtf::writeRtf(document));
        QVERIFY2(rtf.contains("first\\par " + written + " second\\par \\pard third}"),
                 rtf.constData());
    }

    // A word processor reads the text after the last \par as one more paragraph, and a \par
    // right at the end as the end of the last paragraph.
    void paragraphBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breaks");
        QTest::newRow("one paragraph") << "a" << 0;
        QTest::newRow("two paragraphs") << "a\nb" << 1;
        // The second paragraph is empty and last, so it needs a \par of its own: with just one, a
        // word processor would take it as the end of "a" and lose the empty paragraph.
        QTest::newRow("ending with an empty paragraph") << "a\n" << 2;
        // A QTextDocument always holds at least one block; when that is all there is, no \par is
        // written for it.
        QTest::newRow("empty document") << "" << 0;
        QTest::newRow("three empty paragraphs") << "\n\n" << 3;
        QTest::newRow("empty paragraph inside") << "a\n\nb" << 2;
    }
    void paragraphBreaks()
    {
        QFETCH(QString, text);
        QFETCH(int, breaks);
        QTextDocument document;
        document.setPlainText(text);
        // The blank in "\\par " keeps \pard from being counted as a paragraph break.
        QCOMPARE(int(joined(rtf::writeRtf(document)).count("\\par ")), breaks);
    }

    void emptyParagraphKeepsItsMarksLook()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("text"));
        QTextCharFormat large;
        large.setFontPointSize(20);
        // An empty paragraph has no text to carry a format, so its size lives in the block's
        // character format. It must come out before that paragraph's \par, and the next text must
        // switch back: 20 points are \fs40, the default 12 are \fs24.
        cursor.insertBlock(QTextBlockFormat(), large);
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        cursor.insertText(QStringLiteral("more"));
        const QByteArray rtf = joined(rtf::writeRtf(document));
        QVERIFY2(rtf.contains("text\\par \\fs40\\par \\fs24 more}"), rtf.constData());
    }

    void linesStayShort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("alternateBold");
        // There is no blank to break at, so lines have to be cut inside the word. That is harmless
        // in RTF, where a line break in the file is not part of the text.
        QTest::newRow("one long word") << QString(5000, u'x') << false;
        QTest::newRow("long prose")
            << QStringLiteral("several words in a row ").repeated(300) << false;
        QTest::newRow("CJK") << QString(3000, QChar(0x4E2D)) << false;
        QTest::newRow("emoji") << QStringLiteral("😀").repeated(2000) << false;
        QTest::newRow("a format change per character") << QString(3000, u'y') << true;
        QTest::newRow("tabs") << QString(3000, u'\t') << false;
        QTest::newRow("escaped symbols") << QStringLiteral("\\{}").repeated(1000) << false;
    }
    void linesStayShort()
    {
        QFETCH(QString, text);
        QFETCH(bool, alternateBold);
        QTextDocument document;
        QTextCursor cursor(&document);
        if (alternateBold) {
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            // Characters go in one at a time, odd positions bold, so that formatting words stand
            // between all of them.
            for (qsizetype i = 0; i < text.size(); ++i)
                cursor.insertText(text.mid(i, 1), i % 2 ? bold : QTextCharFormat());
        } else {
            cursor.insertText(text);
        }
        const QByteArray rtf = rtf::writeRtf(document);
        // The limit of 255 includes the \r at the end of the line.
        QVERIFY2(longestLine(rtf) <= 255, QByteArray::number(longestLine(rtf)).constData());
        QVERIFY(groupsBalance(rtf));
        // No break inside a token: \uN and its fallback stay together, and no control word
        // is cut from its digits.
        QVERIFY(!rtf.contains("\r\n\\'"));
        // Looks for a control word, with or without a minus sign, cut from its number by a line
        // break. A digit of the text right after such a break would match too, so the texts in the
        // table contain no digits.
        QVERIFY(!QRegularExpression(QStringLiteral("\\\\[a-z]+-?\\r\\n[0-9]"))
                     .match(QString::fromLatin1(rtf))
                     .hasMatch());
    }

    void picturesAreWrittenAsPng()
    {
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(QColor(200, 10, 20));
        // One pixel off the centre has its own colour, so a mirrored or shifted picture would not
        // compare equal.
        image.setPixel(1, 1, qRgb(0, 255, 0));
        QTextDocument document;
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tarvex-image:1")),
                             image);
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("before "));
        QTextImageFormat format;
        format.setName(QStringLiteral("tarvex-image:1"));
        // Only the width is set, so the height must follow the picture's proportions: 3 by 2
        // pixels shown 30 wide are 20 high, which at 15 twips to the pixel gives 450 and 300.
        format.setWidth(30);
        cursor.insertImage(format);
        cursor.insertText(QStringLiteral(" after"));
        const QByteArray rtf = rtf::writeRtf(document);
        QVERIFY(longestLine(rtf) <= 255);
        const QByteArray flat = joined(rtf);
        const QByteArray opening = "{\\pict\\pngblip\\picw3\\pich2\\picwgoal450\\pichgoal300 ";
        const qsizetype start = flat.indexOf(opening);
        QVERIFY2(start >= 0, flat.constData());
        QVERIFY(flat.startsWith("{\\rtf1") && flat.contains("before "));
        // The data is hex digits, so the first closing brace after it ends the picture group.
        const qsizetype end = flat.indexOf('}', start);
        const QImage back = QImage::fromData(
            QByteArray::fromHex(flat.mid(start + opening.size(), end - start - opening.size())),
            "PNG");
        // QImage compares equal only in matching formats, and the PNG decoder chooses its own, so
        // the result is converted to the format of the original first.
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), image);
        QVERIFY(flat.mid(end).startsWith("} after"));
    }

    void pictureDataIsKeptAsItIs()
    {
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        QTextDocument document;
        // The resource is the encoded PNG rather than a QImage. Its bytes must be written as they
        // are, with no decoding and encoding in between, so the hex can be compared digit by
        // digit.
        document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("tarvex-image:7")),
                             png);
        QTextImageFormat format;
        format.setName(QStringLiteral("tarvex-image:7"));
        QTextCursor(&document).insertImage(format);
        const QByteArray flat = joined(rtf::writeRtf(document));
        // Without a size in the format the picture keeps its own: 4 pixels at 15 twips are 60.
        QVERIFY2(flat.contains("\\picw4\\pich4\\picwgoal60\\pichgoal60 " + png.toHex() + "}"),
                 flat.constData());
    }

    void missingPictureIsLeftOut()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("a"));
        QTextImageFormat format;
        // No resource is stored under this name, so there is no data to write. The picture must be
        // dropped as a whole, without leaving an opened group behind.
        format.setName(QStringLiteral("tarvex-image:404"));
        cursor.insertImage(format);
        const QByteArray rtf = rtf::writeRtf(document);
        QVERIFY(!rtf.contains("\\pict"));
        QVERIFY(groupsBalance(rtf));
    }

    void scriptsNameTheirFontAndAttributes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QByteArray>("absent");
        // The bold run of Latin text is covered by the ordinary words alone; no \af word may
        // appear beside them.
        QTest::newRow("Latin text needs none")
            << "plain" << QByteArray("\\b plain") << QByteArray("\\af");
        QTest::newRow("East Asian: its font after \\dbch")
            << QString::fromUtf16(u"中文") << QByteArray("\\b{\\dbch\\af1\\loch\\u20013")
            << QByteArray("\\rtlch");
        // Right-to-left text takes its look from words of its own, so size and weight are repeated
        // there: 14 points as \afs28 and bold as \ab. \ltrch then ends that part before the text.
        QTest::newRow("Hebrew: font, size and bold after \\rtlch")
            << QString::fromUtf16(u"שלום")
            << QByteArray("\\b{\\rtlch\\af1\\afs28\\ab\\ltrch\\u1513") << QByteArray("\\dbch");
        // A run with both scripts gets one group naming both fonts, the right-to-left words first.
        // The text isn't italic, so \ai must be absent.
        QTest::newRow("both in one run")
            << QString::fromUtf16(u"中 ש")
            << QByteArray("{\\rtlch\\af1\\afs28\\ab\\ltrch\\dbch\\af1\\loch\\u20013")
            << QByteArray("\\ai");
    }
    void scriptsNameTheirFontAndAttributes()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, words);
        QFETCH(QByteArray, absent);
        QTextDocument document;
        QTextCharFormat format;
        format.setFontFamilies({QStringLiteral("Liberation Sans")});
        format.setFontPointSize(14);
        format.setFontWeight(QFont::Bold);
        QTextCursor(&document).insertText(text, format);
        const QByteArray flat = joined(rtf::writeRtf(document));
        QVERIFY2(flat.contains(words), flat.constData());
        QVERIFY2(!flat.mid(flat.indexOf("\\uc1")).contains(absent), flat.constData());
    }

    void blanksAfterEastAsianTextGoWithIt()
    {
        // A blank takes the script of the text before it, so it names the font as well.
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QString::fromUtf16(u"中"), bold);
        cursor.insertText(QStringLiteral(" x"), QTextCharFormat());
        const QByteArray flat = joined(rtf::writeRtf(document));
        // The size of the earlier run plays no part here: the blank and the x share one group,
        // which names the default font as \af0. Of the two blanks after \loch, the first ends the
        // word and the second is the text.
        QVERIFY2(flat.contains("\\b0{\\dbch\\af0\\loch  x}"), flat.constData());
    }

    // Edits leave a run of one format in pieces in the document's storage: the file must not
    // show how the text was typed.
    void editedTextIsWrittenAsTypedStraight_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("East Asian typed between")
            << QString::fromUtf16(u"日本") << 1 << QString::fromUtf16(u"中");
        // Typing b gives "ab 日", where the blank lies between Latin and East Asian text, and its
        // script must come out the same however the pieces are stored.
        QTest::newRow("East Asian after a blank")
            << QString::fromUtf16(u"a 日") << 1 << QStringLiteral("b");
        QTest::newRow("Hebrew typed between")
            << QString::fromUtf16(u"של") << 1 << QString::fromUtf16(u"ו");
    }
    void editedTextIsWrittenAsTypedStraight()
    {
        QFETCH(QString, first);
        QFETCH(int, at);
        QFETCH(QString, inserted);
        QTextDocument edited;
        QTextCursor cursor(&edited);
        cursor.insertText(first);
        cursor.setPosition(at);
        cursor.insertText(inserted);
        QTextDocument straight;
        QTextCursor(&straight).insertText(first.left(at) + inserted + first.mid(at));
        // Whole files are compared, so a group split at the place of the insertion fails even if
        // it would read the same.
        QCOMPARE(rtf::writeRtf(edited), rtf::writeRtf(straight));
    }

    void listsAreNumberedByTheListTable()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextListFormat numbered;
        numbered.setStyle(QTextListFormat::ListUpperRoman);
        numbered.setNumberSuffix(QStringLiteral(")"));
        cursor.insertText(QStringLiteral("one"));
        cursor.createList(numbered);
        // A new block takes over the block format, list included, so "two" becomes the second item
        // without another createList.
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("two"));
        cursor.insertBlock();
        QTextListFormat bullets;
        bullets.setStyle(QTextListFormat::ListCircle);
        // Indents of a QTextListFormat count from 1 and RTF levels from 0, so these bullets are
        // written at \ilvl1.
        bullets.setIndent(2);
        cursor.createList(bullets);
        cursor.insertText(QStringLiteral("sub"));
        // The default block format belongs to no list, which takes the paragraph after it out of
        // the bullets.
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(QStringLiteral("after"));
        const QByteArray flat = tokens(rtf::writeRtf(document));
        QVERIFY(groupsBalance(rtf::writeRtf(document)));
        // One list of nine levels: upper roman with ")" first, circles below.
        QCOMPARE(flat.count("{\\listlevel"), 9);
        // The level text starts with its length: \'02 stands for two characters, the placeholder
        // \'00 for the number of level 0 and the bracket. \levelnumbers then says that the
        // placeholder is the first of them.
        QVERIFY2(flat.contains("{\\listlevel\\levelnfc1\\levelnfcn1\\leveljc0\\levelfollow0"
                               "\\levelstartat1{\\leveltext\\'02\\'00);}{\\levelnumbers\\'01;}"),
                 flat.constData());
        // A bullet is a label of one character, U+25E6 or 9702 in decimal, with no number in it,
        // so \levelnumbers stays empty.
        QVERIFY2(flat.contains("{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\levelfollow0"
                               "\\levelstartat1{\\leveltext\\'01\\u9702\\'3f;}{\\levelnumbers ;}"),
                 flat.constData());
        QVERIFY(flat.contains("{\\listoverride\\listid1\\listoverridecount0\\ls1}"));
        // Each item names its list and level, with its label as text for older readers.
        QVERIFY2(flat.contains("\\pard\\ls1\\ilvl0\\li0\\fi0{\\listtext I)\\tab}"),
                 flat.constData());
        QVERIFY(flat.contains("{\\listtext II)\\tab}two"));
        // The two Qt lists share \ls1: a list set deeper right after another is written as a lower
        // level of the same RTF list.
        QVERIFY2(flat.contains("\\pard\\ls1\\ilvl1\\li0\\fi0{\\listtext\\u9702\\'3f\\tab}sub"),
                 flat.constData());
        // \pard alone ends the list for this paragraph; no list word may follow it.
        QVERIFY2(flat.contains("\\par\\pard after"), flat.constData());
    }

    void tablesAreRowsOfCells()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextTableFormat format;
        // \cellx gives the right edge of a cell, not its width: 100 pixels are 1500 twips, and
        // half of the 9360 twips in 6.5 inches are 4680, so the second edge lies at 1500 + 4680 =
        // 6180.
        format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                          QTextLength(QTextLength::PercentageLength, 50)});
        QTextTable *table = cursor.insertTable(2, 2, format);
        table->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("a"));
        table->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("b"));
        table->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("c"));
        table->mergeCells(1, 0, 1, 2);
        // The inner table goes in after "b" in the same cell. That ends the paragraph of "b" with
        // \par rather than \cell, and leaves an empty paragraph behind the table to close the
        // cell.
        QTextTable *inner = table->cellAt(0, 1).lastCursorPosition().insertTable(1, 1);
        inner->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("n"));
        const QByteArray flat = tokens(rtf::writeRtf(document));
        QVERIFY(groupsBalance(rtf::writeRtf(document)));
        // Widths in twips: fixed, then half of 6.5 inches.
        QVERIFY2(flat.contains("\\pard\\trowd\\trgaph108\\cellx1500\\cellx6180") ||
                     flat.contains("\\trowd\\trgaph108\\cellx1500\\cellx6180\\pard\\intbl"),
                 flat.constData());
        QVERIFY2(flat.contains("\\intbl\\f0\\fs24 a\\cell b\\par"), flat.constData());
        // The nested table: its cells, then its row definition.
        QVERIFY2(flat.contains("\\pard\\intbl\\itap2 n\\nestcell{\\*\\nesttableprops\\trowd"
                               "\\trgaph108\\cellx9360\\nestrow}{\\nonesttables\\par}"),
                 flat.constData());
        // This is the empty paragraph behind the inner table. The new \pard\intbl takes the text
        // back from the nested level to the outer row before \cell and \row close it.
        QVERIFY2(flat.contains("\\pard\\intbl\\cell\\row"), flat.constData());
        // A cell spanning the row is one cell, at the last column's boundary.
        QVERIFY2(flat.contains("\\trowd\\trgaph108\\cellx6180 c\\cell\\row"), flat.constData());
        // Depth 1 is already implied by \intbl, so \itap is written for nested tables alone.
        QVERIFY(!flat.contains("\\itap1"));
    }

    // What a file's list level without a number reads as: a list whose format names no
    // style. Its list table is still whole, numbers at every level.
    void listWithoutAStyleIsNumbered()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        cursor.insertText(QStringLiteral("item"));
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListStyleUndefined);
        cursor.createList(format);
        const QByteArray flat = joined(rtf::writeRtf(document));
        QCOMPARE(flat.count("{\\listlevel"), 9);
        // All nine levels fall back to plain decimal numbers. The trailing backslash makes sure
        // that the number is exactly 0.
        QCOMPARE(flat.count("\\levelnfc0\\"), 9);
        QVERIFY(groupsBalance(flat));
    }

    // A paragraph break alone must not bring in a list table.
    void noListsNoListTable() { QVERIFY(!writeText(QStringLiteral("a\nb")).contains("listtable")); }
};

// Runs the tests under a QCoreApplication, so no display is needed. Tests added here must do
// without widgets and QPixmap, which need a GUI application; QImage and QTextDocument are used
// instead.
QTEST_GUILESS_MAIN(RtfWriterTest)
#include "tst_rtfwriter.moc"
