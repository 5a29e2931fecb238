/*
 * Checks the conversion between QColor and a 32-bit colour number that holds red in the low byte,
 * green in the second and blue in the third. The table is run through colorFromRef and colorToRef
 * in both directions, and the remaining tests cover input that cannot make the round trip, such as
 * a set top byte or an alpha value.
 */
#include "platform/dialogs/colorref.h"

#include <QTest>

using namespace tarvex;

class ColorRefTest : public QObject
{
    Q_OBJECT

private slots:
    void convertsBothWays_data()
    {
        QTest::addColumn<quint32>("ref");
        QTest::addColumn<QColor>("color");
        QTest::newRow("black") << 0x00000000u << QColor(0, 0, 0);
        QTest::newRow("white") << 0x00FFFFFFu << QColor(255, 255, 255);
        QTest::newRow("red is the low byte") << 0x000000FFu << QColor(255, 0, 0);
        QTest::newRow("green") << 0x0000FF00u << QColor(0, 255, 0);
        QTest::newRow("blue is the third byte") << 0x00FF0000u << QColor(0, 0, 255);
        QTest::newRow("button face grey") << 0x00C0C0C0u << QColor(192, 192, 192);
        // Three different bytes catch any swap: 0x12 is the low byte and so red, 0x34 green, 0x56
        // blue.
        QTest::newRow("mixed") << 0x00563412u << QColor(0x12, 0x34, 0x56);
    }

    void convertsBothWays()
    {
        QFETCH(quint32, ref);
        QFETCH(QColor, color);
        QCOMPARE(colorFromRef(ref), color);
        // The way back only matches because the rows leave the top byte at zero.
        QCOMPARE(colorToRef(color), ref);
    }

    void ignoresTheTopByteOnTheWayIn()
    {
        QCOMPARE(colorFromRef(0x80563412u), QColor(0x12, 0x34, 0x56));
        QCOMPARE(colorFromRef(0x80563412u).alpha(), 255);
    }

    void dropsAlphaAndConvertsOtherSpecs()
    {
        // Alpha 4 is lost, and 1, 2, 3 become the bytes 01, 02, 03 counted from the low end.
        QCOMPARE(colorToRef(QColor(1, 2, 3, 4)), 0x00030201u);
        // Hue 240 at full saturation and value is pure blue, which lands in the third byte.
        QCOMPARE(colorToRef(QColor::fromHsv(240, 255, 255)), 0x00FF0000u);
        QCOMPARE(colorToRef(QColor::fromCmyk(0, 255, 255, 0)), 0x000000FFu);
    }
};

QTEST_GUILESS_MAIN(ColorRefTest)
#include "tst_colorref.moc"
