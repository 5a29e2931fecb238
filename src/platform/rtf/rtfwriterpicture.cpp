/*
 * Turns the image resource named by a text image format into an RTF picture group. The resource is
 * first reduced to encoded bytes, a blip keyword and a pixel size; the shown size is then worked
 * out from the format and converted to twips. Nothing reaches the output until the bytes are known
 * to exist, so a failed image leaves no empty group behind.
 */
#include "platform/rtf/rtfwriterpicture.h"

#include "platform/rtf/rtfwriteroutput.h"

#include <QBuffer>
#include <QImage>
#include <QPixmap>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace tarvex::rtf {

namespace {

struct Picture
{
    // Empty means there is no picture to write.
    QByteArray data;
    std::string_view kind = "\\pngblip";
    // Can be empty although data is set: bytes with a PNG or JPEG signature are kept even when
    // QImage cannot decode them.
    QSize pixels;
};

QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}

Picture pictureOf(const QVariant &resource)
{
    Picture picture;
    if (resource.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = resource.toByteArray();
        const QImage image = QImage::fromData(bytes);
        picture.pixels = image.size();
        // The signature decides, not the decoder, so PNG and JPEG bytes pass through without a
        // second encoding.
        if (bytes.startsWith("\x89PNG\r\n\x1a\n")) {
            picture.data = bytes;
        } else if (bytes.startsWith("\xFF\xD8\xFF")) {
            picture.data = bytes;
            picture.kind = "\\jpegblip";
        } else if (!image.isNull()) {
            picture.data = pngOf(image);
        }
        return picture;
    }
    QImage image;
    if (resource.typeId() == QMetaType::QImage)
        image = resource.value<QImage>();
    else if (resource.typeId() == QMetaType::QPixmap)
        image = resource.value<QPixmap>().toImage();
    if (!image.isNull()) {
        picture.pixels = image.size();
        picture.data = pngOf(image);
    }
    return picture;
}

// The size the picture is shown at, in pixels: the format's, or the image's own; one side
// given alone keeps the image's proportions.
QSizeF shownSize(const QTextImageFormat &format, QSize pixels)
{
    double width = format.width();
    double height = format.height();
    if (width <= 0 && height <= 0)
        return QSizeF(pixels);
    // With an image of 200 by 100 and only a width of 50 given, the height below becomes 50 * 100
    // / 200 = 25. The zero checks keep the division defined.
    if (width <= 0)
        width = pixels.height() > 0 ? height * pixels.width() / pixels.height() : height;
    if (height <= 0)
        height = pixels.width() > 0 ? width * pixels.height() / pixels.width() : width;
    return {width, height};
}

} // namespace

void writePicture(RtfOutput &out, const QTextDocument &document, const QTextImageFormat &format)
{
    const QVariant resource = document.resource(QTextDocument::ImageResource, QUrl(format.name()));
    const Picture picture = pictureOf(resource);
    if (picture.data.isEmpty())
        return;
    QSize pixels = picture.pixels;
    // Undecoded bytes have no size of their own, so the format's stands in, at least 1 each way.
    if (pixels.isEmpty())
        pixels = QSize(std::max(1, static_cast<int>(format.width())),
                       std::max(1, static_cast<int>(format.height())));
    const QSizeF shown = shownSize(format, pixels);

    out.openGroup();
    out.controlWord("\\pict");
    out.controlWord(picture.kind);
    out.controlWord("\\picw", pixels.width());
    out.controlWord("\\pich", pixels.height());
    out.controlWord("\\picwgoal", twipsFromPixels(shown.width()));
    out.controlWord("\\pichgoal", twipsFromPixels(shown.height()));
    out.hexData(picture.data);
    out.closeGroup();
}

} // namespace tarvex::rtf
