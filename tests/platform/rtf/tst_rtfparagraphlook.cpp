/*
 * Checks how paragraph formatting survives the trip from RTF to a QTextDocument and back. Most
 * cases wrap a few control words in a small complete file, read it, compare what the document
 * shows, save it, search the saved bytes for the expected words, then read those bytes again and
 * compare once more. look() reduces a laid-out document to one line of text per paragraph, built
 * from side(), lineHeight(), tabs() and rules(), so a whole layout compares as a string list. Line
 * heights and tab positions in those strings are in pixels, rules in twips, at 15 twips to a
 * pixel.
 */
#include "platform/rtf/rtfblockproperties.h"
#include "platform/rtf/rtfdefaulttab.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace tarvex;

namespace {

// The body comes last, after the font, style and colour tables, so it can use \s1 to \s3 and
// colours 1 (#c00000) and 2 (#000080). Colour 0 is the empty first entry, the automatic colour.
QByteArray file(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tarvex;}}"
           "{\\stylesheet{\\s0 Normal;}{\\s1\\caps\\sl360\\slmult1 Heading;}"
           "{\\s2\\tqr\\tldot\\tx9000 Contents;}"
           "{\\s3\\brdrb\\brdrdot\\brdrw30\\brdrcf1\\brsp60 Ruled;}}"
           "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue128;}" +
           body + "}";
}

QString lineHeight(const QTextBlockFormat &format)
{
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return QStringLiteral(" lines %1%").arg(format.lineHeight());
    case QTextBlockFormat::FixedHeight:
        return QStringLiteral(" exactly %1").arg(format.lineHeight());
    case QTextBlockFormat::MinimumHeight:
        return QStringLiteral(" at least %1").arg(format.lineHeight());
    default:
        return {};
    }
}

// Joins two parallel lists: Qt's tab positions, and a string property holding one leader character
// per tab in the same order, with a space for a tab without one.
QString tabs(const QTextBlockFormat &format)
{
    const QString leaders = format.stringProperty(rtf::TabLeadersProperty);
    QString out;
    const QList<QTextOption::Tab> positions = format.tabPositions();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QTextOption::Tab &tab = positions[i];
        // Indexed by the value of QTextOption::TabType, whose order is left, right, centre,
        // delimiter; the letters must keep that order.
        const char *kinds = "lrcd";
        out += QStringLiteral(" tab %1%2").arg(QChar(kinds[tab.type])).arg(tab.position);
        // The delimiter follows the position directly, so a decimal tab at 6000 twips prints as
        // "d400.".
        if (tab.type == QTextOption::DelimiterTab)
            out += tab.delimiter;
        // The leader string may be shorter than the list of tabs, or empty, so the index is
        // checked before it is used.
        if (i < leaders.size() && leaders[i] != u' ')
            out += QStringLiteral(" leader ") + leaders[i];
    }
    return out;
}

// Prints width, style, colour and distance in that fixed order, leaving out whatever is at its
// default: "30 dotted #c00000 apart 60" has all four, "15" is a solid rule with none of the rest.
QString rule(const rtf::ParagraphRule &rule)
{
    QString out = QString::number(rule.twips);
    switch (rule.style) {
    case QTextFrameFormat::BorderStyle_Double:
        out += QStringLiteral(" double");
        break;
    case QTextFrameFormat::BorderStyle_Dotted:
        out += QStringLiteral(" dotted");
        break;
    case QTextFrameFormat::BorderStyle_Dashed:
        out += QStringLiteral(" dashed");
        break;
    // A solid rule gets no word of its own, and neither would any style not named above.
    default:
        break;
    }
    // An invalid colour stands for the automatic one, the text's, and prints nothing.
    if (rule.color.isValid())
        out += u' ' + rule.color.name();
    if (rule.spaceTwips > 0)
        out += QStringLiteral(" apart %1").arg(rule.spaceTwips);
    return out;
}

// The rule below is found through Qt's own trailing ruler property, the rule above through one of
// the reader's. Testing for the property first keeps a paragraph without rules from printing a
// width.
QString rules(const QTextBlockFormat &format)
{
    QString out;
    if (format.hasProperty(rtf::TopBorderProperty))
        out += QStringLiteral(" rule above ") + rule(rtf::paragraphRule(format, rtf::RuleAbove));
    if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        out += QStringLiteral(" rule below ") + rule(rtf::paragraphRule(format, rtf::RuleBelow));
    return out;
}

// Where a short line shows on a wide page.
QString side(const QTextBlock &block, qreal width)
{
    // The block must have been laid out already, which look() sees to; before that its layout has
    // no lines to ask.
    const QTextLine line = block.layout()->lineAt(0);
    const QRectF text = line.naturalTextRect();
    // A pixel of tolerance absorbs fractions in the glyph positions. Left is tested first, so a
    // line filling the whole width would count as left; the test texts are short enough to avoid
    // that.
    if (text.left() < 1)
        return QStringLiteral("left");
    if (text.right() > width - 1)
        return QStringLiteral("right");
    return QStringLiteral("middle");
}

// How the document shows: per paragraph its side, direction, line height and the
// capitalization of each of its runs.
QStringList look(QTextDocument &document)
{
    // Far wider than any test text, so that left, middle and right stay well apart. With the
    // margin at 0, the text area runs from 0 to this width and side() can compare with it
    // directly.
    const qreal width = 2000;
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    document.documentLayout(); // lays the document out
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = side(block, width);
        // The paragraph's own direction decides when it is set; without one Qt goes by the
        // letters.
        if (block.textDirection() == Qt::RightToLeft)
            line += QStringLiteral(" rtl");
        line += lineHeight(block.blockFormat()) + tabs(block.blockFormat()) +
                rules(block.blockFormat());
        // Qt gives one fragment for each run of characters in the same format, so "a {\caps
        // Profile} b" yields three words. A tab character does not split a run.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            switch (it.fragment().charFormat().fontCapitalization()) {
            case QFont::AllUppercase:
                line += QStringLiteral(" CAPS");
                break;
            case QFont::SmallCaps:
                line += QStringLiteral(" Small");
                break;
            default:
                line += QStringLiteral(" as typed");
            }
        }
        out.append(line);
    }
    return out;
}

// Where the text after the first paragraph's tab stands, in twips from the margin, as its
// tab stop aligns it: its start, middle or end, or its decimal point.
int tabbedTwips(QTextDocument &document, char kind)
{
    document.setDocumentMargin(0);
    document.setTextWidth(2000);
    document.documentLayout(); // lays the document out
    const QTextBlock block = document.firstBlock();
    const QString text = block.text();
    // The first position after the tab, where the aligned text starts.
    const int start = int(text.indexOf(u'\t')) + 1;
    const int end = int(text.size());
    const QTextLine line = block.layout()->lineForTextPosition(start);
    // Each kind of tab fixes a different point of the text that follows it, so that point is
    // measured: for "12.50 x" a right tab fixes the end of the x, a decimal tab the point after
    // 12.
    const qreal x = kind == 'r'   ? line.cursorToX(end)
                    : kind == 'c' ? (line.cursorToX(start) + line.cursorToX(end)) / 2
                    : kind == 'd' ? line.cursorToX(int(text.indexOf(u'.', start)))
                                  : line.cursorToX(start);
    // At 96 pixels to the inch a pixel is 1440/96 = 15 twips, so x = 300 gives 4500. Rounding
    // hides the small errors of the layout's fixed-point arithmetic.
    return qRound(x * 15);
}

} // namespace

// Capitals, line spacing, tab stops, rules and the direction of paragraphs show as a file says, and
// a save keeps them.
class RtfParagraphLookTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds the body handed to file(), the lines look() must give both before and after a
    // save, and bytes that must stand somewhere in the saved file.
    void showsAndKeeps_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("written");
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        QTest::newRow("capitals") << QByteArray("a {\\caps Profile} b")
                                  << QStringList{"left as typed CAPS as typed"}
                                  << QByteArray("\\caps Profile\\caps0");
        QTest::newRow("small capitals")
            << QByteArray("\\scaps Pro\\scaps0 file") << QStringList{"left Small as typed"}
            << QByteArray("\\scaps Pro\\scaps0");
        // \caps wins while both are on, and ending it brings the small capitals back. The writer
        // switches \scaps off for the middle run and on again after it, so the two never overlap
        // in the saved file.
        QTest::newRow("capitals over small capitals")
            << QByteArray("\\scaps a\\caps b\\caps0 c") << QStringList{"left Small CAPS Small"}
            << QByteArray("\\scaps a\\caps\\scaps0 b\\caps0\\scaps c");
        QTest::newRow("one and a half lines")
            << QByteArray("\\sl360\\slmult1 a\\par\\pard b")
            << QStringList{"left lines 150% as typed", "left as typed"}
            << QByteArray("\\pard\\sl360\\slmult1\\f1\\fs24 a\\par");
        // Without \slmult1 a positive \sl is a minimum in twips, here 300/15 = 20 pixels; the next
        // row's negative value is an exact height.
        QTest::newRow("at least") << QByteArray("\\sl300\\slmult0 a")
                                  << QStringList{"left at least 20 as typed"}
                                  << QByteArray("\\pard\\sl300\\slmult0\\f1");
        QTest::newRow("exactly") << QByteArray("\\sl-450 a")
                                 << QStringList{"left exactly 30 as typed"}
                                 << QByteArray("\\pard\\sl-450\\slmult0\\f1");
        QTest::newRow("single") << QByteArray("\\sl0 a") << QStringList{"left as typed"}
                                << QByteArray("\\uc1\\f1\\fs24 a}");
        // The style's formatting is saved as direct words on the paragraph, not as a reference to
        // the style.
        QTest::newRow("a heading's style")
            << QByteArray("\\pard\\s1 Profile\\par\\pard\\plain\\s0 text")
            << QStringList{"left lines 150% CAPS", "left as typed"}
            << QByteArray("\\pard\\sl360\\slmult1\\f1\\fs24\\caps Profile");
        // Four Hebrew letters; each ? is the substitute for readers without Unicode and must be
        // skipped, not shown.
        const QByteArray unicode = "\\u1513?\\u1500?\\u1493?\\u1501?";
        QTest::newRow("right to left, right")
            << QByteArray("\\rtlpar\\qr\\rtlch " + unicode) << QStringList{"right rtl as typed"}
            << QByteArray("\\rtlpar\\qr");
        // Left is written without an alignment word: \f1 follows \rtlpar at once.
        QTest::newRow("right to left, left")
            << QByteArray("\\rtlpar\\ql\\rtlch " + unicode) << QStringList{"left rtl as typed"}
            << QByteArray("\\pard\\rtlpar\\f1");
        QTest::newRow("right to left, latin text")
            << QByteArray("\\rtlpar\\qr abc") << QStringList{"right rtl as typed"}
            << QByteArray("\\rtlpar\\qr");
        // \ltrpar changes only the direction. With no \pard between the paragraphs, \qr carries
        // over to b.
        QTest::newRow("left to right again")
            << QByteArray("\\rtlpar\\qr a\\par\\ltrpar b")
            << QStringList{"right rtl as typed", "right as typed"} << QByteArray("\\pard\\qr b");
        QTest::newRow("centred right to left")
            << QByteArray("\\rtlpar\\qc " + unicode) << QStringList{"middle rtl as typed"}
            << QByteArray("\\rtlpar\\qc");
        // A kind or leader word applies to the next \tx only. 3000, 4500 and 6000 twips print as
        // 200, 300 and 400 pixels.
        QTest::newRow("a form's tabs")
            << QByteArray("\\tqr\\tldot\\tx3000\\tqc\\tx4500\\tqdec\\tlul\\tx6000 "
                          "Name\\tab x\\tab y\\tab 1.5")
            << QStringList{"left tab r200 leader . tab c300 tab d400. leader _ as typed"}
            << QByteArray("\\tqr\\tldot\\tx3000\\tqc\\tx4500\\tqdec\\tlul\\tx6000");
        // Stops are sorted by position and each leader moves with its own stop: \tx1500, given
        // after \tx3000, comes out first with its "=". The bar tab at 2000 is not a stop for text
        // and is dropped.
        QTest::newRow("leaders, a bar tab, out of order")
            << QByteArray("\\tlhyph\\tx3000\\tb2000\\tlth\\tx1500\\tlmdot\\tx4500 a")
            << QStringList{"left tab l100 leader = tab l200 leader - tab l300 leader \u00b7 as "
                           "typed"}
            << QByteArray("\\tlth\\tx1500\\tlhyph\\tx3000\\tlmdot\\tx4500");
        QTest::newRow("tabs end with the paragraph's defaults")
            << QByteArray("\\tx1500 a\\par b\\par\\pard c")
            << QStringList{"left tab l100 as typed", "left tab l100 as typed", "left as typed"}
            << QByteArray("\\pard\\tx1500\\f1\\fs24 a\\par");
        QTest::newRow("tabs from a style")
            << QByteArray("\\pard\\s2 Intro\\tab 1")
            << QStringList{"left tab r600 leader . as typed"} << QByteArray("\\tqr\\tldot\\tx9000");
        // LibreOffice's outline, which numbers its headings, has no label at any level.
        const QByteArray outline = "{\\*\\listtable{\\list"
                                   "{\\listlevel\\levelnfc255{\\leveltext \\'00;}\\fi0\\li0}"
                                   "{\\listlevel\\levelnfc255{\\leveltext \\'00;}\\fi0\\li0}"
                                   "\\listid1}}{\\listoverridetable{\\listoverride\\listid1"
                                   "\\listoverridecount0\\ls1}}";
        QTest::newRow("a report's headings at the margin")
            << outline + "\\pard\\ilvl0\\outlinelevel0{\\listtext\\pard\\plain \\tab}\\ls1 "
                         "\\li0\\fi0 Report\\par\\pard Text\\par\\pard\\ilvl1\\outlinelevel1"
                         "{\\listtext\\pard\\plain \\tab}\\ls1\\li0\\fi0 Section\\par"
            << QStringList{"left as typed", "left as typed", "left as typed"}
            << QByteArray("Report\\par");
        QTest::newRow("the rule under a letterhead")
            << QByteArray("\\qc\\brdrb\\brdrs\\brdrw30\\brsp20 Letterhead\\par\\pard Dear")
            << QStringList{"middle rule below 30 apart 20 as typed", "left as typed"}
            << QByteArray("\\qc\\brdrb\\brdrs\\brdrw30\\brsp20\\f1");
        // No width is given, so both rules get 15 twips, which the save then spells out as
        // \brdrw15.
        QTest::newRow("a separator above, a double one below")
            << QByteArray("\\brdrt\\brdrs\\brdrb\\brdrdb a")
            << QStringList{"left rule above 15 rule below 15 double as typed"}
            << QByteArray("\\brdrt\\brdrs\\brdrw15\\brdrb\\brdrdb\\brdrw15");
        // The saved file numbers its colours afresh: #000080 is entry 2 in the source and \brdrcf1
        // in the save. \brdrcf0 leaves the colour unset, so no colour word is written for the
        // lower rule.
        QTest::newRow("coloured rules, the automatic colour the text's")
            << QByteArray("\\brdrt\\brdrs\\brdrcf2\\brdrb\\brdrs\\brdrw30\\brdrcf0 a\\par\\pard "
                          "\\brdrb\\brdrcf1\\brdrs\\brdrw15 b")
            << QStringList{"left rule above 15 #000080 rule below 30 as typed",
                           "left rule below 15 #c00000 as typed"}
            << QByteArray("\\brdrt\\brdrs\\brdrw15\\brdrcf1\\brdrb\\brdrs\\brdrw30\\f1");
        // \brdrth doubles the width, so \brdrw20 becomes a plain rule of 40 twips and is saved
        // that way. A hairline becomes a plain rule of 15.
        QTest::newRow("dotted, dashed, thick and hairline rules")
            << QByteArray("\\brdrb\\brdrdot a\\par\\pard\\brdrb\\brdrdash\\brdrw30 b\\par\\pard"
                          "\\brdrb\\brdrth\\brdrw20 c\\par\\pard\\brdrb\\brdrhair d")
            << QStringList{"left rule below 15 dotted as typed",
                           "left rule below 30 dashed as typed", "left rule below 40 as typed",
                           "left rule below 15 as typed"}
            << QByteArray("\\brdrb\\brdrs\\brdrw40 c");
        QTest::newRow("the other lines as the nearest of those")
            << QByteArray("\\brdrt\\brdrthtnsg\\brdrb\\brdrdashsm a\\par\\pard"
                          "\\brdrt\\brdrinset\\brdrb\\brdrdashd b")
            << QStringList{"left rule above 15 double rule below 15 dashed as typed",
                           "left rule above 15 rule below 15 dashed as typed"}
            << QByteArray("\\brdrt\\brdrdb\\brdrw15\\brdrb\\brdrdash\\brdrw15");
        // The distance is held between 0 and 1440 twips: -5 becomes 0, which is neither shown nor
        // saved, and 99999 becomes 1440.
        QTest::newRow("room between a rule and the text")
            << QByteArray("\\brdrt\\brdrs\\brsp120\\brdrb\\brdrs\\brsp-5 a\\par\\pard "
                          "\\brdrt\\brdrs\\brsp99999 b")
            << QStringList{"left rule above 15 apart 120 rule below 15 as typed",
                           "left rule above 15 apart 1440 as typed"}
            << QByteArray("\\brdrt\\brdrs\\brdrw15\\brsp120\\brdrb\\brdrs\\brdrw15\\f1");
        // In the second paragraph \brdrb starts the rule anew: the style's width, colour and
        // distance go along with its dots, leaving 15 twips, double.
        QTest::newRow("a style's rule")
            << QByteArray("\\s3 a\\par\\pard\\s3\\brdrb\\brdrdb b")
            << QStringList{"left rule below 30 dotted #c00000 apart 60 as typed",
                           "left rule below 15 double as typed"}
            << QByteArray("\\brdrb\\brdrdot\\brdrw30\\brdrcf1\\brsp60");
        // \clbrdrb and \brdrl turn the words after them to other borders, so the later widths 10
        // and 20 must not replace the 45 of the paragraph's bottom rule. \brdrnone leaves no rule
        // at all.
        QTest::newRow("a cell's border is not the paragraph's")
            << QByteArray("\\brdrb\\brdrw45\\clbrdrb\\brdrw10\\brdrl\\brdrw20 a\\par\\pard "
                          "\\brdrb\\brdrnone b")
            << QStringList{"left rule below 45 as typed", "left as typed"}
            << QByteArray("\\brdrw45\\f1");
    }
    // The file measures tab stops from the margin, whatever the paragraph's indents, as
    // LibreOffice places them.
    void tabStopsWhereTheFileSays_data()
    {
        // The words go after \pard and must come back from the writer byte for byte, so each row
        // lists them in the order it writes: indents, then the tab's kind, leader and position.
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<char>("kind");
        QTest::addColumn<int>("twips");
        QTest::newRow("right") << QByteArray("\\tqr\\tx3000") << 'r' << 3000;
        QTest::newRow("right, indented") << QByteArray("\\li1440\\tqr\\tx4500") << 'r' << 4500;
        // The first line starts at 1440 - 720 = 720 twips, yet the middle of the text must still
        // stand at 4500 from the margin, not from either indent.
        QTest::newRow("centred, hanging")
            << QByteArray("\\li1440\\fi-720\\tqc\\tx4500") << 'c' << 4500;
        QTest::newRow("decimal, first line indented")
            << QByteArray("\\li720\\fi360\\tqdec\\tldot\\tx6000") << 'd' << 6000;
        QTest::newRow("left, indented") << QByteArray("\\li600\\tx2400") << 'l' << 2400;
    }
    void tabStopsWhereTheFileSays()
    {
        QFETCH(QByteArray, words);
        QFETCH(char, kind);
        QFETCH(int, twips);
        QTextDocument read;
        // The text after the tab holds a decimal point so that the same line serves every kind of
        // tab.
        QVERIFY(rtf::readRtf(file("\\pard" + words + " Name\\tab 12.50 x"), read));
        QCOMPARE(tabbedTwips(read, kind), twips);
        const QByteArray saved = rtf::writeRtf(read);
        QVERIFY2(saved.contains(words), saved.constData());
        QTextDocument reread;
        QVERIFY(rtf::readRtf(saved, reread));
        QCOMPARE(tabbedTwips(reread, kind), twips);
    }

    // The default tab width, from the file's \deftab as LibreOffice reads it, is Qt's tab
    // stop distance too, and a save writes it.
    void defaultTabWidthKept_data()
    {
        // An empty header stands for a file without \deftab, which gets 720. Values outside 1 to
        // 32767 get 709 instead, and the rows at 1, 32767, 0 and 32768 hold both ends of that
        // range.
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("twips");
        QTest::newRow("Word's") << QByteArray("\\deftab720") << 720;
        QTest::newRow("wider") << QByteArray("\\deftab1000") << 1000;
        QTest::newRow("none: Word's") << QByteArray() << 720;
        QTest::newRow("after the tables") << QByteArray("{\\colortbl;}\\deftab567") << 567;
        QTest::newRow("the last of two") << QByteArray("\\deftab300\\deftab1440") << 1440;
        QTest::newRow("one twip") << QByteArray("\\deftab1") << 1;
        QTest::newRow("widest") << QByteArray("\\deftab32767") << 32767;
        QTest::newRow("zero: LibreOffice's") << QByteArray("\\deftab0") << 709;
        QTest::newRow("negative: LibreOffice's") << QByteArray("\\deftab-720") << 709;
        QTest::newRow("too wide: LibreOffice's") << QByteArray("\\deftab32768") << 709;
    }
    void defaultTabWidthKept()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, twips);
        QTextDocument read;
        QVERIFY(rtf::readRtf(file(header + "\\pard a\\tab b"), read));
        QCOMPARE(rtf::fileDefaultTabTwips(read), twips);
        // The same width in pixels: 720 twips must give a distance of 48.
        QCOMPARE(read.defaultTextOption().tabStopDistance(), twips / 15.0);
        // Applying the file's settings must not leave the user a step to undo in a document just
        // opened.
        QVERIFY(!read.isUndoAvailable());

        const QByteArray saved = rtf::writeRtf(read);
        // The lookahead rejects a longer number, so that \deftab1 is not found inside \deftab1440.
        const QRegularExpression written(QStringLiteral("\\\\deftab%1(?![0-9])").arg(twips));
        QVERIFY2(QString::fromLatin1(saved).contains(written), saved.constData());
        QTextDocument reread;
        QVERIFY(rtf::readRtf(saved, reread));
        QCOMPARE(rtf::fileDefaultTabTwips(reread), twips);
    }
    // A document made here shows Qt's grid, which a save writes as its default tab width.
    void defaultTabWidthOfADocumentMadeHere_data()
    {
        // The distance is in pixels and the saved width is 15 times that, rounded: 33.35 gives
        // 500.25 and so 500. A distance of 0 counts as Qt's 80, hence 1200.
        QTest::addColumn<qreal>("distance");
        QTest::addColumn<int>("twips");
        QTest::newRow("Qt's default") << qreal(80) << 1200;
        QTest::newRow("none, which is Qt's") << qreal(0) << 1200;
        QTest::newRow("set") << qreal(48) << 720;
        QTest::newRow("between twips") << qreal(33.35) << 500;
    }
    void defaultTabWidthOfADocumentMadeHere()
    {
        QFETCH(qreal, distance);
        QFETCH(int, twips);
        QTextDocument made;
        // In the row with Qt's default the option is left untouched, so that a document nobody has
        // configured is covered as well.
        if (distance != 80) {
            QTextOption option = made.defaultTextOption();
            option.setTabStopDistance(distance);
            made.setDefaultTextOption(option);
        }
        QTextCursor(&made).insertText(QStringLiteral("a\tb"));
        // 0 means that no file has set a width. Only after the save and the second read is there
        // one to report.
        QCOMPARE(rtf::fileDefaultTabTwips(made), 0);
        QTextDocument reread;
        QVERIFY(rtf::readRtf(rtf::writeRtf(made), reread));
        QCOMPARE(rtf::fileDefaultTabTwips(reread), twips);
    }

    // A failed check ends the row at once, so the save is tried only on a document that was read
    // as expected.
    void showsAndKeeps()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, written);
        QTextDocument read;
        QString error;
        QVERIFY2(rtf::readRtf(file(body), read, &error), qPrintable(error));
        QCOMPARE(look(read), shown);

        // look() has by now set the margin and text width of this document, so what is saved is
        // the document as laid out for the comparison.
        const QByteArray saved = rtf::writeRtf(read);
        QVERIFY2(saved.contains(written), saved.constData());
        QTextDocument reread;
        QVERIFY2(rtf::readRtf(saved, reread, &error), qPrintable(error));
        // The bytes found above show what was written; this shows that the reader takes it back to
        // the same look, for every paragraph and not just the one searched for.
        QCOMPARE(look(reread), shown);
    }
};

// Laying out text needs fonts, and so a GUI application, which this macro creates.
QTEST_MAIN(RtfParagraphLookTest)
#include "tst_rtfparagraphlook.moc"
