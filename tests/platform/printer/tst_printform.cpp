// The window's page print: one page holding the image of a client area, scaled to fit the
// page with its aspect kept, painted by the widgets at the size it takes on paper.
#include "pdftools.h"

#include "platform/fileio/filesystem.h"
#include "platform/printer/printform.h"
#include "platform/printer/printjob.h"

#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

using namespace tarvex;

class PrintFormTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString printed() const { return m_dir.filePath("form.pdf"); }

    // One page of area, printed as the window's copies are.
    void printOnePage(QWidget &area, QPageLayout::Orientation orientation)
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed());
        printer.setPageOrientation(orientation);
        PrintJob job(printer, FileSystem::disk());
        printForm(area, job);
        job.finish();
        QCOMPARE(pdfPageCount(printed()), 1);
        // Painted at the size it has on paper, not a screen picture blown up.
        for (const int ppi : pdfImageResolutions(printed()))
            QVERIFY2(ppi >= 290, qPrintable(QString::number(ppi)));
    }

private slots:
    void clientAreaFillsThePageWithItsAspectKept_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPageLayout::Orientation>("orientation");
        QTest::newRow("wide area, portrait page") << QSize(628, 476) << QPageLayout::Portrait;
        QTest::newRow("tall area, portrait page") << QSize(200, 600) << QPageLayout::Portrait;
        QTest::newRow("wide area, landscape page") << QSize(628, 476) << QPageLayout::Landscape;
    }
    void clientAreaFillsThePageWithItsAspectKept()
    {
        QFETCH(QSize, size);
        QFETCH(QPageLayout::Orientation, orientation);
        QWidget area;
        area.setAutoFillBackground(true);
        QPalette palette = area.palette();
        palette.setColor(QPalette::Window, QColor(0x20, 0x40, 0x80));
        area.setPalette(palette);
        area.resize(size);
        auto *label = new QLabel(QStringLiteral("caption on the page"), &area);
        label->move(20, 20);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        printOnePage(area, orientation);

        const QImage page = pdfPageImage(printed(), 1, 30);
        QVERIFY(!page.isNull());
        const QRect inked = inkedArea(page);
        QPrinter printer;
        printer.setPageOrientation(orientation);
        const QRect printable =
            printer.pageLayout().paintRectPixels(30).intersected(QRect(QPoint(), page.size()));
        const double aspect = double(size.width()) / size.height();
        QVERIFY2(qAbs(double(inked.width()) / inked.height() - aspect) < 0.05 * aspect,
                 qPrintable(QStringLiteral("inked %1x%2").arg(inked.width()).arg(inked.height())));
        // As large as the page allows: it meets the printable area's sides on one axis.
        const bool fillsWidth = qAbs(inked.width() - printable.width()) <= 4;
        const bool fillsHeight = qAbs(inked.height() - printable.height()) <= 4;
        QVERIFY2(fillsWidth || fillsHeight, qPrintable(QStringLiteral("inked %1x%2 of %3x%4")
                                                           .arg(inked.width())
                                                           .arg(inked.height())
                                                           .arg(printable.width())
                                                           .arg(printable.height())));
    }

    // An editor inside the area, below its top, draws its selection with a clip of its
    // own; the text outside the selection must still show on paper.
    void editorTextAroundASelectionShows()
    {
        QWidget area;
        area.resize(628, 476);
        auto &editor = *new QTextEdit(&area);
        editor.setGeometry(8, 56, 609, 321);
        editor.setFrameStyle(QFrame::NoFrame);
        editor.setPlainText(QStringLiteral("selected and unselected words"));
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(0);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        editor.setTextCursor(cursor);
        QFont font = editor.font();
        font.setPixelSize(20);
        editor.setFont(font);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));

        printOnePage(area, QPageLayout::Portrait);
        const QImage page = pdfPageImage(printed(), 1, 40);
        QVERIFY(!page.isNull());
        // Only the unselected text is dark; the selection is light on blue.
        const int dark = darkPixels(page, page.rect());
        QVERIFY2(dark > 100, qPrintable(QString::number(dark)));
    }
};

QTEST_MAIN(PrintFormTest)
#include "tst_printform.moc"
