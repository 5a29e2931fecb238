/*
 * Runs the poppler command-line tools on a PDF file and turns their output into values a test can
 * compare, and measures rendered pages pixel by pixel. The functions that take a path go through
 * runTool(), which marks the running test as failed and gives std::nullopt when a tool is missing,
 * takes too long or reports an error; they turn that into an empty value or -1. Marking the
 * failure does not leave the test function, so a caller still has to cope with the empty result.
 * The two image functions at the end run no tool and take any QImage, such as one from
 * pdfPageImage().
 */
#include "pdftools.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace tarvex {

namespace {

// The output of a poppler tool, or nothing with the test failed.
std::optional<QByteArray> runTool(const char *tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (program.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("%1 is missing: install poppler-utils")
                                    .arg(QString::fromLatin1(tool))),
                     __FILE__, __LINE__);
        return std::nullopt;
    }
    QProcess process;
    process.start(program, arguments);
    // The wait also returns false when the program could not be started, so that case ends here
    // too.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        QTest::qFail(qPrintable(QStringLiteral("%1 failed: %2")
                                    .arg(QString::fromLatin1(tool),
                                         QString::fromLocal8Bit(process.readAllStandardError()))),
                     __FILE__, __LINE__);
        return std::nullopt;
    }
    return process.readAllStandardOutput();
}

} // namespace

QString pdfInfo(const QString &path)
{
    const std::optional<QByteArray> info = runTool("pdfinfo", {path});
    return info ? QString::fromUtf8(*info) : QString();
}

int pdfPageCount(const QString &path)
{
    // MultilineOption lets ^ and $ match at each line of the report, so "Pages:   3" in the middle
    // of it gives 3. A failed pdfInfo() gives an empty string, which has no match and ends as -1.
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(pdfInfo(path));
    return pages.hasMatch() ? pages.captured(1).toInt() : -1;
}

QString pdfText(const QString &path)
{
    // The "-" in place of an output file sends the text to standard output, where runTool()
    // collects it.
    const std::optional<QByteArray> text = runTool("pdftotext", {path, QStringLiteral("-")});
    return text ? QString::fromUtf8(*text) : QString();
}

QList<int> pdfImageResolutions(const QString &path)
{
    QList<int> resolutions;
    const std::optional<QByteArray> listed = runTool("pdfimages", {QStringLiteral("-list"), path});
    if (!listed)
        return resolutions;
    // Two heading lines, then one line per image; x-ppi is the 13th column.
    const QStringList lines = QString::fromUtf8(*listed).split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        // simplified() shrinks the padding between columns to single spaces, so the split gives no
        // empty columns and index 12 is the 13th column.
        const QStringList columns = lines[i].simplified().split(u' ');
        if (columns.size() > 12)
            resolutions.append(columns[12].toInt());
    }
    // Reached only when the tool itself succeeded, so a failed run is not reported twice.
    if (resolutions.isEmpty())
        QTest::qFail("the PDF holds no image", __FILE__, __LINE__);
    return resolutions;
}

QImage pdfPageImage(const QString &path, int page, int dpi)
{
    // The folder goes away on return. QImage has read the pixels from the file by then, so the
    // result does not depend on it.
    QTemporaryDir folder;
    const QString prefix = QDir(folder.path()).filePath(QStringLiteral("page"));
    const QString number = QString::number(page);
    // With -singlefile the output is exactly the prefix plus ".png", with no page number added; -f
    // and -l name the same page.
    if (!runTool("pdftoppm", {QStringLiteral("-png"), QStringLiteral("-singlefile"),
                              QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                              number, QStringLiteral("-l"), number, path, prefix}))
        return {};
    return QImage(prefix + QStringLiteral(".png"));
}

QList<PdfWord> pdfWords(const QString &path)
{
    QList<PdfWord> words;
    const std::optional<QByteArray> html =
        runTool("pdftotext", {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    if (!html)
        return words;
    // One pattern finds both page starts and words, so the matches come in document order and
    // counting the page tags gives each word its page. Groups 1 to 4 are the corners, group 5 the
    // text.
    static const QRegularExpression tag(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                       "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int page = 0;
    for (QRegularExpressionMatchIterator it = tag.globalMatch(QString::fromUtf8(*html));
         it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (match.captured(0).startsWith(QStringLiteral("<page"))) {
            ++page;
            continue;
        }
        const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
        const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
        QString text = match.captured(5);
        // The ampersand has to come last: "&amp;lt;" stands for the text "&lt;", and would end as
        // "<" if "&amp;" were replaced first.
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        words.append({page, text, QRectF(topLeft, bottomRight)});
    }
    return words;
}

QRect inkedArea(const QImage &image)
{
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // One channel below 240 is enough, so pale yellow (255, 255, 200) counts as ink. An
            // image without such a pixel leaves the area null.
            if (pixel.red() < 240 || pixel.green() < 240 || pixel.blue() < 240)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

int darkPixels(const QImage &image, const QRect &area)
{
    int dark = 0;
    // Keeps pixelColor() inside the image. Where the area and the image do not overlap the
    // rectangle is empty and the loops do not run.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // All three channels must be below 100, so pure red (255, 0, 0) is not dark although
            // inkedArea() counts it. The condition adds 1 or 0.
            dark += pixel.red() < 100 && pixel.green() < 100 && pixel.blue() < 100;
        }
    }
    return dark;
}

} // namespace tarvex
