/*
 * Checks setBackColor and BackColor on a label, a frame and a client area by reading pixels of the
 * rendered window as well as palettes. Each control is built by a factory from the data table,
 * given a child label and a child button, coloured, and then put through a change of the
 * application palette. Its own colour has to survive that change, while the children of a frame or
 * client area follow the new palette. A second test covers a client area that was given no colour.
 * Colours are numbers with red in the low byte.
 */
#include "platform/controls/backcolor.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace tarvex;

namespace {

using Make = std::function<QWidget *(QWidget *parent)>;

// Renders the whole top-level window, not just the control, so the pixel is what really ends up on
// top at that place. The point is relative to the control: {5, 5} in a control placed at (10, 10)
// reads the window's pixel (15, 15).
QColor shownAt(QWidget &top, QWidget &control, QPoint inside)
{
    return top.grab().toImage().pixelColor(control.mapTo(&top, inside));
}

} // namespace

// A back colour is the control's own: painted over its whole area, kept through a change of
// the desktop's palette, and not passed on to the controls on it.
class BackColorTest : public QObject
{
    Q_OBJECT

private slots:
    void paintsItsColourAndKeepsItFromItsControls_data()
    {
        QTest::addColumn<Make>("make");
        QTest::newRow("label") << Make([](QWidget *parent) { return new QLabel("text", parent); });
        QTest::newRow("frame") << Make([](QWidget *parent) { return new Frame(parent); });
        QTest::newRow("client area")
            << Make([](QWidget *parent) { return new ClientArea(parent); });
    }
    void paintsItsColourAndKeepsItFromItsControls()
    {
        QFETCH(Make, make);
        const QPalette desktop = QApplication::palette();
        QWidget top;
        top.resize(200, 100);
        QWidget *control = make(&top);
        control->setGeometry(10, 10, 150, 60);
        auto *onIt = new QLabel(QStringLiteral("on it"), control);
        // A label normally leaves its background unpainted, so without this the pixel read from it
        // below would be the colour of the control underneath.
        onIt->setAutoFillBackground(true);
        onIt->setGeometry(100, 30, 40, 20);
        auto *button = new QPushButton(control);
        button->setGeometry(100, 5, 40, 20);
        const QPalette buttonPalette = button->palette();
        top.show();

        setBackColor(*control, 0x00336699u);
        QCOMPARE(BackColor(*control), 0x00336699u);
        // 0x00336699 has red 0x99 in the low byte, green 0x66 next and blue 0x33 third, hence the
        // reversed look of the QColor.
        QCOMPARE(shownAt(top, *control, {5, 5}), QColor(0x99, 0x66, 0x33));

        QPalette yellow = desktop;
        yellow.setColor(QPalette::Window, Qt::yellow);
        QApplication::setPalette(yellow);
        // The top-level window takes the desktop's new palette once it has seen the event.
        QTRY_COMPARE(top.palette().color(QPalette::Window), QColor(Qt::yellow));
        QCOMPARE(BackColor(*control), 0x00336699u);
        QCOMPARE(shownAt(top, *control, {5, 5}), QColor(0x99, 0x66, 0x33));
        // For a label only its own colour is checked, not those of the controls placed on it.
        if (qobject_cast<QLabel *>(control) == nullptr) {
            // The controls on a frame or a client area keep the desktop's colours.
            QCOMPARE(onIt->palette().color(QPalette::Window), QColor(Qt::yellow));
            QCOMPARE(shownAt(top, *onIt, {1, 1}), QColor(Qt::yellow));
            // The button's colour is compared with the one noted before setBackColor, since the
            // yellow palette changes only the Window role.
            QCOMPARE(button->palette().color(QPalette::Button),
                     buttonPalette.color(QPalette::Button));
        }
        QApplication::setPalette(desktop);
    }

    void withoutAColourOfItsOwnItShowsTheFaceColour()
    {
        QWidget top;
        top.resize(100, 60);
        auto *area = new ClientArea(&top);
        area->setGeometry(0, 0, 100, 60);
        top.show();
        const QColor face = area->palette().color(QPalette::Window);
        QCOMPARE(shownAt(top, *area, {50, 30}), face);
        // Packs the colour by hand in the order BackColor uses: a face of red 1, green 2, blue 3
        // would give 0x00030201.
        QCOMPARE(BackColor(*area),
                 static_cast<std::uint32_t>(face.red() | face.green() << 8 | face.blue() << 16));
    }
};

QTEST_MAIN(BackColorTest)
#include "tst_backcolor.moc"
