// Reading RTF into a document: text, formatting, paragraphs, pictures and lists, and the
// malformed and hostile input other readers got wrong.

#include "platform/rtf/filelistlabels.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"
#include "rtfdocumenttext.h"

#include <QBuffer>
#include <QDataStream>
#include <QImage>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <QTextTable>

using namespace tarvex::rtf;

// Feeds small RTF sources, written as byte literals, through the reader and compares the resulting
// QTextDocument with expected text, formats, lists, tables and pictures. Qt Test calls the private
// slots; a slot ending in _data fills a table, and the slot of the same name without the suffix
// runs once per row. The file-local helpers turn a source into comparable text, find a format by
// the word it covers, and build picture bytes. Cases share no document: a test or helper creates a
// new one, so the order of slots and rows does not matter.
class tst_RtfReader : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the pairs by name alone: X_data runs first and X then fetches its columns by
    // name. If one of a pair is renamed without the other, the rows are no longer connected to the
    // test and its QFETCH calls find no data.
    void recognisesRtf_data();
    void recognisesRtf();
    void text_data();
    void text();
    void unicode_data();
    void unicode();
    void codePages_data();
    void codePages();
    void fontNames_data();
    void fontNames();
    void destinations_data();
    void destinations();
    void malformed_data();
    void malformed();
    void characterFormats_data();
    void characterFormats();
    void scriptFormats_data();
    void scriptFormats();
    void paragraphFormats();
    void indentsHeldAtThePageEdge_data();
    void indentsHeldAtThePageEdge();
    void styleSheet_data();
    void styleSheet();
    void styleSheetIndents_data();
    void styleSheetIndents();
    void breakAtTheEnd_data();
    void breakAtTheEnd();
    void pictures_data();
    void pictures();
    void picturesRefused_data();
    void picturesRefused();
    void lists();
    void listText_data();
    void listText();
    void listsKeptApart_data();
    void listsKeptApart();
    void notes_data();
    void notes();
    void tables_data();
    void tables();
    void tableColumnWidths();
    void loadsInOneUndoFreeStep();
    void hugeTables();
    void deepNesting_data();
    void deepNesting();
    void hugeFileSkipsWithoutCopies();
};

namespace {

// Reads rtf into the caller's document, or into a temporary one when none is passed, and returns
// the document's text. Tests that look at formats or blocks afterwards must pass their own,
// because the temporary one is gone on return.
QString read(const QByteArray &rtf, QTextDocument *document = nullptr)
{
    QTextDocument local;
    QTextDocument &doc = document ? *document : local;
    // A refusal gives a marker instead of an empty string, because an empty string is a valid
    // result: the row "empty document" expects exactly that for {\rtf1}. With the marker, a
    // refused source fails a comparison and shows the reason in the output.
    if (!readRtf(rtf, doc))
        return QStringLiteral("<not read>");
    // This text is more than QTextDocument::toPlainText(): as the expectations in lists() show,
    // list items carry an indent and their label, as in "    3. one". Pictures leave no character
    // in it, so picture tests must look for them separately.
    return tarvex::rtf::test::documentText(doc);
}

// The format of the fragment that holds word; an invalid format when none does.
QTextFormat formatOf(const QTextDocument &document, const QString &word)
{
    // The first fragment in document order that contains word wins, and a match may be part of a
    // longer word. So a test's source must put the wanted word first: in characterFormats() "red"
    // comes before "restored", which contains it too. A word split over two formats is in no
    // single fragment and is not found.
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text().contains(word))
                return it.fragment().charFormat();
        }
    }
    // A default-constructed format has isValid() false, which callers use both ways: format tests
    // require a valid one, picturesRefused() requires that there is none.
    return QTextFormat();
}

// Picture data in RTF is written as hex digits unless \bin announces raw bytes, so test pictures
// pass through here before they are spliced into a source.
QByteArray hex(const QByteArray &bytes)
{
    return bytes.toHex();
}

QByteArray pictureBytes(const char *format)
{
    // Width and height differ on purpose of the checks: a reader that exchanged them would give 3
    // x 4, and pictures() would notice when it compares the stored image with QSize(4, 3).
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A Windows metafile that draws image with one STRETCHDIB record, as WordPad writes the
// picture of an embedded object.
QByteArray metafileOf(const QImage &image)
{
    // Builds the picture record first and the file header last, since the header states sizes that
    // are known only once the records are complete. Both parts are little-endian, while
    // QDataStream writes big-endian unless told otherwise.
    QByteArray bitmap;
    QBuffer buffer(&bitmap);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    bitmap.remove(0, 14); // the file header: a metafile holds the bitmap alone
    // Metafile sizes are counted in 16-bit words, so an odd number of bytes could not be stated;
    // one padding byte makes the halving below exact.
    if (bitmap.size() % 2)
        bitmap.append('\0');
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    // The size covers the whole record in words: 6 bytes for the size field and the function
    // number, 22 for the parameters (4 + 2, then eight 16-bit coordinates), and the bitmap. A
    // bitmap of 76 bytes gives (6 + 22 + 76) / 2 = 52. picturesRefused_data() relies on this
    // layout when it patches the colour usage by its offset.
    out << quint32((6 + 22 + bitmap.size()) / 2) << quint16(0x0F43) << quint32(0x00CC0020)
        << quint16(0); // colours given as RGB
    // Metafile parameters are stored in the reverse order of the drawing call, hence height before
    // width and y before x: first the source rectangle, then the destination. Both have the
    // image's size, so nothing is stretched. The cast matters, because an int would be streamed as
    // four bytes instead of two.
    for (const int coordinate :
         {image.height(), image.width(), 0, 0, image.height(), image.width(), 0, 0})
        out << qint16(coordinate);
    // The stream operator for QByteArray would put a length in front of the data and shift the
    // bitmap; writeRawData() adds nothing.
    out.writeRawData(bitmap.constData(), int(bitmap.size()));
    // The end record has no parameters: a four-byte size and a two-byte function number are 6
    // bytes, or 3 words.
    out << quint32(3) << quint16(0); // the end record
    QByteArray metafile;
    QDataStream header(&metafile, QIODevice::WriteOnly);
    header.setByteOrder(QDataStream::LittleEndian);
    // The fields add up to 18 bytes, which is the 9 words stated in the second one. The fourth is
    // the length of the whole file in words: with a 76-byte bitmap the records take 104 + 6 = 110
    // bytes, so it holds (18 + 110) / 2 = 64.
    header << quint16(1) << quint16(9) << quint16(0x0300) << quint32((18 + record.size()) / 2)
           << quint16(0) << quint32(record.size() / 2) << quint16(0);
    return metafile + record;
}

// Declares the two columns that text() fetches, so any _data slot that starts with this call can
// have a test that just calls text(). It must come before the first newRow(). Plain literals
// streamed into the second column become QString through Qt Test's own overload.
void addTextRows()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
}

} // namespace

void tst_RtfReader::recognisesRtf_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("rtf");
    QTest::newRow("rtf") << QByteArray("{\\rtf1 x}") << true;
    // The three bytes of a UTF-8 byte order mark are the one thing allowed before the opening
    // brace; a single blank there makes the source plain text, as a later row shows.
    QTest::newRow("after a UTF-8 BOM") << QByteArray("\xEF\xBB\xBF{\\rtf1 x}") << true;
    // The keyword must be complete: {\rt is not enough. The version digit may be missing, though,
    // since malformed_data() expects the bare {\rtf to be read as an empty document.
    QTest::newRow("{\\rt and junk, as in malware") << QByteArray("{\\rt0junk}") << false;
    QTest::newRow("plain text") << QByteArray("hello") << false;
    QTest::newRow("leading blank") << QByteArray(" {\\rtf1 x}") << false;
    QTest::newRow("empty") << QByteArray() << false;
}

void tst_RtfReader::recognisesRtf()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, rtf);
    // Detection and reading must agree on each input, otherwise a caller that asks isRtf() first
    // could be told yes and then fail to read. The same flag therefore serves as the expected
    // result of both.
    QCOMPARE(isRtf(bytes), rtf);
    QTextDocument document;
    QString error;
    QCOMPARE(readRtf(bytes, document, &error), rtf);
    // An error message and a failed read go together: a refusal must leave a text in error, and a
    // successful read must leave it empty.
    QCOMPARE(error.isEmpty(), rtf);
}

void tst_RtfReader::text_data()
{
    addTextRows();
    QTest::newRow("plain") << QByteArray("{\\rtf1 Hello world}") << "Hello world";
    // The last \par ends the paragraph "two" without opening an empty one after it, so there is no
    // trailing line end. breakAtTheEnd_data() covers this rule in detail.
    QTest::newRow("paragraphs") << QByteArray("{\\rtf1 one\\par two\\par}") << "one\ntwo";
    QTest::newRow("backslash and line end as paragraph")
        << QByteArray("{\\rtf1 one\\\ntwo}") << "one\ntwo";
    QTest::newRow("line ends are not text") << QByteArray("{\\rtf1 a\r\nb\nc}") << "abc";
    QTest::newRow("line break inside the paragraph") << QByteArray("{\\rtf1 a\\line b}") << "a\nb";
    QTest::newRow("tab") << QByteArray("{\\rtf1 a\\tab b}") << "a\tb";
    QTest::newRow("escaped markup") << QByteArray("{\\rtf1 \\{a\\}\\\\}") << "{a}\\";
    // A control word swallows exactly one following blank. Of the two blanks after \b the first is
    // that delimiter and the second is text, which is why the result starts with a space.
    QTest::newRow("space after a word is its delimiter")
        << QByteArray("{\\rtf1 \\b  bold}") << " bold";
    QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\~b\\-c\\_d}")
                             << QString::fromUtf16(u"a\u00A0b\u00ADc\u2011d");
    QTest::newRow("named characters")
        << QByteArray("{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}")
        << QString::fromUtf16(u"\u2014\u2013\u2022\u2018\u2019\u201C\u201D");
    // Splitting at each break would leave two empty lines between b and c. The expected text has
    // one: the \page after \par meets a paragraph that is still empty and adds no second one, then
    // the following \par closes it.
    QTest::newRow("page break splits, empty paragraph stays one")
        << QByteArray("{\\rtf1 a\\page b\\par\\page\\par c}") << "a\nb\n\nc";
    QTest::newRow("section") << QByteArray("{\\rtf1 a\\sect b}") << "a\nb";
    QTest::newRow("table cells on lines of their own")
        << QByteArray(
               "{\\rtf1\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row\\pard after}")
        << "a\nb\nafter";
    // \nonesttables holds what a reader without nested tables should show, so its content, the
    // \par included, must be dropped once the nested cells have been read. Reading both would
    // repeat the content and add a paragraph.
    QTest::newRow("nested cells, fallback text skipped")
        << QByteArray("{\\rtf1\\trowd\\cellx5000\\pard\\intbl\\itap2 A\\nestcell B\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}"
                      "{\\nonesttables FALLBACK\\par}\\pard\\intbl\\itap1 C\\cell\\row}")
        << "A\nB\nC\n"; // Qt keeps a paragraph after a table
    // \nesttableprops is marked with \*, yet text in its group still belongs to the body. Outside
    // a table \nestcell has no cell to close and just ends the paragraph, so x and y land on
    // separate lines.
    QTest::newRow("row text inside nested table properties")
        << QByteArray("{\\rtf1{\\*\\nesttableprops x\\nestcell\\nestrow}y}") << "x\ny";
    QTest::newRow("unknown words ignored") << QByteArray("{\\rtf1 a\\foo42 b}") << "ab";
    // The first \chftn becomes the number 1 in the body. The one inside \footnote repeats the mark
    // in front of the note and must not show or count again; notes() checks where the note's text
    // goes.
    QTest::newRow("footnote shows its number only")
        << QByteArray("{\\rtf1 a\\chftn {\\footnote \\pard\\plain {\\up6\\chftn} note}b}") << "a1b";
    QTest::newRow("of the old and the Unicode alternative, the Unicode one shows")
        << QByteArray("{\\rtf1 {\\upr{[G]}{\\*\\ud{[\\uc0\\u915]}}}}")
        << QString::fromUtf16(u"[\u0393]");
    // Skipping the old alternative has to cover nested groups and control words too: if the \par
    // in it took effect, a and b would end up in different paragraphs.
    QTest::newRow("an old alternative with groups and paragraphs")
        << QByteArray("{\\rtf1 a{\\upr{\\b x\\par y}{\\*\\ud{\\b \\u1234?}}}b}")
        << QString::fromUtf16(u"a\u04D2b");
    QTest::newRow("an escaped NUL is dropped, as a NUL byte is")
        << QByteArray("{\\rtf1 a\\'00b\\'00}") << QStringLiteral("ab");
}

void tst_RtfReader::text()
{
    // Also the body of unicode(), codePages(), destinations(), malformed() and listText(). QFETCH
    // reads the row of the test that is running, so the call works from any of them. A failing
    // QCOMPARE returns from this function and not from its caller, so a check added after such a
    // call would still run.
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QCOMPARE(read(rtf), expected);
}

void tst_RtfReader::unicode_data()
{
    addTextRows();
    QTest::newRow("one fallback character by default")
        << QByteArray("{\\rtf1 \\u233?t}") << QString::fromUtf16(u"\u00E9t");
    QTest::newRow("negative, euro, surrogate pair")
        << QByteArray("{\\rtf1 A\\u-3913?B \\u8364?C \\u-10179?\\u-8704?D}")
        << QString::fromUtf16(u"A\uF0B7B \u20ACC \U0001F600D");
    QTest::newRow("\\uc counts hex, lives in the group")
        << QByteArray("{\\rtf1 \\uc2 \\u233\\'65\\'65X{\\uc0 \\u233 Y}\\u233 ??Z}")
        << QString::fromUtf16(u"\u00E9X\u00E9Y\u00E9Z");
    // The format document: a group ends the fallback, whatever \uc still counts.
    QTest::newRow("a group ends the skip")
        << QByteArray("{\\rtf1 \\uc3 \\u233{b}cdef}") << QString::fromUtf16(u"\u00E9bcdef");
    // The word \b stands where the fallback character should be and uses up the count of one, so x
    // is not skipped as well.
    QTest::newRow("a control word is one skipped unit")
        << QByteArray("{\\rtf1 \\u233\\b x}") << QString::fromUtf16(u"\u00E9x");
    // The word, its number and its two data bytes are skipped together. Counting the bytes one by
    // one would leave a z in the text.
    QTest::newRow("\\bin data is one skipped unit")
        << QByteArray("{\\rtf1 \\u233\\bin2 zzx}") << QString::fromUtf16(u"\u00E9x");
    // A high surrogate has to be held back until the next character shows whether it is half of a
    // pair. The b does not complete it, so a replacement character is written before b instead of
    // a broken UTF-16 sequence.
    QTest::newRow("lone high surrogate")
        << QByteArray("{\\rtf1 a\\u-10179?b}") << QString::fromUtf16(u"a\uFFFDb");
    QTest::newRow("lone low surrogate")
        << QByteArray("{\\rtf1 a\\u-8704?b}") << QString::fromUtf16(u"a\uFFFDb");
    // Here nothing follows that could complete or reject the pair, so the half held back must
    // still be written out when the text ends.
    QTest::newRow("high surrogate at the end")
        << QByteArray("{\\rtf1 a\\u-10179?}") << QString::fromUtf16(u"a\uFFFD");
    QTest::newRow("too large is replaced") << QByteArray("{\\rtf1 \\u99999999999?x\\u65536?y}")
                                           << QString::fromUtf16(u"\uFFFDx\uFFFDy");
    QTest::newRow("too small is replaced, never U+0000")
        << QByteArray("{\\rtf1 a\\u-65536?b\\u-2147483648?c\\u-32769?d\\u0?e}")
        << QString::fromUtf16(u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe");
    // Both ways of writing a 16-bit number are accepted, so the valid range is -32768 to 65535:
    // the lower end becomes 8000 and the upper end FFFF.
    QTest::newRow("the largest negative and positive units")
        << QByteArray("{\\rtf1 \\u-32768?\\u65535?}") << QString::fromUtf16(u"\u8000\uFFFF");
    // The count is far larger than the text, but the opening brace ends the skip. After the group
    // the rest of the count is not taken up again, otherwise D would be lost.
    QTest::newRow("\\uc above 10 skips to the group's end")
        << QByteArray("{\\rtf1 A\\uc9999\\u8364 skipped-text-here{\\b bold}D}")
        << QString::fromUtf16(u"A\u20ACboldD");
    // a to l are the twelve units skipped and mn is left. A reader that limited the count to ten
    // would show klmn.
    QTest::newRow("\\uc counts past ten units")
        << QByteArray("{\\rtf1 \\uc12 \\u233 abcdefghijklmn}") << QString::fromUtf16(u"\u00E9mn");
}

void tst_RtfReader::unicode()
{
    text();
}

void tst_RtfReader::codePages_data()
{
    addTextRows();
    // 80 is the byte that tells Windows-1252 from Latin-1: it is the euro sign in the first and a
    // control character in the second.
    QTest::newRow("Windows-1252 by default")
        << QByteArray("{\\rtf1\\ansi \\'e9\\'80}") << QString::fromUtf16(u"\u00E9\u20AC");
    // In this page a character may take two bytes, each written as an escape of its own, so the
    // decoder has to keep the lead byte until the next escape. The trail byte 5c is also the ASCII
    // code of the backslash; arriving as \'5c it is data and must not start a control word.
    QTest::newRow("\\ansicpg932, escaped trail byte 5c")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0\\'83\\'5c\\'8e\\'9e}")
        << QString::fromUtf16(u"\u3042\u30BD\u6642");
    QTest::newRow("\\fcharset128 in a 1252 document")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}\\f1 \\'82\\'a0}")
        << QString::fromUtf16(u"\u3042");
    // The byte e1 is used again in the next row: it is a Greek alpha in page 1253 and a Cyrillic
    // letter under charset 204. This shows which of the two words won here, and \cpg is the more
    // specific one.
    QTest::newRow("\\cpg over \\fcharset")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204\\cpg1253 X;}}\\f0 \\'e1}")
        << QString::fromUtf16(u"\u03B1");
    QTest::newRow("\\fcharset204")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 X;}}\\f0 \\'e1}")
        << QString::fromUtf16(u"\u0431");
    QTest::newRow("\\fcharset0 is 1252 whatever \\ansicpg says")
        << QByteArray("{\\rtf1\\ansicpg950{\\fonttbl{\\f0\\fcharset0 X;}}\\f0 \\'a9}")
        << QString::fromUtf16(u"\u00A9");
    QTest::newRow("\\ansicpg0 falls back to 1252")
        << QByteArray("{\\rtf1\\ansicpg0 \\'e9}") << QString::fromUtf16(u"\u00E9");
    QTest::newRow("unknown page falls back to 1252")
        << QByteArray("{\\rtf1\\ansicpg54321 \\'e9}") << QString::fromUtf16(u"\u00E9");
    QTest::newRow("raw 8-bit text")
        << QByteArray("{\\rtf1\\ansicpg1251 \xe0\xe1}") << QString::fromUtf16(u"\u0430\u0431");
    // The same byte is a different letter in Windows-1252, so \mac must really change the page for
    // text set in no particular font.
    QTest::newRow("Mac Roman") << QByteArray("{\\rtf1\\mac \\'8e}")
                               << QString::fromUtf16(u"\u00E9");
    // This font table has its entry directly in the \fonttbl group, without braces of its own.
    // Both forms must fill the table, or \f1 would be unknown and the bytes would be read as Mac
    // Roman.
    QTest::newRow("Mac Japanese font")
        << QByteArray("{\\rtf1\\mac{\\fonttbl\\f1\\fcharset78 Osaka;}\\f1 \\'82\\'a0}")
        << QString::fromUtf16(u"\u3042");
    // A lead byte must not wait beyond its group. The letter x is a possible trail byte in this
    // page, so joining the two would swallow it; the lone byte becomes a replacement character and
    // x stays.
    QTest::newRow("lead byte at the end of a group")
        << QByteArray("{\\rtf1\\ansicpg932 {\\'82}x}") << QString::fromUtf16(u"\uFFFDx");
    QTest::newRow("lead byte at the end of the file")
        << QByteArray("{\\rtf1\\ansicpg932 a\\'82") << QString::fromUtf16(u"a\uFFFD");
    // Bytes in a symbol font number glyphs, not letters, so they are moved to the private use area
    // by adding F000: 61, the letter a, becomes F061.
    QTest::newRow("symbol font to private use")
        << QByteArray("{\\rtf1{\\fonttbl{\\f2\\fcharset2 Symbol;}}{\\f2 ab}}")
        << QString::fromUtf16(u"\uF061\uF062");
    // Only the text is compared here, to show that a name in non-ASCII bytes does not disturb the
    // table; fontNames() compares the name itself.
    QTest::newRow("font name in its code page")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204 \\'c0\\'e1;}}\\f0 x}") << "x";
}

void tst_RtfReader::codePages()
{
    text();
}

void tst_RtfReader::fontNames_data()
{
    // The entry column holds what stands between \f0 and the closing semicolon of a font table
    // entry. fontNames() adds both, so a row must not end with a semicolon of its own.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("family");
    // A name is written in its font's own charset, or in \u with fallback bytes.
    QTest::newRow("\\u, one fallback character each")
        << QByteArray("\\fnil\\fcharset134 \\u23435?\\u20307?") << QString::fromUtf16(u"宋体");
    QTest::newRow("GBK bytes under \\fcharset134")
        << QByteArray("\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5") << QString::fromUtf16(u"宋体");
    QTest::newRow("\\u with two hex bytes of fallback each")
        << QByteArray("\\fcharset134\\uc2 \\u23435\\'cb\\'ce\\u20307\\'cc\\'e5")
        << QString::fromUtf16(u"宋体");
    QTest::newRow("Shift-JIS bytes under \\fcharset128")
        << QByteArray("\\fcharset128 \\'82\\'6c\\'82\\'72 \\'96\\'be\\'92\\'a9")
        << QString::fromUtf16(u"ＭＳ 明朝");
    QTest::newRow("ASCII and \\u in one name")
        << QByteArray("\\fcharset128 MS \\u26126?\\u26397?") << QString::fromUtf16(u"MS 明朝");
    QTest::newRow("\\u in a font without charset")
        << QByteArray("\\fnil\\fcharset0 \\u23435\\'3f") << QString::fromUtf16(u"宋");
    QTest::newRow("\\fcharset204")
        << QByteArray("\\fcharset204 \\'c0\\'e1") << QString::fromUtf16(u"Аб");
    QTest::newRow("\\cpg over \\fcharset")
        << QByteArray("\\fcharset204\\cpg1253 \\'e1") << QString::fromUtf16(u"α");
    // A bare semicolon ends the entry, so one that belongs to the name is written as \'3b. The
    // reader has to look for the separator before escapes are decoded, otherwise the name would
    // stop at "Odd".
    QTest::newRow("escaped separator, braces and backslash are the name's")
        << QByteArray("\\fnil Odd\\'3bName\\{x\\}\\\\y") << QStringLiteral("Odd;Name{x}\\y");
    // The shift to private use that codePages_data() expects for text in a symbol font must not
    // reach the font's name, or no installed family would match it.
    QTest::newRow("a symbol font's name is plain text")
        << QByteArray("\\fnil\\fcharset2 Symbol") << "Symbol";
    // The nested groups stand before the separator, but their digits and words are not part of the
    // name and have to be left out while the name around them is collected.
    QTest::newRow("alternative name and panose left out")
        << QByteArray("\\froman\\fcharset0 Times New Roman{\\*\\panose 02020603050405020304}"
                      "{\\*\\falt Times}")
        << "Times New Roman";
}

void tst_RtfReader::fontNames()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, family);
    QTextDocument document;
    // Text set in a symbol font reads as its glyphs, so the run is found by its place.
    read("{\\rtf1\\ansi{\\fonttbl{\\f0" + entry + ";}}\\f0 x}", &document);
    // Exactly one character guarantees that the first fragment of the first block is the run under
    // test. It would also fail if part of the font table leaked into the text.
    QCOMPARE(document.toPlainText().size(), 1);
    const QTextFragment run = document.begin().begin().fragment();
    QCOMPARE(run.charFormat().fontFamilies().toStringList().value(0), family);
}

void tst_RtfReader::destinations_data()
{
    addTextRows();
    // Class name and data describe the object for the program that made it; only \result holds
    // something to show. The blank after the object's closing brace is body text and stays.
    QTest::newRow("embedded object shows its result")
        << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objclass Equation.3}"
                      "{\\*\\objdata 0105000002000000}{\\result shown}} b}")
        << "ashown b";
    QTest::newRow("auto link object never resolved")
        << QByteArray("{\\rtf1 {\\object\\objautlink{\\*\\objdata 01050000}"
                      "{\\result cached}}}")
        << "cached";
    // The instruction of a field is neither shown nor carried out, whether it names a web address
    // or a local file to include. The cached \fldrslt beside it is what the reader shows.
    QTest::newRow("fields show the result only")
        << QByteArray("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://127.0.0.1:1/\"}"
                      "{\\fldrslt link}} {\\field{\\*\\fldinst INCLUDETEXT \"/etc/passwd\"}"
                      "{\\fldrslt cached}} end}")
        << "link cached end";
    // Without \* nothing marks the group as one that may be skipped, so \fldinst must itself be
    // known as a destination that does not reach the text.
    QTest::newRow("field instruction without \\*")
        << QByteArray("{\\rtf1 {\\field{\\fldinst DDEAUTO c:\\\\x}{\\fldrslt r}}}") << "r";
    QTest::newRow("unknown \\* destination") << QByteArray("{\\rtf1 a{\\*\\zzz hidden}b}") << "ab";
    // \* hides a group only when the word after it is unknown. \shppict is known, so the group is
    // entered; the picture in it is of a kind that is not decoded and leaves nothing, which keeps
    // the text at "ab".
    QTest::newRow("known word after \\* still applies")
        << QByteArray("{\\rtf1 a{\\*\\shppict{\\pict\\emfblip 0102}}b}") << "ab";
    QTest::newRow("info, header, footer, template, font embedding, data store")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}{\\header H}{\\footer F}"
                      "{\\*\\template c:\\\\evil.dot}{\\*\\fontemb x}{\\*\\datastore 0102}"
                      "{\\stylesheet{\\s1 Heading;}}body}")
        << "body";
    // The labels are copies for readers that cannot number lists, so they are dropped even though
    // this source has no list table. listText_data() shows the exception: a \listtext group that
    // holds a whole paragraph becomes an item.
    QTest::newRow("list text labels come from the list tables")
        << QByteArray("{\\rtf1{\\listtext 1.\\tab}{\\pntext 2.\\tab}x}") << "x";
    QTest::newRow("list text label between two tabs")
        << QByteArray("{\\rtf1{\\listtext\\tab \\u8226 \\tab}x{\\listtext\\tab 2.\\tab} y}")
        << "x y";
    QTest::newRow("picture of a kind not decoded")
        << QByteArray("{\\rtf1 a{\\pict\\wmetafile8\\picw10\\pich10 0100090000}b}") << "ab";
    // 52,428,800 digits, so 26,214,400 bytes once decoded, that do not form a PNG. The picture is
    // dropped and reading must go on at the right brace afterwards.
    QTest::newRow("50 MB of hex in a picture")
        << (QByteArray("{\\rtf1 a{\\pict\\pngblip ") + QByteArray(50 * 1024 * 1024, 'f') +
            QByteArray("}b}"))
        << "ab";
    // Line ends and blanks between digits are skipped, and the nine digits left do not make whole
    // bytes. The odd one must not upset reading, and as the data is no complete PNG, no picture
    // appears.
    QTest::newRow("odd hex digits and blanks in picture data")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip 8 9 5\r\n04e4 7f}b}") << "ab";
}

void tst_RtfReader::destinations()
{
    text();
}

void tst_RtfReader::malformed_data()
{
    addTextRows();
    QTest::newRow("missing closing braces keep the text")
        << QByteArray("{\\rtf1 Hello {\\b bold") << "Hello bold";
    // The first closing brace ends the document, and the surplus ones have no group to close.
    // Together with the row on trailing garbage this shows that nothing after the outermost group
    // is read as text.
    QTest::newRow("stray closing braces") << QByteArray("{\\rtf1 a}}}") << "a";
    QTest::newRow("a thousand groups left open")
        << (QByteArray("{\\rtf1 ") + QByteArray(1000, '{') + "x") << "x";
    QTest::newRow("trailing garbage") << QByteArray("{\\rtf1 Hello}TRAILING") << "Hello";
    // The length is given because the constructor would otherwise stop at the first NUL. 23 counts
    // the 22 characters written here and the NUL that ends the literal, so one more zero byte is
    // tested at the very end.
    QTest::newRow("NUL bytes dropped")
        << QByteArray("{\\rtf1 Hel\0lo wor\0ld}\0", 23) << "Hello world";
    // Three ways to fail: \'zz loses its introducer and keeps both letters as text, \'4 followed
    // by a blank loses the digit but keeps the blank, and \' at the end of the file gives nothing.
    // Reading must not go past the end while it looks for digits.
    QTest::newRow("bad hex") << QByteArray("{\\rtf1 x\\'zzy\\'4 z\\'") << "xzzy z";
    QTest::newRow("backslash at the end") << QByteArray("{\\rtf1 x\\") << "x";
    // The length is larger than what is left, so the data takes the rest of the file, closing
    // braces included, and " after" is gone with it. Adding the length to a position without the
    // limit could overflow.
    QTest::newRow("\\bin past the end is clamped")
        << QByteArray("{\\rtf1 a{\\*\\foo \\bin2147483647 ab} after}") << "a";
    // The five bytes after the delimiter are an opening and a closing brace, a backslash, another
    // closing brace and x. They must be stepped over by count, because scanning them as markup
    // would close groups too early. The next brace is the real end.
    QTest::newRow("\\bin data may hold braces and backslashes")
        << QByteArray("{\\rtf1 a{\\*\\foo \\bin5 {}\\}x} b}") << "a b";
    // The raw bytes are a closing and an opening brace and a backslash, in the middle of hex data.
    // If they were read as markup, the groups would no longer match and the result y could be
    // lost.
    QTest::newRow("\\bin inside \\objdata")
        << QByteArray("{\\rtf1 x{\\object{\\*\\objdata 01\\bin3 }{\\ 02}{\\result y}}z}") << "xyz";
    QTest::newRow("negative \\bin reads nothing") << QByteArray("{\\rtf1 \\bin-5 ab}") << "ab";
    QTest::newRow("huge parameters saturate")
        << QByteArray("{\\rtf1 \\fs99999999999999999999 a\\f2147483648 b\\li-2147483649 c\\fs0 "
                      "d\\fs-5 e\\cf-1 f\\uc99999999999 g}")
        << "abcdefg";
    // The whole run of letters is one unknown word, with the blank as its delimiter. Splitting it
    // at some buffer size would spill the remaining letters into the text.
    QTest::newRow("100k-letter control word")
        << (QByteArray("{\\rtf1 a\\") + QByteArray(100000, 'x') + QByteArray(" b}")) << "ab";
    // An overlong word counts as unknown, and an unknown word after \* hides its group, so c does
    // not appear.
    QTest::newRow("33-letter word is unknown, even after \\*")
        << (QByteArray("{\\rtf1 a{\\*\\") + QByteArray(33, 'b') + QByteArray(" c}d}")) << "ad";
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << "";
    QTest::newRow("only the header") << QByteArray("{\\rtf") << "";
}

void tst_RtfReader::malformed()
{
    text();
}

void tst_RtfReader::characterFormats_data()
{
    // The rows share one source, which characterFormats() builds; a row picks a word in it and
    // lists what that word's run should look like. A new row usually needs its word added there as
    // well.
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<bool>("strike");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("vertical");

    // An invalid colour in a row means that the format must have no such property at all, which is
    // not the same as black text or a white background.
    const QColor none;
    const int normal = QTextCharFormat::AlignNormal;
    QTest::newRow("default font and 12 pt")
        << "plain" << false << false << false << false << "Arial" << 12.0 << none << none << normal;
    QTest::newRow("bold") << "bold" << true << false << false << false << "Arial" << 12.0 << none
                          << none << normal;
    QTest::newRow("italic") << "italic" << false << true << false << false << "Arial" << 12.0
                            << none << none << normal;
    QTest::newRow("underline") << "under" << false << false << true << false << "Arial" << 12.0
                               << none << none << normal;
    QTest::newRow("double underline shows as underline")
        << "double" << false << false << true << false << "Arial" << 12.0 << none << none << normal;
    QTest::newRow("\\ulnone") << "none" << false << false << false << false << "Arial" << 12.0
                              << none << none << normal;
    QTest::newRow("strike") << "struck" << false << false << false << true << "Arial" << 12.0
                            << none << none << normal;
    QTest::newRow("font") << "mono" << false << false << false << false << "Courier New" << 12.0
                          << none << none << normal;
    // \fs counts half points, so \fs40 is 20 pt. Without \fs the size is 24 half points, the 12 pt
    // of the other rows.
    QTest::newRow("size") << "big" << false << false << false << false << "Arial" << 20.0 << none
                          << none << normal;
    QTest::newRow("colour") << "red" << false << false << false << false << "Arial" << 12.0
                            << QColor(255, 0, 0) << none << normal;
    // \highlight2 and \cb2 name the same entry of the colour table, so both rows expect blue:
    // entry 0 is the empty one before the first semicolon, 1 is red and 2 is blue.
    QTest::newRow("highlight") << "marked" << false << false << false << false << "Arial" << 12.0
                               << none << QColor(0, 0, 255) << normal;
    QTest::newRow("\\cb") << "shaded" << false << false << false << false << "Arial" << 12.0 << none
                          << QColor(0, 0, 255) << normal;
    QTest::newRow("automatic colour")
        << "auto" << false << false << false << false << "Arial" << 12.0 << none << none << normal;
    // An index past the end of the table acts like the automatic colour. In the same way the font
    // number 77 of a later row falls back to the font that \deff0 names.
    QTest::newRow("unknown colour") << "unknowncolour" << false << false << false << false
                                    << "Arial" << 12.0 << none << none << normal;
    QTest::newRow("unknown font") << "unknownfont" << false << false << false << false << "Arial"
                                  << 12.0 << none << none << normal;
    QTest::newRow("superscript") << "up" << false << false << false << false << "Arial" << 12.0
                                 << none << none << int(QTextCharFormat::AlignSuperScript);
    QTest::newRow("subscript") << "down" << false << false << false << false << "Arial" << 12.0
                               << none << none << int(QTextCharFormat::AlignSubScript);
    QTest::newRow("\\b0 inside bold") << "unbold" << false << false << false << false << "Arial"
                                      << 12.0 << none << none << normal;
    QTest::newRow("\\plain resets")
        << "reset" << false << false << false << false << "Arial" << 12.0 << none << none << normal;
    // The word stands after an inner italic group but still inside the bold one, so closing a
    // group must bring back the state at its opening, neither more nor less.
    QTest::newRow("group end restores") << "restored" << true << false << false << false << "Arial"
                                        << 12.0 << none << none << normal;
}

void tst_RtfReader::characterFormats()
{
    QFETCH(QString, word);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(bool, strike);
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(QColor, foreground);
    QFETCH(QColor, background);
    QFETCH(int, vertical);

    QTextDocument document;
    // The order of the words matters for formatOf(): "bold" has to come before "unbold", and "red"
    // before "restored", because the first run containing the word is taken.
    read("{\\rtf1\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fmodern Courier New;}}"
         "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
         "plain {\\b bold} {\\i italic} {\\ul under} {\\uldb double} {\\ul x\\ulnone none} "
         "{\\strike struck} {\\f1 mono} {\\fs40 big} {\\cf1 red} {\\highlight2 marked} "
         "{\\cb2 shaded} {\\cf0 auto} {\\cf99 unknowncolour} {\\f77 unknownfont} "
         "{\\super up} {\\sub down} {\\b x\\b0 unbold} {\\b\\i\\fs40\\cf1 x\\plain reset} "
         "{\\b x{\\i y}restored}}",
         &document);
    const QTextFormat found = formatOf(document, word);
    QVERIFY2(found.isValid(), qPrintable(word));
    const QTextCharFormat f = found.toCharFormat();
    // Weights are numbers, and any weight from Bold up counts as bold, so this compares a yes or
    // no instead of one exact value.
    QCOMPARE(f.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fontItalic(), italic);
    QCOMPARE(f.fontUnderline(), underline);
    QCOMPARE(f.fontStrikeOut(), strike);
    QCOMPARE(f.fontFamilies().toStringList().value(0), family);
    QCOMPARE(f.fontPointSize(), points);
    // Asking for the property is needed because foreground() on a format without one returns a
    // default brush, whose colour looks like a real black. Text without the property keeps the
    // colour of the view it is shown in.
    QCOMPARE(f.hasProperty(QTextFormat::ForegroundBrush), foreground.isValid());
    if (foreground.isValid())
        QCOMPARE(f.foreground().color(), foreground);
    QCOMPARE(f.hasProperty(QTextFormat::BackgroundBrush), background.isValid());
    if (background.isValid())
        QCOMPARE(f.background().color(), background);
    QCOMPARE(int(f.verticalAlignment()), vertical);
}

void tst_RtfReader::scriptFormats_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    // Which font and attributes text shows follows its script; the words that set them are
    // the Latin ones or, after \rtlch, the complex script's, and a font word after \dbch
    // names the East Asian font.
    QTest::newRow("East Asian size as LibreOffice writes it")
        << QByteArray("{\\rtlch\\afs48 \\ltrch\\dbch\\afs48\\dbch \\u22823?\\u12365?\\u12356?}")
        << QString::fromUtf16(u"大きい") << false << false << "Arial" << 24.0;
    // In the next row the same body is used for its Latin word. Read together they show that the
    // two sets are kept side by side: 20 pt bold italic in the second font for Hebrew, 10 pt plain
    // in the first font for Latin.
    QTest::newRow("complex script's own font and attributes")
        << QByteArray("{\\rtlch\\af1\\afs40\\ab\\ai \\ltrch\\fs20 \\u1513?\\u1500?}")
        << QString::fromUtf16(u"של") << true << true << "Courier New" << 20.0;
    QTest::newRow("Latin text beside it keeps the Latin ones")
        << QByteArray("{\\rtlch\\af1\\afs40\\ab\\ai \\ltrch\\fs20 lat \\u1513?\\u1500?}") << "lat"
        << false << false << "Arial" << 10.0;
    // An explicit \ab0 is a setting of its own and beats the bold of the surrounding Latin text.
    // Without any such word the script follows the Latin attributes, as the next row shows, so
    // "off" and "not set" must be kept apart.
    QTest::newRow("Hebrew in Latin bold, its own bold off")
        << QByteArray("{\\b\\rtlch\\ab0\\ltrch x \\u1488?\\u1489?}") << QString::fromUtf16(u"אב")
        << false << false << "Arial" << 12.0;
    QTest::newRow("unset, the complex script follows the Latin attributes")
        << QByteArray("{\\b\\i\\f1 \\u1488?\\u1489?\\u1490?}") << QString::fromUtf16(u"אבג") << true
        << true << "Courier New" << 12.0;
    // After \rtlch the plain words \b and \fs speak for the complex script. The next row looks at
    // the Latin part of such a run and expects it not to become bold.
    QTest::newRow("Arabic bold after \\rtlch")
        << QByteArray("{\\rtlch\\b \\u1593?\\u1585?}") << QString::fromUtf16(u"عر") << true << false
        << "Arial" << 12.0;
    QTest::newRow("Latin after \\rtlch is not made bold")
        << QByteArray("{\\rtlch\\b lat \\u1593?\\u1585?}") << "lat" << false << false << "Arial"
        << 12.0;
    QTest::newRow("East Asian font by \\af after \\dbch")
        << QByteArray("{\\dbch\\af2 \\u28450?\\u23383? and latin}") << QString::fromUtf16(u"漢字")
        << false << false << "Noto Sans CJK JP" << 12.0;
    QTest::newRow("the blank after East Asian text goes with it")
        << QByteArray("{\\dbch\\af2 \\u28450?\\u23383? and latin}") << "and latin" << false << false
        << "Arial" << 12.0;
    QTest::newRow("\\f after \\dbch names the East Asian font")
        << QByteArray("{\\dbch\\f2 \\u20013?\\u25991? abc}") << QString::fromUtf16(u"中文") << false
        << false << "Noto Sans CJK JP" << 12.0;
    QTest::newRow("\\f after \\dbch leaves Latin text alone")
        << QByteArray("{\\dbch\\f2 \\u20013?\\u25991? abc}") << "abc" << false << false << "Arial"
        << 12.0;
    QTest::newRow("\\af after \\loch is the Latin font")
        << QByteArray("{\\loch\\af1 xyz}") << "xyz" << false << false << "Courier New" << 12.0;
    // East Asian text has a font of its own but no bold, italic or size of its own: here \ab, \i
    // and \fs32 all apply to it, and 32 half points are 16 pt.
    QTest::newRow("East Asian text shares Latin bold, italic and size")
        << QByteArray("{\\dbch\\af2\\ab\\i\\fs32 \\u26085?}") << QString::fromUtf16(u"日") << true
        << true << "Noto Sans CJK JP" << 16.0;
    // The bytes have to be decoded with the charset of font 3, which \dbch\af3 selects for East
    // Asian text, although the Latin font is still font 0. Decoding by the Latin font would give
    // two Western characters.
    QTest::newRow("bytes in the East Asian font's code page")
        << QByteArray("{\\dbch\\af3 \\'82\\'a0}") << QString::fromUtf16(u"あ") << false << false
        << "MS Mincho" << 12.0;
    QTest::newRow("Thai is a complex script")
        << QByteArray("{\\rtlch\\ai\\ltrch \\u3585?\\u3586?}") << QString::fromUtf16(u"กข") << false
        << true << "Arial" << 12.0;
    QTest::newRow("\\plain clears the scripts' own attributes")
        << QByteArray("{\\rtlch\\ab\\afs40\\ltrch\\plain \\u1492?}") << QString::fromUtf16(u"ה")
        << false << false << "Arial" << 12.0;
    // The inner group switches the complex script's bold off for itself. Its end must restore the
    // script's own attributes along with the Latin ones, so the Hebrew letter after it is bold.
    QTest::newRow("a group end restores them")
        << QByteArray("{\\rtlch\\ab\\ltrch{\\rtlch\\ab0 x}\\u1492?}") << QString::fromUtf16(u"ה")
        << true << false << "Arial" << 12.0;
    // -10172 and -8652 are D844 and DE34, which together make U+21234. A lone surrogate belongs to
    // no script, so the font can be chosen only after the pair has been joined.
    QTest::newRow("a character beyond the BMP")
        << QByteArray("{\\dbch\\af2 \\u-10172?\\u-8652?}") << QString::fromUtf16(u"\U00021234")
        << false << false << "Noto Sans CJK JP" << 12.0;
}

void tst_RtfReader::scriptFormats()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, word);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(QString, family);
    QFETCH(double, points);

    QTextDocument document;
    // Font numbers in the rows refer to this table: 0 is the default, 1 a second Latin font, 2 an
    // East Asian one, and 3 one with a code page of its own for text given as bytes.
    read("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}{\\f2 Noto Sans CJK JP;}"
         "{\\f3\\fcharset128 MS Mincho;}}" +
             body + "}",
         &document);
    const QTextFormat found = formatOf(document, word);
    QVERIFY2(found.isValid(), qPrintable(document.toPlainText()));
    const QTextCharFormat f = found.toCharFormat();
    QCOMPARE(f.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fontItalic(), italic);
    QCOMPARE(f.fontFamilies().toStringList().value(0), family);
    QCOMPARE(f.fontPointSize(), points);
}

void tst_RtfReader::styleSheet_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("alignment");
    const int left = Qt::AlignLeft;
    // Expected values come from the style sheet in styleSheet(): style 1 is centred, bold and
    // \fs32, which is 16 pt.
    QTest::newRow("a paragraph style")
        << "heading" << true << false << false << 16.0 << int(Qt::AlignHCenter);
    // Style 2 adds just italic and takes bold, size and centring from style 1, so a style's words
    // have to be applied from the far end of its chain towards the style itself.
    QTest::newRow("based on another")
        << "subheading" << true << true << false << 16.0 << int(Qt::AlignHCenter);
    QTest::newRow("its own words after the style's")
        << "smaller" << true << true << false << 9.0 << int(Qt::AlignHCenter);
    QTest::newRow("a character style") << "link" << false << false << true << 12.0 << left;
    // Styles 4 and 5 are each based on the other. Both contribute once, bold from one and italic
    // from the other, and then the walk must stop instead of going round for ever.
    QTest::newRow("a cycle of styles is broken")
        << "cycle" << true << true << false << 12.0 << left;
    // A style sheet entry without a number is style 0; its \fs22 gives 11 pt. The row "link"
    // expects 12 pt for a paragraph that names no style, so style 0 does not apply by itself.
    QTest::newRow("style 0 without \\s") << "normal" << false << false << false << 11.0 << left;
    QTest::newRow("an unknown style changes nothing")
        << "unknown" << false << false << false << 12.0 << left;
    // Table style 6 is bold, and the paragraph asks for paragraph style 6. The kinds are numbered
    // separately, so the lookup finds nothing and the text stays plain.
    QTest::newRow("a table style is not a paragraph style")
        << "notable" << false << false << false << 12.0 << left;
}

void tst_RtfReader::styleSheet()
{
    QFETCH(QString, word);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);
    QFETCH(double, points);
    QFETCH(int, alignment);
    QTextDocument document;
    read("{\\rtf1{\\stylesheet{\\fs22 Normal;}{\\s1\\qc\\b\\fs32\\sbasedon0 heading 1;}"
         "{\\s2\\i\\sbasedon1\\snext0 heading 2;}{\\*\\cs3\\additive\\ul Link;}"
         "{\\s4\\b\\sbasedon5 A;}{\\s5\\i\\sbasedon4 B;}{\\*\\ts6\\b Table;}}"
         "\\pard\\plain\\s1 heading\\par\\pard\\plain\\s2 subheading\\par"
         "\\pard\\plain\\s2\\fs18 smaller\\par\\pard\\plain x {\\cs3 link}\\par"
         "\\pard\\plain\\s4 cycle\\par\\pard\\plain\\s0 normal\\par\\pard\\plain\\s99 unknown\\par"
         "\\pard\\plain\\s6 notable\\par}",
         &document);
    const QTextFormat found = formatOf(document, word);
    QVERIFY2(found.isValid(), qPrintable(document.toPlainText()));
    const QTextCharFormat f = found.toCharFormat();
    QCOMPARE(f.fontWeight() >= QFont::Bold, bold);
    QCOMPARE(f.fontItalic(), italic);
    QCOMPARE(f.fontUnderline(), underline);
    QCOMPARE(f.fontPointSize(), points);
    // The first occurrence of the word decides the block, as it decides the format above.
    // Positions in the plain text can be used as document positions because the source has no
    // tables.
    const QTextBlock block = document.findBlock(document.toPlainText().indexOf(word));
    QCOMPARE(int(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask), alignment);
}

// Indents and spacing as LibreOffice shows them: a paragraph's own, where its style or the
// default style names them; those of a style further up the chain otherwise.
void tst_RtfReader::styleSheetIndents_data()
{
    QTest::addColumn<QByteArray>("styles");
    QTest::addColumn<QByteArray>("paragraph");
    // Twips: left, right, first line, before, after.
    QTest::addColumn<QList<int>>("shown");
    // The default style names \li and \ri, and style 18 names all five values. Under the rule
    // above none of the style's own may show, so in the first two rows the expected numbers are
    // all zero in spite of \li720 and \fi851.
    const QByteArray listParagraph =
        "{\\ql\\li0\\ri0 Normal;}{\\s18\\qj\\fi851\\li720\\ri0\\sb120\\sa240\\sbasedon0 List "
        "Paragraph;}";
    QTest::newRow("a Polish Word letter's paragraph")
        << listParagraph << QByteArray("\\pard\\plain\\s18\\qj\\li0\\ri0") << QList{0, 0, 0, 0, 0};
    QTest::newRow("a style's indents, the paragraph saying none")
        << listParagraph << QByteArray("\\pard\\plain\\s18") << QList{0, 0, 0, 0, 0};
    // Values written in the paragraph itself are shown: 300, 200 and 60. The style's \sb120 is
    // still left out, which gives the 0 in the fourth place.
    QTest::newRow("the paragraph's own words")
        << listParagraph << QByteArray("\\pard\\s18\\fi200\\li300\\sa60")
        << QList{300, 0, 200, 0, 60};
    // Naming a style must not wipe indents given earlier in the same paragraph. The order of the
    // words in the source therefore makes no difference to the left indent of 300.
    QTest::newRow("words before the style's number")
        << listParagraph << QByteArray("\\pard\\li300\\s18") << QList{300, 0, 0, 0, 0};
    const QByteArray chain = "{\\s1\\li500\\ri100\\fi300\\sb200\\sa100 Parent;}"
                             "{\\s2\\sbasedon1\\qc Child;}";
    // The child names no indents, so the parent's come through: 500, 100, 300 and 100 after. The
    // parent's \sb200 is held back because the default style names \sb, and the paragraph itself
    // gives none.
    QTest::newRow("from a style further up the chain")
        << "{\\sb100 Normal;}" + chain << QByteArray("\\pard\\plain\\s2")
        << QList{500, 100, 300, 0, 100};
    // The same chain with other words in the default style: now left and first line are held back,
    // while right, before and after come from the parent.
    QTest::newRow("not where the default style names them")
        << "{\\li400\\fi200 Normal;}" + chain << QByteArray("\\pard\\plain\\s2")
        << QList{0, 100, 0, 200, 100};
    QTest::newRow("the default style's own")
        << QByteArray("{\\li400\\fi200\\sb100 Normal;}") << QByteArray("\\pard\\plain\\s0")
        << QList{0, 0, 0, 0, 0};
}

void tst_RtfReader::styleSheetIndents()
{
    QFETCH(QByteArray, styles);
    QFETCH(QByteArray, paragraph);
    QFETCH(QList<int>, shown);
    QTextDocument document;
    QCOMPARE(read("{\\rtf1{\\stylesheet" + styles + "}" + paragraph + " text\\par}", &document),
             "text");
    const QTextBlockFormat f = document.firstBlock().blockFormat();
    // Margins are stored in pixels at 15 twips each, and 500 / 15 has no exact value. Multiplying
    // back and rounding gives whole twips that can be compared without a tolerance.
    const QList<int> twips{qRound(f.leftMargin() * 15), qRound(f.rightMargin() * 15),
                           qRound(f.textIndent() * 15), qRound(f.topMargin() * 15),
                           qRound(f.bottomMargin() * 15)};
    QCOMPARE(twips, shown);
}

void tst_RtfReader::paragraphFormats()
{
    QTextDocument document;
    // "just" follows without \pard and changes its alignment alone, so the indents of "right"
    // still apply to it. The two last paragraphs start with \pard and must be free of them.
    QCOMPARE(read("{\\rtf1\\pard\\qc centre\\par\\pard\\qr\\li1440\\ri720\\fi-360\\sb240\\sa120 "
                  "right\\par\\qj just\\par\\pard plain\\par\\pard\\li99999999 wide}",
                  &document),
             "centre\nright\njust\nplain\nwide");
    QCOMPARE(document.findBlockByNumber(0).blockFormat().alignment(), Qt::AlignHCenter);
    const QTextBlockFormat right = document.findBlockByNumber(1).blockFormat();
    QCOMPARE(right.alignment(), Qt::AlignRight);
    QCOMPARE(right.leftMargin(), 96.0); // 15 twips a pixel
    QCOMPARE(right.rightMargin(), 48.0);
    QCOMPARE(right.textIndent(), -24.0);
    QCOMPARE(right.topMargin(), 16.0);
    QCOMPARE(right.bottomMargin(), 8.0);
    const QTextBlockFormat just = document.findBlockByNumber(2).blockFormat();
    QCOMPARE(just.alignment(), Qt::AlignJustify);
    QCOMPARE(just.leftMargin(), 96.0); // kept until \pard
    const QTextBlockFormat plain = document.findBlockByNumber(3).blockFormat();
    QCOMPARE(plain.alignment(), Qt::AlignLeft);
    QCOMPARE(plain.leftMargin(), 0.0);
    // The indent asked for is far wider than any page. It is checked against an upper limit of
    // 31680 twips, or 2112 pixels, and not against an exact value, so a smaller cap would pass as
    // well.
    QVERIFY(document.findBlockByNumber(4).blockFormat().leftMargin() <= 31680 / 15.0);
}

void tst_RtfReader::indentsHeldAtThePageEdge_data()
{
    QTest::addColumn<QByteArray>("words");
    QTest::addColumn<double>("left");
    QTest::addColumn<double>("right");
    QTest::addColumn<double>("firstLine");
    // Text must not start or end outside the page, so a negative indent on either side becomes 0.
    // The right one in the next row, 150 twips or 10 pixels, is kept.
    QTest::newRow("negative right indent") << QByteArray("\\ri-620") << 0.0 << 0.0 << 0.0;
    QTest::newRow("negative left indent") << QByteArray("\\li-300\\ri150") << 0.0 << 10.0 << 0.0;
    // 300 twips are 20 pixels and -600 are -40, so the first line would start 20 pixels outside
    // the page. It is held at -20, where left margin and first line add up to 0.
    QTest::newRow("hanging first line past the edge")
        << QByteArray("\\li300\\fi-600") << 20.0 << 0.0 << -20.0;
    QTest::newRow("hanging first line inside the page")
        << QByteArray("\\li600\\fi-300") << 40.0 << 0.0 << -20.0;
}

void tst_RtfReader::indentsHeldAtThePageEdge()
{
    QFETCH(QByteArray, words);
    QFETCH(double, left);
    QFETCH(double, right);
    QFETCH(double, firstLine);
    QTextDocument document;
    QCOMPARE(read("{\\rtf1\\pard" + words + " text\\par}", &document), "text");
    const QTextBlockFormat format = document.firstBlock().blockFormat();
    QCOMPARE(format.leftMargin(), left);
    QCOMPARE(format.rightMargin(), right);
    QCOMPARE(format.textIndent(), firstLine);
}

void tst_RtfReader::breakAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("alignment"); // of the last paragraph
    const int left = Qt::AlignLeft;
    const int centre = Qt::AlignHCenter;
    // A \par right before the end closes the last paragraph and opens none, as LibreOffice
    // and Word read it: paragraphs are one LF apart.
    QTest::newRow("text, \\par") << QByteArray("{\\rtf1 a\\par}") << "a" << left;
    // One \par alone does not leave an empty paragraph, two do. The reader therefore has to
    // remember a \par and open the next paragraph when something follows that needs it, such as
    // text, a tab, a picture or another break.
    QTest::newRow("text, \\par, \\par") << QByteArray("{\\rtf1 a\\par\\par}") << "a\n" << left;
    QTest::newRow("text only") << QByteArray("{\\rtf1 a}") << "a" << left;
    QTest::newRow("\\par only") << QByteArray("{\\rtf1 \\par}") << "" << left;
    // None of these puts anything in a paragraph, so the pending \par must survive them without
    // opening one.
    QTest::newRow("line ends and ignorable groups after it")
        << QByteArray("{\\rtf1 a\\par\r\n{\\*\\zzz x}{\\info{\\title T}}\r\n}\r\n") << "a" << left;
    QTest::newRow("inside a group") << QByteArray("{\\rtf1 {a\\par}}") << "a" << left;
    QTest::newRow("a group of formatting after it")
        << QByteArray("{\\rtf1 a\\par {\\b }}") << "a" << left;
    QTest::newRow("the file cut short after it") << QByteArray("{\\rtf1 a\\par") << "a" << left;
    // Formatting words after the final \par belong to a paragraph that never comes. Had they been
    // applied to the last existing one, \pard would have removed its centring.
    QTest::newRow("the last paragraph keeps its format")
        << QByteArray("{\\rtf1\\qc a\\par\\pard\\plain }") << "a" << centre;
    QTest::newRow("an empty last paragraph keeps its format")
        << QByteArray("{\\rtf1 a\\par\\qc\\par}") << "a\n"
        << centre;
    // Of the two blanks the first ends the control word and the second is text, so a paragraph is
    // opened for it.
    QTest::newRow("blanks after it are text") << QByteArray("{\\rtf1 a\\par  }") << "a\n " << left;
    QTest::newRow("a tab after it") << QByteArray("{\\rtf1 a\\par\\tab}") << "a\n\t" << left;
    QTest::newRow("a page break after it opens a paragraph")
        << QByteArray("{\\rtf1 a\\par\\page}") << "a\n"
        << left;
    QTest::newRow("a page break at the end opens a paragraph")
        << QByteArray("{\\rtf1 a\\page}") << "a\n"
        << left;
    // The picture needs a paragraph to stand in, so the break takes effect. The picture itself
    // leaves nothing in the compared text, which is why only the line end shows.
    QTest::newRow("a picture after it")
        << ("{\\rtf1 a\\par{\\pict\\pngblip " + hex(pictureBytes("PNG")) + "}}") << "a\n"
        << left;
}

void tst_RtfReader::breakAtTheEnd()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    QFETCH(int, alignment);
    QTextDocument document;
    QCOMPARE(read(rtf, &document), expected);
    // Compares paragraphs as well as text, since an additional empty block could go unnoticed. It
    // counts on a line end meaning a paragraph: a row with \line would break the sum, as that puts
    // a line end inside a block.
    QCOMPARE(document.blockCount(), int(expected.count(u'\n')) + 1);
    QCOMPARE(int(document.lastBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask),
             alignment);
}

void tst_RtfReader::pictures_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QSizeF>("shown");

    const QByteArray png = pictureBytes("PNG");
    const QByteArray jpeg = pictureBytes("JPEG");
    // The goal size is in twips and overrides the pixel size: 600 / 15 = 40 and 450 / 15 = 30.
    QTest::newRow("png, hex, goal size")
        << ("{\\rtf1 a{\\pict\\pngblip\\picw4\\pich3\\picwgoal600\\pichgoal450 " + hex(png) + "}b}")
        << QSizeF(40, 30);
    QTest::newRow("jpeg, natural size")
        << ("{\\rtf1 a{\\pict\\jpegblip " + hex(jpeg) + "}b}") << QSizeF(4, 3);
    // Without a goal size the scaling applies to the natural size: 4 at 200 percent is 8, and 3 at
    // 50 percent is 1.5. The blank after the number ends the control word and is not part of the
    // count of raw bytes.
    QTest::newRow("png as \\bin, scaled")
        << ("{\\rtf1 a{\\pict\\pngblip\\picscalex200\\picscaley50\\bin" +
            QByteArray::number(png.size()) + " " + png + "}b}")
        << QSizeF(8, 1.5);
    // Writers give the picture twice, the second time for old readers in \nonshppict. That copy
    // has to be skipped so that the picture is not tried again in another form.
    QTest::newRow("inside \\shppict") << ("{\\rtf1 a{\\*\\shppict{\\pict\\pngblip " + hex(png) +
                                          "}}{\\nonshppict{\\pict\\wmetafile8 0100}}b}")
                                      << QSizeF(4, 3);
    // In a drawing the picture is the value of the property named pib. Goal and scaling work
    // together: 60 / 15 = 4 and 45 / 15 = 3 pixels, both doubled. The \shprslt group is the
    // fallback for readers without shapes.
    QTest::newRow("drawing shape anchored to the paragraph")
        << ("{\\rtf1 a{\\shp{\\*\\shpinst\\shpleft0\\shpright600{\\sp{\\sn shapeType}{\\sv 75}}"
            "{\\sp{\\sn wzName}{\\sv Picture 1}}{\\sp{\\sn pib}{\\sv {\\pict\\pngblip"
            "\\picscalex200\\picscaley200\\picwgoal60\\pichgoal45 " +
            hex(png) + "}}}}{\\shprslt{\\*\\do\\dobxcolumn}}}b}")
        << QSizeF(8, 6);
    QImage drawn(4, 3, QImage::Format_RGB32);
    drawn.fill(Qt::blue);
    // The object's data also contains a PNG, but that is the object's private content. What counts
    // is the picture in \result, from whose metafile record the bitmap is taken.
    QTest::newRow("embedded object's result, a metafile's bitmap")
        << ("{\\rtf1 a{\\object\\objemb{\\*\\objclass PBrush}\\objw60\\objh45{\\*\\objdata "
            "01050000" +
            hex(png) + "}{\\result{\\pict\\wmetafile8\\picw4\\pich3 " + hex(metafileOf(drawn)) +
            "}}}b}")
        << QSizeF(4, 3);
}

void tst_RtfReader::pictures()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QSizeF, shown);
    QTextDocument document;
    QCOMPARE(read(rtf, &document), "ab");
    // Qt stands an object replacement character for a picture in the text, so searching for that
    // character finds the fragment with the image format.
    const QTextFormat format = formatOf(document, QString(QChar::ObjectReplacementCharacter));
    QVERIFY(format.isImageFormat());
    const QTextImageFormat image = format.toImageFormat();
    // Image names are numbered within a document from 1; this is the first. The format holds just
    // the name, and the pixels are looked up as a resource under the same one.
    QCOMPARE(image.name(), "tarvex-image:1");
    QCOMPARE(QSizeF(image.width(), image.height()), shown);
    const QImage resource =
        document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    // The stored image keeps its 4 x 3 pixels whatever size it is shown at; scaling is left to the
    // width and height in the format.
    QCOMPARE(resource.size(), QSize(4, 3));
}

void tst_RtfReader::picturesRefused_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // A PNG header that claims 20000 x 20000 pixels, and nothing to decode behind it.
    QByteArray huge = pictureBytes("PNG");
    // In a PNG 8 bytes of signature, 4 of chunk length and 4 of chunk type come before the width
    // and height, so these start at byte 16 and take 4 bytes each. Hexadecimal 4e20 is 20000. At 4
    // bytes a pixel such an image would need 1.6 GB, so it must be refused by its stated size,
    // before memory is taken.
    huge.replace(16, 8, QByteArray::fromHex("00004e2000004e20"));
    QTest::newRow("claimed size over the cap")
        << ("{\\rtf1 a{\\pict\\pngblip " + hex(huge) + "}b}");
    // The data would decode as a JPEG; it is refused because the control word states another kind.
    // Content does not override the declared format, and the next row does the same for a
    // metafile.
    QTest::newRow("JPEG data under \\pngblip is not guessed")
        << ("{\\rtf1 a{\\pict\\pngblip " + hex(pictureBytes("JPEG")) + "}b}");
    QTest::newRow("PNG data of a metafile")
        << ("{\\rtf1 a{\\pict\\wmetafile8 " + hex(pictureBytes("PNG")) + "}b}");
    // A shape can have pictures in several properties. The one used for its fill is decoration and
    // not content, so it is not shown.
    QTest::newRow("a shape's fill")
        << ("{\\rtf1 a{\\shp{\\*\\shpinst{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip " +
            hex(pictureBytes("PNG")) + "}}}}}b}");
    QTest::newRow("a property's picture outside a shape")
        << ("{\\rtf1 a{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " + hex(pictureBytes("PNG")) + "}}}b}");
    QByteArray paletteIndices = metafileOf(QImage(4, 3, QImage::Format_RGB32));
    // The metafile header takes 18 bytes, and the colour usage follows after 4 bytes of record
    // size, 2 of function number and 4 more of parameters. This sets its low byte, so the value
    // changes from 0 to 1.
    paletteIndices[18 + 10] = 1; // the bitmap's colours are indices into a palette
    QTest::newRow("metafile bitmap in palette indices")
        << ("{\\rtf1 a{\\pict\\wmetafile8 " + hex(paletteIndices) + "}b}");
    QByteArray cut = metafileOf(QImage(4, 3, QImage::Format_RGB32));
    // Removes the 6-byte end record and the last 24 bytes of the bitmap. The record still states
    // its full length, so the reader has to compare that with what is really there before it uses
    // the data.
    cut.chop(30);
    QTest::newRow("metafile record longer than the file")
        << ("{\\rtf1 a{\\pict\\wmetafile8 " + hex(cut) + "}b}");
    QTest::newRow("picture outside the body")
        << ("{\\rtf1 a{\\header{\\pict\\pngblip " + hex(pictureBytes("PNG")) + "}}b}");
}

void tst_RtfReader::picturesRefused()
{
    QFETCH(QByteArray, rtf);
    QTextDocument document;
    QCOMPARE(read(rtf, &document), "ab");
    // The text comparison alone is not enough, because read() leaves pictures out of the text:
    // "ab" would come back for a picture that was accepted, too.
    QVERIFY(!formatOf(document, QString(QChar::ObjectReplacementCharacter)).isValid());
}

void tst_RtfReader::tables_data()
{
    // Each paragraph as "text@row,column,depth", or the text alone outside tables.
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QStringList>("paragraphs");
    QTest::newRow("2x2 table between paragraphs")
        << QByteArray(
               "{\\rtf1 before\\par\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell"
               "\\row\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell d\\cell\\row\\pard after}")
        << QStringList{"before", "a@0,0,1", "b@0,1,1", "c@1,0,1", "d@1,1,1", "after"};
    // Both paragraphs of the first cell have the same place, and the empty cell gives an entry
    // without text. The last entry is the paragraph Qt keeps after a table at the end of a
    // document.
    QTest::newRow("a cell of two paragraphs, an empty cell")
        << QByteArray(
               "{\\rtf1\\trowd\\cellx1000\\cellx2000\\cellx3000\\intbl one\\par two\\cell\\cell"
               " three\\cell\\row}")
        << QStringList{"one@0,0,1", "two@0,0,1", "@0,1,1", "three@0,2,1", ""};
    // The cells arrive before the row's properties. They have to be collected until \row, because
    // neither the number of columns nor their widths are known earlier.
    QTest::newRow("row properties after the cells, as Word writes them")
        << QByteArray("{\\rtf1\\pard\\intbl a\\cell b\\cell\\trowd\\cellx1000\\cellx2000\\row"
                      "\\pard\\par}")
        << QStringList{"a@0,0,1", "b@0,1,1", ""};
    // The depth counts from 1 for the outer table. The nested cells come first in the source,
    // before the outer cell that holds them is closed, so the reader must open both tables from
    // \itap2 alone.
    QTest::newRow("nested table with \\itap")
        << QByteArray("{\\rtf1\\trowd\\cellx5000\\pard\\intbl\\itap2 A\\nestcell B\\nestcell"
                      "{\\*\\nesttableprops\\trowd\\cellx2000\\cellx4000\\nestrow}"
                      "{\\nonesttables FALLBACK\\par}\\pard\\intbl\\itap1 C\\cell\\row\\pard end}")
        << QStringList{"A@0,0,2", "B@0,1,2", "C@0,0,1", "end"};
    // The third entry is the paragraph that Qt keeps after the inner table; the outer \cell closes
    // the cell on it, so it has the outer place and no text.
    QTest::newRow("two nested rows, then the outer cell goes on")
        << QByteArray(
               "{\\rtf1\\intbl\\itap2 a\\nestcell\\nestrow\\intbl\\itap2 b\\nestcell\\nestrow"
               "\\pard\\intbl\\cell x\\cell\\row}")
        << QStringList{"a@0,0,2", "b@1,0,2", "@0,0,1", "x@0,1,1", ""};
    // Without \intbl there is no table to fill, so both words act as paragraph ends and no text is
    // lost.
    QTest::newRow("\\cell outside any table ends the paragraph")
        << QByteArray("{\\rtf1 a\\cell b\\row c}") << QStringList{"a", "b", "c"};
    // \row does not end the table. The paragraph keeps \intbl until \pard, so b becomes the second
    // row of the same table.
    QTest::newRow("text after \\row without \\pard stays in the table")
        << QByteArray("{\\rtf1\\intbl a\\cell\\row b\\cell\\row}")
        << QStringList{"a@0,0,1", "b@1,0,1", ""};
    // Each table but the innermost ends in the paragraph Qt keeps after its inner one.
    QStringList deep{"deep@0,0,16"};
    // Sixteen levels are the limit, so the text sits at depth 16 and the outer fifteen each add an
    // empty entry, from 15 down to 1. With the paragraph after the outermost table that makes 17
    // entries.
    for (int depth = 15; depth > 0; --depth)
        deep << QStringLiteral("@0,0,%1").arg(depth);
    QTest::newRow("nesting too deep is capped")
        << QByteArray("{\\rtf1\\intbl\\itap99999 deep\\nestcell\\nestrow}") << (deep << "");
}

void tst_RtfReader::tables()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QStringList, paragraphs);
    QTextDocument document;
    QVERIFY(readRtf(rtf, document));
    QStringList read;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Leaves out a block that is just the place in front of a table, so rows list what the
        // source contains and not what Qt needs around its tables.
        if (isPlaceBeforeTable(block))
            continue;
        QString line = block.text();
        // Gives a place only for a block inside a cell; elsewhere the test fails and the line
        // stays the bare text, which is how the rows tell body from table.
        if (const auto cell = cellPlace(block))
            line += QStringLiteral("@%1,%2,%3").arg(cell->row).arg(cell->column).arg(cell->depth);
        read << line;
    }
    QCOMPARE(read, paragraphs);
}

void tst_RtfReader::tableColumnWidths()
{
    // The widths of \cellx, and the rows a huge one would ask for capped at 64 columns.
    QTextDocument document;
    QByteArray many = "{\\rtf1\\trowd\\cellx1500\\cellx4500\\intbl a\\cell b\\cell\\row\\intbl";
    // The first row has two cells and the second a thousand, so the table must grow after its
    // first row and then stop at the cap.
    for (int i = 0; i < 1000; ++i)
        many += " x\\cell";
    QVERIFY(readRtf(many + "\\row}", document));
    QTextTable *table = nullptr;
    // Has no break, so the conditional keeps the first table found and ignores later frames.
    for (QTextFrame *frame : document.rootFrame()->childFrames())
        table = table ? table : qobject_cast<QTextTable *>(frame);
    QVERIFY(table);
    QCOMPARE(table->rows(), 2);
    QCOMPARE(table->columns(), 64);
    const QList<QTextLength> widths = table->format().columnWidthConstraints();
    QVERIFY(widths.size() >= 2);
    // \cellx gives the right edge of a cell, not its width: 1500 / 15 = 100, then (4500 - 1500) /
    // 15 = 200.
    QCOMPARE(widths[0].rawValue(), 100.0);
    QCOMPARE(widths[1].rawValue(), 200.0);
    // Cells beyond the 64th lose their column but not their text, so all thousand letters must
    // still be in the document.
    QCOMPARE(document.toPlainText().count(u'x'), 1000);
}

void tst_RtfReader::lists()
{
    QTextDocument document;
    // In \leveltext the first escape is the length of the label and the small ones after it stand
    // for the number of a level. So \'02\'00. is "3." for the first item, and \'04\'00.\'01) joins
    // the current outer number 4 with the letter a of the inner level. The paragraphs with \pn use
    // the older form, where the text before and after the number is spelled out.
    const QString text = read(
        "{\\rtf1{\\*\\listtable{\\list\\listtemplateid1"
        "{\\listlevel\\levelnfc0\\levelstartat3{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}}"
        "{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'04\\'00.\\'01);}}"
        "\\listid7}{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}}\\listid8}}"
        "{\\*\\listoverridetable{\\listoverride\\listid7\\ls1}{\\listoverride\\listid8\\ls2}}"
        "\\pard\\ls1 one\\par two\\par\\ilvl1 sub\\par\\ilvl0 three\\par"
        "\\pard\\ls2 dot\\par\\pard\\ls9 unknown list\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart5{\\pntxta )}}old\\par"
        "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb \\u8470?}}numbered\\par}",
        &document);
    QCOMPARE(text,
             QString::fromUtf16(u"    3. one\n    4. two\n        4.a) sub\n    5. three\n"
                                u"    \u2022 dot\nunknown list\n    5) old\n    \u21161 numbered"));
    const QStringList labels = {"3.",
                                "4.",
                                "4.a)",
                                "5.",
                                QString::fromUtf16(u"\u2022"),
                                "",
                                "5)",
                                QString::fromUtf16(u"\u21161")};
    for (int i = 0; i < labels.size(); ++i) {
        const QTextBlock block = document.findBlockByNumber(i);
        QCOMPARE(FileListLabels(document).label(block), labels[i]);
        // The empty label belongs to \ls9, which no table defines. Such a paragraph must be
        // ordinary text, so label and list membership have to agree for each block.
        QCOMPARE(block.textList() != nullptr, !labels[i].isEmpty());
    }
    // The level is kept on the block and counts from 0, so the item with \ilvl1 has 1.
    QCOMPARE(document.findBlockByNumber(2).blockFormat().intProperty(ListLevelProperty), 1);
    // The item at a deeper level does not interrupt the list: "one" and "three" remain in the same
    // QTextList, and the numbering goes on from 4 to 5. listsKeptApart() shows that an ordinary
    // paragraph in between does split it.
    QCOMPARE(document.findBlockByNumber(0).textList(), document.findBlockByNumber(3).textList());
    QCOMPARE(document.findBlockByNumber(0).textList()->format().style(),
             QTextListFormat::ListDecimal);
    QCOMPARE(document.findBlockByNumber(2).textList()->format().style(),
             QTextListFormat::ListLowerAlpha);
    QCOMPARE(document.findBlockByNumber(4).textList()->format().style(), QTextListFormat::ListDisc);
}

void tst_RtfReader::listText_data()
{
    addTextRows();
    // One list with a single level numbered "1.", which the rows append after the header. Where a
    // row uses it, the label in the document must come from here, whatever the \listtext group
    // says.
    const QByteArray table =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid1}}"
        "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}";
    // Labels as most writers give them, before the item's text: the list table numbers it.
    QTest::newRow("Word's label, a symbol font's bullet")
        << QByteArray("{\\rtf1" + table +
                      "\\pard\\ls1{\\listtext\\pard\\plain\\f1\\fs20 \\'b7\\tab}one\\par}")
        << "    1. one";
    QTest::newRow("LibreOffice's label")
        << QByteArray("{\\rtf1" + table +
                      "\\pard\\ls1{\\listtext\\pard\\plain 1.\\tab}one\\par"
                      "{\\listtext\\pard\\plain 2.\\tab}two\\par}")
        << "    1. one\n    2. two";
    // The label group has paragraph words and a named bullet character of its own. All of it goes
    // with the label, and the item is numbered 1 by the table.
    QTest::newRow("a label of its own words, in groups")
        << QByteArray("{\\rtf1" + table +
                      "\\pard\\ls1{\\listtext\\pard\\fi-431\\li720\\bullet \\tab}one\\par}")
        << "    1. one";
    // The item's whole paragraph in \listtext, after its label, and no list to say more.
    QTest::newRow("items after their labels")
        << QByteArray("{\\rtf1 before\\par{\\listtext\\pard\\li720 3)\\tab First\\par}"
                      "{\\listtext\\pard\\li720 4)\\tab{\\b Second}\\par}after\\par}")
        << "before\n    3) First\n    4) Second\nafter";
    // No label stands before the tab, but the group holds a complete paragraph, so it is an item
    // all the same and gets a bullet. The group's braces around the pieces must not hide the \par.
    QTest::newRow("items after a tab in a group, without labels")
        << QByteArray("{\\rtf1{\\listtext\\pard{\\f0\\tab }{First}{\\par}}"
                      "{\\listtext\\pard{\\f0\\tab }{Second}{\\par}}}")
        << QString::fromUtf16(u"    \u2022 First\n    \u2022 Second");
    QTest::newRow("a paragraph end without a label")
        << QByteArray("{\\rtf1{\\listtext only\\par}next}")
        << QString::fromUtf16(u"    \u2022 only\nnext");
    // \ls1 stands inside the label group, and the paragraph ends there too. The list table has
    // priority, so the item is numbered 1 and the written 9 is dropped.
    QTest::newRow("an item of a list the file names")
        << QByteArray("{\\rtf1" + table + "{\\listtext\\pard\\ls1 9.\\tab one\\par}}")
        << "    1. one";
}

void tst_RtfReader::listText()
{
    text();
}

void tst_RtfReader::listsKeptApart_data()
{
    QTest::addColumn<QByteArray>("rtf");
    // Per paragraph: which of Qt's lists it is an item of (0 for none; the same number, the
    // same list), and its label.
    QTest::addColumn<QList<int>>("lists");
    QTest::addColumn<QStringList>("labels");
    // Three numbered levels and a fourth in letters. The number after the length byte is the level
    // itself, from \'00 to \'03, so a label shows which level an item was given.
    const QByteArray fourLevels =
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
        "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}}"
        "{\\listlevel\\levelnfc0{\\leveltext\\'02\\'02.;}}"
        "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'03);}}\\listid5}}";
    // An old list and a new one with a huge number must not share a key inside the reader,
    // otherwise the second paragraph would be added to the first one's list. The letter label
    // shows that \ilvl3 was kept as well.
    QTest::newRow("an old list and an \\ls of the same packed number")
        << QByteArray("{\\rtf1" + fourLevels +
                      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1431655764}}"
                      "\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}old\\par"
                      "\\pard\\ls1431655764\\ilvl3 letter\\par}")
        << QList<int>{1, 2} << QStringList{"1.", "a)"};
    // The paragraph in between splits Qt's list in two, but the file's list goes on, so the second
    // item is number 2 and not 1 again.
    QTest::newRow("\\ls whose packed number is negative, interrupted")
        << QByteArray("{\\rtf1" + fourLevels +
                      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls300000000}}"
                      "\\pard\\ls300000000 one\\par\\pard plain\\par"
                      "\\pard\\ls300000000 two\\par}")
        << QList<int>{1, 0, 2} << QStringList{"1.", "", "2."};
    // The \pard inside the group ends the old list for that paragraph only. Closing the group
    // restores the list properties, and the count continues at 2.
    QTest::newRow("an old list interrupted, its numbering back after a group")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}one\\par"
                      "{\\pard plain\\par}two\\par}")
        << QList<int>{1, 0, 2} << QStringList{"1.", "", "2."};
    // Just four levels are defined, so \ilvl8 is held at the last of them and gives the letter
    // label. Two overrides of one list remain two lists in the document.
    QTest::newRow("\\ls near the largest number")
        << QByteArray("{\\rtf1" + fourLevels +
                      "{\\*\\listoverridetable{\\listoverride\\listid5\\ls2000000000}"
                      "{\\listoverride\\listid5\\ls1}}"
                      "\\pard\\ls2000000000\\ilvl8 big\\par\\pard\\ls1 small\\par}")
        << QList<int>{1, 2} << QStringList{"a)", "1."};
    // A negative number could be mistaken for the mark of an old list, so this checks that "none"
    // gets no label and does not join the list before it.
    QTest::newRow("\\ls below 0 names no list, not an old one")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}old\\par"
                      "\\pard\\ls-1 none\\par}")
        << QList<int>{1, 0} << QStringList{"1.", ""};
    QByteArray longList = "{\\rtf1" + fourLevels +
                          "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}\\pard\\ls1 ";
    QList<int> inOneList;
    QStringList numbers;
    // Six hundred items in a row. The numbers must run on to 600 even where the reader divides the
    // run among several of Qt's lists.
    for (int item = 1; item <= 600; ++item) {
        longList += "item\\par ";
        inOneList << -1; // the items of a long run may be split among Qt's lists
        numbers << QStringLiteral("%1.").arg(item);
    }
    QTest::newRow("a long run of items") << QByteArray(longList + "}") << inOneList << numbers;
}

// Items of different lists, and of one list where other paragraphs come between, are items
// of different lists of Qt's; the writer then writes each with its own list, and the
// labels read back are the same.
void tst_RtfReader::listsKeptApart()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QList<int>, lists);
    QFETCH(QStringList, labels);
    QTextDocument document;
    QVERIFY(readRtf(rtf, document));
    QCOMPARE(document.blockCount(), lists.size());
    for (int i = 0; i < lists.size(); ++i) {
        const QTextList *list = document.findBlockByNumber(i).textList();
        // -1 passes this as "in some list", and the comparison below takes just values above 0, so
        // rows can leave open which list an item is in.
        QCOMPARE(list != nullptr, lists[i] != 0);
        for (int j = 0; j < i; ++j) {
            // Compares each pair in both directions: equal numbers must be the same QTextList
            // object, and different numbers different objects.
            if (lists[i] > 0 && lists[j] > 0)
                QCOMPARE(list == document.findBlockByNumber(j).textList(), lists[i] == lists[j]);
        }
    }
    QTextDocument again;
    // Writes the document and reads it back, then expects the same labels from both. A list split
    // in two must therefore be written so that its second part continues the count.
    QVERIFY(readRtf(writeRtf(document), again));
    QCOMPARE(again.blockCount(), labels.size());
    for (int i = 0; i < labels.size(); ++i) {
        QCOMPARE(FileListLabels(document).label(document.findBlockByNumber(i)), labels[i]);
        QCOMPARE(FileListLabels(again).label(again.findBlockByNumber(i)), labels[i]);
    }
}

void tst_RtfReader::notes_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notes"); // each mark, "=", its note
    // The expected note starts at its text: the repeated mark and the tab in front of it belong to
    // the layout of a printed note and are taken off.
    QTest::newRow("LibreOffice's note in its mark's group")
        << QByteArray("{\\rtf1 Before{{\\super \\chftn{\\*\\footnote \\chftn\\pard\\plain \\fs20{"
                      "\\tab First note text.}}}} after}")
        << "Before1 after" << QStringList{"1=First note text."};
    QTest::newRow("mark in the text's run, note after it")
        << QByteArray("{\\rtf1 x\\par{\\pu6 amply annotated.\\chftn\n{\\footnote \\pard\\plain "
                      "\\s246 \\fs20 {\\up6\\chftn }\nSee Sahlins.} It was}}")
        << "x\namply annotated.1 It was" << QStringList{"1=See Sahlins."};
    // The first note repeats its mark, which is removed; the second starts with a 3 while its mark
    // is 2. A number that is not the note's own mark is text and must stay.
    QTest::newRow("two notes, one of two paragraphs")
        << QByteArray("{\\rtf1 a{\\super\\chftn}{\\footnote {\\super\\chftn} One\\par Two}b{\\super"
                      "\\chftn}{\\footnote 3 is its number}c}")
        << "a1b2c" << QStringList{"1=One\nTwo", "2=3 is its number"};
    // A mark typed by hand takes the place of \chftn. Since the note begins with the same
    // character, that one is recognised as the mark and removed.
    QTest::newRow("own mark") << QByteArray(
                                     "{\\rtf1 a\\par b{\\super *}{\\footnote {\\super *} Star}c}")
                              << "a\nb*c" << QStringList{"*=Star"};
    QTest::newRow("note's text in its code page")
        << QByteArray("{\\rtf1\\ansicpg1250 a\\chftn {\\footnote \\ltrpar \\pard\\plain\\'9eivnost"
                      "\\u237?\\par}}")
        << "a1" << QStringList{"1=\u017Eivnost\u00ED"};
    // The \cell inside the note ends the note's own text. If it reached the table, the cell would
    // close early and b would move to the next one.
    QTest::newRow("note in a cell")
        << QByteArray("{\\rtf1\\trowd\\cellx1000\\intbl a{\\super\\chftn}{\\footnote\\intbl In "
                      "cell\\cell}b\\cell\\row\\pard after}")
        << "a1b\nafter" << QStringList{"1=In cell"};
    // A mark without a note still uses up number 1 but gets no entry, so the note found is 2. The
    // note inside a note is dropped, and its text does not leak into the outer one.
    QTest::newRow("mark without a note, and a note in a note")
        << QByteArray("{\\rtf1 a\\chftn b{\\super\\chftn}{\\footnote Outer{\\footnote Inner}}}")
        << "a1b2" << QStringList{"2=Outer"};
}

void tst_RtfReader::notes()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QStringList, notes);
    QTextDocument document;
    QCOMPARE(read(rtf, &document), text);
    QStringList found;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The note's text is kept as the tooltip of the mark's run. Since the whole fragment
            // is listed, a mark that had been merged with the text next to it would show up as a
            // wrong name before the "=".
            if (!fragment.charFormat().toolTip().isEmpty())
                found << fragment.text() + u'=' + fragment.charFormat().toolTip();
        }
    }
    QCOMPARE(found, notes);
}

void tst_RtfReader::loadsInOneUndoFreeStep()
{
    QTextDocument document;
    // Confirms the starting state: if undo were off from the beginning, the check after reading
    // would not show that the reader leaves it as it found it.
    QVERIFY(document.isUndoRedoEnabled());
    QCOMPARE(read("{\\rtf1 {\\b a}\\par b}", &document), "a\nb");
    QVERIFY(document.isUndoRedoEnabled());
    // Loading must not be something the user can undo, piece by piece, back to an empty document.
    QCOMPARE(document.availableUndoSteps(), 0);
}

void tst_RtfReader::hugeTables()
{
    // A font table the size of the one that corrupted Word's heap, and more colours than
    // anyone uses: the tables stay small and unknown entries fall back to defaults.
    QByteArray rtf = "{\\rtf1\\deff0{\\fonttbl";
    // Names carry their index, so the family found later tells which entry was used. "F0" means
    // that font 39999 was not kept and the default font took its place.
    for (int i = 0; i < 40000; ++i)
        rtf += "{\\f" + QByteArray::number(i) + " F" + QByteArray::number(i) + ";}";
    rtf += "}{\\colortbl;";
    // All entries are the same nearly black colour. If one of the wild indices below hit an entry
    // or wrapped into the table, the text would have a foreground, and the checks at the end
    // require none.
    for (int i = 0; i < 100000; ++i)
        rtf += "\\red1\\green2\\blue3;";
    rtf += "}{\\f39999\\cf99999 x}{\\f99999999\\cf-1 y}}";
    QTextDocument document;
    QCOMPARE(read(rtf, &document), "xy");
    QCOMPARE(formatOf(document, "x").toCharFormat().fontFamilies().toStringList().value(0), "F0");
    QVERIFY(!formatOf(document, "x").hasProperty(QTextFormat::ForegroundBrush));
    QVERIFY(!formatOf(document, "y").hasProperty(QTextFormat::ForegroundBrush));
}

void tst_RtfReader::deepNesting_data()
{
    QTest::addColumn<int>("depth");
    // A reader that called itself for each group would run out of stack at such depths, so these
    // rows hold it to a state kept on the heap.
    QTest::newRow("100k") << 100000;
    QTest::newRow("1M") << 1000000;
}

void tst_RtfReader::deepNesting()
{
    QFETCH(int, depth);
    // The bold group and the \par stand at the innermost level and b after all groups are closed,
    // so both the way in and the way out are covered.
    const QByteArray rtf =
        "{\\rtf1 a" + QByteArray(depth, '{') + "{\\b x}\\par y" + QByteArray(depth, '}') + "b}";
    QCOMPARE(read(rtf), "ax\nyb");
}

void tst_RtfReader::hugeFileSkipsWithoutCopies()
{
    const qsizetype size = 200 * 1024 * 1024;
    QByteArray rtf;
    // Reserves the 200 MB and a little room for the text around them, so the appends below do not
    // move the whole block again.
    rtf.reserve(size + 64);
    rtf += "{\\rtf1 start{\\*\\junk ";
    // One huge run of letters in a group that \* marks as ignorable. The reader should step over
    // it in place; the blank before "end" shows that it continued right behind the closing brace.
    rtf += QByteArray(size, 'a');
    rtf += "} end}";
    QCOMPARE(read(rtf), "start end");
}

// Runs with a QCoreApplication, so no display is needed. Documents and QImage work that way, but a
// test using QPixmap or widgets would need another main. The .moc file is included below because
// the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(tst_RtfReader)
#include "tst_rtfreader.moc"
