// Foreground Color and Border Color of the Edit menu: one colour dialog, then the back colour
// of the toolbar frame and four status-line labels, or of the window itself.
#include "appearancewindow.h"

#include "platform/controls/backcolor.h"
#include "platform/dialogs/commondialog.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QtTest>

using namespace tarvex;

namespace {

// Red is in the lowest byte: teal is red 0, green 128, blue 128, and plum is red 96, green 32,
// blue 128. Neither reads the same with red and blue swapped, so a mix-up of the byte order would
// show.
constexpr std::uint32_t teal = 0x00808000u;
constexpr std::uint32_t plum = 0x00802060u;

} // namespace

// Each test queues the dialog's answer first, triggers the menu action and then checks the result
// in up to three ways: the stored back colour, the palettes compared with an earlier snapshot, and
// pixels of the rendered client area.
class ColorCommandsTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StartedWindow> m_started;
    FrmMain &window() { return *m_started->window; }
    ScriptedDialogs &dialogs() { return m_started->services.dialogs; }
    // The central widget carries the window's back colour, which shows wherever no control covers
    // it.
    QWidget &background() { return *window().centralWidget(); }

    QList<QWidget *> foregroundControls()
    {
        // Keep the order fixed within a run: the first test pairs these controls with saved text
        // colours by index.
        return {window().frmToolBar, window().Label1, window().Label2, window().lblTextPosition,
                window().lblHighlighted};
    }
    // The recoloured labels; the frame, like the window, paints its colour without passing
    // it on to the buttons through its palette.
    QStringList recolouredLabels()
    {
        QStringList names{"Label1", "Label2", "lblTextPosition", "lblHighlighted"};
        // changedFrom returns its names in sorted order, so the expected list must be sorted to
        // compare equal.
        names.sort();
        return names;
    }

    // The colour shown just inside a control's top edge, right of its middle.
    QColor shownIn(QWidget *control)
    {
        // Renders the client area with its children into an image, then maps the control's point
        // into it. Three pixels down is meant to miss both the border and the text.
        const QImage shot = background().grab().toImage();
        return shot.pixelColor(control->mapTo(&background(), QPoint(control->width() / 2, 3)));
    }
    // The editor starts 8 pixels from the left and spans 56 to 377 from the top, so the point 2,
    // 100 lies in the bare strip beside it.
    QColor shownInTheMargin() { return background().grab().toImage().pixelColor(2, 100); }

private slots:
    // A new window for each test keeps colours held by a dialog from reaching the next one. The
    // indicators start hidden, so they are shown here to be part of the rendered image and the
    // checks.
    void init()
    {
        m_started = std::make_unique<StartedWindow>();
        for (QLabel *indicator : {window().lblBold, window().lblItalic, window().lblUnderline})
            indicator->show();
    }
    void cleanup() { m_started.reset(); }

    void foregroundColorRecoloursTheToolbarAndFourLabelsOnly()
    {
        // Must be taken before the command runs, as must the text colours below.
        const ControlLooks before = ControlLooks::of(window());
        const std::uint32_t windowColor = BackColor(background());
        QList<QColor> textColors;
        for (QWidget *control : foregroundControls())
            textColors << control->palette().color(QPalette::WindowText);
        dialogs().answerColor(teal);

        window().mnuForegroundColor->trigger();

        QCOMPARE(dialogs().count(DialogKind::Color), 1);
        for (QWidget *control : foregroundControls()) {
            QCOMPARE(BackColor(*control), teal);
            QCOMPARE(shownIn(control), fromRef(teal));
        }
        // Four names for five recoloured controls, because the frame's palette stays as it was. An
        // unchanged visibility of all named widgets is checked along with it.
        QCOMPARE(ControlLooks::of(window()).changedFrom(before), recolouredLabels());
        for (int i = 0; i < foregroundControls().size(); ++i)
            QCOMPARE(foregroundControls()[i]->palette().color(QPalette::WindowText), textColors[i]);
        QCOMPARE(BackColor(background()), windowColor);
        // The buttons lie inside the recoloured frame, so this shows that its colour does not
        // spread to them.
        for (QPushButton *button : window().frmToolBar->findChildren<QPushButton *>())
            QVERIFY2(shownIn(button) != fromRef(teal), qPrintable(button->objectName()));
        QCOMPARE(BackColor(*window().lblBold), 0x0080FF80u);
    }

    void borderColorRecoloursTheWindowsMarginsOnly()
    {
        const ControlLooks before = ControlLooks::of(window());
        dialogs().answerColor(plum);

        window().mnuBorderColor->trigger();

        QCOMPARE(BackColor(background()), plum);
        QCOMPARE(shownInTheMargin(), fromRef(plum));
        // Empty although the colour changed, because the client area paints it without altering a
        // palette.
        QCOMPARE(ControlLooks::of(window()).changedFrom(before), QStringList());
        for (QWidget *control : background().findChildren<QWidget *>()) {
            // Hidden controls are skipped because the pixel at their place would be the
            // background's own plum. Nested widgets are left to the check of the control that
            // contains them.
            if (control->isVisible() && control->parentWidget() == &background())
                QVERIFY2(shownIn(control) != fromRef(plum), qPrintable(control->objectName()));
        }
    }

    // borderDialog is the dialog of both commands: a cancel applies the colour it holds,
    // from either command's last use, or black before any.
    void bothCommandsShareOneColour_data()
    {
        // At most one flag is set in a row; with neither, the dialog has not been used before the
        // cancels.
        QTest::addColumn<bool>("borderFirst");
        QTest::addColumn<bool>("foregroundFirst");
        QTest::newRow("cancel before any use") << false << false;
        QTest::newRow("Foreground Color after Border Color") << true << false;
        QTest::newRow("Border Color after Foreground Color") << false << true;
    }
    void bothCommandsShareOneColour()
    {
        QFETCH(bool, borderFirst);
        QFETCH(bool, foregroundFirst);
        // Zero is black, the colour expected when no earlier command has set one.
        std::uint32_t held = 0;
        if (borderFirst || foregroundFirst) {
            dialogs().answerColor(teal);
            (borderFirst ? window().mnuBorderColor : window().mnuForegroundColor)->trigger();
            held = teal;
        }
        // One cancel for each of the two commands triggered below. After Border Color has chosen
        // teal, for example, the cancelled Foreground Color still paints its five controls teal,
        // and the cancelled Border Color keeps the background teal.
        dialogs().cancelColor();
        dialogs().cancelColor();
        window().mnuForegroundColor->trigger();
        window().mnuBorderColor->trigger();

        QCOMPARE(dialogs().last().color, held); // shown with the colour it holds
        for (QWidget *control : foregroundControls())
            QCOMPARE(BackColor(*control), held);
        QCOMPARE(BackColor(background()), held);
    }

    void coloursSurviveAChangeOfTheDesktopsPaletteAndStyle()
    {
        dialogs().answerColor(teal);
        window().mnuForegroundColor->trigger();
        dialogs().answerColor(plum);
        window().mnuBorderColor->trigger();
        // Only the style's name is kept, because setStyle deletes the style object it replaces.
        const QString style = QApplication::style()->name();
        const QPalette palette = QApplication::palette();

        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Windows")));
        QPalette desktop = QApplication::palette();
        desktop.setColor(QPalette::Window, Qt::yellow);
        QApplication::setPalette(desktop);
        // Waits until the new palette has reached the window; checking sooner could pass merely
        // because the change had not arrived. Yellow differs from both chosen colours, so a
        // control that fell back to the desktop's colour would be noticed.
        QTRY_COMPARE(window().palette().color(QPalette::Window), QColor(Qt::yellow));

        for (QWidget *control : foregroundControls()) {
            QCOMPARE(BackColor(*control), teal);
            QCOMPARE(shownIn(control), fromRef(teal));
        }
        QCOMPARE(BackColor(background()), plum);
        QCOMPARE(shownInTheMargin(), fromRef(plum));
        QCOMPARE(BackColor(*window().lblBold), 0x0080FF80u);

        // Style and palette belong to the application and not to the window, so they would
        // otherwise carry over into later tests.
        QApplication::setStyle(QStyleFactory::create(style));
        QApplication::setPalette(palette);
    }
};

// Creates the QApplication that widgets need and runs each test slot between init and cleanup.
QTEST_MAIN(ColorCommandsTest)
#include "tst_colorcommands.moc"
