#include "platform/richtext/paragraphlayout.h"

#include "platform/richtext/filetabstops.h"
#include "platform/richtext/inlinepictures.h"
#include "platform/richtext/paragraphrules.h"
#include "platform/richtext/tableaders.h"
#include "platform/rtf/rtflists.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QScopeGuard>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

namespace tarvex {

namespace {

using Units = BlockHeights::Units;

constexpr qreal kDefaultDpi = 96;
// How long one background slice may lay out before it lets the event loop run.
constexpr qint64 kSliceNs = 6'000'000;
// An edit touching more paragraphs than this leaves the rest to the background.
constexpr int kLayOutAtOnce = 64;
// Paragraphs that may keep their lines away from what is shown before they lose them.
constexpr int kKeptLines = 4096;

// Qt's layout counts in 64ths of a pixel and truncates to them; so does this one, so that
// both place every line alike.
Units units(qreal pixels)
{
    // The cast cuts toward zero: 10.01 pixels are 640.64 and become 640 units.
    return Units(pixels * 64);
}

qreal pixels(Units units)
{
    return qreal(units) / 64;
}

// Margins and indents are meant for 96 dpi: a 144 dpi device gives 1.5, and no device leaves them
// as they are.
qreal paintScale(const QPaintDevice *device)
{
    return device ? device->logicalDpiY() / kDefaultDpi : 1;
}

struct LineHeights
{
    Units advance = 0; // from this line's top to the next's
    Units bottom = 0;  // from this line's top to its bottom
    Units shift = 0;   // how far the text is raised within the line box
};

LineHeights lineHeights(const QTextBlockFormat &format, const QTextLine &line, qreal scale)
{
    const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
    LineHeights h;
    h.advance = units(format.lineHeight(raw, scale));
    h.bottom = units(format.lineHeight(line.height(), scale));
    const int type = format.lineHeightType();
    // A fixed height puts the baseline four fifths of the way down the line. With ascent 12, no
    // leading and an advance of 20 pixels, the shift is 12 - 16 = -4, so the text moves down 4 and
    // its baseline lands at 16. A minimum height puts the surplus above the text: a 15 pixel line
    // in an advance of 20 moves down 5.
    if (type == QTextBlockFormat::FixedHeight)
        h.shift = units(line.ascent() + std::max(line.leading(), qreal(0))) - (h.advance * 4) / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        h.shift = units(line.height()) - h.advance;
    return h;
}

} // namespace

ParagraphLayout::ParagraphLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
    , m_labels(*document)
{
    registerHandler(QTextFormat::ImageObject, new InlinePictures(this));
    m_background.setInterval(0);
    connect(&m_background, &QTimer::timeout, this, &ParagraphLayout::layOutSlice);
    m_sizeReport.setSingleShot(true);
    m_sizeReport.setInterval(0);
    connect(&m_sizeReport, &QTimer::timeout, this, &ParagraphLayout::reportSize);
    // Sent for every edit, before the layout hears of it; a new page size, font or text
    // option reaches the layout without it.
    connect(document, &QTextDocument::contentsChange, this, [this] { m_lengthsCurrent = false; });
}

namespace {

bool onlyTables(const QTextFrame &frame)
{
    const QList<QTextFrame *> children = frame.childFrames();
    return std::all_of(children.begin(), children.end(), [](const QTextFrame *child) {
        return qobject_cast<const QTextTable *>(child) &&
               child->frameFormat().position() == QTextFrameFormat::InFlow && onlyTables(*child);
    });
}

} // namespace

bool ParagraphLayout::suits(const QTextDocument &document)
{
    return onlyTables(*document.rootFrame());
}

// The root frame's box. left and right are x positions, but top and bottom are thicknesses that
// documentSize() adds to the total height. Each part is cut to 64ths on its own before adding, as
// the line positions are.
ParagraphLayout::Frame ParagraphLayout::frame() const
{
    const QTextFrameFormat format = document()->rootFrame()->frameFormat();
    const qreal edge = pixels(units(format.border())) + pixels(units(format.padding()));
    Frame f;
    f.width = pixels(units(document()->pageSize().width()));
    f.left = pixels(units(format.leftMargin())) + edge;
    f.right = f.width - pixels(units(format.rightMargin())) - edge;
    f.top = pixels(units(format.topMargin())) + edge;
    f.bottom = pixels(units(format.bottomMargin())) + edge;
    return f;
}

qreal ParagraphLayout::contentWidth() const
{
    const Frame f = frame();
    return f.right - f.left;
}

// Where the paragraph's text starts, not its margin: the height kept in m_heights includes
// spaceAbove, so that is added to the sum of what comes before.
qreal ParagraphLayout::top(int blockNumber) const
{
    return frame().top +
           pixels(m_heights.before(blockNumber) + m_paragraphs[size_t(blockNumber)].spaceAbove);
}

void ParagraphLayout::place(const QTextBlock &block) const
{
    if (m_hasTables && isEmptyBlockAfterTable(block) && !isEmptyBlockBeforeTable(block)) {
        // Beside the table's bottom right corner.
        QTextTable *table = tableBefore(block);
        const TableLayout &t = placedTable(*table);
        QTextLayout *layout = block.layout();
        layout->setPosition(QPointF(pixels(t.x + t.width()), pixels(t.y + t.height())) -
                            QPointF(0, layout->boundingRect().height()));
        return;
    }
    block.layout()->setPosition(QPointF(frame().left, top(block.blockNumber())));
}

QTextTable *ParagraphLayout::tableOf(const QTextBlock &block) const
{
    return m_hasTables ? outermostTable(*document(), block.position()) : nullptr;
}

qreal ParagraphLayout::deviceScale() const
{
    return paintScale(paintDevice());
}

TableLayout &ParagraphLayout::placedTable(QTextTable &table) const
{
    TableLayout &t = TableLayout::of(table);
    const Frame f = frame();
    const qreal room = contentWidth();
    const QTextLength width = table.format().width();
    Units frameWidth = units(width.value(room));
    if (width.type() == QTextLength::FixedLength)
        frameWidth = units(pixels(frameWidth) * deviceScale());
    if (!t.isSetUp(frameWidth, m_generation)) {
        t.setUp(*this, frameWidth, m_generation);
        noteTableSize(table);
    }
    const int first = document()->findBlock(table.firstPosition()).blockNumber();
    const Units left = units(f.left), right = units(f.right);
    t.x = left;
    t.y = units(f.top) + m_heights.before(first);
    if (right - left > t.width()) {
        const Qt::Alignment align = table.format().alignment();
        if (align & Qt::AlignRight)
            t.x += right - t.width();
        else if (align & Qt::AlignHCenter)
            t.x += (right - t.width()) / 2;
    }
    return t;
}

void ParagraphLayout::noteTableSize(QTextTable &table) const
{
    TableLayout &t = TableLayout::of(table);
    if (t.takeColumnChange())
        markTableDirty(table);
    const int first = document()->findBlock(table.firstPosition()).blockNumber();
    if (first >= int(m_paragraphs.size()))
        return; // the document changed; the layout hears of it next
    Paragraph &p = m_paragraphs[size_t(first)];
    if (m_heights.height(first) != t.height() || p.width != float(pixels(t.width()))) {
        m_heights.set(first, t.height());
        setWidth(p, float(pixels(t.width())));
        if (!m_sizeReport.isActive())
            m_sizeReport.start();
    }
}

void ParagraphLayout::layOutTableRow(QTextTable &table, const QTextBlock &block) const
{
    forgetBounds();
    TableLayout &t = placedTable(table);
    t.layOutRow(*this, t.rowOf(block.position()));
    // A paragraph the change made but no row took in has no place of its own.
    const int n = block.blockNumber();
    if (n != document()->findBlock(table.firstPosition()).blockNumber())
        m_heights.set(n, 0);
    Paragraph &p = m_paragraphs[size_t(n)];
    if (p.dirty) {
        p.dirty = false;
        --m_dirtyCount;
    }
    noteTableSize(table);
}

void ParagraphLayout::markTableDirty(const QTextTable &table) const
{
    // Its rows are laid out again as they are shown, and by the background.
    const QTextDocument &doc = *document();
    const int first = doc.findBlock(table.firstPosition()).blockNumber();
    const int last = doc.findBlock(table.lastPosition()).blockNumber();
    for (int n = first; n <= last && n < int(m_paragraphs.size()); ++n) {
        Paragraph &p = m_paragraphs[size_t(n)];
        m_dirtyCount += !p.dirty;
        p.dirty = true;
    }
    // The background comes back to them when it passes the end.
    if (!m_background.isActive())
        const_cast<QTimer &>(m_background).start();
}

void ParagraphLayout::layOutShownRows(QTextTable &table, qreal top, qreal bottom) const
{
    for (int tries = 0; tries < 8; ++tries) {
        TableLayout &t = placedTable(table);
        const QList<int> rows = t.rowsBetween(units(top) - t.y, units(bottom) - t.y);
        bool laidOut = false;
        for (const int row : rows) {
            if (t.isRowDirty(row) || !t.rowHasLines(row)) {
                t.layOutRow(*this, row);
                laidOut = true;
            }
        }
        noteTableSize(table);
        if (!laidOut)
            return;
    }
}

bool ParagraphLayout::layOutRowsWithin(QTextTable &table, qreal reach, bool fromBottom,
                                       const std::function<void()> &beforeChange) const
{
    bool laidOut = false;
    // Rows laid out move the others: look again until none of those reached is estimated.
    for (int tries = 0; tries < 8; ++tries) {
        TableLayout &t = placedTable(table);
        const Units height = t.height();
        const QList<int> rows = fromBottom ? t.rowsBetween(height - units(reach), height)
                                           : t.rowsBetween(0, units(reach));
        const auto dirty =
            std::find_if(rows.begin(), rows.end(), [&](int row) { return t.isRowDirty(row); });
        if (dirty == rows.end())
            break;
        if (!laidOut)
            beforeChange();
        laidOut = true;
        for (auto row = dirty; row != rows.end(); ++row)
            if (t.isRowDirty(*row))
                t.layOutRow(*this, *row);
        noteTableSize(table);
    }
    return laidOut;
}

CellLines ParagraphLayout::layOutCellLines(const QTextBlock &block, Units width,
                                           bool measuring) const
{
    QTextLayout &layout = *block.layout();
    const Lines lines = layOutLines(layout, block, 0, width);
    CellLines result{lines.height, units(layout.minimumWidth()) + lines.margins,
                     units(layout.maximumWidth()) + lines.margins};
    if (measuring) {
        QTextBlock(block).clearLayout();
        return result;
    }
    const int n = block.blockNumber();
    m_heights.set(n, 0);
    Paragraph &p = m_paragraphs[size_t(n)];
    p.spaceAbove = 0;
    if (p.dirty) {
        p.dirty = false;
        --m_dirtyCount;
    }
    return result;
}

void ParagraphLayout::drawCellBlock(QPainter *painter, const PaintContext &context,
                                    const QTextBlock &block) const
{
    drawBlock(painter, context, block, m_textClip);
}

qreal ParagraphLayout::itemTop(const QTextBlock &block) const
{
    if (QTextTable *table = tableOf(block))
        return pixels(placedTable(*table).y);
    return top(block.blockNumber()) - pixels(m_paragraphs[size_t(block.blockNumber())].spaceAbove);
}

QTextBlock ParagraphLayout::itemAt(const QTextBlock &block) const
{
    if (QTextTable *table = block.isValid() ? tableOf(block) : nullptr)
        return document()->findBlock(table->firstPosition());
    return block;
}

QTextBlock ParagraphLayout::nextItem(const QTextBlock &block) const
{
    if (QTextTable *table = tableOf(block))
        return document()->findBlock(table->lastPosition() + 1);
    return block.next();
}

// Points above the content count as offset 0 and points below it find the last paragraph, so any y
// leads to a paragraph as long as there is one.
QTextBlock ParagraphLayout::blockAt(qreal y) const
{
    const Units offset = units(y - frame().top);
    return document()->findBlockByNumber(m_heights.indexAt(std::max<Units>(offset, 0)));
}

// For 100 characters averaging 7 pixels in a width of 300, 700 / 300 rounds up to 3 lines. Text
// that does not wrap, or has no width to wrap in, counts as one line.
qreal ParagraphLayout::estimate(int length, qreal width, bool wraps) const
{
    int lines = 1;
    if (width > 0 && wraps)
        lines = std::max(1, int(std::ceil(length * m_charEstimate / width)));
    return lines * m_lineEstimate;
}

void ParagraphLayout::updateSpaceAbove(const QTextBlock &block) const
{
    const int n = block.blockNumber();
    Paragraph &p = m_paragraphs[size_t(n)];
    if (tableOf(block))
        return; // a cell's paragraphs have their places in the table
    Units space = 0;
    const QTextBlock previous = block.previous();
    const QTextBlockFormat format = block.blockFormat();
    const QTextBlockFormat before =
        previous.isValid() ? previous.blockFormat() : QTextBlockFormat();
    // A paragraph right after a table meets no margin.
    if (previous.isValid() && !(m_hasTables && tableBefore(block))) {
        qreal margin = std::max(format.topMargin(), before.bottomMargin());
        if (margin > 0)
            margin *= paintScale(paintDevice());
        space = units(margin);
    }
    space += units(paragraphRulesRoom(block, paintScale(paintDevice())));
    m_heights.set(n, m_heights.height(n) - p.spaceAbove + space);
    p.spaceAbove = std::int32_t(space);
}

bool ParagraphLayout::startLayOut(const QTextBlock &block) const
{
    forgetBounds();
    const int n = block.blockNumber();
    Paragraph &p = m_paragraphs[size_t(n)];
    if (p.dirty) {
        p.dirty = false;
        --m_dirtyCount;
    }
    if (!block.isVisible()) {
        QTextBlock(block).clearLayout();
        m_heights.set(n, 0);
        p.spaceAbove = 0;
        setWidth(p, 0);
        return false;
    }
    updateSpaceAbove(block);
    return true;
}

void ParagraphLayout::layOut(const QTextBlock &block) const
{
    if (QTextTable *table = tableOf(block)) {
        layOutTableRow(*table, block);
        return;
    }
    const int n = block.blockNumber();
    const Units oldHeight = m_heights.height(n);
    const float oldWidth = m_paragraphs[size_t(n)].width;
    const auto noteSize = qScopeGuard([&] {
        if ((m_heights.height(n) != oldHeight || m_paragraphs[size_t(n)].width != oldWidth) &&
            !m_sizeReport.isActive())
            m_sizeReport.start();
    });
    if (!startLayOut(block))
        return;
    layOutIn(*block.layout(), block);
    place(block);
}

bool ParagraphLayout::measurableApart(const QTextBlock &block) const
{
    // The paragraph's own layout asks the document for pictures' sizes, shows separators
    // as marks of their own when told to, and takes fonts for the paint device; a layout
    // of the text alone does none of these.
    const QTextOption::Flags marks =
        QTextOption::ShowLineAndParagraphSeparators | QTextOption::ShowDocumentTerminator;
    return !paintDevice() && !(document()->defaultTextOption().flags() & marks) &&
           !block.text().contains(QChar::ObjectReplacementCharacter);
}

bool ParagraphLayout::capitalizes(const QList<QTextLayout::FormatRange> &formats)
{
    // Only the paragraph's own layout turns its text into capitals.
    return std::any_of(formats.begin(), formats.end(), [](const QTextLayout::FormatRange &r) {
        return r.format.fontCapitalization() != QFont::MixedCase;
    });
}

void ParagraphLayout::measure(const QTextBlock &block) const
{
    if (QTextTable *table = tableOf(block)) {
        // The row keeps its height, not its lines, as a paragraph does.
        layOut(block);
        TableLayout &t = TableLayout::of(*table);
        t.clearRowLines(t.rowOf(block.position()));
        return;
    }
    // A paragraph's own layout (block.layout()) stays with it once made, and costs most of
    // what a short paragraph holds even when its lines are cleared: a paragraph that is
    // not shown is laid out in a layout of its own text and formats, made for the while.
    const QList<QTextLayout::FormatRange> formats = block.textFormats();
    if (!measurableApart(block) || capitalizes(formats)) {
        layOut(block);
        QTextBlock(block).clearLayout();
        return;
    }
    if (!startLayOut(block))
        return;
    // The fonts as the paragraph's layout takes them: each format's, whose unset
    // properties are the document's; an empty paragraph's line, its own format's.
    const QFont font = block.length() == 1 ? block.charFormat().font() : document()->defaultFont();
    QTextLayout apart(block.text(), font);
    apart.setFormats(formats);
    layOutIn(apart, block);
}

void ParagraphLayout::layOutIn(QTextLayout &layout, const QTextBlock &block) const
{
    const Frame f = frame();
    const Lines lines = layOutLines(layout, block, units(f.left), units(f.right));
    const int n = block.blockNumber();
    Paragraph &p = m_paragraphs[size_t(n)];
    Units height = p.spaceAbove + lines.height;
    // The rule under the last paragraph, or under one a table follows, has no paragraph after
    // it to hold its room.
    const QTextBlock next = block.next();
    if (!next.isValid() || (m_hasTables && tableOf(next)))
        height += units(paragraphRuleRoomBelow(block.blockFormat(), paintScale(paintDevice())));
    if (m_hasTables) {
        // Qt hides an empty paragraph before a table in the table's border, and one after it
        // beside the table's corner.
        if (isEmptyBlockBeforeTable(block)) {
            // It also keeps the room of the rule under the paragraph before, over the table.
            const QTextBlock previous = block.previous();
            const bool paragraphBefore = previous.isValid() && !tableBefore(block);
            const qreal above = paragraphBefore ? previous.blockFormat().bottomMargin() : 0;
            height = units(std::max(above, block.blockFormat().topMargin()));
            if (paragraphBefore)
                height += units(
                    paragraphRuleRoomBelow(previous.blockFormat(), paintScale(paintDevice())));
        } else if (isEmptyBlockAfterTable(block)) {
            height = 0;
        }
    }
    m_heights.set(n, height);
    setWidth(p, float(pixels(lines.widest)));
}

ParagraphLayout::Lines ParagraphLayout::layOutLines(QTextLayout &layout, const QTextBlock &block,
                                                    Units frameLeft, Units frameRight) const
{
    const QTextDocument &doc = *document();
    const QTextBlockFormat format = block.blockFormat();
    const qreal scale = paintScale(paintDevice());
    const Qt::LayoutDirection direction = block.textDirection();
    const bool rtl = direction == Qt::RightToLeft;
    const bool fileItem = rtf::isFileListItem(format);
    const ParagraphEdges e = paragraphEdges(block, format, paintDevice(), frameLeft, frameRight);
    const Units rightMargin = e.rightMargin;

    QTextOption option = doc.defaultTextOption();
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = option.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(QStyle::visualAlignment(direction, alignment));
    if (format.nonBreakableLines() || doc.pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout.setTextOption(option);
    const bool wrapsAnywhereToo = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const Units left0 = e.left;
    const Units right0 = e.right;
    Units y = 0;
    Units bottom = 0;
    Units widest = 0;
    const auto layOutAll = [&] {
        y = 0;
        bottom = 0;
        widest = 0;
        bool first = true;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLeadingIncluded(true);
            Units left = left0;
            Units right = right0;
            if (std::exchange(first, false)) {
                const Units textIndent = units(format.textIndent());
                if (fileItem) {
                    (rtl ? right : left) =
                        fileLabel(block, format, frameLeft, frameRight).textStart;
                } else if (rtl) {
                    right -= textIndent;
                } else {
                    left += textIndent;
                }
            }
            line.setLineWidth(pixels(right - left));
            if (units(line.naturalTextWidth()) > right - left) {
                // A word wider than the line: break it anywhere, as Qt's layout does.
                line.setLineWidth(pixels(right - left));
                if (units(line.naturalTextWidth()) > right - left) {
                    if (wrapsAnywhereToo) {
                        option.setWrapMode(QTextOption::WrapAnywhere);
                        layout.setTextOption(option);
                    }
                    line.setLineWidth(std::max(line.naturalTextWidth(), pixels(right - left)));
                    if (wrapsAnywhereToo) {
                        option.setWrapMode(QTextOption::WordWrap);
                        layout.setTextOption(option);
                    }
                }
            }
            const LineHeights h = lineHeights(format, line, scale);
            line.setPosition(QPointF(pixels(left - frameLeft), pixels(y - h.shift)));
            bottom = y + h.bottom;
            y += h.advance;
            widest = std::max(widest, units(line.x() + line.naturalTextWidth()) + rightMargin);
        }
        layout.endLayout();
    };

    const FileTabStops fileTabs(block);
    if (!fileTabs.apply()) {
        layOutAll();
        return {std::max(y, bottom), widest, e.leftMargin + rightMargin};
    }
    // Qt's layout measures one list of stops from each line's start, where a file measures
    // them from the margin: the list is the first line's where a tab is on it, else the
    // other lines'. Qt's layout scales the stops for the paint device's resolution.
    const qreal tabScale = paintDevice() ? paintDevice()->logicalDpiY() / 96.0 : 1;
    const Units firstStart = fileItem ? fileLabel(block, format, frameLeft, frameRight).textStart
                                      : left0 + units(format.textIndent());
    const qreal tabWidth = fileTabs.defaultTab();
    qreal reach =
        std::max<qreal>(pixels(right0 - std::min(left0, firstStart)) / tabScale, 0) + tabWidth;
    bool fromFirstLine = true;
    const auto layOutWithStops = [&] {
        const Units start = fromFirstLine ? firstStart : left0;
        option.setTabs(fileTabs.stops(pixels(start - frameLeft) / tabScale, fromFirstLine, reach));
        layout.setTextOption(option);
        layOutAll();
    };
    layOutWithStops();
    if (!fileTabs.measuredFromFirstLine(layout) && firstStart != left0) {
        fromFirstLine = false;
        layOutWithStops();
    }
    // Lines longer than their room (that do not wrap) may pass the stops given: each tab
    // takes a default tab width at most.
    qreal used = 0;
    for (int i = 0; i < layout.lineCount(); ++i)
        used = std::max(used, layout.lineAt(i).naturalTextWidth() / tabScale);
    if (used > reach - tabWidth) {
        reach = used + qreal(fileTabs.tabCount() + 1) * tabWidth;
        layOutWithStops();
    }
    return {std::max(y, bottom), widest, e.leftMargin + rightMargin};
}

// Keeps m_widest without a scan in the common case. Growth raises it at once; when the widest
// paragraph shrinks, it is only marked stale. With widths 300 and 200, the 300 shrinking to 100
// leaves m_widest at 300 until documentSize() recounts and finds 200.
void ParagraphLayout::setWidth(Paragraph &paragraph, float width) const
{
    if (width < paragraph.width && paragraph.width >= m_widest)
        m_widestStale = true;
    paragraph.width = width;
    m_widest = std::max(m_widest, width);
}

// Wrapping text is expected to fit the frame, so it asks for no width of its own until it is laid
// out.
float ParagraphLayout::estimatedWidth(int length, bool wraps) const
{
    return wraps ? 0 : float(length * m_charEstimate);
}

void ParagraphLayout::ensureLaidOut(const QTextBlock &block) const
{
    // A paragraph whose lines were cleared is laid out again: its height stays as it was.
    if (block.isValid() && (m_paragraphs[size_t(block.blockNumber())].dirty ||
                            (block.layout()->lineCount() == 0 && block.isVisible()))) {
        layOut(block);
        ++m_linesKept;
    }
}

void ParagraphLayout::clearUnshownLines() const
{
    m_linesKept = 0;
    int n = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next(), ++n) {
        if (n < m_firstDrawn || n > m_lastDrawn)
            block.clearLayout();
    }
}

void ParagraphLayout::resetAll()
{
    const QTextDocument &doc = *document();
    // Those laid out before (the shown ones) are laid out again at once: a view never sees
    // estimates again for what it shows, so a scroll bar that a new width brings or takes
    // away settles instead of coming and going with each estimate.
    std::vector<int> shown;
    if (int(m_paragraphs.size()) - m_dirtyCount <= kLayOutAtOnce)
        for (size_t n = 0; n < m_paragraphs.size(); ++n)
            if (!m_paragraphs[n].dirty)
                shown.push_back(int(n));
    const QFontMetricsF metrics(doc.defaultFont());
    m_lineEstimate = std::ceil(metrics.height());
    m_charEstimate = metrics.averageCharWidth();
    const int count = doc.blockCount();
    if (m_lengthsCurrent && m_lengths.size() == size_t(count) &&
        m_lengthsTotal == doc.characterCount())
        clearLaidOut();
    else
        noteLengths();
    m_paragraphs.assign(size_t(count), Paragraph{});
    m_dirtyCount = count;
    m_firstDirty = 0;
    m_widest = 0;
    m_widestStale = false;
    // The same for every paragraph: looked up once, not once a paragraph.
    const qreal width = contentWidth();
    const bool wraps = doc.defaultTextOption().wrapMode() != QTextOption::NoWrap;
    ++m_generation;
    m_hasTables = !doc.rootFrame()->childFrames().isEmpty();
    // A table's paragraphs have no height of their own: the first holds the table's.
    struct Table
    {
        std::size_t first, last;
        Units height;
    };
    std::vector<Table> tables;
    if (m_hasTables)
        for (QTextFrame *frame : doc.rootFrame()->childFrames())
            if (auto *table = qobject_cast<QTextTable *>(frame))
                tables.push_back({size_t(doc.findBlock(table->firstPosition()).blockNumber()),
                                  size_t(doc.findBlock(table->lastPosition()).blockNumber()),
                                  table->rows() * units(m_lineEstimate + 4)});
    auto nextTable = tables.cbegin();
    m_heights.assign(m_lengths.size(), [&](std::size_t n) {
        while (nextTable != tables.cend() && nextTable->last < n)
            ++nextTable;
        if (nextTable != tables.cend() && nextTable->first <= n)
            return n == nextTable->first ? nextTable->height : Units(0);
        setWidth(m_paragraphs[n], estimatedWidth(m_lengths[n], wraps));
        return units(estimate(m_lengths[n], width, wraps));
    });
    if (doc.pageSize().isNull())
        return;
    for (const int n : shown)
        if (n < count)
            layOut(doc.findBlockByNumber(n));
}

void ParagraphLayout::noteLengths()
{
    forgetBounds();
    const QTextDocument &doc = *document();
    m_lengths.clear();
    m_lengths.reserve(size_t(doc.blockCount()));
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        block.clearLayout();
        m_lengths.push_back(block.length());
    }
    m_lengthsTotal = doc.characterCount();
    m_lengthsCurrent = true;
}

void ParagraphLayout::clearLaidOut()
{
    forgetBounds();
    // A paragraph still marked holds no lines: none were made, or they were cleared
    // when it was marked. A few laid out (those shown) are looked up; many, walked to.
    const QTextDocument &doc = *document();
    const int laidOut = int(m_paragraphs.size()) - m_dirtyCount;
    if (laidOut > kLayOutAtOnce) {
        auto paragraph = m_paragraphs.cbegin();
        for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
            if (!(paragraph++)->dirty)
                block.clearLayout();
        return;
    }
    for (size_t n = 0; n < m_paragraphs.size(); ++n) {
        if (!m_paragraphs[n].dirty)
            doc.findBlockByNumber(int(n)).clearLayout();
    }
}

// Swaps the entries of the removed paragraphs for new ones, which start out dirty with a height of
// one line. The removed ones first leave m_dirtyCount, and if one of them was the widest, the
// maximum has to be recounted.
void ParagraphLayout::replaceRange(int first, int removed, int inserted)
{
    const auto at = m_paragraphs.begin() + first;
    for (auto it = at; it != at + removed; ++it) {
        m_dirtyCount -= it->dirty;
        m_widestStale = m_widestStale || it->width >= m_widest;
    }
    m_paragraphs.erase(at, at + removed);
    // erase() invalidates the iterator at, so the place is worked out again from the index.
    m_paragraphs.insert(m_paragraphs.begin() + first, size_t(inserted), Paragraph{});
    m_dirtyCount += inserted;
    m_firstDirty = std::min(m_firstDirty, first);
    m_heights.replace(first, removed, inserted, units(m_lineEstimate));
}

void ParagraphLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    forgetBounds();
    const QTextDocument &doc = *document();
    if (!m_framesReported && !suits(doc)) {
        m_framesReported = true;
        emit framesAppeared();
    }
    m_hasTables = !doc.rootFrame()->childFrames().isEmpty();
    if (m_hasTables && !m_paragraphs.empty()) {
        // The rows of the cells the change touched are laid out again; a change of formats
        // alone may have changed the borders, and so the whole table.
        for (QTextFrame *frame : doc.rootFrame()->childFrames()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            if (!table || table->lastPosition() + 1 < from ||
                table->firstPosition() - 1 > from + charsAdded)
                continue;
            TableLayout &t = TableLayout::of(*table);
            if (charsRemoved == charsAdded && charsAdded > 0)
                t.invalidate();
            else
                t.markChanged(from, from + charsAdded);
        }
    }
    const QSizeF old = m_paragraphs.empty() ? QSizeF() : documentSize();
    const int count = doc.blockCount();
    const int length = doc.characterCount();
    const QTextBlock firstBlock = doc.findBlock(std::clamp(from, 0, length - 1));
    const int first = firstBlock.blockNumber();
    const int last = doc.findBlock(std::clamp(from + charsAdded, 0, length - 1)).blockNumber();
    const int inserted = last - first + 1;
    const int removed = inserted - (count - int(m_paragraphs.size()));
    const bool whole = (charsRemoved == 0 && charsAdded == length) || removed < 0 ||
                       first + removed > int(m_paragraphs.size());
    // The items after the change count on from it.
    m_labels.changedFrom(whole ? 0 : first);
    if (whole) {
        resetAll();
    } else {
        if (removed == inserted) {
            for (int n = first; n <= last; ++n) {
                Paragraph &p = m_paragraphs[size_t(n)];
                m_dirtyCount += !p.dirty;
                p.dirty = true;
            }
            m_firstDirty = std::min(m_firstDirty, first);
        } else {
            replaceRange(first, removed, inserted);
        }
        QTextBlock block = firstBlock;
        for (int n = first; n <= last; ++n, block = block.next()) {
            if (inserted <= kLayOutAtOnce && !doc.pageSize().isNull())
                layOut(block);
            else
                block.clearLayout();
        }
        // The paragraph after the change may meet a new margin above it.
        if (block.isValid() && !m_paragraphs[size_t(block.blockNumber())].dirty)
            updateSpaceAbove(block);
    }
    if (m_dirtyCount > 0)
        m_background.start();
    if (doc.pageSize().isNull())
        return;
    // Where the paragraphs below kept their places, only the changed ones are repainted.
    const QSizeF now = documentSize();
    const qreal changedTop = whole ? 0 : itemTop(firstBlock);
    const bool followersStayed = !whole && now.height() == old.height() && last + 1 < count;
    const qreal changedBottom = followersStayed ? top(last + 1) : qreal(INT_MAX);
    emit update(QRectF(0, changedTop, qreal(INT_MAX), changedBottom - changedTop + 1));
    reportSize();
}

void ParagraphLayout::reportSize() const
{
    m_sizeReport.stop();
    const QSizeF now = documentSize();
    if (now == m_reportedSize)
        return;
    m_reportedSize = now;
    emit const_cast<ParagraphLayout *>(this)->documentSizeChanged(now);
}

void ParagraphLayout::layOutSlice()
{
    const QTextDocument &doc = *document();
    if (doc.pageSize().isNull() || m_dirtyCount == 0) {
        m_background.stop();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    emit aboutToMoveParagraphs();
    QTextBlock block = doc.findBlockByNumber(m_firstDirty);
    const int firstChanged = m_firstDirty;
    while (block.isValid() && timer.nsecsElapsed() < kSliceNs) {
        // Only its height is wanted: one shown has been drawn, and so laid out, already.
        if (m_paragraphs[size_t(m_firstDirty)].dirty)
            measure(block);
        block = block.next();
        ++m_firstDirty;
    }
    if (!block.isValid() && m_dirtyCount > 0)
        m_firstDirty = 0; // some were marked behind the slice; start over
    if (m_dirtyCount == 0)
        m_background.stop();
    finishMoving(std::min(firstChanged, doc.blockCount() - 1));
}

void ParagraphLayout::finishMoving(int firstChanged)
{
    // Paragraphs that met their real heights move what follows them.
    const qreal changedTop =
        top(firstChanged) - pixels(m_paragraphs[size_t(firstChanged)].spaceAbove);
    emit update(QRectF(0, changedTop, qreal(INT_MAX), qreal(INT_MAX)));
    reportSize();
    emit paragraphsMoved();
}

bool ParagraphLayout::isComplete() const
{
    return m_dirtyCount == 0;
}

bool ParagraphLayout::layOutAround(const QTextBlock &block, qreal above, qreal below)
{
    if (document()->pageSize().isNull() || !block.isValid())
        return false;
    // Paragraphs the key laid out to place the caret changed the size a moment ago.
    const QSizeF reported = m_reportedSize;
    if (m_sizeReport.isActive())
        reportSize();
    const bool resized = m_reportedSize != reported;
    if (m_dirtyCount == 0)
        return resized;
    int firstChanged = INT_MAX;
    const auto changing = [&](int n) {
        if (firstChanged == INT_MAX)
            emit aboutToMoveParagraphs();
        firstChanged = std::min(firstChanged, n);
    };
    // Each item's height is read once it is real, so that the span covers real heights; of
    // a table, the rows the span reaches, from its top down or from its bottom up.
    const auto heightOf = [&](const QTextBlock &b, qreal reach, bool up) {
        const int n = b.blockNumber();
        if (QTextTable *table = tableOf(b)) {
            layOutRowsWithin(*table, reach, up, [&] { changing(n); });
        } else if (m_paragraphs[size_t(n)].dirty) {
            changing(n);
            layOut(b);
            ++m_linesKept;
        }
        return pixels(m_heights.height(n));
    };
    const QTextBlock start = itemAt(block);
    qreal covered = 0;
    for (QTextBlock b = itemAt(start.previous()); b.isValid() && covered < above;
         b = itemAt(b.previous()))
        covered += heightOf(b, above - covered, true);
    covered = 0;
    for (QTextBlock b = start; b.isValid() && covered < below; b = nextItem(b))
        covered += heightOf(b, below - covered, false);
    if (firstChanged == INT_MAX)
        return resized;
    finishMoving(firstChanged);
    return true;
}

// Margins are added around the wider of the frame's content and the widest paragraph: a width of
// 500 with margins of 4 holds 492, and a paragraph of 600 makes it 608. A stale maximum is
// recounted here, at most once per shrink.
QSizeF ParagraphLayout::documentSize() const
{
    if (m_widestStale) {
        m_widestStale = false;
        m_widest = 0;
        for (const Paragraph &p : m_paragraphs)
            m_widest = std::max(m_widest, p.width);
    }
    const Frame f = frame();
    const qreal width = std::max(f.right - f.left, qreal(m_widest)) + f.left + (f.width - f.right);
    return QSizeF(width, f.top + pixels(m_heights.total()) + f.bottom);
}

int ParagraphLayout::pageCount() const
{
    return 1;
}

QRectF ParagraphLayout::frameBoundingRect(QTextFrame *frame) const
{
    auto *table = qobject_cast<QTextTable *>(frame);
    if (table && table->parentFrame() == document()->rootFrame()) {
        const TableLayout &t = placedTable(*table);
        return QRectF(pixels(t.x), pixels(t.y), pixels(t.width()), pixels(t.height()));
    }
    if (frame != document()->rootFrame())
        return {};
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF ParagraphLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (document()->pageSize().isNull() || !block.isValid() || !block.isVisible() ||
        block.blockNumber() >= int(m_paragraphs.size()))
        return {};
    if (QTextTable *table = tableOf(block)) {
        const TableLayout &t = placedTable(*table);
        if (t.isRowDirty(t.rowOf(block.position())) || block.layout()->lineCount() == 0)
            layOutTableRow(*table, block);
        const TableLayout &placed = placedTable(*table);
        const QTextLayout *layout = block.layout();
        QRectF rect = layout->boundingRect();
        rect.moveTopLeft(layout->position() + QPointF(pixels(placed.x), pixels(placed.y)) +
                         placed.blockOffset(block.position()));
        return rect;
    }
    ensureLaidOut(block);
    place(block);
    const QTextLayout *layout = block.layout();
    const auto known = std::find_if(m_bounds.begin(), m_bounds.end(),
                                    [layout](const Bounds &b) { return b.layout == layout; });
    QRectF rect;
    if (known != m_bounds.end()) {
        rect = known->rect;
    } else {
        rect = layout->boundingRect();
        m_bounds[m_nextBounds] = {layout, rect};
        m_nextBounds = (m_nextBounds + 1) % m_bounds.size();
    }
    rect.moveTopLeft(layout->position());
    return rect;
}

void ParagraphLayout::forgetBounds() const
{
    m_bounds.fill(Bounds());
}

int ParagraphLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (m_paragraphs.empty() || document()->pageSize().isNull())
        return -1;
    // The paragraph at this height and the one before it, whose last line may end here, laid
    // out; laying one out may move the other, so look again until both stay.
    QTextBlock block = blockAt(point.y());
    for (int tries = 0; tries < 8; ++tries) {
        const QTextBlock previous = block.previous();
        if (previous.isValid() && m_paragraphs[size_t(previous.blockNumber())].dirty)
            layOut(previous);
        else if (m_paragraphs[size_t(block.blockNumber())].dirty)
            layOut(block);
        else
            break;
        block = blockAt(point.y());
    }
    block = itemAt(block);
    if (block.previous().isValid())
        block = itemAt(block.previous());
    // Qt's rules: a point above a paragraph's top margin is before it, one below its last
    // line after it, at the start of the next; the first paragraph or table that the point
    // is in gives the place.
    Hit hit{HitKind::Before, block.position(), nullptr};
    for (; block.isValid(); block = nextItem(block)) {
        Hit found;
        if (QTextTable *table = tableOf(block)) {
            found = placedTable(*table).hit(*this, units(point.x()), units(point.y()), accuracy);
            noteTableSize(*table);
        } else {
            found = hitBlock(block, point, accuracy);
            if (found.kind >= HitKind::Inside && m_hasTables && isEmptyBlockBeforeTable(block))
                continue; // hidden in the table's border
        }
        if (found.kind >= HitKind::Inside) {
            hit = found;
            break;
        }
        if (found.kind == HitKind::Before) {
            if (found.position < hit.position)
                hit = found;
            break; // and so is every paragraph below
        }
        if (found.position > hit.position)
            hit = found;
    }
    if (accuracy == Qt::ExactHit && hit.kind != HitKind::Exact)
        return -1;
    int last = document()->characterCount() - 1;
    if (hit.layout)
        last += int(hit.layout->preeditAreaText().size());
    return std::clamp(hit.position, 0, last);
}

ParagraphLayout::Hit ParagraphLayout::hitBlock(const QTextBlock &block, const QPointF &point,
                                               Qt::HitTestAccuracy accuracy) const
{
    ensureLaidOut(block);
    place(block);
    return hitLines(block, point, accuracy);
}

void ParagraphLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (m_paragraphs.empty() || document()->pageSize().isNull())
        return;
    const QRectF clip = context.clip.isValid() ? context.clip : QRectF(0, 0, INT_MAX, INT_MAX);
    painter->save();
    painter->setPen(context.palette.color(QPalette::Text));
    QTextBlock block = itemAt(blockAt(clip.top()));
    // An empty paragraph hidden in a table's border has no height: the one before the
    // first item shown may be it.
    if (m_hasTables && block.previous().isValid())
        block = itemAt(block.previous());
    m_firstDrawn = block.blockNumber();
    QTextBlock hiddenCaret; // in an empty paragraph under a table's border: drawn over it
    for (; block.isValid(); block = nextItem(block)) {
        if (QTextTable *table = tableOf(block)) {
            layOutShownRows(*table, clip.top(), clip.bottom());
            TableLayout &t = placedTable(*table);
            if (pixels(t.y) > clip.bottom())
                break;
            m_textClip = textClip(context);
            t.draw(*this, painter, context, QPointF());
            if (hiddenCaret.isValid()) {
                hiddenCaret.layout()->drawCursor(painter, QPointF(),
                                                 context.cursorPosition - hiddenCaret.position());
                hiddenCaret = QTextBlock();
            }
            m_lastDrawn = document()->findBlock(table->lastPosition()).blockNumber();
            continue;
        }
        ensureLaidOut(block);
        place(block);
        const qreal y = block.layout()->position().y();
        if (y > clip.bottom())
            break;
        const QRectF textClip = this->textClip(context);
        if (m_hasTables && (isEmptyBlockAfterTable(block) || isEmptyBlockBeforeTable(block))) {
            PaintContext hidden = context;
            if (isEmptyBlockAfterTable(block))
                hidden.selections.clear();
            if (isEmptyBlockBeforeTable(block)) {
                if (block.contains(context.cursorPosition))
                    hiddenCaret = block;
                hidden.cursorPosition = -1;
            }
            drawBlock(painter, hidden, block, textClip);
        } else {
            drawBlock(painter, context, block, textClip);
        }
        m_lastDrawn = block.blockNumber();
    }
    painter->restore();
    if (m_linesKept > kKeptLines)
        clearUnshownLines();
}

QRectF ParagraphLayout::textClip(const PaintContext &context) const
{
    // Taken for each paragraph or table drawn, once it is laid out: laying out what is shown
    // replaces estimates, which makes the page taller or wider than it was when drawing began.
    QRectF page(QPointF(0, 0), documentSize());
    if (document()->pageSize().width() > 0) {
        const QTextFrameFormat format = document()->rootFrame()->frameFormat();
        page.adjust(format.leftMargin(), 0, -format.rightMargin(), 0);
    } else {
        page.setRight(INT_MAX);
    }
    return context.clip.isValid() ? context.clip & page : page;
}

namespace {

// The rule under a paragraph, where and as Qt's layout draws it: across the lines' extent, at
// their bottom, or through the middle of an empty paragraph.
void drawTrailingRule(QPainter *painter, const QAbstractTextDocumentLayout::PaintContext &context,
                      const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    const QRectF r = layout->boundingRect().translated(layout->position());
    const QTextBlockFormat format = block.blockFormat();
    const qreal width =
        format.lengthProperty(QTextFormat::BlockTrailingHorizontalRulerWidth).value(r.width());
    // Qt 6.8 draws the rule in the text's colour of the window, earlier versions in the
    // palette's dark shade: ours is drawn as the Qt it runs on draws it.
    const QPalette::ColorRole rule =
        QT_VERSION >= QT_VERSION_CHECK(6, 8, 0) ? QPalette::WindowText : QPalette::Dark;
    const QColor color = format.hasProperty(QTextFormat::BackgroundBrush)
                             ? format.background().color()
                             : context.palette.color(rule);
    painter->save();
    painter->setPen(color);
    const qreal y = block.length() == 1 ? r.top() + r.height() / 2 : r.bottom();
    const qreal middle = r.left() + r.width() / 2;
    painter->drawLine(QLineF(middle - width / 2, y, middle + width / 2, y));
    painter->restore();
}

} // namespace

void ParagraphLayout::drawBlock(QPainter *painter, const PaintContext &context,
                                const QTextBlock &block, const QRectF &textClip) const
{
    QTextLayout *layout = block.layout();
    const int start = block.position();
    const int length = block.length();
    const QTextBlockFormat format = block.blockFormat();
    if (format.hasProperty(QTextFormat::BackgroundBrush)) {
        QRectF rect = layout->boundingRect();
        rect.moveTopLeft(layout->position());
        painter->fillRect(rect, format.background());
    }
    QList<QTextLayout::FormatRange> selections;
    const QTextCharFormat *markerSelection = nullptr; // a selection from before the paragraph
    for (const Selection &selection : context.selections) {
        const int from = selection.cursor.selectionStart() - start;
        const int to = selection.cursor.selectionEnd() - start;
        if (from < 0 && to >= 1)
            markerSelection = &selection.format;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, selection.format});
        } else if (!selection.cursor.hasSelection() &&
                   selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(selection.cursor.position())) {
            // A full-width selection needs only a position to name its line.
            const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - start);
            int lineLength = line.textLength();
            if (line.textStart() + lineLength == length - 1)
                ++lineLength;
            selections.append({line.textStart(), lineLength, selection.format});
        }
    }
    if ((block.textList() || rtf::isFileListItem(format)) && layout->lineCount() > 0)
        drawListMarker(painter, context, block, markerSelection);
    layout->draw(painter, QPointF(), selections, textClip);
    const QColor text = context.palette.color(QPalette::Text);
    drawTabLeaders(painter, block, paintDevice(), selections, text);
    if (hasParagraphRules(block))
        drawParagraphRules(painter, block, paintScale(paintDevice()), text);
    else if (format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
        drawTrailingRule(painter, context, block);

    // While an input method composes, the caret is named by its place in the composition
    // (negated, less 2) and stands in the paragraph that holds it.
    int cursor = -1;
    if (context.cursorPosition < -1) {
        if (!layout->preeditAreaText().isEmpty())
            cursor = layout->preeditAreaPosition() - (context.cursorPosition + 2);
    } else if (context.cursorPosition >= start && context.cursorPosition < start + length) {
        cursor = context.cursorPosition - start;
    }
    if (cursor >= 0) {
        const QVariant width = property("cursorWidth");
        layout->drawCursor(painter, QPointF(), cursor, width.isValid() ? width.toInt() : 1);
    }
}

FileLabel ParagraphLayout::fileLabel(const QTextBlock &block, const QTextBlockFormat &format,
                                     Units frameLeft, Units frameRight) const
{
    return placeFileLabel(block, format, m_labels.label(block), paintDevice(), frameLeft,
                          frameRight);
}

void ParagraphLayout::drawListMarker(QPainter *painter, const PaintContext &context,
                                     const QTextBlock &block,
                                     const QTextCharFormat *selection) const
{
    const QTextList *list = block.textList();
    const QTextBlockFormat format = block.blockFormat();
    if (rtf::isFileListItem(format)) {
        drawFileLabel(painter, block, format, selection);
        return;
    }
    const QTextCharFormat charFormat = block.charFormat();
    const QFont font = paintDevice() ? QFont(charFormat.font(), paintDevice()) : charFormat.font();
    const QFontMetrics metrics(font); // whole pixels, as Qt's layout
    QTextListFormat::Style style = list->format().style();
    if (format.hasProperty(QTextFormat::ListStyle))
        style = QTextListFormat::Style(format.intProperty(QTextFormat::ListStyle));
    QString text;
    QSizeF size;
    switch (style) {
    case QTextListFormat::ListDisc:
    case QTextListFormat::ListCircle:
    case QTextListFormat::ListSquare:
        size = QSizeF(metrics.lineSpacing() / 3, metrics.lineSpacing() / 3); // whole pixels too
        break;
    case QTextListFormat::ListStyleUndefined:
        return;
    default:
        text = list->itemText(block);
        size = QSizeF(metrics.horizontalAdvance(text), metrics.height());
        break;
    }
    // The marker goes before the first line's text where its alignment put it, on whole
    // pixels, a space away, and is centred on the line's first text height.
    const QTextLayout *layout = block.layout();
    const Qt::LayoutDirection direction = block.textDirection();
    const QRectF textRect = layout->lineAt(0).naturalTextRect();
    QPointF at = layout->position().toPoint() + textRect.topLeft().toPoint();
    if (direction == Qt::RightToLeft)
        at.rx() += textRect.width();
    qreal gap = metrics.horizontalAdvance(QLatin1Char(' '));
    if (direction == Qt::LeftToRight)
        gap = -gap - size.width();
    const QRectF rect = QRectF(at, size).translated(gap, metrics.height() / 2 - size.height() / 2);

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (selection) {
        painter->setPen(QPen(selection->foreground(), 0));
        painter->fillRect(rect, selection->background());
    } else {
        const QBrush foreground = charFormat.foreground();
        painter->setPen(
            QPen(foreground.style() == Qt::NoBrush ? context.palette.text() : foreground, 0));
    }
    // Qt 6.8 fills a selected bullet in the selection's colour, earlier versions in the
    // text's.
    const bool selectedShape = selection && QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
    const QBrush shape =
        selectedShape ? selection->foreground() : context.palette.brush(QPalette::Text);
    switch (style) {
    case QTextListFormat::ListDisc:
        painter->setBrush(shape);
        painter->setPen(Qt::NoPen);
        painter->drawEllipse(rect);
        break;
    case QTextListFormat::ListCircle:
        painter->setPen(QPen(shape, 0));
        painter->drawEllipse(rect.translated(0.5, 0.5));
        break;
    case QTextListFormat::ListSquare:
        painter->fillRect(rect, shape);
        break;
    default: {
        // Laid out in the paragraph's direction, so that a right-to-left item reads "1.".
        QTextLayout label(text, font, paintDevice());
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setTextDirection(direction);
        label.setTextOption(option);
        label.beginLayout();
        QTextLine line = label.createLine();
        if (line.isValid())
            line.setLeadingIncluded(true);
        label.endLayout();
        label.draw(painter, QPointF(rect.left(), at.y()));
        break;
    }
    }
    painter->restore();
}

void ParagraphLayout::drawFileLabel(QPainter *painter, const QTextBlock &block,
                                    const QTextBlockFormat &format,
                                    const QTextCharFormat *selection) const
{
    // Counted from the paragraph's left edge, where its lines are placed; a paragraph in a
    // table cell is taken for one as wide as the page's, which matters right to left only.
    const Frame f = frame();
    const FileLabel label = fileLabel(block, format, 0, units(f.right) - units(f.left));
    tarvex::drawFileLabel(painter, block, label, paintDevice(), selection);
}

} // namespace tarvex
