// ParagraphLayout against Qt's own document layout: the same small documents, laid out at
// the same width, put every line at the same place; and after edits, the layout matches a
// layout made from scratch.
#include "platform/richtext/paragraphlayout.h"
#include "platform/rtf/rtfblockproperties.h"
#include "platform/rtf/rtfreader.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <functional>
#include <memory>

using namespace tarvex;

namespace {

using Build = std::function<void(QTextCursor &)>;

// A font every machine has: the test compares two layouts on the same machine, so which
// face fontconfig picks does not matter, only that both get the same.
QFont testFont()
{
    // A size in pixels rather than points keeps the text's measures independent of the screen's
    // resolution, which the picture sizes and click points further down rely on.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    return font;
}

// Both documents of a comparison come from here, by the same builder and with the same settings,
// so that the layout is their one difference. Ours is attached before the text is built and so
// sees the building as a series of changes; paintedWhenOpened and ShownEdit attach it afterwards,
// as opening a file does.
std::unique_ptr<QTextDocument> makeDocument(const Build &build, bool ours, qreal width,
                                            QTextOption::WrapMode wrap)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(testFont());
    QTextOption option = document->defaultTextOption();
    option.setWrapMode(wrap);
    document->setDefaultTextOption(option);
    if (ours)
        document->setDocumentLayout(new ParagraphLayout(document.get()));
    QTextCursor cursor(document.get());
    build(cursor);
    // A height of -1 means no page breaks: the document is one page as tall as its text. The width
    // is set last, so the layout has to take a new width for text that is already there.
    document->setPageSize(QSizeF(width, -1));
    return document;
}

// Every paragraph's bounding rectangle and every line's place and extent, and the size.
void compareLayouts(const QTextDocument &ours, const QTextDocument &qt)
{
    // Checked before the loop, which walks both documents in step and tests only the first for its
    // end. A failed check returns from this function alone, so code after the call still runs,
    // with the test already marked as failed.
    QCOMPARE(ours.blockCount(), qt.blockCount());
    for (QTextBlock a = ours.begin(), b = qt.begin(); a.isValid(); a = a.next(), b = b.next()) {
        const QString where = QStringLiteral("paragraph %1").arg(a.blockNumber());
        // Asking for the rectangle comes before anything is read from the paragraph's QTextLayout:
        // it makes the layout lay the paragraph out, and until then the paragraph may have no
        // lines to count or compare.
        QCOMPARE(ours.documentLayout()->blockBoundingRect(a),
                 qt.documentLayout()->blockBoundingRect(b));
        // The line counts must agree before the loop below, which takes lineAt(i) from both by the
        // first one's count. The message names the paragraph, since QVERIFY2 on its own would not
        // say where in the document the layouts part.
        QVERIFY2(a.layout()->lineCount() == b.layout()->lineCount(), qPrintable(where));
        for (int i = 0; i < a.layout()->lineCount(); ++i) {
            const QTextLine x = a.layout()->lineAt(i);
            const QTextLine y = b.layout()->lineAt(i);
            const QString line = where + QStringLiteral(" line %1").arg(i);
            QVERIFY2(x.textStart() == y.textStart() && x.textLength() == y.textLength(),
                     qPrintable(line));
            QVERIFY2(x.position() == y.position(), qPrintable(line));
            // Height and width are compared with no tolerance: both layouts measure with the same
            // font on the same machine, so the numbers come from the same arithmetic.
            QVERIFY2(x.height() == y.height() && x.width() == y.width(), qPrintable(line));
            QVERIFY2(x.naturalTextWidth() == y.naturalTextWidth(), qPrintable(line));
        }
    }
    // Once every paragraph has been asked for, the height is exact.
    QCOMPARE(ours.documentLayout()->documentSize(), qt.documentLayout()->documentSize());
}

// Gives the same text for the same count on each call, so positions and widths can be relied on.
// The 17 words repeat from the start: words(3) is "the quick brown", words(18) ends in a second
// "the", and words(0) is empty. No space follows the last word.
QString words(int count)
{
    static const QStringList list =
        QStringLiteral("the quick brown fox jumps over a lazy dog while "
                       "several other animals watch from the riverbank")
            .split(u' ');
    QString text;
    for (int i = 0; i < count; ++i)
        text += list.at(i % list.size()) + (i + 1 < count ? QStringLiteral(" ") : QString());
    return text;
}

// Qt measures the small letters of small capitals with the paragraph's font the first time
// a process lays them out, and with the application's font ever after (Qt 6.4): the same
// paragraph laid out twice by Qt's own layout is 20 pixels wider the first time. Laid out
// once here, the two layouts compared meet them alike.
void layOutSmallCapitalsOnce()
{
    // A static local is initialised once per process, so later calls do nothing. Asking for the
    // block's rectangle is what forces Qt to lay the text out; inserting it alone would not be
    // enough. The builder of the small capitals row calls this before either compared document
    // holds such text.
    static const bool done = [] {
        QTextDocument once;
        once.setDefaultFont(testFont());
        QTextCharFormat small;
        small.setFontCapitalization(QFont::SmallCaps);
        QTextCursor(&once).insertText(QStringLiteral("small capitals"), small);
        once.setPageSize(QSizeF(300, -1));
        return once.documentLayout()->blockBoundingRect(once.begin()).isValid();
    }();
    Q_UNUSED(done);
}

// One paragraph for each format, each 7 words longer than the one before: with the default 30 they
// have 30, 37 and 44 words, so that they wrap into different numbers of lines.
void paragraphs(QTextCursor &cursor, const QList<QTextBlockFormat> &formats, int wordCount = 30)
{
    for (qsizetype i = 0; i < formats.size(); ++i) {
        // A document starts with one empty paragraph, which takes the first format. Breaks go only
        // between paragraphs, so no empty one is left at the end, and setBlockFormat then replaces
        // the format the new paragraph took over from the last.
        if (i > 0)
            cursor.insertBlock();
        cursor.setBlockFormat(formats.at(i));
        cursor.insertText(words(wordCount + int(i) * 7));
    }
}

QTextBlockFormat aligned(Qt::Alignment alignment)
{
    QTextBlockFormat format;
    format.setAlignment(alignment);
    return format;
}

// The order is top, bottom, left, right, unlike Qt's usual left, top, right, bottom; a call
// written in Qt's order would compile and test other margins.
QTextBlockFormat margins(qreal top, qreal bottom, qreal left, qreal right)
{
    QTextBlockFormat format;
    format.setTopMargin(top);
    format.setBottomMargin(bottom);
    format.setLeftMargin(left);
    format.setRightMargin(right);
    return format;
}

// A document of our layout with this many paragraphs of growing length, laid out in full,
// as a shown document would be.
std::unique_ptr<QTextDocument> laidOutDocument(int count)
{
    // Each text is followed by a break, so the document has count + 1 paragraphs, the last of them
    // empty. Lengths run from 10 to 26 words and start again at 10 after 17 paragraphs.
    auto document = makeDocument(
        [count](QTextCursor &c) {
            for (int i = 0; i < count; ++i) {
                c.insertText(words(10 + i % 17));
                c.insertBlock();
            }
        },
        true, 300, QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each paragraph is asked for once, so that an edit or a new setting afterwards meets a
    // finished layout, with remembered places that it must correct rather than estimates still to
    // be replaced.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        document->documentLayout()->blockBoundingRect(b);
    return document;
}

// The same text and settings in a new document of Qt's layout.
std::unique_ptr<QTextDocument> freshCopy(const QTextDocument &ours)
{
    // A fragment carries text and formats but not the document's own settings, so font, text
    // option and page size are copied one by one. A setting left out here would show up as a
    // difference between the layouts. No layout is set, which leaves Qt's own.
    auto fresh = std::make_unique<QTextDocument>();
    fresh->setDefaultFont(ours.defaultFont());
    fresh->setDefaultTextOption(ours.defaultTextOption());
    QTextCursor(fresh.get()).insertFragment(QTextDocumentFragment(&ours));
    fresh->setPageSize(ours.pageSize());
    return fresh;
}

// Paragraphs of text(i) in letters of this many pixels.
Build sized(int pixels, int count, const std::function<QString(int)> &text)
{
    // The captures are copies, as the returned builder is stored in a data row and runs long after
    // this call has returned.
    return [=](QTextCursor &c) {
        QTextCharFormat format;
        // Set as a raw property because QTextCharFormat has a setter for the point size but none
        // for the size in pixels.
        format.setProperty(QTextFormat::FontPixelSize, pixels);
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                c.insertBlock();
            c.insertText(text(i), format);
        }
    };
}

// A shown QTextEdit given a new document, as a file is opened: built, then set.
struct ShownEdit
{
    // The control is shown first, so that its viewport has a real size when the document arrives.
    // The document is then built under Qt's layout, given ours if asked, and only then handed
    // over, so our layout meets finished text and a real width together.
    ShownEdit(const Build &build, bool ours)
    {
        // The clicks in the tests below are given in viewport coordinates and count on this size:
        // they reach 394 pixels across and 221 down.
        edit.resize(420, 240);
        edit.show();
        // QTest::qFail only records the failure. A constructor cannot end the test, so the rest
        // still runs with the control unexposed.
        if (!QTest::qWaitForWindowExposed(&edit))
            QTest::qFail("the control was never shown", __FILE__, __LINE__);
        // The control is the document's parent and so frees it; setDocument leaves ownership as it
        // was.
        auto *document = new QTextDocument(&edit);
        document->setDefaultFont(testFont());
        QTextCursor cursor(document);
        build(cursor);
        if (ours)
            document->setDocumentLayout(new ParagraphLayout(document));
        edit.setDocument(document);
    }

    // Must stay declared before the two references: members are initialised in the order of their
    // declaration, and the references are bound to scroll bars that belong to this control.
    QTextEdit edit;
    const QScrollBar &vertical = *edit.verticalScrollBar();
    const QScrollBar &horizontal = *edit.horizontalScrollBar();
};

void picture(QTextCursor &cursor, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The image is registered under its name before it is inserted, so the layout finds it, and
    // with it the picture's size, as soon as it lays out the text.
    cursor.document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
    cursor.insertImage(name);
}

// The document painted as a view paints it, on white.
QImage painted(const QTextDocument &document,
               const QAbstractTextDocumentLayout::PaintContext &context)
{
    // The picture is as large as the size the layout reports before painting, rounded to whole
    // pixels. The contexts passed in set no clip, which asks for the whole document. Comparing two
    // such pictures therefore also compares the sizes of the documents.
    QImage image(document.documentLayout()->documentSize().toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    document.documentLayout()->draw(&painter, context);
    return image;
}

// A file's body read into a document of ours, laid out at that width.
std::unique_ptr<QTextDocument> readBody(const QByteArray &body, qreal width)
{
    // The layout is attached before the file is read, so it follows the reader's insertions. A
    // null pointer means the reader refused the file, which the callers check before using the
    // document. The body is placed after the font table and may start with further groups, such as
    // a colour table.
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(testFont());
    document->setDocumentLayout(new ParagraphLayout(document.get()));
    if (!rtf::readRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Tarvex;}}" + body + "}", *document))
        return nullptr;
    document->setPageSize(QSizeF(width, -1));
    return document;
}

// Where the paragraph of that text is laid out.
QRectF paragraphRect(const QTextDocument &document, const QString &text)
{
    // Takes the first paragraph whose whole text is equal, so the texts in a test must differ.
    // When none matches the result is a null rectangle with its edges at 0, which shows up as a
    // failed distance rather than as a missing paragraph.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        if (block.text() == text)
            return document.documentLayout()->blockBoundingRect(block);
    return {};
}

// A file's numbered list under a large green heading, each item indented 720 twips (48
// pixels) with its label 360 twips before that, read into a document of ours.
std::unique_ptr<QTextDocument> fileList(const QByteArray &items, const QByteArray &level = {})
{
    // The heading is paragraph 0, the items follow from 1, and a closing paragraph "end" comes
    // last. The extra level words are placed inside the list level, so a test can change how its
    // labels are aligned without writing the whole table.
    auto document = std::make_unique<QTextDocument>();
    document->setDocumentLayout(new ParagraphLayout(document.get()));
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red0\\green160\\blue0;}"
        "{\\*\\listtable{\\list{\\listlevel\\levelnfc0\\levelstartat1" +
        level +
        "{\\leveltext\\'02\\'00.;}"
        "{\\levelnumbers\\'01;}}\\listid1}}{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}"
        "\\pard\\plain\\fs40\\b\\cf1 Minutes\\par" +
        items + "\\pard\\plain end\\par}";
    if (!rtf::readRtf(rtf, *document))
        return nullptr;
    // Without the document's margin the x positions are the file's indents themselves: at 15 twips
    // a pixel, 720 is 48 and 360 is 24, the numbers the label tests look for.
    document->setDocumentMargin(0);
    document->setPageSize(QSizeF(300, -1));
    return document;
}

QByteArray fileItem(const QByteArray &text)
{
    // \pard\plain puts paragraph and text settings back to their defaults, so an item takes
    // nothing from the green heading or the item before it. Its text is half the heading's size,
    // \fs20 against \fs40.
    return "\\pard\\plain\\ls1\\fi-360\\li720\\fs20 " + text + "\\par";
}

bool hasGreen(const QImage &image, const QRect &area)
{
    // QRect's right and bottom are the last column and row inside it, hence <=. The margin of 60
    // still finds smoothed edges: the heading's green, 0 160 0, mixed half with white gives about
    // 128 208 128, green ahead by 80, while black and grey text has no channel ahead.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
                return true;
        }
    return false;
}

// Anything darker than middle grey counts, whatever its colour. The heading's green is ink too,
// with a lightness of 80, so the areas passed in must keep clear of it; hasGreen tells the two
// apart.
bool hasInk(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixelColor(x, y).lightness() < 128)
                return true;
    return false;
}

// A document as a file is opened: built first, given the layout after, and painted at once
// into a view taller than it, as the view's first paint.
QImage paintedWhenOpened(const Build &build, bool ours)
{
    // Nothing asks for a rectangle or the document's size before draw, so the layout has to
    // replace its estimates while it paints. That is why the image has a fixed size: taking it
    // from documentSize, as painted does, would question the layout first.
    QTextDocument document;
    document.setDefaultFont(testFont());
    QTextCursor cursor(&document);
    build(cursor);
    if (ours)
        document.setDocumentLayout(new ParagraphLayout(&document));
    document.setPageSize(QSizeF(300, -1));
    QImage image(300, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(image.rect());
    document.documentLayout()->draw(&painter, context);
    return image;
}

QTextBlockFormat rightToLeft()
{
    QTextBlockFormat format;
    format.setLayoutDirection(Qt::RightToLeft);
    return format;
}

QRectF rectOf(const QTextDocument &document, int paragraph)
{
    return document.documentLayout()->blockBoundingRect(document.findBlockByNumber(paragraph));
}

// A table as the RTF reader makes one: columns of fixed widths, collapsed borders that the
// cells give themselves on each side, a padding of two pixels.
QTextTable *readerTable(QTextCursor &cursor, int rows, const QList<qreal> &widths, qreal border = 1)
{
    // The table itself has no border: each cell carries its own, and a border of 0 gives the cells
    // the style None as well. Inserting a table leaves the cursor inside its first cell, so
    // callers move to the end of the document before they write on.
    QTextTableFormat format;
    format.setCellPadding(2);
    format.setCellSpacing(0);
    format.setBorder(0);
    format.setBorderCollapse(true);
    QList<QTextLength> constraints;
    for (const qreal width : widths)
        constraints << QTextLength(QTextLength::FixedLength, width);
    format.setColumnWidthConstraints(constraints);
    QTextTable *table = cursor.insertTable(rows, int(widths.size()), format);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < int(widths.size()); ++c) {
            QTextTableCellFormat cell;
            const auto style = border > 0 ? QTextFrameFormat::BorderStyle_Solid
                                          : QTextFrameFormat::BorderStyle_None;
            cell.setBorder(border);
            cell.setBorderStyle(style);
            cell.setBorderBrush(QBrush(Qt::black));
            // setFormat replaces the cell's whole format. Tests that later give a cell another
            // format therefore drop this border instead of adding to it.
            table->cellAt(r, c).setFormat(cell);
        }
    }
    return table;
}

// Each cell's text: a few words, more in later cells, so that rows differ in height.
void fillCells(QTextTable *table, int wordCount = 3)
{
    for (int r = 0; r < table->rows(); ++r)
        for (int c = 0; c < table->columns(); ++c) {
            const QTextTableCell cell = table->cellAt(r, c);
            // A merged cell is returned for each grid place it covers. Writing only at its top
            // left place fills it once, where otherwise a cell spanning three columns would get
            // three texts.
            if (cell.row() != r || cell.column() != c)
                continue;
            QTextCursor at = cell.firstCursorPosition();
            // With the default 3, the first row's cells get 3, 6 and 9 words and the second row
            // starts with 8. The remainder keeps the count below wordCount + 11 however long the
            // table is.
            at.insertText(words(wordCount + (r * 5 + c * 3) % 11));
        }
}

// A table in a cell with text after it in the same cell, and a paragraph after the outer
// table: the places that follow a table inside another.
void nestedTable(QTextCursor &cursor)
{
    QTextTable *outer = readerTable(cursor, 1, {250});
    QTextCursor cell = outer->cellAt(0, 0).firstCursorPosition();
    cell.insertText(QStringLiteral("before"));
    cell.insertBlock();
    QTextTable *inner = readerTable(cell, 1, {60, 80});
    fillCells(inner, 1);
    // The cursor was moved into the inner table when that was inserted, so it is fetched again.
    // The outer cell's last position is in the paragraph behind the inner table, as a table is
    // always followed by one.
    cell = outer->cellAt(0, 0).lastCursorPosition();
    cell.insertText(words(12));
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(words(6));
}

// A point found on Qt's layout of a document.
using Where = std::function<QPointF(const QTextDocument &)>;
// What the user does to a control, and what the control then shows of it.
using Act = std::function<QString(QTextEdit &)>;

// The whole document selected, yellow on dark blue.
QAbstractTextDocumentLayout::Selection wholeSelection(QTextDocument &document)
{
    QAbstractTextDocumentLayout::Selection selection;
    // The leader test depends on this pair of colours: mixing yellow and dark blue in any
    // proportion leaves red and green equal, which is how it recognises a smoothed edge.
    selection.cursor = QTextCursor(&document);
    selection.cursor.select(QTextCursor::Document);
    selection.format.setBackground(Qt::darkBlue);
    selection.format.setForeground(Qt::yellow);
    return selection;
}

// The pixels where two paintings differ.
QList<QPoint> differences(const QImage &a, const QImage &b)
{
    // Runs over the size of the first picture, so the second must not be smaller. The callers
    // paint the same text twice, with and without leaders, and a leader takes no room of its own.
    QList<QPoint> out;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                out.append(QPoint(x, y));
    return out;
}

// The longest run of pixels of the row that pass.
int longestRun(const QImage &image, int y, const std::function<bool(QRgb)> &passes)
{
    // A pixel that fails sets the run back to 0, so gaps are not bridged: a solid line gives its
    // full length, a dotted one no more than the width of a dot, and a row without a match gives
    // 0.
    int longest = 0;
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
        run = passes(image.pixel(x, y)) ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// A paragraph "Name<tab>value" whose one tab stop, at 200 px, has the leader, in red text.
Build leaderForm(QTextOption::TabType type, QChar leader)
{
    // A space stands for no leader: the property is then left unset, which gives the plain picture
    // the leader's is compared with. Name fills positions 0 to 3, so the tab measured is character
    // 4. The red text tells the text's own colour from the palette's.
    return [=](QTextCursor &c) {
        QTextBlockFormat format;
        format.setLeftMargin(15);
        format.setTabPositions({QTextOption::Tab(200, type, u'.')});
        if (leader != u' ')
            format.setProperty(rtf::TabLeadersProperty, QString(leader));
        c.setBlockFormat(format);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        c.insertText(QStringLiteral("Name\t12.50 value\tpast the stops"), red);
    };
}

} // namespace

// Rows carry code as well as values: how to build the document, where to find a point, what to do
// to a control. As metatypes these functions can be columns, and one test body serves all rows.
Q_DECLARE_METATYPE(Build)
Q_DECLARE_METATYPE(Where)
Q_DECLARE_METATYPE(Act)
Q_DECLARE_METATYPE(QTextOption::TabType)

class TestParagraphLayout : public QObject
{
    Q_OBJECT

private slots:
    // These rows also feed theBackgroundMeasuresAsTheLinesDo, so a document added here is checked
    // twice: laid out on request, and measured by the background first.
    void linesAsQtPlacesThem_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<qreal>("width");
        QTest::addColumn<QTextOption::WrapMode>("wrap");
        const auto wordWrap = QTextOption::WrapAtWordBoundaryOrAnywhere;

        QTest::newRow("empty") << Build([](QTextCursor &) {}) << 300.0 << wordWrap;
        QTest::newRow("wrapped paragraphs") << Build([](QTextCursor &c) {
            paragraphs(c, {{}, {}, {}});
        }) << 300.0 << wordWrap;
        QTest::newRow("empty paragraphs") << Build([](QTextCursor &c) {
            c.insertBlock();
            c.insertBlock();
            c.insertText(QStringLiteral("x"));
            c.insertBlock();
        }) << 300.0 << wordWrap;
        QTest::newRow("paragraphs whose own format is bigger than their text")
            << Build([](QTextCursor &c) {
                   // The third paragraph has the large format as its own but holds small text,
                   // while the second and last are empty. A layout that took the line's height
                   // from the wrong one of the two would differ from Qt's here.
                   QTextCharFormat big;
                   big.setFontPointSize(30);
                   c.insertText(QStringLiteral("small"));
                   c.insertBlock(QTextBlockFormat(), big); // empty: its line is as high as big
                   c.insertBlock(QTextBlockFormat(), big);
                   c.insertText(QStringLiteral("small again"), QTextCharFormat());
                   c.insertBlock(QTextBlockFormat(), big);
               })
            << 300.0 << wordWrap;
        QTest::newRow("alignments") << Build([](QTextCursor &c) {
            paragraphs(c, {aligned(Qt::AlignRight), aligned(Qt::AlignHCenter),
                           aligned(Qt::AlignJustify), aligned(Qt::AlignLeft)});
        }) << 280.0 << wordWrap;
        QTest::newRow("margins") << Build([](QTextCursor &c) {
            // At the joints 12 below meets 8 above, then 3 meets 20, and 20 meets 0. The larger
            // one is now below, now above, so a wrong way of combining two margins shows at one
            // joint or another.
            paragraphs(c, {margins(5, 12, 20, 0), margins(8, 3, 0, 40), margins(20, 20, 10, 10),
                           margins(0, 0, 0, 0)});
        }) << 300.0 << wordWrap;
        QTest::newRow("indents") << Build([](QTextCursor &c) {
            QTextBlockFormat indented;
            indented.setIndent(2);
            QTextBlockFormat hanging;
            hanging.setTextIndent(-15);
            hanging.setLeftMargin(30);
            QTextBlockFormat first;
            first.setTextIndent(25);
            paragraphs(c, {indented, hanging, first});
        }) << 300.0 << wordWrap;
        QTest::newRow("line heights") << Build([](QTextCursor &c) {
            QTextBlockFormat proportional;
            proportional.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
            QTextBlockFormat fixed;
            fixed.setLineHeight(30, QTextBlockFormat::FixedHeight);
            QTextBlockFormat minimum;
            minimum.setLineHeight(25, QTextBlockFormat::MinimumHeight);
            QTextBlockFormat distance;
            distance.setLineHeight(6, QTextBlockFormat::LineDistanceHeight);
            paragraphs(c, {proportional, fixed, minimum, distance});
        }) << 300.0 << wordWrap;
        QTest::newRow("mixed sizes and styles") << Build([](QTextCursor &c) {
            // Sizes follow 8 + 5i modulo 17: 8, 13, 18, 23, 11 and so on, so a wrapped line mixes
            // heights and baselines. Each third piece is bold, and a break after pieces 4 and 9
            // makes three paragraphs.
            for (int i = 0; i < 12; ++i) {
                QTextCharFormat format;
                format.setFontPointSize(8 + (i * 5) % 17);
                format.setFontWeight(i % 3 ? QFont::Normal : QFont::Bold);
                format.setFontItalic(i % 4 == 1);
                c.insertText(words(5 + i) + QStringLiteral(" "), format);
                if (i % 5 == 4)
                    c.insertBlock();
            }
        }) << 260.0 << wordWrap;
        QTest::newRow("right to left") << Build([](QTextCursor &c) {
            // Here the direction comes from the Hebrew letters, as the format names none. In the
            // second paragraph it comes from the format, against Latin text, so the two ways of
            // finding it are both covered.
            c.insertText(QStringLiteral("שלום עולם זה טקסט בעברית שנמשך לאורך השורה ועוד קצת"));
            c.insertBlock();
            QTextBlockFormat rtl;
            rtl.setLayoutDirection(Qt::RightToLeft);
            rtl.setTextIndent(20);
            c.setBlockFormat(rtl);
            c.insertText(words(25));
        }) << 240.0 << wordWrap;
        QTest::newRow("right to left, aligned to the page") << Build([](QTextCursor &c) {
            QTextBlockFormat rtl;
            rtl.setLayoutDirection(Qt::RightToLeft);
            for (const Qt::Alignment side : {Qt::AlignLeft, Qt::AlignRight}) {
                // In a right-to-left paragraph Qt takes AlignLeft as the side where reading
                // starts, the right. AlignAbsolute makes left and right mean the sides of the
                // page, so both are tried.
                rtl.setAlignment(side | Qt::AlignAbsolute);
                c.setBlockFormat(rtl);
                c.insertText(QStringLiteral("שלום עולם ") + words(12));
                c.insertBlock();
            }
        }) << 240.0 << wordWrap;
        QTest::newRow("capitals") << Build([](QTextCursor &c) {
            QTextCharFormat capitals;
            capitals.setFontCapitalization(QFont::AllUppercase);
            c.insertText(words(14), capitals);
            c.insertText(words(6), QTextCharFormat());
        }) << 220.0 << wordWrap;
        QTest::newRow("small capitals") << Build([](QTextCursor &c) {
            // Runs inside the builder, ahead of the first small capitals in either document,
            // because the builder is the one place both documents pass through.
            layOutSmallCapitalsOnce();
            QTextCharFormat small;
            small.setFontCapitalization(QFont::SmallCaps);
            c.insertText(words(14), small);
            c.insertText(words(6), QTextCharFormat());
            c.insertBlock();
            c.insertText(QStringLiteral("Small Capitals On A Line"), small);
        }) << 220.0 << wordWrap;
        QTest::newRow("tabs and line separators") << Build([](QTextCursor &c) {
            QTextBlockFormat tabs;
            tabs.setTabPositions({QTextOption::Tab(60, QTextOption::LeftTab),
                                  QTextOption::Tab(180, QTextOption::RightTab)});
            c.setBlockFormat(tabs);
            // The line separators start new lines in the same paragraph, so its stops at 60 and
            // 180 have to work on the second line as on the first. The paragraph after it has a
            // fresh format and falls back on the default stops.
            c.insertText(QStringLiteral("a\tb\tc") + QChar::LineSeparator +
                         QStringLiteral("\tlonger\tend") + QChar::LineSeparator + words(20));
            c.insertBlock(QTextBlockFormat());
            c.insertText(QStringLiteral("\t\tdefault tabs\t"));
        }) << 300.0 << wordWrap;
        QTest::newRow("a form's centre and decimal tabs") << Build([](QTextCursor &c) {
            QTextBlockFormat form;
            form.setLeftMargin(15);
            // Three kinds of stop in one line: text centred on 120, a number with its point at
            // 200, text ending at 260. In both paragraphs the number's digits before the point
            // differ, so the point's place is what must agree.
            form.setTabPositions({QTextOption::Tab(120, QTextOption::CenterTab),
                                  QTextOption::Tab(200, QTextOption::DelimiterTab, u'.'),
                                  QTextOption::Tab(260, QTextOption::RightTab)});
            c.setBlockFormat(form);
            c.insertText(QStringLiteral("Name\tcentred\t12.50\tend"));
            c.insertBlock();
            c.insertText(QStringLiteral("Total\tsum\t1234.5\t") + words(8));
        }) << 300.0 << wordWrap;
        QTest::newRow("a word wider than the line") << Build([](QTextCursor &c) {
            // The 120 letters have no place to break and exceed 200 pixels, so the wrap mode has
            // to cut inside the word, after a short word and before a tail that wraps as usual.
            c.insertText(QStringLiteral("short ") + QString(120, QLatin1Char('w')) +
                         QStringLiteral(" tail words here"));
        }) << 200.0 << wordWrap;
        QTest::newRow("no wrap") << Build([](QTextCursor &c) {
            paragraphs(c, {{}, aligned(Qt::AlignRight), margins(4, 4, 10, 10)});
        }) << 250.0 << QTextOption::NoWrap;
        QTest::newRow("lists") << Build([](QTextCursor &c) {
            QTextListFormat bullets;
            bullets.setStyle(QTextListFormat::ListDisc);
            c.insertList(bullets);
            c.insertText(words(20));
            c.insertBlock();
            c.insertText(words(3));
            QTextListFormat numbers;
            numbers.setStyle(QTextListFormat::ListDecimal);
            numbers.setIndent(2);
            c.insertBlock();
            // createList takes the current paragraph out of the bullet list and into a new one.
            // The insertBlock with an empty format further down then leaves lists altogether, so
            // the last paragraph must stand without a label's indent.
            c.createList(numbers);
            c.insertText(words(15));
            c.insertBlock(QTextBlockFormat());
            c.insertText(words(10));
        }) << 300.0 << wordWrap;
        QTest::newRow("pictures") << Build([](QTextCursor &c) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(Qt::red);
            c.document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("red")),
                                      picture);
            c.insertText(words(8) + QStringLiteral(" "));
            c.insertImage(QStringLiteral("red"));
            QTextImageFormat scaled;
            scaled.setName(QStringLiteral("red"));
            scaled.setWidth(80);
            c.insertText(QStringLiteral(" and "));
            c.insertImage(scaled);
            c.insertText(QStringLiteral(" ") + words(12));
        }) << 300.0 << wordWrap;
        // Tables as the RTF reader makes them.
        QTest::newRow("a table between paragraphs") << Build([](QTextCursor &c) {
            c.insertText(words(20));
            c.insertBlock();
            fillCells(readerTable(c, 3, {80, 120, 60}));
            c.movePosition(QTextCursor::End);
            c.insertText(words(12));
        }) << 300.0 << wordWrap;
        QTest::newRow("a table at the very start and end") << Build([](QTextCursor &c) {
            fillCells(readerTable(c, 2, {90, 90}));
        }) << 300.0 << wordWrap;
        QTest::newRow("borders of each width, and none") << Build([](QTextCursor &c) {
            c.insertText(words(3));
            c.insertBlock();
            // In a collapsed table neighbours share an edge. A cell of 4 pixels and one without a
            // border among cells of 1 give shared edges two different widths, from which the
            // layout must choose as Qt does.
            QTextTable *table = readerTable(c, 3, {70, 70, 70});
            fillCells(table);
            QTextTableCellFormat thick;
            thick.setBorder(4);
            thick.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            thick.setBorderBrush(QBrush(Qt::red));
            table->cellAt(1, 1).setFormat(thick);
            QTextTableCellFormat none;
            none.setBorder(0);
            none.setBorderStyle(QTextFrameFormat::BorderStyle_None);
            table->cellAt(0, 2).setFormat(none);
            c.movePosition(QTextCursor::End);
            fillCells(readerTable(c, 2, {100, 100}, 0));
        }) << 300.0 << wordWrap;
        QTest::newRow("cells spanning rows and columns") << Build([](QTextCursor &c) {
            c.insertText(words(4));
            c.insertBlock();
            QTextTable *table = readerTable(c, 4, {60, 80, 60, 50});
            // The arguments are row, column, rows, columns: the top row's first three places
            // become one cell, column 1 is joined from row 1 down to 3, and the last two rows and
            // columns make one of 2 by 2. Rows then take their heights from cells that end in
            // different rows.
            table->mergeCells(0, 0, 1, 3);
            table->mergeCells(1, 1, 3, 1);
            table->mergeCells(2, 2, 2, 2);
            fillCells(table, 6);
        }) << 320.0 << wordWrap;
        QTest::newRow("paragraphs and a word too wide in cells") << Build([](QTextCursor &c) {
            QTextTable *table = readerTable(c, 2, {60, 100});
            QTextCursor cell = table->cellAt(0, 0).firstCursorPosition();
            cell.insertText(QStringLiteral("Subtotalling"));
            cell = table->cellAt(0, 1).firstCursorPosition();
            cell.insertText(words(5));
            cell.insertBlock(margins(6, 4, 8, 0));
            cell.insertText(words(9));
            cell = table->cellAt(1, 1).firstCursorPosition();
            QTextCharFormat big;
            big.setFontPointSize(20);
            cell.insertText(words(2), big);
        }) << 300.0 << wordWrap;
        QTest::newRow("a table in a cell") << Build([](QTextCursor &c) {
            c.insertText(words(3));
            c.insertBlock();
            QTextTable *outer = readerTable(c, 2, {150, 110});
            fillCells(outer);
            // The inner table is put behind the text the cell already has, so its place depends on
            // the height of the lines over it, and the outer row's height on both.
            QTextCursor cell = outer->cellAt(1, 0).lastCursorPosition();
            cell.insertBlock();
            fillCells(readerTable(cell, 2, {60, 60}));
            cell.movePosition(QTextCursor::NextBlock);
        }) << 320.0 << wordWrap;
        QTest::newRow("text after a table in a cell, and after its table")
            << Build(nestedTable) << 300.0 << wordWrap;
        QTest::newRow("shaded cells and borders apart") << Build([](QTextCursor &c) {
            QTextTableFormat format;
            format.setBorder(2);
            format.setCellSpacing(3);
            format.setCellPadding(4);
            // Stated outright: with borders apart, each cell keeps its own border and the spacing
            // of 3 lies between them. The other tables in these rows come from readerTable, where
            // neighbours share an edge.
            format.setBorderCollapse(false);
            QTextTable *table = c.insertTable(2, 2, format);
            QTextTableCellFormat shaded;
            shaded.setBackground(Qt::darkBlue);
            table->cellAt(0, 1).setFormat(shaded);
            fillCells(table);
            c.movePosition(QTextCursor::End);
            c.insertText(words(5));
        }) << 300.0 << wordWrap;
    }

    void linesAsQtPlacesThem()
    {
        QFETCH(Build, build);
        QFETCH(qreal, width);
        QFETCH(QTextOption::WrapMode, wrap);
        // Both are made from the same builder at the same width. compareLayouts reports the first
        // paragraph or line where they part.
        const auto ours = makeDocument(build, true, width, wrap);
        const auto qt = makeDocument(build, false, width, wrap);
        compareLayouts(*ours, *qt);
    }

    // A table wider than the page is narrowed to fit it, each column keeping its share, where
    // Qt's layout lets it run off the page's right edge; a table in a cell fits the cell.
    void aWideTableFitsThePage_data()
    {
        QTest::addColumn<bool>("nested");
        QTest::newRow("on the page") << false;
        QTest::newRow("in a cell") << true;
    }

    void aWideTableFitsThePage()
    {
        QFETCH(bool, nested);
        const Build build = [nested](QTextCursor &c) {
            c.insertText(words(5));
            c.insertBlock();
            QTextTable *outer = nested ? readerTable(c, 1, {250}) : nullptr;
            QTextCursor at = nested ? outer->cellAt(0, 0).firstCursorPosition() : c;
            if (nested)
                at.insertBlock();
            // The columns ask for 600 pixels in all, against a page of 300 or an outer cell of
            // 250, so the table cannot keep its widths in either row.
            fillCells(readerTable(at, 2, {200, 100, 300}));
        };
        const auto wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        const auto ours = makeDocument(build, true, 300, wrap);
        const auto qt = makeDocument(build, false, 300, wrap);
        // Proves that the table really is too wide: Qt's layout lets the document grow beyond the
        // page, where ours must stay at exactly 300.
        QVERIFY(qt->documentLayout()->documentSize().width() > 300);
        QCOMPARE(ours->documentLayout()->documentSize().width(), 300.0);
        QTextFrame *frame = ours->rootFrame()->childFrames().at(0);
        if (nested)
            frame = frame->childFrames().at(0);
        auto *table = qobject_cast<QTextTable *>(frame);
        QList<QRectF> cells;
        for (int c = 0; c < 3; ++c)
            cells << ours->documentLayout()->blockBoundingRect(
                ours->findBlock(table->cellAt(0, c).firstPosition()));
        // Column widths are taken as distances between the first lines of neighbouring cells,
        // whose borders and padding are alike and cancel out. The file's 200 to 100 must come out
        // near 2 whatever the factor of the narrowing.
        const qreal first = cells[1].left() - cells[0].left();
        const qreal second = cells[2].left() - cells[1].left();
        QVERIFY2(qAbs(first / second - 2.0) < 0.05, qPrintable(QString::number(first / second)));
        // The third column is three times the second, so its text's left edge plus 3 * second is
        // about the table's right edge. That must lie within 8 pixels of the page's edge less its
        // margin of 4. In a cell the table may end up to 50 pixels earlier, since the outer table
        // is only 250 wide.
        QVERIFY(cells[2].left() + 3 * second - 8 <= 300 - 4);
        QVERIFY(cells[2].left() + 3 * second + 8 >= 300 - 4 - (nested ? 50 : 0));
    }

    // Tables as the RTF reader builds them from real files: the program's own files with
    // tables, and the shared corpus's when it is there.
    void realTablesAsQtPlacesThem_data()
    {
        QTest::addColumn<QString>("path");
        QStringList paths;
        // Found from the source tree, so the test does not depend on the directory it is started
        // in.
        const QDir own(QFINDTESTDATA("../rtf/structure"));
        for (const QString &name : own.entryList({QStringLiteral("*.rtf")}, QDir::Files))
            paths << own.filePath(name);
        const QString shared = qEnvironmentVariable("TARVEX_SHARED_DIR");
        const QDir peers(shared + QStringLiteral("/corpus/rtf/peers"));
        // The emptiness check matters: with the variable unset the path would become
        // /corpus/rtf/peers, a directory at the root of the file system. Without a shared corpus
        // the program's own files remain.
        if (!shared.isEmpty() && peers.exists())
            for (const QString &name : peers.entryList({QStringLiteral("*.rtf")}, QDir::Files))
                paths << peers.filePath(name);
        // A list item read from a file stands where the file's indents put it, not where
        // Qt's layout would: files with lists are left out.
        static const QRegularExpression lists(QStringLiteral(R"(\\(ls\d|pn|listtext))"));
        for (const QString &path : paths) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Latin-1 gives one character for each byte and cannot fail, whatever code page the
            // file uses, so its control words can be searched as text. Files without \trowd have
            // no table and add no row.
            const QString text = QString::fromLatin1(file.readAll());
            if (text.contains(QStringLiteral("\\trowd")) && !text.contains(lists))
                QTest::newRow(qPrintable(QFileInfo(path).fileName())) << path;
        }
    }

    void realTablesAsQtPlacesThem()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The reader fills the document behind the cursor. The bytes are captured by reference,
        // which holds because both documents are built before this function returns.
        const Build build = [&](QTextCursor &c) { rtf::readRtf(bytes, *c.document()); };
        // As wide as a page, so that no table is narrowed to fit.
        const auto wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        const auto ours = makeDocument(build, true, 1400, wrap);
        const auto qt = makeDocument(build, false, 1400, wrap);
        compareLayouts(*ours, *qt);
        // Painted alike too, the borders and shading the file gives the cells included.
        for (const bool selected : {false, true}) {
            QImage images[2];
            // Goes on with the documents just compared, so the pictures show layouts already known
            // to agree; a difference now comes from painting.
            for (const auto *document : {ours.get(), qt.get()}) {
                QAbstractTextDocumentLayout::PaintContext context;
                if (selected) {
                    QAbstractTextDocumentLayout::Selection selection;
                    // A cursor can only be made on a document that may be changed. This one merely
                    // marks the selection and changes nothing.
                    selection.cursor = QTextCursor(const_cast<QTextDocument *>(document));
                    selection.cursor.select(QTextCursor::Document);
                    selection.format.setBackground(Qt::darkBlue);
                    selection.format.setForeground(Qt::yellow);
                    context.selections.append(selection);
                }
                // The comparison gives the index: ours goes to 1, Qt's to 0.
                images[document == ours.get()] = painted(*document, context);
            }
            QCOMPARE(images[true], images[false]);
        }
    }

    // What Qt's layout draws beside the text, ours draws alike: the rule under a paragraph,
    // under its last line or through an empty one.
    void drawsAsQtDraws()
    {
        const Build build = [](QTextCursor &c) {
            QTextBlockFormat ruled;
            ruled.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                              QTextLength(QTextLength::PercentageLength, 100));
            c.setBlockFormat(ruled);
            c.insertText(words(12));
            // A plain insertBlock copies the paragraph's format, so this makes an empty paragraph
            // with the same rule, the case where no line of text stands over it. The next
            // insertBlock passes an empty format to end that.
            c.insertBlock();
            c.insertBlock(QTextBlockFormat());
            c.insertText(words(3));
            ruled.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                              QTextLength(QTextLength::FixedLength, 60));
            c.insertBlock(ruled);
            c.insertText(words(2));
        };
        QImage images[2];
        for (const bool ours : {true, false}) {
            const auto document = makeDocument(build, ours, 200, QTextOption::WordWrap);
            const QSize size = document->documentLayout()->documentSize().toSize();
            // Here ours is picture 0 and Qt's is 1, the reverse of the tests that index by the
            // flag itself; the checks below count on it.
            QImage &image = images[ours ? 0 : 1];
            image = QImage(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            QAbstractTextDocumentLayout::PaintContext context;
            // Qt versions take the rule's colour from one of these two.
            context.palette.setColor(QPalette::Dark, Qt::red);
            context.palette.setColor(QPalette::WindowText, Qt::green);
            // Black text cannot be mistaken for a rule when red and green pixels are counted
            // below.
            context.palette.setColor(QPalette::Text, Qt::black);
            document->documentLayout()->draw(&painter, context);
        }
        QVERIFY(!images[1].isNull());

        // The rules are there to compare.
        int ruled = 0;
        for (int y = 0; y < images[1].height(); ++y)
            for (int x = 0; x < images[1].width(); ++x) {
                const QRgb pixel = images[1].pixel(x, y);
                ruled += pixel == qRgb(255, 0, 0) || pixel == qRgb(0, 255, 0);
            }
        // Keeps the comparison from passing on two pictures without rules. Two rules across a page
        // 200 pixels wide and one of 60 come to well over this number.
        QVERIFY(ruled > 200);
        QCOMPARE(images[0], images[1]);
    }

    // A tab stop's leader fills the room its tab takes, and nothing else, in the text's
    // colour (the selection's where selected): dots, hyphens and middle dots as marks along
    // the baseline, a line where the font underlines, a thick line twice as heavy.
    void drawsLeadersAcrossTheirTabs_data()
    {
        QTest::addColumn<QTextOption::TabType>("type");
        QTest::addColumn<QChar>("leader");
        QTest::addColumn<bool>("selected");
        QTest::newRow("dots, right tab") << QTextOption::RightTab << QChar(u'.') << false;
        QTest::newRow("hyphens, centre tab") << QTextOption::CenterTab << QChar(u'-') << false;
        QTest::newRow("middle dots, left tab") << QTextOption::LeftTab << QChar(u'\u00b7') << false;
        QTest::newRow("a line, decimal tab") << QTextOption::DelimiterTab << QChar(u'_') << false;
        QTest::newRow("a thick line") << QTextOption::LeftTab << QChar(u'=') << false;
        QTest::newRow("a line, selected") << QTextOption::RightTab << QChar(u'_') << true;
        QTest::newRow("dots, selected") << QTextOption::LeftTab << QChar(u'.') << true;
    }
    void drawsLeadersAcrossTheirTabs()
    {
        QFETCH(QTextOption::TabType, type);
        QFETCH(QChar, leader);
        QFETCH(bool, selected);
        // Paints the form once and reports where its first tab lies. Called twice with the same
        // text, it gives two pictures that can differ only by the leader; the room and baseline of
        // the second call overwrite equal values from the first.
        const auto paint = [&](QChar leaderShown, QRectF *gap, qreal *baseline) {
            const auto document =
                makeDocument(leaderForm(type, leaderShown), true, 400, QTextOption::WordWrap);
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            if (selected)
                context.selections.append(wholeSelection(*document));
            const QImage image = painted(*document, context);
            const QTextLayout *layout = document->firstBlock().layout();
            const QTextLine line = layout->lineAt(0);
            // cursorToX and the line's y are relative to the paragraph's layout, so its position
            // is added to reach the picture's coordinates.
            const QPointF at = layout->position();
            *gap = QRectF(QPointF(at.x() + line.cursorToX(4), at.y() + line.y()),
                          QPointF(at.x() + line.cursorToX(5), at.y() + line.y() + line.height()));
            *baseline = at.y() + line.y() + line.ascent();
            return image;
        };
        QRectF gap;
        qreal baseline = 0;
        const QImage plain = paint(u' ', &gap, &baseline);
        const QImage led = paint(leader, &gap, &baseline);
        QVERIFY2(gap.width() > 60, "the tab leaves room to fill");

        // What differs between the two pictures is the leader itself, so the checks on place and
        // colour need not tell it from text, margins or the selection's background.
        const QList<QPoint> changed = differences(plain, led);
        QVERIFY(!changed.isEmpty());
        const QColor color = selected ? Qt::yellow : Qt::red;
        for (const QPoint &p : changed) {
            // One pixel more on either side allows for a smoothed edge at the ends of the room,
            // but not for a mark that runs into the text.
            QVERIFY2(gap.adjusted(-1, 0, 1, 0).contains(p), "drawn in the tab's room alone");
            // Smoothed edges mix the colour with the background, never with another.
            const QColor pixel = led.pixelColor(p);
            // Red mixed with white keeps green and blue equal and below red. Yellow mixed with the
            // selection's dark blue keeps red and green equal. Any other pairing means a wrong
            // colour, for instance the palette's black.
            QVERIFY2(selected ? pixel.red() == pixel.green()
                              : pixel.green() == pixel.blue() && pixel.red() > pixel.green(),
                     "in the text's colour");
        }
        const auto full = [&](QRgb rgb) { return QColor(rgb) == color; };
        // Counts the pixel rows in the tab's room that hold an unbroken run in the pure colour at
        // least this share of the width. Mixed pixels end a run, so smoothing above or below a
        // line does not add a row.
        const auto rowsFilled = [&](qreal part) {
            int rows = 0;
            for (int y = int(gap.top()); y < int(gap.bottom()); ++y)
                rows += longestRun(led, y, full) >= part * gap.width();
            return rows;
        };
        if (leader == u'_' || leader == u'=') {
            // 95 percent rather than all, since the ends may be smoothed. One full row is enough
            // for a line, and the thick one must have at least two.
            QVERIFY2(rowsFilled(0.95) >= (leader == u'=' ? 2 : 1), "a line across the room");
            for (const QPoint &p : changed)
                QVERIFY2(p.y() >= int(baseline), "under the text's baseline");
        } else {
            QCOMPARE(rowsFilled(0.3), 0); // marks apart, not a line
            // Marks of their own: columns of ink with a column without before each.
            const auto ink = [&](int x) {
                // Compares with the pure colour by the sum of the channels' distances. White is
                // 510 away from red and dark blue 638 from yellow, so a limit of 160 accepts
                // mostly covered pixels and rejects faint edges.
                for (int y = int(gap.top()); y < int(gap.bottom()); ++y) {
                    const QColor pixel = led.pixelColor(x, y);
                    if (std::abs(pixel.red() - color.red()) +
                            std::abs(pixel.green() - color.green()) +
                            std::abs(pixel.blue() - color.blue()) <
                        160)
                        return true;
                }
                return false;
            };
            int marks = 0;
            // A mark is counted where its first inked column follows one without ink, so its width
            // does not matter and touching marks count once. At least one is wanted for each 12
            // pixels: 10 in a room of 120.
            for (int x = int(gap.left()); x <= int(gap.right()); ++x)
                marks += ink(x) && !ink(x - 1);
            QVERIFY2(marks >= gap.width() / 12, qPrintable(QString::number(marks)));
        }
    }

    // In a file's paragraph a tab takes the leader of the stop it goes to: none for the left
    // indent's stop of a hanging first line or a stop without one, measured from the margin
    // on every line.
    void fileLeadersOnTheirOwnTabs_data()
    {
        QTest::addColumn<QByteArray>("stops"); // each \\tldot is what the plain paragraph lacks
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<int>>("filled"); // the tabs whose room is dotted
        // The first line starts at 720 twips. Its first tab goes to the left indent at 1440, a
        // stop without a leader, and its second to the dotted stop at 3000, so only tab 1 is
        // filled.
        QTest::newRow("to the indent, then to a dotted stop")
            << QByteArray("\\li1440\\fi-720\\tldot\\tx3000") << QByteArray("a\\tab b\\tab c")
            << QList<int>{1};
        // The second line starts at 1440, already past the stop at 1000, so its tab goes to 2000
        // and takes those dots. It is the paragraph's first tab, hence index 0.
        QTest::newRow("a later line's tab to its own stop")
            << QByteArray("\\li1440\\fi-720\\tx1000\\tldot\\tx2000")
            << QByteArray("a\\line c\\tab d") << QList<int>{0};
        // The first line's indent does not move the second, which starts at the margin: c ends
        // before 500, its tab stops there without a leader, and the next one goes on to the dotted
        // 2000.
        QTest::newRow("a later line's tabs under an indented first line")
            << QByteArray("\\fi720\\tx500\\tldot\\tx2000") << QByteArray("a\\line c\\tab d\\tab e")
            << QList<int>{1};
    }
    void fileLeadersOnTheirOwnTabs()
    {
        QFETCH(QByteArray, stops);
        QFETCH(QByteArray, text);
        QFETCH(QList<int>, filled);
        QList<QRectF> rooms; // of each tab
        // Reads the file, attaches our layout afterwards, and paints. As a side effect it leaves
        // the room of each tab in the list above. An unreadable file gives a null picture, which
        // is checked once both calls are done.
        const auto paint = [&](const QByteArray &words) {
            QTextDocument document;
            const QByteArray rtf = "{\\rtf1\\ansi\\deftab720{\\fonttbl{\\f0 DejaVu Sans;}}"
                                   "\\pard\\plain " +
                                   words + " " + text + "\\par}";
            if (!rtf::readRtf(rtf, document))
                return QImage();
            document.setDocumentLayout(new ParagraphLayout(&document));
            document.setPageSize(QSizeF(400, -1));
            const QTextBlock block = document.firstBlock();
            document.documentLayout()->blockBoundingRect(block); // its real height
            QAbstractTextDocumentLayout::PaintContext context;
            context.palette.setColor(QPalette::Text, Qt::black);
            const QImage image = painted(document, context);
            const QTextLayout *layout = block.layout();
            // The function runs twice, so the list is emptied each time; the rooms used below are
            // those of the dotted picture.
            rooms.clear();
            for (qsizetype i = block.text().indexOf(u'\t'); i >= 0;
                 i = block.text().indexOf(u'\t', i + 1)) {
                // The line is looked up for each tab, as a \line puts later tabs on lines of their
                // own. The room runs from before the tab to after it, moved by the layout's
                // position into the picture's coordinates.
                const QTextLine line = layout->lineForTextPosition(int(i));
                rooms << QRectF(QPointF(line.cursorToX(int(i)), line.y()),
                                QPointF(line.cursorToX(int(i) + 1), line.y() + line.height()))
                             .translated(layout->position());
            }
            return image;
        };
        // Taking the leader words out leaves the stops where they are, so the two pictures have
        // the same text in the same places and differ by the dots alone.
        const QImage plain = paint(QByteArray(stops).replace("\\tldot", ""));
        const QImage dotted = paint(stops);
        QVERIFY(!plain.isNull() && !dotted.isNull());
        const QList<QPoint> changed = differences(plain, dotted);
        for (qsizetype t = 0; t < rooms.size(); ++t) {
            QVERIFY(QRectF(dotted.rect()).contains(rooms[t]));
            const QRectF room = rooms[t].adjusted(-1, 0, 1, 0);
            // One changed pixel in the room counts as dotted. The result must equal the
            // expectation both ways, so a tab that wrongly gets dots fails just as one that lacks
            // them.
            const bool dots = std::any_of(changed.cbegin(), changed.cend(),
                                          [&](const QPoint &p) { return room.contains(p); });
            QVERIFY2(dots == filled.contains(int(t)), qPrintable(QStringLiteral("tab %1").arg(t)));
        }
        for (const QPoint &p : changed)
            QVERIFY2(
                std::any_of(rooms.cbegin(), rooms.cend(),
                            [&](const QRectF &r) { return r.adjusted(-1, 0, 1, 0).contains(p); }),
                "drawn in a tab's room alone");
    }

    // The file's rules above and below paragraphs, each in room of its own next to the
    // paragraph's text, as heavy as the file says; paragraphs with the same rules make one
    // box, ruled above the first and below the last.
    void drawsTheFilesRules_data()
    {
        // Each paragraph's rules in twips, "above below", and those drawn.
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<QStringList>("drawn");
        QTest::newRow("a rule above")
            << QStringList{"0 0", "15 0", "0 0"} << QStringList{"", "above", ""};
        QTest::newRow("a heavy rule under a letterhead")
            << QStringList{"0 30", "0 0"} << QStringList{"below", ""};
        QTest::newRow("the letterhead's two lines, one rule")
            << QStringList{"0 30", "0 30", "0 0"} << QStringList{"", "below", ""};
        QTest::newRow("a box of two paragraphs")
            << QStringList{"0 0", "15 15", "15 15", "0 0"} << QStringList{"", "above", "below", ""};
        QTest::newRow("a rule above after a rule below")
            << QStringList{"0 15", "45 0"} << QStringList{"below", "above"};
        QTest::newRow("the first paragraph ruled above")
            << QStringList{"30 15"} << QStringList{"above below"};
    }
    void drawsTheFilesRules()
    {
        QFETCH(QStringList, rules);
        QFETCH(QStringList, drawn);
        const auto document = makeDocument(
            [&](QTextCursor &c) {
                // The text is black while the palette's text colour is blue, which the rules take,
                // so blue pixels belong to rules and letters cannot disturb the count.
                QTextCharFormat black;
                black.setForeground(Qt::black);
                for (qsizetype i = 0; i < rules.size(); ++i) {
                    const QStringList twips = rules[i].split(u' ');
                    QTextBlockFormat format;
                    format.setBottomMargin(3);
                    // A 0 leaves the property out instead of storing a rule of no width, since
                    // that is a paragraph without a rule.
                    if (twips[0] != u"0")
                        format.setProperty(rtf::TopBorderProperty, twips[0].toInt());
                    if (twips[1] != u"0")
                        format.setProperty(rtf::BottomBorderProperty, twips[1].toInt());
                    // The first format goes to the paragraph the document starts with. Inserting a
                    // block for it too would leave an empty paragraph in front and shift the
                    // numbers that index the lists of rules.
                    if (i == 0)
                        c.setBlockFormat(format);
                    else
                        c.insertBlock(format);
                    c.insertText(words(3), black);
                }
            },
            true, 300, QTextOption::WordWrap);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::blue);
        const QImage image = painted(*document, context);
        const auto blue = [](QRgb rgb) { return rgb == qRgb(0, 0, 255); };
        const int width = int(document->pageSize().width()) - 8; // less the document's margins
        // A row counts as ruled when blue runs unbroken over 95 percent of the room between the
        // margins, 292 pixels here.
        const auto ruled = [&](int y) { return longestRun(image, y, blue) >= width * 0.95; };

        int expectedRows = 0;
        // Starts at the document's margin, so the first paragraph is measured like the others:
        // nothing but its own rule may stand between the margin and its lines.
        qreal lastBottom = document->documentMargin();
        int below = 0; // the weight of the rule drawn under the paragraph before
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QString where = QStringLiteral("paragraph %1").arg(block.blockNumber());
            const QRectF lines = document->documentLayout()->blockBoundingRect(block);
            const QStringList twips = rules[block.blockNumber()].split(u' ');
            const QString shown = drawn[block.blockNumber()];
            // The weight comes from the file's twips at 15 to a pixel, 45 giving 3, but only where
            // the rule is expected to be drawn. One that merges into a box with its neighbour
            // counts 0 and must not take room either.
            const int above = shown.contains(QStringLiteral("above")) ? twips[0].toInt() / 15 : 0;
            for (int y = int(lines.top()) - above; y < int(lines.top()); ++y)
                QVERIFY2(ruled(y), qPrintable(where + QStringLiteral(" ruled above")));
            // The room: the margin between the two, and each rule drawn in it.
            const qreal margin = block.blockNumber() > 0 ? 3 : 0;
            // An exact sum: with 15 twips below the first paragraph and 45 above the second, the
            // distance is 3 of margin, 1 and 3, together 7.
            QCOMPARE(lines.top() - lastBottom, margin + below + above);
            below = shown.contains(QStringLiteral("below")) ? twips[1].toInt() / 15 : 0;
            for (int y = int(lines.bottom()); y < int(lines.bottom()) + below; ++y)
                QVERIFY2(ruled(y), qPrintable(where + QStringLiteral(" ruled below")));
            expectedRows += above + below;
            lastBottom = lines.bottom();
        }
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += ruled(y);
        // Counting over the whole picture finds rules in places not looked at above. For the box
        // of two paragraphs, four rules are given but exactly two rows may be blue.
        QCOMPARE(rows, expectedRows);
    }

    // Each rule in the line, colour and distance from the text the file gives it, in room of
    // its own: a row of the pattern for each pixel from the text outward, ' ' blank, '#' a
    // line across, '.' dots, '-' dashes.
    void drawsEachRuleAsTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QColor>("color");
        const QColor red(255, 0, 0);
        const QColor text(Qt::blue);
        // Patterns are the file's twips at 15 to a pixel: \brdrw30 is two rows. A double rule is
        // two lines with a space as wide as each line between them, so 15 gives one row, one
        // blank, one row.
        QTest::newRow("red, below")
            << QByteArray("\\brdrb\\brdrs\\brdrw30\\brdrcf1") << QStringLiteral("##") << red;
        QTest::newRow("the automatic colour, the text's")
            << QByteArray("\\brdrb\\brdrs\\brdrw15\\brdrcf0") << QStringLiteral("#") << text;
        QTest::newRow("red, above")
            << QByteArray("\\brdrt\\brdrcf1\\brdrs\\brdrw15") << QStringLiteral("#") << red;
        QTest::newRow("double") << QByteArray("\\brdrb\\brdrdb\\brdrw15") << QStringLiteral("# #")
                                << text;
        QTest::newRow("double, heavy, above")
            << QByteArray("\\brdrt\\brdrdb\\brdrw30") << QStringLiteral("##  ##") << text;
        QTest::newRow("dotted") << QByteArray("\\brdrb\\brdrdot\\brdrw15") << QStringLiteral(".")
                                << text;
        QTest::newRow("dashed, heavy")
            << QByteArray("\\brdrb\\brdrdash\\brdrw30") << QStringLiteral("--") << text;
        QTest::newRow("thick") << QByteArray("\\brdrb\\brdrth\\brdrw15") << QStringLiteral("##")
                               << text;
        QTest::newRow("hairline") << QByteArray("\\brdrb\\brdrhair") << QStringLiteral("#") << text;
        // \brsp60 keeps the rule 4 pixels from the text, which the pattern shows as four blanks
        // before the line.
        QTest::newRow("apart from the text, below")
            << QByteArray("\\brdrb\\brdrs\\brdrw15\\brsp60") << QStringLiteral("    #") << text;
        QTest::newRow("apart from the text, above")
            << QByteArray("\\brdrt\\brdrs\\brdrw30\\brsp45") << QStringLiteral("   ##") << text;
        // Distance, double line and colour together: 30 twips apart make two blanks, then come a
        // line, a gap and a line in the file's red.
        QTest::newRow("double and apart") << QByteArray("\\brdrb\\brdrdb\\brdrw15\\brsp30\\brdrcf1")
                                          << QStringLiteral("  # #") << red;
    }
    void drawsEachRuleAsTheFileSays()
    {
        QFETCH(QByteArray, words);
        QFETCH(QString, pattern);
        QFETCH(QColor, color);
        // A plain paragraph stands on either side of the ruled one, so both the rule's room and
        // the first row beyond it can be measured.
        const auto document = readBody("{\\colortbl;\\red255\\green0\\blue0;}\\pard before\\par"
                                       "\\pard" +
                                           words + " ruled\\par\\pard after",
                                       300);
        QVERIFY(document);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::blue);
        const QImage image = painted(*document, context);
        const auto ink = [&](QRgb rgb) { return rgb == color.rgb(); };
        const int width = int(document->pageSize().width() - 2 * document->documentMargin());
        // Turns one pixel row into a pattern character by its longest run and its total ink. A
        // dotted row has runs of at most 2 over 40 percent or more of the width, a dashed one runs
        // of 8 to 14 over 70 percent. Whatever fits none becomes '?', which no pattern contains.
        const auto row = [&](int y) {
            int inked = 0;
            for (int x = 0; x < image.width(); ++x)
                inked += ink(image.pixel(x, y));
            const int run = longestRun(image, y, ink);
            if (inked == 0)
                return u' ';
            if (run >= width * 0.95)
                return u'#';
            if (run <= 2 && inked >= width * 0.4)
                return u'.';
            if (run >= 8 && run <= 14 && inked >= width * 0.7)
                return u'-';
            return u'?';
        };
        QAbstractTextDocumentLayout *layout = document->documentLayout();
        const QTextBlock ruled = document->firstBlock().next();
        const QRectF lines = layout->blockBoundingRect(ruled);
        const bool above = words.startsWith("\\brdrt");
        const int n = int(pattern.size());
        QString shown;
        // Reads outward from the text, up from the line above it or down from its bottom edge, and
        // one row further than the pattern. That extra row must be blank, so a rule drawn too
        // thick fails as well.
        for (int i = 0; i < n + 1; ++i)
            shown += row(above ? int(lines.top()) - 1 - i : int(lines.bottom()) + i);
        QCOMPARE(shown, pattern + u' ');
        // The rule's room is between the paragraph and its neighbour.
        const QRectF neighbour = layout->blockBoundingRect(above ? ruled.previous() : ruled.next());
        // The room is exactly as deep as the pattern, the blank distance from the text included.
        // With no margins set, nothing else may lie between the paragraphs.
        QCOMPARE(above ? lines.top() - neighbour.bottom() : neighbour.top() - lines.bottom(),
                 qreal(n));
    }

    // A cell's paragraphs have room for their rules within the cell, and a cell's rules are
    // its own: the same rules in the next cell do not make one box with them.
    void rulesInCellsHaveRoomOfTheirOwn()
    {
        // Two pixels above, and below two more that stand 2 pixels away from the text: \brsp30
        // follows the bottom rule and applies to that one alone.
        const QByteArray rules = "\\brdrt\\brdrs\\brdrw30\\brdrb\\brdrs\\brdrw30\\brsp30";
        const auto document = readBody(
            "\\trowd\\cellx2000\\cellx4000\\pard\\intbl b\\par\\pard\\intbl" + rules +
                " a\\cell\\pard\\intbl" + rules +
                " c\\cell\\row"
                "\\trowd\\cellx2000\\cellx4000\\pard\\intbl d\\cell e\\cell\\row\\pard after",
            400);
        QVERIFY(document);
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, Qt::blue);
        const QImage image = painted(*document, context);
        const auto rectOf = [&](const char *text) {
            return paragraphRect(*document, QLatin1String(text));
        };
        const QRectF a = rectOf("a"), b = rectOf("b"), c = rectOf("c"), d = rectOf("d");
        // Cuts out a single row as wide as the paragraph before looking for the run, so a rule in
        // the next cell at the same height cannot count for this one.
        const auto ruledAt = [&](const QRectF &lines, int y) {
            const auto blue = [](QRgb rgb) { return rgb == qRgb(0, 0, 255); };
            const QImage row = image.copy(QRect(int(lines.left()), y, int(lines.width()), 1));
            return longestRun(row, 0, blue) >= lines.width() * 0.95;
        };
        // Over a its rule of 2 pixels; under it 2 pixels apart its rule of 2, in the cell
        // above the next row's text.
        QCOMPARE(a.top() - b.bottom(), 2.0);
        // At least 4, being 2 apart and 2 of rule. The cells' own padding may add to it, so an
        // exact distance is not asked for.
        QVERIFY2(d.top() >= a.bottom() + 4, qPrintable(QString::number(d.top() - a.bottom())));
        // c has rules of its own, though a's, before it in the document, are the same.
        for (const QRectF &lines : {a, c}) {
            const QString where = lines == a ? QStringLiteral("a") : QStringLiteral("c");
            QVERIFY2(ruledAt(lines, int(lines.top()) - 1), qPrintable(where + " above"));
            QVERIFY2(ruledAt(lines, int(lines.top()) - 2), qPrintable(where + " above"));
            // Row bottom + 1 is the second of the two blank ones. The rule itself must fill the
            // rows at + 2 and + 3.
            QVERIFY2(!ruledAt(lines, int(lines.bottom()) + 1), qPrintable(where + " apart"));
            QVERIFY2(ruledAt(lines, int(lines.bottom()) + 2), qPrintable(where + " below"));
            QVERIFY2(ruledAt(lines, int(lines.bottom()) + 3), qPrintable(where + " below"));
        }
    }

    // The rule under a paragraph that a table follows is drawn over the table, and the one
    // under the document's last paragraph within the document.
    void rulesBeforeATableAndAtTheEndHaveRoom()
    {
        const auto document = readBody("\\pard\\brdrb\\brdrs\\brdrw45\\brsp60 before\\par"
                                       "\\trowd\\cellx2000\\pard\\intbl cell\\cell\\row"
                                       "\\pard\\brdrb\\brdrdb\\brdrw30 last",
                                       300);
        QVERIFY(document);
        // 4 pixels apart and 3 of rule; 2, 2 apart and 2 more.
        const qreal before = paragraphRect(*document, QStringLiteral("before")).bottom();
        const qreal table = paragraphRect(*document, QStringLiteral("cell")).top();
        // The table may bring some room of its own, so 7 is the least distance. Less would have
        // the rule painted across the cell's text.
        QVERIFY2(table >= before + 7, qPrintable(QString::number(table - before)));
        // The last paragraph has nothing below it to make room for its rule, so the document's
        // height must include those 6 pixels before its bottom margin.
        QCOMPARE(document->documentLayout()->documentSize().height(),
                 paragraphRect(*document, QStringLiteral("last")).bottom() + 6 +
                     document->documentMargin());
    }

    // The background gives a paragraph its height without keeping its lines; laid out again
    // when asked for, every paragraph keeps that height, and the document its size.
    void theBackgroundMeasuresAsTheLinesDo_data() { linesAsQtPlacesThem_data(); }
    void theBackgroundMeasuresAsTheLinesDo()
    {
        QFETCH(Build, build);
        QFETCH(qreal, width);
        QFETCH(QTextOption::WrapMode, wrap);
        const auto ours = makeDocument(build, true, width, wrap);
        const auto &layout = static_cast<const ParagraphLayout &>(*ours->documentLayout());
        // Waiting keeps the event loop running, which lets the background work go on. Nothing has
        // asked for a paragraph yet, so the heights found are the background's own.
        QTRY_VERIFY_WITH_TIMEOUT(layout.isComplete(), 20000);
        // Taken before compareLayouts, which asks for each paragraph and would replace a wrong
        // measure by the right one before the size is looked at.
        const QSizeF measured = layout.documentSize();
        const auto qt = makeDocument(build, false, width, wrap);
        QCOMPARE(measured, qt->documentLayout()->documentSize());
        compareLayouts(*ours, *qt);
    }

    // Edits re-lay only what they touch; the result matches a layout from scratch.
    void editsLeaveTheLayoutOfAFreshDocument_data()
    {
        QTest::addColumn<Build>("edit");
        QTest::newRow("a letter") << Build([](QTextCursor &c) {
            // Positions in these rows follow from the text: paragraphs of 47, 55 and 61 characters
            // start at 0, 48 and 104, so 40 is in the first, 100 shortly before the end of the
            // second and 120 in the third.
            c.setPosition(40);
            c.insertText(QStringLiteral("x"));
        });
        QTest::newRow("a paragraph break") << Build([](QTextCursor &c) {
            c.setPosition(100);
            c.insertBlock();
        });
        QTest::newRow("joined paragraphs") << Build([](QTextCursor &c) {
            // Deleting at the end of a paragraph removes the break, so the second paragraph's text
            // joins the first and all later paragraphs move up by one number.
            c.movePosition(QTextCursor::Start);
            c.movePosition(QTextCursor::EndOfBlock);
            c.deleteChar();
        });
        QTest::newRow("a span over paragraphs removed") << Build([](QTextCursor &c) {
            // From inside the first paragraph to inside the twelfth: ten paragraphs vanish whole,
            // and the two cut ends become one.
            c.setPosition(30);
            c.setPosition(900, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
        QTest::newRow("text with breaks pasted") << Build([](QTextCursor &c) {
            c.setPosition(500);
            c.insertText(words(40) + QStringLiteral("\n") + words(3) + QStringLiteral("\n\n"));
        });
        QTest::newRow("a margin changed") << Build([](QTextCursor &c) {
            c.setPosition(300);
            c.mergeBlockFormat(margins(30, 25, 15, 5));
        });
        QTest::newRow("bigger text") << Build([](QTextCursor &c) {
            // Covers the end of the fourth paragraph, five whole ones and the start of the tenth.
            // The text stays as it is, so the change reaches the layout as a change of formats
            // alone.
            c.setPosition(200);
            c.setPosition(700, QTextCursor::KeepAnchor);
            QTextCharFormat big;
            big.setFontPointSize(24);
            c.mergeCharFormat(big);
        });
        QTest::newRow("everything replaced") << Build([](QTextCursor &c) {
            c.select(QTextCursor::Document);
            c.insertText(words(50));
        });
        QTest::newRow("undone") << Build([](QTextCursor &c) {
            // The inserted text ends in a break, so undoing it takes away a paragraph again as
            // well as the lines of the one it was typed into.
            c.setPosition(120);
            c.insertText(words(30) + QStringLiteral("\n"));
            c.document()->undo();
        });
    }

    void editsLeaveTheLayoutOfAFreshDocument()
    {
        QFETCH(Build, edit);
        const auto ours = laidOutDocument(40);
        // The first paragraphs' rectangles asked for again, as a selection of them does:
        // what the layout remembers of them must not outlive the edit.
        for (int n = 3; n >= 0; --n)
            ours->documentLayout()->blockBoundingRect(ours->findBlockByNumber(n));
        QTextCursor cursor(ours.get());
        edit(cursor);
        // The copy is made after the edit, so Qt's layout sees the result in one piece, while ours
        // has got there by steps.
        compareLayouts(*ours, *freshCopy(*ours));
    }

    // Edits in and around tables re-lay the rows they touch; the result matches a layout from
    // scratch.
    void tableEditsLeaveTheLayoutOfAFreshDocument_data()
    {
        QTest::addColumn<Build>("edit");
        // Puts the caller's cursor at the end of a cell of the document's first table, the only
        // one there when these edits begin.
        const auto inCell = [](QTextCursor &c, int row, int column) {
            QTextTable *t =
                qobject_cast<QTextTable *>(c.document()->rootFrame()->childFrames().at(0));
            c = t->cellAt(row, column).lastCursorPosition();
        };
        QTest::newRow("a letter in a cell") << Build([=](QTextCursor &c) {
            inCell(c, 1, 1);
            c.insertText(QStringLiteral("x"));
        });
        QTest::newRow("a cell's text growing its row") << Build([=](QTextCursor &c) {
            inCell(c, 2, 0);
            c.insertText(words(30));
        });
        QTest::newRow("a word wider than its column") << Build([=](QTextCursor &c) {
            // A word too wide for its column changes the column's width, which reaches rows the
            // edit did not touch: all of them have to be laid out for the new widths.
            inCell(c, 0, 2);
            c.insertText(QStringLiteral(" Subtotalling"));
        });
        QTest::newRow("a paragraph break in a cell") << Build([=](QTextCursor &c) {
            inCell(c, 1, 0);
            c.insertBlock();
            c.insertText(words(4));
        });
        QTest::newRow("a row added") << Build([=](QTextCursor &c) {
            QTextTable *t =
                qobject_cast<QTextTable *>(c.document()->rootFrame()->childFrames().at(0));
            t->insertRows(1, 1);
            c = t->cellAt(1, 1).firstCursorPosition();
            c.insertText(words(9));
        });
        QTest::newRow("a cell's text removed") << Build([=](QTextCursor &c) {
            inCell(c, 2, 2);
            // Selects back to the start of the paragraph, which is all the cell holds. An emptied
            // cell still needs a line, and its row shrinks to the height of the others.
            c.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        });
        QTest::newRow("a table inserted") << Build([](QTextCursor &c) {
            c.movePosition(QTextCursor::End);
            c.insertBlock();
            fillCells(readerTable(c, 2, {50, 90, 40}));
        });
        QTest::newRow("text before the table") << Build([](QTextCursor &c) {
            // Longer text and one more paragraph ahead of the table: its rows stay as high as they
            // were but all move down.
            c.setPosition(5);
            c.insertText(words(25) + QStringLiteral("\n"));
        });
        QTest::newRow("a cell's borders changed") << Build([=](QTextCursor &c) {
            QTextTable *t =
                qobject_cast<QTextTable *>(c.document()->rootFrame()->childFrames().at(0));
            // No text changes here, only a cell's format. The wider border takes room from the
            // cell and from the neighbours that share its edges.
            QTextTableCellFormat thick;
            thick.setBorder(5);
            thick.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            t->cellAt(1, 1).setFormat(thick);
        });
    }

    void tableEditsLeaveTheLayoutOfAFreshDocument()
    {
        QFETCH(Build, edit);
        const auto ours = makeDocument(
            [](QTextCursor &c) {
                c.insertText(words(15));
                c.insertBlock();
                fillCells(readerTable(c, 4, {70, 110, 60}));
                c.movePosition(QTextCursor::End);
                c.insertText(words(20));
            },
            true, 300, QTextOption::WrapAtWordBoundaryOrAnywhere);
        // The table is fully laid out before the edit, so a row or column the edit should have
        // changed but did not keeps its old measure and differs from the copy.
        for (QTextBlock b = ours->begin(); b.isValid(); b = b.next())
            ours->documentLayout()->blockBoundingRect(b);
        QTextCursor cursor(ours.get());
        edit(cursor);
        compareLayouts(*ours, *freshCopy(*ours));
    }

    // A new page size, font or text option lays everything out anew, also what was laid out
    // before, also after an edit between two of them; the result matches a fresh layout.
    void settingsLeaveTheLayoutOfAFreshDocument_data()
    {
        using Change = std::function<void(QTextDocument &)>;
        QTest::addColumn<Change>("change");
        const Change narrower = [](QTextDocument &d) { d.setPageSize(QSizeF(180, -1)); };
        const Change noWrap = [](QTextDocument &d) {
            QTextOption option = d.defaultTextOption();
            option.setWrapMode(QTextOption::NoWrap);
            d.setDefaultTextOption(option);
        };
        QTest::newRow("narrower page") << narrower;
        QTest::newRow("no wrap") << noWrap;
        QTest::newRow("bigger font") << Change([](QTextDocument &d) {
            QFont font = testFont();
            font.setPixelSize(21);
            d.setDefaultFont(font);
        });
        // The edit lies between two changes of settings, while the layout for the first may still
        // be under way. What it inserts must not be left with the measures of the wrapped state.
        QTest::newRow("narrower, an edit, no wrap") << Change([=](QTextDocument &d) {
            narrower(d);
            QTextCursor cursor(&d);
            cursor.setPosition(60);
            cursor.insertText(words(25) + QStringLiteral("\n"));
            noWrap(d);
        });
        // The width goes to 180, to 250 and back to 180, with one paragraph asked for at the first
        // 180. A measure kept from there or from 250 must not pass for a current one.
        QTest::newRow("narrower twice over") << Change([=](QTextDocument &d) {
            narrower(d);
            d.documentLayout()->blockBoundingRect(d.findBlockByNumber(3));
            d.setPageSize(QSizeF(250, -1));
            narrower(d);
        });
    }
    void settingsLeaveTheLayoutOfAFreshDocument()
    {
        using Change = std::function<void(QTextDocument &)>;
        QFETCH(Change, change);
        const auto ours = laidOutDocument(100);
        change(*ours);
        // freshCopy takes over font, text option and page size as the change left them, so both
        // sides are laid out under the same settings.
        compareLayouts(*ours, *freshCopy(*ours));
    }

    // What an edit changed is repainted: the paragraph it touched, and everything below
    // when that paragraph's height changed.
    void anEditRepaintsWhatItChanged_data()
    {
        QTest::addColumn<int>("paragraph");
        QTest::addColumn<QString>("typed");
        QTest::newRow("a letter in the first") << 0 << QStringLiteral("x");
        QTest::newRow("a letter in the middle") << 5 << QStringLiteral("x");
        QTest::newRow("a letter in the last") << 9 << QStringLiteral("x");
        QTest::newRow("a new line in the middle") << 5 << words(40);
        QTest::newRow("a new line in the last") << 9 << words(40);
        QTest::newRow("a paragraph break in the last") << 9 << QStringLiteral("\nmore");
    }

    void anEditRepaintsWhatItChanged()
    {
        QFETCH(int, paragraph);
        QFETCH(QString, typed);
        const auto ours = makeDocument(
            [](QTextCursor &c) {
                for (int i = 0; i < 10; ++i) {
                    if (i > 0)
                        c.insertBlock();
                    c.insertText(words(12));
                }
            },
            true, 300, QTextOption::WrapAtWordBoundaryOrAnywhere);
        QAbstractTextDocumentLayout &layout = *ours->documentLayout();
        for (QTextBlock b = ours->begin(); b.isValid(); b = b.next())
            layout.blockBoundingRect(b);
        // Kept to tell afterwards whether the edit moved or resized the end of the document; only
        // then must its new place have been repainted.
        const QRectF before = layout.blockBoundingRect(ours->lastBlock());
        // Watches from here on, when the layout is finished, so the updates counted are those of
        // the edit and not those of laying the document out.
        QSignalSpy updates(&layout, &QAbstractTextDocumentLayout::update);
        QTextCursor cursor(ours->findBlockByNumber(paragraph));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText(typed);
        // The rectangles of all updates are joined into one, so it does not matter whether the
        // layout reports a change in one piece or in several.
        QRectF repainted;
        for (const QList<QVariant> &update : updates)
            repainted |= update.at(0).toRectF();
        const QRectF edited = layout.blockBoundingRect(ours->findBlockByNumber(paragraph));
        QVERIFY(repainted.contains(edited));
        const QRectF last = layout.blockBoundingRect(ours->lastBlock());
        // For the break typed in the last paragraph, lastBlock is by now the new one, so its place
        // differs from before and has to be covered too.
        if (last != before)
            QVERIFY(repainted.contains(last));
    }

    // Paragraphs laid out to be shown replace their estimated heights: the scroll bars come
    // to what Qt's layout gives the same document.
    void scrollRangesAsQtsAfterOpen_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("wrapped paragraphs that fit")
            << sized(9, 3, [](int) { return words(60).left(280); });
        // Eight characters without spaces. An estimate of the height that goes by the number of
        // characters is off for such wide letters, which is what the scroll range then has to
        // recover from.
        const QString line = QStringLiteral("中文段落的一行字");
        QTest::newRow("tall CJK paragraphs")
            << sized(26, 4, [=](int) { return line + QChar::LineSeparator + line; });
        // From 36 to 90 characters in each paragraph, so they wrap into different numbers of
        // lines.
        QTest::newRow("wrapped CJK paragraphs") << sized(
            26, 4, [](int i) { return QStringLiteral("中文段落的一行字，").repeated(4 + 2 * i); });
        // Wider than the control of 420 pixels, so this row needs the horizontal scroll bar, which
        // takes height from the vertical range in turn.
        QTest::newRow("a wide picture")
            << Build([](QTextCursor &c) { picture(c, QStringLiteral("wide"), QSize(900, 60)); });
        QTest::newRow("a long paragraph")
            << Build([](QTextCursor &c) { c.insertText(words(4000)); });
    }

    void scrollRangesAsQtsAfterOpen()
    {
        QFETCH(Build, build);
        ShownEdit ours(build, true);
        ShownEdit qt(build, false);
        const auto &layout =
            static_cast<const ParagraphLayout &>(*ours.edit.document()->documentLayout());
        // The range may still rest on estimates before this. After it the scroll bars follow with
        // their own events, so their maxima are waited for too instead of being read at once.
        QTRY_VERIFY(layout.isComplete());
        QTRY_COMPARE(ours.vertical.maximum(), qt.vertical.maximum());
        QTRY_COMPARE(ours.horizontal.maximum(), qt.horizontal.maximum());
        // Wrapped at the width the scroll bars leave, as Qt wraps them.
        compareLayouts(*ours.edit.document(), *qt.edit.document());
    }

    // A point anywhere, also between lines, paragraphs and beyond the text, names the place
    // Qt's layout names, for a click (any hit) and for a link (an exact one).
    void hitsAsQts_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<Where>("where");
        const Build plain([](QTextCursor &c) { paragraphs(c, {{}, {}, {}}); });
        const Build spaced([](QTextCursor &c) {
            paragraphs(c, {margins(6, 12, 0, 0), margins(8, 3, 0, 0), {}});
        });
        const Build apart([](QTextCursor &c) {
            QTextBlockFormat format;
            format.setLineHeight(180, QTextBlockFormat::ProportionalHeight);
            paragraphs(c, {format, format});
        });
        // Reads lines from the paragraph's QTextLayout without asking for its rectangle first.
        // That works because hitsAsQts compares the layouts, and so lays out each paragraph,
        // before it looks for the point.
        const auto lineOf = [](const QTextDocument &d, int paragraph, int line) {
            const QTextBlock block = d.findBlockByNumber(paragraph);
            return block.layout()->lineAt(line).naturalTextRect().translated(
                block.layout()->position());
        };
        QTest::newRow("below the last line")
            << plain
            << Where([](const QTextDocument &d) { return QPointF(30, rectOf(d, 2).bottom() + 2); });
        QTest::newRow("far below the document") << plain << Where([](const QTextDocument &d) {
            return QPointF(30, d.documentLayout()->documentSize().height() + 40);
        });
        QTest::newRow("below the last line, past its end")
            << plain << Where([](const QTextDocument &d) {
                   return QPointF(1000, rectOf(d, 2).bottom() + 2);
               });
        // One pixel from the top lies inside the document's own margin, over the first line.
        QTest::newRow("in the top margin")
            << plain << Where([](const QTextDocument &) { return QPointF(50, 1); });
        QTest::newRow("in a first paragraph's top margin")
            << spaced
            << Where([](const QTextDocument &d) { return QPointF(50, rectOf(d, 0).top() - 2); });
        QTest::newRow("in the spacing after a paragraph")
            << spaced
            << Where([](const QTextDocument &d) { return QPointF(50, rectOf(d, 0).bottom() + 2); });
        QTest::newRow("in the spacing before a paragraph")
            << spaced
            << Where([](const QTextDocument &d) { return QPointF(50, rectOf(d, 1).top() - 2); });
        QTest::newRow("on a paragraph's first pixel row")
            << plain
            << Where([](const QTextDocument &d) { return QPointF(50, rectOf(d, 1).top()); });
        QTest::newRow("on a paragraph's last pixel row")
            << plain << Where([](const QTextDocument &d) {
                   return QPointF(50, rectOf(d, 1).bottom() - 0.5);
               });
        QTest::newRow("between lines set apart") << apart << Where([=](const QTextDocument &d) {
            return QPointF(50, lineOf(d, 0, 0).bottom() + 1);
        });
        QTest::newRow("in a line")
            << apart << Where([=](const QTextDocument &d) { return lineOf(d, 1, 1).center(); });
        QTest::newRow("past a line's end") << plain << Where([=](const QTextDocument &d) {
            return QPointF(lineOf(d, 0, 0).right() + 5, lineOf(d, 0, 0).center().y());
        });
        QTest::newRow("left of the lines") << spaced << Where([=](const QTextDocument &d) {
            return QPointF(1, lineOf(d, 1, 1).center().y());
        });
        const Build table([](QTextCursor &c) {
            c.insertText(words(8));
            c.insertBlock();
            QTextTable *t = readerTable(c, 3, {80, 100, 70});
            // The first column's cell spans rows 1 and 2, and the table added to the middle cell
            // of the first row makes that row much taller than its other texts. The points below
            // use the empty room this leaves.
            t->mergeCells(1, 0, 2, 1);
            fillCells(t);
            QTextCursor cell = t->cellAt(0, 1).lastCursorPosition();
            cell.insertBlock();
            fillCells(readerTable(cell, 1, {40, 40}));
            c.movePosition(QTextCursor::End);
            c.insertText(words(8));
        });
        const auto cellAt = [](const QTextDocument &d, int row, int column) {
            QTextTable *t = qobject_cast<QTextTable *>(d.rootFrame()->childFrames().at(0));
            const QTextBlock block = d.findBlock(t->cellAt(row, column).firstPosition());
            return d.documentLayout()->blockBoundingRect(block);
        };
        QTest::newRow("in a cell's line")
            << table << Where([=](const QTextDocument &d) { return cellAt(d, 0, 0).center(); });
        // Four pixels under the text of a cell whose row is stretched by its neighbour's inner
        // table: still in the cell, but on no line.
        QTest::newRow("in a cell below its text") << table << Where([=](const QTextDocument &d) {
            return cellAt(d, 0, 2).bottomLeft() + QPointF(3, 4);
        });
        QTest::newRow("in a cell spanning rows") << table << Where([=](const QTextDocument &d) {
            return cellAt(d, 1, 0).bottomLeft() + QPointF(5, 12);
        });
        QTest::newRow("on a row's border") << table << Where([=](const QTextDocument &d) {
            // The cells have a padding of 2 pixels, so 2 above the text's top is where the cell's
            // content ends and its border begins.
            return QPointF(cellAt(d, 1, 1).center().x(), cellAt(d, 1, 1).top() - 2);
        });
        QTest::newRow("in a table in a cell") << table << Where([=](const QTextDocument &d) {
            QTextTable *t = qobject_cast<QTextTable *>(d.rootFrame()->childFrames().at(0));
            QTextTable *inner = qobject_cast<QTextTable *>(t->childFrames().at(0));
            const QTextBlock block = d.findBlock(inner->cellAt(0, 1).firstPosition());
            return d.documentLayout()->blockBoundingRect(block).center();
        });
        // After a table in a cell: the cell's text below it, and the paragraph below the
        // table that holds it.
        const auto afterInner = [](const QTextDocument &d) {
            const QTextFrame *outer = d.rootFrame()->childFrames().at(0);
            // One past the inner table's last position is the paragraph behind it, which belongs
            // to the outer cell.
            return d.findBlock(outer->childFrames().at(0)->lastPosition() + 1);
        };
        QTest::newRow("in the text after a table in a cell")
            << Build(nestedTable) << Where([=](const QTextDocument &d) {
                   const QTextBlock block = afterInner(d);
                   return block.layout()->lineAt(1).naturalTextRect().center() +
                          d.documentLayout()->blockBoundingRect(block).topLeft();
               });
        QTest::newRow("between a table in a cell and the text after it")
            << Build(nestedTable) << Where([=](const QTextDocument &d) {
                   return d.documentLayout()->blockBoundingRect(afterInner(d)).topLeft() +
                          QPointF(20, -1);
               });
        QTest::newRow("in a paragraph after a table holding one")
            << Build(nestedTable) << Where([](const QTextDocument &d) {
                   return d.documentLayout()->blockBoundingRect(d.lastBlock()).center();
               });
        QTest::newRow("left of a table") << table << Where([=](const QTextDocument &d) {
            return QPointF(1, cellAt(d, 0, 0).center().y());
        });
        QTest::newRow("right of a table") << table << Where([=](const QTextDocument &d) {
            return QPointF(295, cellAt(d, 2, 2).center().y());
        });
    }

    void hitsAsQts()
    {
        QFETCH(Build, build);
        QFETCH(Where, where);
        const auto wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        const auto ours = makeDocument(build, true, 300, wrap);
        const auto qt = makeDocument(build, false, 300, wrap);
        // Comes first for two reasons: it lays out both documents, which the point finders count
        // on, and it reports lines in different places as such before they can turn up as
        // different hits.
        compareLayouts(*ours, *qt);
        // The point is found once, on Qt's layout, and given to both. Finding it on each would
        // hide a shift between them.
        const QPointF point = where(*qt);
        // A fuzzy hit names the nearest place, while an exact one gives -1 where there is no text,
        // so the two can differ at the same point.
        for (const Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit})
            QCOMPARE(ours->documentLayout()->hitTest(point, accuracy),
                     qt->documentLayout()->hitTest(point, accuracy));
    }

    // Clicked below the last line, the control does as Qt's own layout makes it do.
    void clicksBelowTheLastLineAsQts_data()
    {
        QTest::addColumn<Act>("act");
        // Far under the single line of text, but inside the control, which is 240 pixels high.
        const QPoint below(12, 200);
        QTest::newRow("a click, a letter") << Act([=](QTextEdit &edit) {
            QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, below);
            // Where the letter ends up in the text shows where the click put the caret.
            QTest::keyClicks(&edit, QStringLiteral("X"));
            return edit.toPlainText();
        });
        QTest::newRow("a double click") << Act([=](QTextEdit &edit) {
            QTest::mouseDClick(edit.viewport(), Qt::LeftButton, {}, below);
            return edit.textCursor().selectedText();
        });
    }

    void clicksBelowTheLastLineAsQts()
    {
        QFETCH(Act, act);
        const Build build([](QTextCursor &c) { c.insertText(QStringLiteral("the first.")); });
        ShownEdit ours(build, true);
        ShownEdit qt(build, false);
        QCOMPARE(act(ours.edit), act(qt.edit));
    }

    // Keys and clicks move the caret through tables as they do over Qt's layout, and the
    // caret is drawn where Qt draws it.
    void keysThroughTablesAsQts_data()
    {
        QTest::addColumn<Act>("act");
        // Makes an action that presses the keys one after another and writes down, after each, the
        // caret's position, place and height. Two controls that part on the way and meet again at
        // the end still give different trails.
        const auto keys = [](QList<Qt::Key> sequence, bool fromEnd = false) {
            return Act([=](QTextEdit &edit) {
                edit.moveCursor(fromEnd ? QTextCursor::End : QTextCursor::Start);
                QString trail;
                for (const Qt::Key key : sequence) {
                    QTest::keyClick(&edit, key);
                    // In viewport coordinates, so the trail also shows a difference in how far the
                    // control has scrolled.
                    const QRect caret = edit.cursorRect();
                    trail += QStringLiteral("%1@%2,%3,%4 ")
                                 .arg(edit.textCursor().position())
                                 .arg(caret.x())
                                 .arg(caret.y())
                                 .arg(caret.height());
                }
                return trail;
            });
        };
        QTest::newRow("down through the rows") << keys(QList<Qt::Key>(16, Qt::Key_Down));
        QTest::newRow("up through the rows") << keys(QList<Qt::Key>(16, Qt::Key_Up), true);
        QTest::newRow("right through the cells") << keys(QList<Qt::Key>(160, Qt::Key_Right));
        QTest::newRow("pages down and up")
            << keys({Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_PageDown});
        QTest::newRow("a click in each cell") << Act([](QTextEdit &edit) {
            QString trail;
            // A grid of 25 rows by 18 columns of clicks, 450 in all, over text, cells, borders and
            // the room beside the table.
            for (int y = 5; y < 230; y += 9)
                for (int x = 3; x < 400; x += 23) {
                    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(x, y));
                    trail += QString::number(edit.textCursor().position()) + QLatin1Char(' ');
                }
            return trail;
        });
        QTest::newRow("a letter typed in a cell") << Act([](QTextEdit &edit) {
            // The click's point lies among the first table's upper rows. Typing 12 words there
            // makes a row grow between the key strokes, so the caret must follow a layout that
            // changes under it.
            QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, QPoint(60, 60));
            QTest::keyClicks(&edit, words(12));
            const QRect caret = edit.cursorRect();
            return QStringLiteral("%1 %2,%3").arg(edit.toPlainText()).arg(caret.x()).arg(caret.y());
        });
    }

    void keysThroughTablesAsQts()
    {
        QFETCH(Act, act);
        const Build build([](QTextCursor &c) {
            c.insertText(words(12));
            c.insertBlock();
            QTextTable *table = readerTable(c, 5, {90, 120, 80});
            // Column 0 is joined over rows 1 and 2, and the last two columns in row 3, so moving
            // up or down meets cells that start in another row or column than the one left.
            table->mergeCells(1, 0, 2, 1);
            table->mergeCells(3, 1, 1, 2);
            fillCells(table, 5);
            QTextCursor cell = table->cellAt(0, 1).lastCursorPosition();
            cell.insertBlock();
            fillCells(readerTable(cell, 2, {45, 50}));
            c.movePosition(QTextCursor::End);
            // Each paragraph ends with a break, so the closing table goes into an empty paragraph
            // of its own, and moves from the document's end start from behind a table.
            for (int i = 0; i < 6; ++i) {
                c.insertText(words(20));
                c.insertBlock();
            }
            fillCells(readerTable(c, 3, {100, 100}));
        });
        ShownEdit ours(build, true);
        ShownEdit qt(build, false);
        QCOMPARE(act(ours.edit), act(qt.edit));
    }

    // While an input method composes in a paragraph, the caret is drawn inside the
    // composition, where Qt's layout draws it.
    void theCaretInACompositionAsQts_data()
    {
        QTest::addColumn<int>("paragraph");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("composed");
        QTest::addColumn<int>("caret");
        QTest::newRow("in the first paragraph") << 0 << 12 << QStringLiteral("xyzw") << 2;
        QTest::newRow("in a later paragraph") << 2 << 30 << QStringLiteral("xyzw") << 1;
        QTest::newRow("at the composition's end") << 1 << 5 << QStringLiteral("xyz") << 3;
        // The composition has 110 characters and wraps in a page of 300 pixels; at character 90
        // the caret stands on a later line than the one it began on.
        QTest::newRow("wrapped onto a new line") << 1 << 0 << words(20) << 90;
    }

    void theCaretInACompositionAsQts()
    {
        QFETCH(int, paragraph);
        QFETCH(int, at);
        QFETCH(QString, composed);
        QFETCH(int, caret);
        const Build build([](QTextCursor &c) { paragraphs(c, {{}, {}, {}}); });
        const auto wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        QImage images[2];
        for (const bool ours : {true, false}) {
            const auto document = makeDocument(build, ours, 300, wrap);
            const QTextBlock block = document->findBlockByNumber(paragraph);
            // Setting the composed text does not lay the paragraph out again. Marking it dirty
            // does, so its lines make room for the composition before it is painted.
            block.layout()->setPreeditArea(at, composed);
            document->markContentsDirty(block.position(), block.length());
            QAbstractTextDocumentLayout::PaintContext context;
            // Qt's way of asking for a caret inside a composition: -1 means none, so places count
            // down from -2. Caret 0 is passed as -2 and caret 2 as -4, and the paragraph with the
            // composed text draws it.
            context.cursorPosition = -(caret + 2);
            images[ours] = painted(*document, context);
        }
        QCOMPARE(images[true], images[false]);
    }

    // Painted with a selection of the whole document, or with none, a document shows the
    // pixels Qt's layout paints: list markers and the selection's mark at each paragraph's
    // end included.
    void paintedAsQts_data()
    {
        QTest::addColumn<Build>("build");
        QTest::addColumn<bool>("selected");
        const auto list = [](QTextListFormat::Style style, const QTextBlockFormat &format) {
            return Build([=](QTextCursor &c) {
                // Set before the list is made, so that the first item has the alignment or
                // direction, and the paragraphs inserted after it take over both that and the
                // list. The items have 4, 13 and 22 words.
                c.setBlockFormat(format);
                QTextListFormat listFormat;
                listFormat.setStyle(style);
                c.createList(listFormat);
                for (int i = 0; i < 3; ++i) {
                    if (i > 0)
                        c.insertBlock();
                    c.insertText(words(4 + i * 9));
                }
            });
        };
        for (const bool selected : {false, true}) {
            const char *how = selected ? ", selected" : "";
            QTest::addRow("bullets%s", how) << list(QTextListFormat::ListDisc, {}) << selected;
            QTest::addRow("circles and squares%s", how) << Build([](QTextCursor &c) {
                c.createList(QTextListFormat::ListCircle);
                c.insertText(words(5));
                c.insertBlock();
                c.createList(QTextListFormat::ListSquare);
                c.insertText(words(25));
            }) << selected;
            QTest::addRow("numbers%s", how) << list(QTextListFormat::ListDecimal, {}) << selected;
            QTest::addRow("centred items%s", how)
                << list(QTextListFormat::ListDisc, aligned(Qt::AlignHCenter)) << selected;
            QTest::addRow("right-to-left numbers%s", how)
                << list(QTextListFormat::ListDecimal, rightToLeft()) << selected;
            QTest::addRow("right-aligned numbers%s", how)
                << list(QTextListFormat::ListUpperRoman, aligned(Qt::AlignRight)) << selected;
            QTest::addRow("right-to-left numbers%s", how)
                << list(QTextListFormat::ListDecimal, rightToLeft()) << selected;
            QTest::addRow("right-aligned paragraphs%s", how) << Build([](QTextCursor &c) {
                paragraphs(c, {aligned(Qt::AlignRight), aligned(Qt::AlignRight)});
            }) << selected;
            QTest::addRow("justified paragraphs%s", how) << Build([](QTextCursor &c) {
                paragraphs(c, {aligned(Qt::AlignJustify), aligned(Qt::AlignJustify)}, 45);
            }) << selected;
            QTest::addRow("a table of borders and shading%s", how) << Build([](QTextCursor &c) {
                c.insertText(words(4));
                c.insertBlock();
                QTextTable *table = readerTable(c, 3, {70, 90, 60});
                // The thick red cell has a background too, so the order of painting shading,
                // borders and selection shows, and its borders meet thin black and dashed green
                // ones at shared edges.
                QTextTableCellFormat thick;
                thick.setBorder(3);
                thick.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                thick.setBorderBrush(QBrush(Qt::red));
                thick.setBackground(Qt::yellow);
                table->cellAt(1, 1).setFormat(thick);
                QTextTableCellFormat dotted;
                dotted.setBorder(2);
                dotted.setBorderStyle(QTextFrameFormat::BorderStyle_Dashed);
                dotted.setBorderBrush(QBrush(Qt::darkGreen));
                table->cellAt(2, 0).setFormat(dotted);
                table->mergeCells(0, 1, 1, 2);
                fillCells(table);
                c.movePosition(QTextCursor::End);
                c.insertText(words(6));
            }) << selected;
            QTest::addRow("text after a table in a cell, and after its table%s", how)
                << Build(nestedTable) << selected;
            QTest::addRow("a table in a cell%s", how) << Build([](QTextCursor &c) {
                QTextTable *outer = readerTable(c, 2, {150, 100}, 2);
                fillCells(outer);
                // The inner table stands under text in the outer table's first row, which tests
                // that borders and selection are placed by the cell and not by the page.
                QTextCursor cell = outer->cellAt(0, 1).lastCursorPosition();
                cell.insertBlock();
                fillCells(readerTable(cell, 2, {40, 50}));
            }) << selected;
            QTest::addRow("right-to-left paragraphs%s", how) << Build([](QTextCursor &c) {
                paragraphs(c, {rightToLeft(), rightToLeft()});
                c.insertBlock(rightToLeft());
                c.insertText(QStringLiteral("שלום עולם זה טקסט בעברית שנמשך לאורך השורה"));
            }) << selected;
        }
    }

    void paintedAsQts()
    {
        QFETCH(Build, build);
        QFETCH(bool, selected);
        const auto wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        QImage images[2];
        for (const bool ours : {true, false}) {
            const auto document = makeDocument(build, ours, 300, wrap);
            QAbstractTextDocumentLayout::PaintContext context;
            if (selected)
                context.selections.append(wholeSelection(*document));
            images[ours] = painted(*document, context);
        }
        // The pictures must match in size and in each pixel, with no tolerance for smoothing: both
        // are drawn with the same font by the same paint engine.
        QCOMPARE(images[true], images[false]);
    }

    // An item read from a file stands where the file's indents put it: its text and its
    // wrapped lines at the left indent, its label at the first line's indent before that, in
    // the item's own text format rather than the heading's before it.
    void aFileItemStandsWhereItsIndentsPutIt()
    {
        const auto document = fileList(fileItem(words(40).toLatin1()));
        QVERIFY(document);
        const QTextBlock item = document->findBlockByNumber(1);
        // Lays the item out; its lines are counted and read right after. It is paragraph 1, as the
        // heading is 0.
        document->documentLayout()->blockBoundingRect(item);
        // Without a wrapped line the loop would check the first line alone and miss the case of
        // later lines going back to the margin.
        QVERIFY(item.layout()->lineCount() > 1);
        for (int i = 0; i < item.layout()->lineCount(); ++i)
            QCOMPARE(item.layout()->lineAt(i).x(), 48.0);
        const QImage image = painted(*document, {});
        const QTextLine first = item.layout()->lineAt(0);
        const int top = int(item.layout()->position().y() + first.y());
        // From the first line's indent, 360 twips or 24 pixels, up to the text at 48: the label
        // must leave ink here and nowhere to the left of it.
        const QRect label(24, top, 24, int(first.height()));
        QVERIFY(hasInk(image, label));
        // The heading before the list is green. Green in this area would mean that the label took
        // its format from there.
        QVERIFY(!hasGreen(image, label));
        QVERIFY(!hasInk(image, QRect(0, top, 23, int(first.height()))));
    }

    // A label the level aligns right ends at the first line's indent.
    void aRightAlignedLabelEndsAtTheIndent()
    {
        const auto document = fileList(fileItem("item"), "\\leveljc2");
        QVERIFY(document);
        const QImage image = painted(*document, {});
        const QTextBlock item = document->findBlockByNumber(1);
        const QTextLine first = item.layout()->lineAt(0);
        const int top = int(item.layout()->position().y() + first.y());
        const int height = int(first.height());
        // The label must have ink in columns 8 to 23, before the first line's indent at 24, and
        // none in 25 to 46, before the text. Column 24 is in neither area, so a smoothed edge on
        // the indent itself does not decide the test.
        QVERIFY(hasInk(image, QRect(8, top, 16, height)));
        QVERIFY(!hasInk(image, QRect(25, top, 22, height)));
    }

    // The labels count on as items come and go: after edits a document shows what one read
    // with the same items does.
    void fileLabelsCountOnAfterEdits()
    {
        QByteArray items;
        for (int i = 0; i < 12; ++i)
            items += fileItem("item " + QByteArray::number(i));
        const auto edited = fileList(items);
        QVERIFY(edited);
        painted(*edited, {}); // counted once before the edits
        // Paragraph 2 is "item 1", since the heading is 0. The new paragraph takes over its list,
        // so the later items count one higher.
        QTextCursor cursor(edited->findBlockByNumber(2));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("new"));
        // With the new paragraph at 3, number 6 is now "item 4". Selecting from its start to the
        // start of the next removes the item with its break. Items 5 to 11 thus end with the
        // labels they began with, while 2 and 3 have moved up by one.
        cursor.setPosition(edited->findBlockByNumber(6).position());
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        // Read with the items the edits leave: a new one after the second, the fifth gone.
        QByteArray left;
        for (const char *text : {"item 0", "item 1", "new", "item 2", "item 3"})
            left += fileItem(text);
        for (int i = 5; i < 12; ++i)
            left += fileItem("item " + QByteArray::number(i));
        // Counted from nothing by the reader, so it holds no label remembered from before the
        // edits.
        const auto fresh = fileList(left);
        QVERIFY(fresh);
        const QImage after = painted(*edited, {});
        QCOMPARE(after, painted(*fresh, {}));
    }

    // Painting lays out what it shows, which moves what follows from its estimated place:
    // the first paint of an opened document still shows every line Qt's layout shows.
    void paintedAsQtsWhenOpened_data()
    {
        QTest::addColumn<Build>("build");
        QTest::newRow("text after a table in a cell, and after its table") << Build(nestedTable);
        // Letters of 24 points in a document whose font is 13 pixels: the paragraph needs far more
        // room than an estimate from the default font, and the second one moves down while the
        // first paint is under way.
        QTest::newRow("text taller than its estimate") << Build([](QTextCursor &c) {
            QTextCharFormat big;
            big.setFontPointSize(24);
            c.insertText(words(12), big);
            c.insertBlock();
            c.insertText(words(6), QTextCharFormat());
        });
    }

    void paintedAsQtsWhenOpened()
    {
        QFETCH(Build, build);
        const QImage qt = paintedWhenOpened(build, false);
        // Two blank pictures would be equal too, so Qt's must show text before the comparison
        // means anything.
        QVERIFY(hasInk(qt, qt.rect()));
        QCOMPARE(paintedWhenOpened(build, true), qt);
    }

    // A long table is measured a row at a time: a word too wide for its column found far
    // down widens the column, and every row comes to the place Qt's layout gives it.
    void aLongTableAsQtPlacesIt()
    {
        const Build build = [](QTextCursor &c) {
            c.insertText(words(6));
            c.insertBlock();
            QTextTable *table = readerTable(c, 1001, {40, 60, 50});
            for (int r = 0; r < table->rows(); ++r)
                table->cellAt(r, r % 3).firstCursorPosition().insertText(words(1 + r % 4));
            // Row 950 has its text in column 2, so its first cell was empty until now. The word is
            // wider than the column's 40 pixels, and the rows measured before it have to be laid
            // out again for the new width.
            table->cellAt(950, 0).firstCursorPosition().insertText(QStringLiteral("Subtotalling "));
            c.movePosition(QTextCursor::End);
            c.insertText(words(6));
        };
        const auto wrap = QTextOption::WrapAtWordBoundaryOrAnywhere;
        const auto ours = makeDocument(build, true, 300, wrap);
        const auto &layout = static_cast<const ParagraphLayout &>(*ours->documentLayout());
        // Lets the background finish the whole table by itself, so the size compared next comes
        // from its steps and not from questions about single paragraphs.
        QTRY_VERIFY_WITH_TIMEOUT(layout.isComplete(), 20000);
        const auto qt = makeDocument(build, false, 300, wrap);
        QCOMPARE(layout.documentSize(), qt->documentLayout()->documentSize());
        compareLayouts(*ours, *qt);
    }

    // Not laid out yet, a document still answers for any place, and laying it out in the
    // background ends with every paragraph's lines.
    void theBackgroundLaysOutEverything()
    {
        const auto ours = makeDocument(
            [](QTextCursor &c) {
                for (int i = 0; i < 3000; ++i) {
                    c.insertText(words(10 + i % 23));
                    c.insertBlock();
                }
            },
            true, 300, QTextOption::WrapAtWordBoundaryOrAnywhere);
        auto &layout = static_cast<ParagraphLayout &>(*ours->documentLayout());
        // The event loop has not run since the document was built, so the background cannot have
        // got to the end. The two answers below are therefore given while most places are still
        // estimated.
        QVERIFY(!layout.isComplete());
        // The very last paragraph is empty, because each text is followed by a break. The one
        // before it has text and lies furthest from what has been laid out.
        const QTextBlock last = ours->lastBlock().previous();
        QVERIFY(layout.blockBoundingRect(last).height() > 0);
        // The middle of the height is itself taken from an estimate, so no exact position can be
        // expected, just a place after the start of the document.
        QVERIFY(layout.hitTest(QPointF(10, layout.documentSize().height() / 2), Qt::FuzzyHit) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(layout.isComplete(), 20000);
        // Copied out of our document once it is complete, text and formats together, and laid out
        // by Qt at the same width.
        const auto qt = makeDocument(
            [&](QTextCursor &c) { c.insertFragment(QTextDocumentFragment(ours.get())); }, false,
            300, QTextOption::WrapAtWordBoundaryOrAnywhere);
        compareLayouts(*ours, *qt);
    }
};

// The tests show QTextEdit controls and paint text, so they need the widget application this macro
// sets up, and not the guiless one.
QTEST_MAIN(TestParagraphLayout)
#include "tst_paragraphlayout.moc"
