/*
 * Serves pictures as text objects: both the size and the drawing start from pictureOf(), which
 * looks the format's name up among the document's resources on each call.
 */
#include "platform/richtext/inlinepictures.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace tarvex {

namespace {

// Accepts the resource as image, pixmap or encoded bytes; anything else gives a null image, which
// the callers test for.
QImage pictureOf(QTextDocument &document, const QTextImageFormat &format)
{
    const QVariant data = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    if (data.userType() == QMetaType::QImage)
        return data.value<QImage>();
    if (data.userType() == QMetaType::QPixmap)
        return data.value<QPixmap>().toImage();
    if (data.userType() == QMetaType::QByteArray)
        return QImage::fromData(data.toByteArray());
    return {};
}

} // namespace

InlinePictures::InlinePictures(QObject *parent)
    : QObject(parent)
{
}

QSizeF InlinePictures::intrinsicSize(QTextDocument *document, int, const QTextFormat &format)
{
    const QTextImageFormat image = format.toImageFormat();
    const bool hasWidth = image.hasProperty(QTextFormat::ImageWidth);
    const bool hasHeight = image.hasProperty(QTextFormat::ImageHeight);
    QSizeF size(qRound(image.width()), qRound(image.height()));
    const QImage picture = pictureOf(*document, image);
    // A side the format leaves out follows the picture's proportions: a 200 x 100 picture with
    // only a width of 50 gets height 25. The checks above 0 keep a null picture from dividing by
    // zero.
    if (!hasWidth || !hasHeight) {
        const QSizeF own = picture.deviceIndependentSize();
        if (!hasWidth && !hasHeight)
            size = own;
        else if (!hasWidth && own.height() > 0)
            size.setWidth(qRound(size.height() * own.width() / own.height()));
        else if (!hasHeight && own.width() > 0)
            size.setHeight(qRound(size.width() * own.height() / own.width()));
    }
    // Sizes count at 96 dpi, so a 192 dpi device doubles them. Without a picture, the format's
    // size stays unscaled.
    if (const QPaintDevice *device = document->documentLayout()->paintDevice();
        device && !picture.isNull())
        size *= device->logicalDpiY() / 96.0;
    return size;
}

void InlinePictures::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int,
                                const QTextFormat &format)
{
    const QImage picture = pictureOf(*document, format.toImageFormat());
    if (!picture.isNull())
        painter->drawImage(rect, picture);
}

} // namespace tarvex
