#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

namespace tarvex {

// What poppler-utils read from a PDF file. Each fails the running test when the tool is
// missing or the file cannot be read, and then gives nothing.
QString pdfInfo(const QString &path);                // pdfinfo's whole report
int pdfPageCount(const QString &path);               // pdfinfo: -1 on failure
QString pdfText(const QString &path);                // pdftotext, pages separated by form feeds
QList<int> pdfImageResolutions(const QString &path); // pdfimages: each image's x-ppi
QImage pdfPageImage(const QString &path, int page, int dpi); // pdftoppm, in colour

// A word pdftotext finds on a page (from 1), and the box its glyphs take, in points from the
// page's top left corner.
struct PdfWord
{
    int page = 0;
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &path); // pdftotext -bbox, in reading order

// The smallest rectangle holding every pixel that is not near white.
QRect inkedArea(const QImage &image);
// How many pixels of area are near black.
int darkPixels(const QImage &image, const QRect &area);

} // namespace tarvex
