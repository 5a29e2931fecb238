#include "platform/printer/printform.h"

#include "platform/printer/printjob.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace tarvex {

namespace {

// Widgets are painted into an image at the size they take on paper and the image is put on
// the page. Painted straight onto a PDF or a printer, a child widget's clip lands in the
// wrong place and an editor with a selection loses its text; Qt itself prints widgets
// through pixmaps. 300 dots per inch keeps text sharp at a sixteenth of the pixels of a
// 1200 dpi image.
constexpr int MostDotsPerInch = 300;
// The image is made in bands of this many rows, so its memory stays small on any paper.
constexpr int BandRows = 512;

} // namespace

void printForm(QWidget &clientArea, PrintJob &job)
{
    QPainter &page = job.nextPage();
    const QSize area = clientArea.size();
    if (area.isEmpty())
        return;
    const QPaintDevice &paper = *page.device();
    // Printer dots per pixel of the area at its largest on the paper, and per image pixel.
    const qreal fit =
        std::min(qreal(paper.width()) / area.width(), qreal(paper.height()) / area.height());
    const qreal dotsPerImagePixel =
        std::max<qreal>(1, qreal(paper.logicalDpiX()) / MostDotsPerInch);
    const qreal imagePixelsPerPixel = fit / dotsPerImagePixel;
    const QSize image = (QSizeF(area) * imagePixelsPerPixel).toSize();

    for (int top = 0; top < image.height(); top += BandRows) {
        QImage band(image.width(), std::min(BandRows, image.height() - top), QImage::Format_RGB32);
        band.fill(Qt::white);
        QPainter painter(&band);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        painter.translate(0, -top);
        painter.scale(imagePixelsPerPixel, imagePixelsPerPixel);
        clientArea.render(&painter, {}, {}, QWidget::DrawWindowBackground | QWidget::DrawChildren);
        painter.end();
        page.drawImage(QRectF(0, top * dotsPerImagePixel, band.width() * dotsPerImagePixel,
                              band.height() * dotsPerImagePixel),
                       band);
    }
}

} // namespace tarvex
