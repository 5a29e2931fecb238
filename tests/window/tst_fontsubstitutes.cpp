// The designed families and the installed faces that stand in for them. Which faces are
// installed differs from machine to machine, so every expectation here is stated against
// Qt's own font database rather than against a face by name.
#include "window/fontsubstitutes.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace tarvex;

namespace {

QFont styled(const QString &family, bool bold, bool italic)
{
    QFont font(family);
    font.setPointSizeF(14.25);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QImage rendered(const QFont &font)
{
    QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Length of Text: BIU 09"));
    return image;
}

} // namespace

class FontSubstitutesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { installFontSubstitutes(); }

    void designedFamilyKeepsItsNameAndShowsItsStandIn_data()
    {
        QTest::addColumn<QString>("designed");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        for (const char *family : {"Times New Roman", "Tahoma", "MS Sans Serif"}) {
            QTest::addRow("%s", family) << QString::fromLatin1(family) << false << false;
            QTest::addRow("%s bold", family) << QString::fromLatin1(family) << true << false;
            QTest::addRow("%s italic", family) << QString::fromLatin1(family) << false << true;
        }
    }
    void designedFamilyKeepsItsNameAndShowsItsStandIn()
    {
        QFETCH(QString, designed);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        const QString standIn = standInFamily(designed);
        QVERIFY2(standIn == designed || QFontDatabase::families().contains(standIn),
                 qPrintable(standIn));

        const QFont asked = styled(designed, bold, italic);
        QCOMPARE(asked.family(), designed);
        QCOMPARE(asked.families(), QStringList{designed});
        if (!QFontDatabase::families().contains(standIn))
            QSKIP("nothing installed stands in for this family");
        // The designed family shows exactly what its stand-in shows, style for style.
        const QFont direct = styled(standIn, bold, italic);
        QCOMPARE(QFontInfo(asked).family(), standIn);
        QCOMPARE(QFontInfo(asked).styleName(), QFontInfo(direct).styleName());
        QCOMPARE(QFontInfo(asked).bold(), QFontInfo(direct).bold());
        QCOMPARE(QFontInfo(asked).italic(), QFontInfo(direct).italic());
        QCOMPARE(rendered(asked), rendered(direct));

        // fontconfig compares family names without their blanks, Qt's font database does
        // not: the name run together is one Qt still looks up among fontconfig's fallbacks,
        // as it did the designed name before it knew it, and it finds the same face.
        const QFont unknownToQt = styled(QString(designed).remove(QLatin1Char(' ')), bold, italic);
        QCOMPARE(QFontInfo(unknownToQt).family(), standIn);
        QCOMPARE(QFontInfo(unknownToQt).styleName(), QFontInfo(asked).styleName());
        QCOMPARE(rendered(unknownToQt), rendered(asked));
    }

    void installedFamilyStandsInForItself()
    {
        const QStringList installed = QFontDatabase::families();
        if (installed.isEmpty())
            QSKIP("no fonts installed");
        for (const QString &family : {installed.first(), installed.last()})
            QCOMPARE(standInFamily(family), family);
    }

    void unknownFamilyGetsAnInstalledFaceOrKeepsItsName()
    {
        const QString unknown = QStringLiteral("Tarvex No Such Family");
        const QString standIn = standInFamily(unknown);
        QVERIFY2(standIn == unknown || QFontDatabase::families().contains(standIn),
                 qPrintable(standIn));
        QCOMPARE(QFont(unknown).family(), unknown);
    }

    void installingTwiceChangesNothing()
    {
        const QString before = QFontInfo(styled(QStringLiteral("Tahoma"), true, false)).family();
        installFontSubstitutes();
        QCOMPARE(QFontInfo(styled(QStringLiteral("Tahoma"), true, false)).family(), before);
    }
};

QTEST_MAIN(FontSubstitutesTest)
#include "tst_fontsubstitutes.moc"
