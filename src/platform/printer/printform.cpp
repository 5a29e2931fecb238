#include "platform/printer/printform.h"

#include "platform/printer/printjob.h"

#include <QPageLayout>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tarvex {

namespace {

// The page drawn in as many dots per inch as make the area, pixel for pixel, just fit the
// printable part of the paper. Widgets are painted without any scaling: painted scaled
// onto a PDF or a printer, a child widget's clip is scaled twice, and the text of an
// editor with a selection vanishes from the page.
int pixelForPixel(const QSize &area, const QPageLayout &layout)
{
    const QRectF paper = layout.paintRect(QPageLayout::Inch);
    const qreal across = area.width() / paper.width();
    const qreal down = area.height() / paper.height();
    return int(std::ceil(std::max(across, down)));
}

} // namespace

void printForm(QWidget &clientArea, PrintJob &job)
{
    QPainter &page = job.nextPage(pixelForPixel(clientArea.size(), job.pageLayout()));
    clientArea.render(&page, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

} // namespace tarvex
