#include "platform/richtext/printasshown.h"

#include "platform/richtext/filelabels.h"
#include "platform/richtext/filetabstops.h"
#include "platform/richtext/paragraphlayout.h"
#include "platform/richtext/paragraphrules.h"
#include "platform/richtext/tableaders.h"
#include "platform/rtf/filelistlabels.h"
#include "platform/rtf/rtfblockproperties.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPageRanges>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <memory>
#include <vector>

namespace tarvex {

namespace {

using Units = BlockHeights::Units;

// The resolution Qt's layout takes a document's sizes in: the screen's.
qreal documentDpi(Qt::Orientation orientation)
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(orientation == Qt::Horizontal ? screen->logicalDotsPerInchX()
                                                    : screen->logicalDotsPerInchY());
    return 100;
}

// What is printed: a copy of the whole document or of the selection, and the document's
// paragraph that the copy's first one was copied from.
struct Copy
{
    std::unique_ptr<QTextDocument> document;
    int firstBlock = 0;
};

Copy copyToPrint(const QTextDocument &document, const QTextCursor &selection)
{
    const bool everything = selection.selectionStart() == 0 &&
                            selection.selectionEnd() == document.characterCount() - 1;
    if (!selection.hasSelection() || everything)
        return {std::unique_ptr<QTextDocument>(document.clone()), 0};
    auto part = std::make_unique<QTextDocument>();
    part->setDefaultFont(document.defaultFont());
    QTextCursor(part.get()).insertFragment(selection.selection());
    // Its pictures, which the document keeps beside the text.
    for (QTextBlock block = part->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat image = it.fragment().charFormat().toImageFormat();
            if (!image.isValid())
                continue;
            const QUrl name(image.name());
            part->addResource(QTextDocument::ImageResource, name,
                              document.resource(QTextDocument::ImageResource, name));
        }
    }
    // Counted from the end: a selection from a paragraph's start may bring an empty one
    // before it.
    const int first =
        document.findBlock(selection.selectionEnd()).blockNumber() - (part->blockCount() - 1);
    return {std::move(part), first};
}

// A paragraph the control draws more on than Qt's layout does, placed as the copy's layout
// put it.
struct Drawn
{
    QTextBlock block;
    QPointF offset; // of its layout's position in the copy's layout
    FileLabel label;
};

bool drawsMore(const QTextBlock &block)
{
    return !block.blockFormat().stringProperty(rtf::TabLeadersProperty).trimmed().isEmpty() ||
           hasParagraphRules(block);
}

// The room the rules next to tables take: in a cell, above its first paragraph and below its
// last, which Qt's layout gives as the cell's padding; below a paragraph a table follows,
// which it gives as the table's margin (each scaled for the device as the room is).
void giveTablesRuleRoom(const QTextFrame &frame, qreal deviceScale, qreal marginScale)
{
    const QTextDocument &document = *frame.document();
    for (QTextFrame *child : frame.childFrames()) {
        giveTablesRuleRoom(*child, deviceScale, marginScale);
        auto *table = qobject_cast<QTextTable *>(child);
        if (!table)
            continue;
        // An empty paragraph before the table, which Qt hides, keeps the room in its margin.
        const QTextBlock before = document.findBlock(table->firstPosition() - 1);
        if (before.isValid() && before.length() > 1 &&
            QTextCursor(before).currentFrame() == &frame) {
            QTextTableFormat format = table->format();
            format.setTopMargin(format.topMargin() +
                                paragraphRuleRoomBelow(before.blockFormat(), deviceScale) /
                                    marginScale);
            table->setFormat(format);
        }
        const qreal padding = table->format().cellPadding();
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                if (cell.row() != row || cell.column() != column)
                    continue; // spanned from another
                const QTextBlock first = document.findBlock(cell.firstPosition());
                const QTextBlock last = document.findBlock(cell.lastPosition());
                const qreal above = paragraphRulesRoom(first, deviceScale);
                const qreal below = paragraphRuleRoomBelow(last.blockFormat(), deviceScale);
                if (above <= 0 && below <= 0)
                    continue;
                QTextTableCellFormat format = cell.format().toTableCellFormat();
                const qreal top = format.hasProperty(QTextFormat::TableCellTopPadding)
                                      ? format.topPadding()
                                      : padding;
                const qreal bottom = format.hasProperty(QTextFormat::TableCellBottomPadding)
                                         ? format.bottomPadding()
                                         : padding;
                format.setTopPadding(top + above / marginScale);
                format.setBottomPadding(bottom + below / marginScale);
                cell.setFormat(format);
            }
        }
    }
}

// The stops of a file's paragraph as the control places them on its first line, for Qt's
// layout, which takes one list of stops for every line, from where each starts; the leaders
// go with the file's stops among them. lineStart is where the first line starts, reach how
// far the line may go, from the margin, at 96 dpi.
void placeTabsAsShown(QTextBlockFormat &format, const QTextBlockFormat &own,
                      const FileTabStops &tabs, qreal lineStart, qreal reach)
{
    // The file's stops, from where the first line would start by its own indents alone.
    const QList<QTextOption::Tab> fileStops = own.tabPositions();
    const qreal fileStart = own.leftMargin() + own.textIndent();
    const QString leaders = own.stringProperty(rtf::TabLeadersProperty);
    const QList<QTextOption::Tab> stops = tabs.stops(lineStart, true, reach);
    QString placedLeaders;
    qsizetype next = 0;
    for (const QTextOption::Tab &stop : stops) {
        const bool fileStop = next < fileStops.size() && qAbs(fileStops[next].position + fileStart -
                                                              lineStart - stop.position) < 1e-3;
        placedLeaders += fileStop && next < leaders.size() ? leaders[next] : QChar(u' ');
        next += fileStop;
    }
    format.setTabPositions(stops);
    if (!leaders.isEmpty())
        format.setProperty(rtf::TabLeadersProperty, placedLeaders);
}

// Gives the copy's paragraphs what the control's layout gives them beside Qt's: the room of
// the file's rules (in the margin above, which Qt's layout scales for the device as the
// room is), and each list item read from a file its place at the file's indents, out of
// the Qt list whose marker and indent Qt's layout would give it, its first line starting
// after the file's label. Returns the labels, by the copy's paragraph.
std::vector<FileLabel> layOutAsShown(QTextDocument &copy, const QTextDocument &document,
                                     int firstBlock, const QPaintDevice &device, qreal contentWidth)
{
    const qreal deviceScale = device.logicalDpiY() / 96.0;
    const qreal marginScale = device.logicalDpiY() / documentDpi(Qt::Vertical);
    rtf::FileListLabels labels(document);
    std::vector<FileLabel> placed(size_t(copy.blockCount()));
    std::vector<std::pair<QTextBlock, QTextBlockFormat>> changes;
    for (QTextBlock block = copy.begin(); block.isValid(); block = block.next()) {
        const QTextBlock shown = document.findBlockByNumber(firstBlock + block.blockNumber());
        const QTextBlockFormat own = block.blockFormat();
        QTextBlockFormat format = own;
        // Qt's layout takes a paragraph's side margins and first-line indent in the device's
        // dots but its other sizes in the screen's, scaled for the device: scaled like the
        // others, the lines break on paper where they break on the screen.
        format.setLeftMargin(own.leftMargin() * marginScale);
        format.setRightMargin(own.rightMargin() * marginScale);
        format.setTextIndent(own.textIndent() * marginScale);
        // Qt's layout keeps the margin between two paragraphs of one flow only.
        if (const QTextBlock previous = block.previous();
            previous.isValid() && sameFlow(previous, block)) {
            const qreal room = paragraphRulesRoom(block, deviceScale);
            if (room > 0)
                format.setTopMargin(
                    std::max(own.topMargin(), previous.blockFormat().bottomMargin()) +
                    room / marginScale);
        }
        const Units right = Units(contentWidth * 64);
        if (rtf::isFileListItem(own) && shown.isValid()) {
            FileLabel label = placeFileLabel(block, format, labels.label(shown), &device, 0, right);
            const ParagraphEdges edges = paragraphEdges(block, format, &device, 0, right);
            const Units indent = block.textDirection() == Qt::RightToLeft
                                     ? edges.right - label.textStart
                                     : label.textStart - edges.left;
            format.setTextIndent(qreal(indent) / 64);
            placed[size_t(block.blockNumber())] = std::move(label);
        }
        if (const FileTabStops tabs = shown.isValid() ? FileTabStops(shown) : FileTabStops();
            tabs.apply()) {
            const Units left = paragraphEdges(block, format, &device, 0, right).left;
            const qreal lineStart = (qreal(left) / 64 + format.textIndent()) / deviceScale;
            placeTabsAsShown(format, own, tabs, lineStart,
                             contentWidth / deviceScale + tabs.defaultTab());
        }
        if (format != own)
            changes.emplace_back(block, format);
    }
    // One edit, made before the copy has a page to lay out on.
    QTextCursor edit(&copy);
    edit.beginEditBlock();
    for (auto &[block, format] : changes) {
        if (QTextList *list = block.textList(); list && rtf::isFileListItem(format)) {
            list->remove(block);
            format.setObjectIndex(-1);
        }
        // Its own indent again, which leaving the list adds the list's to.
        edit.setPosition(block.position());
        edit.setBlockFormat(format);
    }
    giveTablesRuleRoom(*copy.rootFrame(), deviceScale, marginScale);
    edit.endEditBlock();
    return placed;
}

struct Pages
{
    const QTextDocument &copy;
    QRectF body;
    QPointF pageNumber;
    std::vector<Drawn> drawn;
    std::vector<std::vector<size_t>> onPage; // the drawn that reach each page, from the first
};

// The paragraphs drawn more on, and the pages each reaches: its lines', and reach above and
// below them, where its rules and label go.
void findDrawnMore(Pages &pages, std::vector<FileLabel> &labels, qreal reach)
{
    const QAbstractTextDocumentLayout &layout = *pages.copy.documentLayout();
    const qreal height = pages.body.height();
    for (QTextBlock block = pages.copy.begin(); block.isValid(); block = block.next()) {
        FileLabel &label = labels[size_t(block.blockNumber())];
        if (label.text.isEmpty() && !drawsMore(block))
            continue;
        const QRectF rect = layout.blockBoundingRect(block);
        const QTextLayout &lines = *block.layout();
        if (!rect.isValid() || lines.lineCount() == 0)
            continue;
        // Where the lines are: the rectangle stands at the layout's position, which a paragraph
        // whose first line went on to the next page leaves at the page before.
        const QPointF offset = rect.topLeft() - lines.position();
        const QRectF extent = lines.boundingRect().translated(lines.position() + offset);
        const int first = std::max(0, int((extent.top() - reach) / height));
        const int last =
            std::min(int(pages.onPage.size()) - 1, int((extent.bottom() + reach) / height));
        for (int page = first; page <= last; ++page)
            pages.onPage[size_t(page)].push_back(pages.drawn.size());
        pages.drawn.push_back({block, offset, std::move(label)});
    }
}

// One page as QTextDocument::print draws it, with the control's own drawing over Qt's.
void printPage(QPainter &painter, const Pages &pages, int index)
{
    const QRectF &body = pages.body;
    painter.save();
    painter.translate(body.left(), body.top() - (index - 1) * body.height());
    const QRectF view(0, (index - 1) * body.height(), body.width(), body.height());
    painter.setClipRect(view);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = view;
    // Black on paper, whatever the palette's text colour.
    context.palette.setColor(QPalette::Text, Qt::black);
    pages.copy.documentLayout()->draw(&painter, context);

    const QPaintDevice *device = painter.device();
    const qreal scale = device->logicalDpiY() / 96.0;
    for (const size_t drawn : pages.onPage[size_t(index - 1)]) {
        const Drawn &d = pages.drawn[drawn];
        painter.save();
        painter.translate(d.offset);
        drawTabLeaders(&painter, d.block, device, {}, Qt::black);
        if (hasParagraphRules(d.block))
            drawParagraphRules(&painter, d.block, scale, Qt::black);
        drawFileLabel(&painter, d.block, d.label, device, nullptr);
        painter.restore();
    }

    painter.setClipping(false);
    painter.setFont(QFont(pages.copy.defaultFont()));
    const QString number = QString::number(index);
    painter.drawText(qRound(pages.pageNumber.x() - painter.fontMetrics().horizontalAdvance(number)),
                     qRound(pages.pageNumber.y() + view.top()), number);
    painter.restore();
}

} // namespace

void printAsShown(const QTextDocument &document, const QTextCursor &selection,
                  QPagedPaintDevice &printer)
{
    Copy copy = copyToPrint(document, selection);
    QTextDocument &doc = *copy.document;
    doc.setPageSize(QSizeF()); // laid out once it is set up

    // The page as QTextDocument::print sets it up for a document without pages of its own:
    // 2 cm margins, which Qt's layout scales for the device, and the page number below the
    // text's bottom right corner.
    if (printer.pageLayout().margins(QPageLayout::Millimeter).isNull())
        printer.setPageMargins(QMarginsF(2, 2, 2, 2), QPageLayout::Millimeter);
    QPainter painter(&printer);
    if (!painter.isActive())
        return;
    const qreal dpiX = documentDpi(Qt::Horizontal);
    const qreal dpiY = documentDpi(Qt::Vertical);
    const int horizontalMargin = int((2 / 2.54) * dpiX);
    const int verticalMargin = int((2 / 2.54) * dpiY);
    const QRectF body(0, 0, printer.width(), printer.height());
    const QPointF pageNumber(body.width() - horizontalMargin * printer.logicalDpiX() / dpiX,
                             body.height() - verticalMargin * printer.logicalDpiY() / dpiY +
                                 QFontMetrics(doc.defaultFont(), painter.device()).ascent() +
                                 5 * printer.logicalDpiY() / 72.0);

    // As the control shows it, where the control shows it with a layout of its own.
    const bool asShown = ParagraphLayout::suits(doc);
    std::vector<FileLabel> labels;
    if (asShown) {
        const qreal margin = qRound(horizontalMargin * printer.logicalDpiY() / dpiY);
        labels = layOutAsShown(doc, document, copy.firstBlock, printer, body.width() - 2 * margin);
    }

    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    layout->setPaintDevice(painter.device());
    // Pictures drawn as the control draws them.
    if (auto *pictures = dynamic_cast<QObject *>(
            document.documentLayout()->handlerForObject(QTextFormat::ImageObject)))
        layout->registerHandler(QTextFormat::ImageObject, pictures);
    QTextFrameFormat frame = doc.rootFrame()->frameFormat();
    frame.setLeftMargin(horizontalMargin);
    frame.setRightMargin(horizontalMargin);
    frame.setTopMargin(verticalMargin);
    frame.setBottomMargin(verticalMargin);
    doc.rootFrame()->setFrameFormat(frame);
    doc.setPageSize(body.size());

    const QPageRanges ranges = printer.pageRanges();
    int fromPage = ranges.firstPage();
    int toPage = ranges.lastPage();
    if (fromPage == 0 && toPage == 0) {
        fromPage = 1;
        toPage = doc.pageCount();
    }
    fromPage = std::max(1, fromPage);
    toPage = std::min(doc.pageCount(), toPage);
    if (toPage < fromPage)
        return;
    Pages pages{doc, body, pageNumber, {}, std::vector<std::vector<size_t>>(size_t(toPage))};
    if (asShown)
        findDrawnMore(pages, labels, printer.logicalDpiY() / 4.0);
    for (int page = fromPage;; ++page) {
        if (ranges.isEmpty() || ranges.contains(page))
            printPage(painter, pages, page);
        if (page == toPage || !printer.newPage())
            break;
    }
}

} // namespace tarvex
