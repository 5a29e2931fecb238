// The toolbar pictures and the program icon come from the compiled-in resource; a missing
// or malformed picture would leave a blank button face, so each one is loaded and drawn.
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtTest>

namespace tarvex {

class TestIcons : public QObject
{
    Q_OBJECT

private:
    static void addPictureRows()
    {
        QTest::addColumn<QString>("path");
        for (const char *name :
             {"tarvex", "new", "open", "save", "print", "cut", "copy", "paste", "clear", "exit"})
            QTest::newRow(name) << QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name));
    }

    // Share of pixels that are not fully transparent: a picture that draws nothing, or
    // fills its whole square, is not a readable button face.
    static double coverage(const QImage &image)
    {
        qsizetype painted = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                painted += qAlpha(image.pixel(x, y)) != 0;
        return double(painted) / (image.width() * image.height());
    }

private slots:
    void isValidSvg_data() { addPictureRows(); }
    void isValidSvg()
    {
        QFETCH(QString, path);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QSvgRenderer renderer(path);
        QVERIFY(renderer.isValid());
        // Drawn on a square canvas, so that the 33 px buttons show them undistorted.
        QCOMPARE(renderer.viewBoxF().width(), renderer.viewBoxF().height());
    }

    void rendersAtButtonSizes_data() { addPictureRows(); }
    void rendersAtButtonSizes()
    {
        QFETCH(QString, path);
        QSvgRenderer renderer(path);
        for (int side : {24, 32, 48}) {
            QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            renderer.render(&painter, QRectF(0, 0, side, side));
            painter.end();
            const double share = coverage(image);
            QVERIFY2(
                share > 0.15 && share < 0.98,
                qPrintable(QStringLiteral("%1 at %2 px covers %3").arg(path).arg(side).arg(share)));
        }
    }

    // The window icon goes through QIcon, which needs the SVG icon engine at run time.
    void programIconGivesPixmaps()
    {
        const QIcon icon(QStringLiteral(":/icons/tarvex.svg"));
        QVERIFY(!icon.isNull());
        for (int side : {32, 48}) {
            const QPixmap pixmap = icon.pixmap(side);
            QVERIFY(!pixmap.isNull());
            QCOMPARE(pixmap.size(), QSize(side, side));
            QVERIFY(coverage(pixmap.toImage()) > 0.15);
        }
    }

    // Cut and Copy sit side by side and must not look alike.
    void cutAndCopyDiffer()
    {
        const auto draw = [](const QString &path) {
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            QSvgRenderer(path).render(&painter);
            return image;
        };
        QVERIFY(draw(QStringLiteral(":/icons/cut.svg")) !=
                draw(QStringLiteral(":/icons/copy.svg")));
    }
};

} // namespace tarvex

QTEST_MAIN(tarvex::TestIcons)
#include "tst_icons.moc"
