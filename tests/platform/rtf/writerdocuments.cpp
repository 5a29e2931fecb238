/*
 * Builds small, fixed text documents and hands them out as pairs of a name and a function. A
 * caller passes a new, empty document to the function, which fills it through a cursor of its own;
 * nothing is built before that, and nothing here writes or checks RTF. Inserted text is given its
 * format explicitly, in most places the shared base format or a changed copy of it, so the look of
 * the text does not rest on the machine's default font. The functions keep no state between calls,
 * so they can be run in any order and more than once.
 */
#include "writerdocuments.h"

#include <QColor>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

namespace {

// Sets the family and the size and nothing else. Weight, slant and colour stay unset, which is not
// the same as being set to their normal values.
QTextCharFormat font(const QString &family, double size)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(size);
    return format;
}

// The format comes by value, so a change to it leaves the caller's own as it was. What the change
// does not touch is kept: bold made from base is still 12 point Liberation Serif.
QTextCharFormat with(QTextCharFormat format, const std::function<void(QTextCharFormat &)> &change)
{
    change(format);
    return format;
}

// Set up when the program starts, in no fixed order with other files' globals. A builder must
// therefore not be run from the initialiser of a global elsewhere.
const QTextCharFormat base = font(QStringLiteral("Liberation Serif"), 12);

void styles(QTextDocument &document)
{
    QTextCursor cursor(&document);
    // The spaces between the words go in with the base format, so each attribute begins and ends
    // exactly at its word, and has to be switched off again before the next.
    cursor.insertText(QStringLiteral("plain "), base);
    cursor.insertText(QStringLiteral("bold"),
                      with(base, [](auto &f) { f.setFontWeight(QFont::Bold); }));
    cursor.insertText(QStringLiteral(" "), base);
    cursor.insertText(QStringLiteral("italic"), with(base, [](auto &f) { f.setFontItalic(true); }));
    cursor.insertText(QStringLiteral(" "), base);
    cursor.insertText(QStringLiteral("underlined"),
                      with(base, [](auto &f) { f.setFontUnderline(true); }));
    cursor.insertText(QStringLiteral(" "), base);
    cursor.insertText(QStringLiteral("struck"),
                      with(base, [](auto &f) { f.setFontStrikeOut(true); }));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("all at once"), with(base, [](auto &f) {
                          f.setFontWeight(QFont::Bold);
                          f.setFontItalic(true);
                          f.setFontUnderline(true);
                          f.setFontStrikeOut(true);
                      }));
    // Plain text in the same paragraph right after four attributes at once: each of them must end
    // here, not at a paragraph's end.
    cursor.insertText(QStringLiteral(" and back"), base);
}

void fontsAndSizes(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("serif twelve "), base);
    cursor.insertText(QStringLiteral("sans ten "), font(QStringLiteral("Liberation Sans"), 10));
    // RTF counts font sizes in half points, so 14.5 becomes the odd number 29. A size rounded to
    // whole points on the way would show here.
    cursor.insertText(QStringLiteral("mono fourteen and a half "),
                      font(QStringLiteral("Liberation Mono"), 14.5));
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("large"), font(QStringLiteral("DejaVu Sans"), 28));
    // The family stays and only the size changes, from 28 to 8, within one paragraph.
    cursor.insertText(QStringLiteral(" small"), font(QStringLiteral("DejaVu Sans"), 8));
}

void fontNames(QTextDocument &document)
{
    QTextCursor cursor(&document);
    // Here the family names hold characters outside ASCII while the text is plain English, so a
    // loss can come only from how the names are written.
    cursor.insertText(QStringLiteral("Chinese "), font(QStringLiteral("宋体"), 12));
    cursor.insertText(QStringLiteral("Japanese "), font(QStringLiteral("ＭＳ 明朝"), 10.5));
    cursor.insertText(QStringLiteral("and plain"), base);
}

void colours(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("automatic "), base);
    cursor.insertText(QStringLiteral("red "),
                      with(base, [](auto &f) { f.setForeground(QColor(255, 0, 0)); }));
    // Three different parts, 26, 43 and 60, so that red, green and blue in the wrong order would
    // give another colour. Pure red or blue alone would show less.
    cursor.insertText(QStringLiteral("odd "),
                      with(base, [](auto &f) { f.setForeground(QColor(0x1a, 0x2b, 0x3c)); }));
    cursor.insertText(QStringLiteral("blue bold"), with(base, [](auto &f) {
                          f.setForeground(QColor(0, 0, 255));
                          f.setFontWeight(QFont::Bold);
                      }));
    // The same red as above, after other colours have come between: a colour used twice.
    cursor.insertText(QStringLiteral(" red again"),
                      with(base, [](auto &f) { f.setForeground(QColor(255, 0, 0)); }));
}

void alignment(QTextDocument &document)
{
    QTextCursor cursor(&document);
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                        Qt::AlignJustify};
    bool first = true;
    for (const Qt::Alignment alignment : alignments) {
        QTextBlockFormat format;
        format.setAlignment(alignment);
        // The new document already has one paragraph, so the first alignment is set on that.
        // Inserting a block for it would leave an empty paragraph in front.
        if (first)
            cursor.setBlockFormat(format);
        else
            cursor.insertBlock(format, base);
        first = false;
        cursor.insertText(
            QStringLiteral("A paragraph aligned one way, long enough to wrap when justified "
                           "across the width of the page."),
            base);
    }
    // A fresh format, so the justified alignment of the paragraph before does not pass to this
    // one. The first line begins at 48 - 24 = 24 and the lines after it at 48.
    QTextBlockFormat indented;
    indented.setLeftMargin(48);
    indented.setTextIndent(-24);
    cursor.insertBlock(indented, base);
    cursor.insertText(QStringLiteral("indented with a hanging first line"), base);
}

void unicode(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("café € – “quotes” naïve ß"), base);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Ωμέγα Привет שלום"), base);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("中文 日本語 한국어"), base);
    cursor.insertBlock();
    // Each emoji lies beyond U+FFFF and takes two UTF-16 code units, which must stay together and
    // in order. The backslash and braces are RTF's control characters and need escaping.
    cursor.insertText(QStringLiteral("emoji 😀 🎉 and symbols \\ { }"), base);
}

void tabsAndLineSeparators(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("name\tvalue\tnote"), base);
    // A line separator breaks the line but not the paragraph: the text before and after it is one
    // block, so this document has two blocks, not three.
    cursor.insertText(QString(QChar::LineSeparator), base);
    cursor.insertText(QStringLiteral("second line\tof the same paragraph"), base);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("\tleading tab"), base);
}

void emptyParagraphs(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("first"), base);
    cursor.insertBlock();
    // The second break in a row leaves one empty paragraph between the two texts. With the one
    // made at the end, the document has five paragraphs, two of them empty.
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("after two breaks"), base);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("last, then an empty paragraph"), base);
    cursor.insertBlock();
}

void picture(QTextDocument &document)
{
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    // A yellow line from the top left towards the bottom right, so that a flipped picture can be
    // told from a right one. The row is a whole-number division: x = 2 gives 1, and x = 11 gives
    // 7, the last of the eight rows.
    for (int x = 0; x < 12; ++x)
        image.setPixel(x, x * 8 / 12, qRgb(250, 250, 0));
    const QString name = QStringLiteral("tarvex-image:1");
    // The picture is kept in the document under this address, and the image format below refers to
    // it by the same name. If the two differed, the image could not be found from the text.
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before the picture "), base);
    QTextImageFormat format;
    // Gives the picture the font properties of the text around it.
    format.merge(base);
    format.setName(name);
    // Four times the 12 by 8 pixels of the image, so the shown size and the pixel size can't be
    // taken for one another.
    format.setWidth(48);
    format.setHeight(32);
    cursor.insertImage(format);
    cursor.insertText(QStringLiteral(" after it"), base);
}

void longParagraph(QTextDocument &document)
{
    QTextCursor cursor(&document);
    const QTextCharFormat bold = with(base, [](auto &f) { f.setFontWeight(QFont::Bold); });
    // Words 0, 3, 6 and so on are bold, 100 of the 300, so the format changes again and again
    // within a single paragraph.
    for (int i = 0; i < 300; ++i)
        cursor.insertText(QStringLiteral("word%1 ").arg(i), i % 3 ? base : bold);
    // 600 letters without a space, so there is no word end at which a long line could be broken.
    cursor.insertText(QString(600, u'x'), base);
}

// Items at three levels: each run of deeper items a list of its own, as Qt nests lists, so
// that they number from 1 under each item, as in word processors.
void nestedList(QTextCursor &cursor, const QTextListFormat::Style (&styles)[3])
{
    // The list now open at each level, or null where the next item must begin a new one. With
    // decimal, letter and roman styles the nine items come out as 1, 2, a, i, ii, b, 3, a, 4.
    QTextList *levels[3] = {};
    const int items[] = {0, 0, 1, 2, 2, 1, 0, 1, 0};
    bool first = true;
    for (const int level : items) {
        // The first item takes the paragraph the cursor is already in. The caller must have made
        // an empty one for it, otherwise the text there would become part of the item.
        if (!first)
            cursor.insertBlock(QTextBlockFormat(), base);
        first = false;
        // An item ends the lists below its level. After item 3 the letter list is forgotten, so
        // the next deeper item begins at a again and does not go on to c. Only the pointers are
        // cleared; the lists stay in the document, which owns them.
        for (int deeper = level + 1; deeper < 3; ++deeper)
            levels[deeper] = nullptr;
        if (levels[level]) {
            levels[level]->add(cursor.block());
        } else {
            QTextListFormat format;
            format.setStyle(styles[level]);
            // Levels count from 0 here and indents from 1.
            format.setIndent(level + 1);
            levels[level] = cursor.createList(format);
        }
        cursor.insertText(QStringLiteral("item at level %1").arg(level), base);
    }
}

void lists(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("numbered:"), base);
    cursor.insertBlock(QTextBlockFormat(), base);
    nestedList(cursor, {QTextListFormat::ListDecimal, QTextListFormat::ListLowerAlpha,
                        QTextListFormat::ListLowerRoman});
    // The empty block format takes the new paragraph out of the list that has just ended, so
    // "bulleted:" is no item of it.
    cursor.insertBlock(QTextBlockFormat(), base);
    cursor.insertText(QStringLiteral("bulleted:"), base);
    cursor.insertBlock(QTextBlockFormat(), base);
    nestedList(cursor, {QTextListFormat::ListDisc, QTextListFormat::ListCircle,
                        QTextListFormat::ListSquare});
    cursor.insertBlock(QTextBlockFormat(), base);
    cursor.insertText(QStringLiteral("after the lists"), base);
}

// East Asian and right-to-left text with its own bold, italic and size.
void scripts(QTextDocument &document)
{
    QTextCursor cursor(&document);
    // Each of the three is used once on East Asian and once on right-to-left text, with base text
    // among them, so an attribute that works for Latin letters only would be missed in both.
    const QTextCharFormat bold = with(base, [](auto &f) { f.setFontWeight(QFont::Bold); });
    const QTextCharFormat italic = with(base, [](auto &f) { f.setFontItalic(true); });
    const QTextCharFormat large = with(base, [](auto &f) { f.setFontPointSize(24); });
    cursor.insertText(QStringLiteral("中文 "), bold);
    cursor.insertText(QStringLiteral("日本語"), italic);
    cursor.insertText(QStringLiteral(" 大きい"), large);
    cursor.insertText(QStringLiteral(" and latin"), base);
    cursor.insertBlock(QTextBlockFormat(), base);
    cursor.insertText(QStringLiteral("שלום עולם"), bold);
    cursor.insertText(QStringLiteral(" "), base);
    cursor.insertText(QStringLiteral("مرحبا"), italic);
    cursor.insertText(QStringLiteral(" "), base);
    cursor.insertText(QStringLiteral("עברית"), large);
}

// A 3x3 table between paragraphs, its cells formatted, one of them of two paragraphs.
void table(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("before the table"), base);
    cursor.insertBlock(QTextBlockFormat(), base);
    QTextTable *table = cursor.insertTable(3, 3);
    const QTextCharFormat bold = with(base, [](auto &f) { f.setFontWeight(QFont::Bold); });
    const QTextCharFormat red = with(base, [](auto &f) { f.setForeground(QColor(200, 0, 0)); });
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
            // Each cell has two runs: a label, bold in the first row only, and then a red word
            // that is not bold even there.
            cell.insertText(QStringLiteral("r%1c%2 ").arg(row).arg(column), row == 0 ? bold : base);
            cell.insertText(QStringLiteral("red"), red);
        }
    }
    // The end of the middle cell, after its two runs. The centred format goes to the new block
    // only, so the cell has one paragraph of each alignment.
    QTextCursor centred = table->cellAt(1, 1).lastCursorPosition();
    QTextBlockFormat centre;
    centre.setAlignment(Qt::AlignHCenter);
    centred.insertBlock(centre, base);
    centred.insertText(QStringLiteral("second paragraph"), base);
    // insertTable() left this cursor in the first cell, so it must leave the table before the
    // closing text.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after the table"), base);
}

// A table inside the cell of another, with text before and after it in that cell.
void nestedTable(QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("outside"), base);
    QTextTable *outer = cursor.insertTable(1, 2);
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("outer cell"), base);
    // The inner table gets a paragraph of its own after the text. insertTable() then moves this
    // cursor into the inner table's first cell.
    cell.insertBlock(QTextBlockFormat(), base);
    QTextTable *inner = cell.insertTable(2, 2);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            inner->cellAt(row, column)
                .firstCursorPosition()
                .insertText(QStringLiteral("inner %1%2").arg(row).arg(column), base);
    }
    cell.movePosition(QTextCursor::NextBlock);
    // The last position inside the inner table is in its last cell, so the next block from there
    // is the paragraph after the table, still within the outer cell.
    cell = inner->lastCursorPosition();
    cell.movePosition(QTextCursor::NextBlock);
    cell.insertText(QStringLiteral("after the inner table"), base);
    outer->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("second"), base);
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("after both"), base);
}

// Adds nothing: a QTextDocument without content still has one empty paragraph, which is then all
// there is to write.
void emptyDocument(QTextDocument &) {}

} // namespace

// Makes a new vector on each call, which the caller owns. A builder takes part only if it is
// listed here, and the names differ so that a result can be traced to its document.
std::vector<WriterDocument> writerDocuments()
{
    return {
        {QStringLiteral("styles"), styles},
        {QStringLiteral("fonts-and-sizes"), fontsAndSizes},
        {QStringLiteral("font-names"), fontNames},
        {QStringLiteral("colours"), colours},
        {QStringLiteral("alignment"), alignment},
        {QStringLiteral("unicode"), unicode},
        {QStringLiteral("tabs-and-line-separators"), tabsAndLineSeparators},
        {QStringLiteral("empty-paragraphs"), emptyParagraphs},
        {QStringLiteral("picture"), picture},
        {QStringLiteral("long-paragraph"), longParagraph},
        {QStringLiteral("lists"), lists},
        {QStringLiteral("scripts"), scripts},
        {QStringLiteral("table"), table},
        {QStringLiteral("nested-table"), nestedTable},
        {QStringLiteral("empty-document"), emptyDocument},
    };
}
