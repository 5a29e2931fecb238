// Pictures: their control words, and their data decoded into an image of the body.
#include "rtfinterpreter.h"
#include "rtfinterpreterlimits.h"
#include "rtfmetafilebitmap.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>

namespace tarvex::rtf {

using internal::maxIndentTwips;

namespace {

constexpr int maxPictureSide = 16384;
constexpr qint64 maxPicturePixels = 25'000'000;

} // namespace

void Interpreter::pictureWord(Keyword keyword, const Token &token)
{
    switch (keyword) {
    case Keyword::PngBlip:
        m_pictureDecodable = true;
        m_pictureFormat = "png";
        break;
    case Keyword::JpegBlip:
        m_pictureDecodable = true;
        m_pictureFormat = "jpeg";
        break;
    case Keyword::WindowsMetafile:
        m_pictureDecodable = true;
        m_pictureFormat = "wmf";
        break;
    case Keyword::PictureWidthGoal:
        m_pictureWidthGoal = std::clamp(token.parameter, 0, maxIndentTwips * 4);
        break;
    case Keyword::PictureHeightGoal:
        m_pictureHeightGoal = std::clamp(token.parameter, 0, maxIndentTwips * 4);
        break;
    case Keyword::PictureScaleX:
        m_pictureScaleX = std::clamp(token.parameter, 1, 1000);
        break;
    case Keyword::PictureScaleY:
        m_pictureScaleY = std::clamp(token.parameter, 1, 1000);
        break;
    default:
        break;
    }
}

void Interpreter::finishPicture()
{
    if (!m_pictureDecodable || m_picture.isEmpty() || !m_pictureShown)
        return;
    // Of a metafile only the bitmap it draws shows; nothing else in it is ever run.
    if (m_pictureFormat == "wmf") {
        m_picture = metafileBitmap(m_picture);
        m_pictureFormat = "bmp";
    }
    // Data that does not even start like its format is not worth a decoder's time.
    const QByteArrayView signature = m_pictureFormat == "png"    ? "\x89PNG\r\n\x1a\n"
                                     : m_pictureFormat == "jpeg" ? "\xff\xd8"
                                                                 : "BM";
    if (!m_picture.startsWith(signature))
        return;
    QBuffer buffer(&m_picture);
    buffer.open(QIODevice::ReadOnly);
    // Only the decoder the file names, never one guessed from the bytes; and the size the
    // header claims is checked before anything is decoded.
    QImageReader reader(&buffer, m_pictureFormat);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    const qint64 pixels = qint64(size.width()) * size.height();
    if (!size.isValid() || size.width() > maxPictureSide || size.height() > maxPictureSide ||
        pixels > maxPicturePixels || pixels > m_picturePixelBudget)
        return;
    const QImage image = reader.read();
    m_picture.clear();
    if (image.isNull())
        return;
    m_picturePixelBudget -= pixels;
    QSizeF shown(image.width(), image.height());
    if (m_pictureWidthGoal > 0 && m_pictureHeightGoal > 0)
        shown = QSizeF(m_pictureWidthGoal / 15.0, m_pictureHeightGoal / 15.0);
    shown =
        QSizeF(shown.width() * m_pictureScaleX / 100.0, shown.height() * m_pictureScaleY / 100.0);
    resolveSurrogate();
    syncFormat();
    m_builder.appendImage(image, shown);
}

} // namespace tarvex::rtf
