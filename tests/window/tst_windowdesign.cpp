// The window as designed: every control's kind, place, caption, font, colours, tool tip
// and start state, and the menu tree. The expectations are written out here from the
// design, independently of the tables the window is built from.
#include "startedwindow.h"

#include "platform/controls/backcolor.h"
#include "platform/richtext/richtextbox.h"
#include "window/frmmain.h"

#include <QAccessible>
#include <QAction>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>

using namespace tarvex;

namespace {

// Turns a design rectangle in twips into pixels at 15 twips to the pixel, which is 1440 twips per
// inch on a 96 dpi grid. The division drops any remainder, but the rectangles in this file are
// multiples of 15, so nothing is lost: twips(120, 6120, 9135, 855) gives (8, 408, 609, 57). A new
// rectangle should keep to multiples of 15 too.
QRect twips(int left, int top, int width, int height)
{
    return QRect(left / 15, top / 15, width / 15, height / 15);
}

// Reads a colour whose lowest byte is red, the reverse of the usual RRGGBB order. 0x00C0E0FF
// becomes red 255, green 224, blue 192, a light orange; read as RRGGBB it would be a light blue.
// The top byte is ignored.
QColor bgr(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

} // namespace

// Checks a freshly started window against expectations held in the _data functions. Most tests
// look a control up by its object name, so the names in the tables are part of what is tested:
// renaming a control in the window makes its row fail at the lookup.
class WindowDesignTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so a test may
    // resize, recolour or rebuild the window without the next one seeing it.
    void init() { m_started = std::make_unique<StartedWindow>(); }
    // Runs after a failed or skipped test as well. Resetting a pointer that is already null does
    // nothing, which the dark palette test relies on.
    void cleanup() { m_started.reset(); }

    void clientAreaHasTheDesignedSize()
    {
        // The size is taken from the central widget, not from the window, because the menu bar and
        // the window frame add heights that depend on the desktop style. The expected size works
        // out at 628 by 476 pixels.
        QWidget *client = window()->centralWidget();
        QCOMPARE(client->size(), QSize(9420 / 15, 7140 / 15));
        QVERIFY(window()->menuBar()->isVisible());
    }

    void windowIconHasItsTwoImages()
    {
        const QList<QSize> sizes = window()->windowIcon().availableSizes();
        // Only these two sizes are required; further sizes in the icon do not fail the test.
        QVERIFY2(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(48, 48)),
                 qPrintable(QDebug::toString(sizes)));
    }

    // The rectangles are relative to the parent named in the row. cmdCut is at (288, 8) inside
    // frmToolBar, which itself starts at (8, 0), so on the client area the button appears at (296,
    // 8).
    void controlsArePlacedAsDesigned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("rect");
        const QString client = "frmMainClient";
        const QString bar = "frmToolBar";
        QTest::newRow("txtWindow") << "txtWindow" << client << twips(120, 6120, 9135, 855);
        QTest::newRow("txtEditor") << "txtEditor" << client << twips(120, 840, 9135, 4815);
        QTest::newRow("frmToolBar") << "frmToolBar" << client << twips(120, 0, 9135, 735);
        QTest::newRow("lblUnderline") << "lblUnderline" << client << twips(4320, 5760, 1095, 255);
        QTest::newRow("lblItalic") << "lblItalic" << client << twips(3480, 5760, 735, 255);
        QTest::newRow("lblBold") << "lblBold" << client << twips(2640, 5760, 735, 255);
        QTest::newRow("lblHighlighted")
            << "lblHighlighted" << client << twips(8640, 5760, 495, 255);
        QTest::newRow("Label2") << "Label2" << client << twips(6240, 5760, 2415, 255);
        QTest::newRow("lblTextPosition")
            << "lblTextPosition" << client << twips(1680, 5760, 615, 255);
        QTest::newRow("Label1") << "Label1" << client << twips(240, 5760, 1455, 255);
        QTest::newRow("cmdAboutMe") << "cmdAboutMe" << bar << twips(0, 120, 495, 495);
        QTest::newRow("cmdNew") << "cmdNew" << bar << twips(840, 120, 495, 495);
        QTest::newRow("cmdOpen") << "cmdOpen" << bar << twips(1320, 120, 495, 495);
        QTest::newRow("cmdSave") << "cmdSave" << bar << twips(1800, 120, 495, 495);
        QTest::newRow("cmdPrint") << "cmdPrint" << bar << twips(2280, 120, 495, 495);
        QTest::newRow("cmdBold") << "cmdBold" << bar << twips(3000, 120, 375, 495);
        QTest::newRow("cmdItalic") << "cmdItalic" << bar << twips(3360, 120, 375, 495);
        QTest::newRow("cmdUnderline") << "cmdUnderline" << bar << twips(3720, 120, 375, 495);
        QTest::newRow("cmdCut") << "cmdCut" << bar << twips(4320, 120, 855, 495);
        QTest::newRow("cmdCopy") << "cmdCopy" << bar << twips(5160, 120, 855, 495);
        QTest::newRow("cmdPaste") << "cmdPaste" << bar << twips(6000, 120, 855, 495);
        QTest::newRow("cmdClear") << "cmdClear" << bar << twips(7080, 120, 855, 495);
        QTest::newRow("btnExit") << "btnExit" << bar << twips(8280, 120, 855, 615);
    }
    void controlsArePlacedAsDesigned()
    {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, rect);
        // findChild searches at any depth, so finding the control says nothing about where it
        // hangs. The parent is therefore compared separately, and before the geometry, which has a
        // meaning only relative to that parent.
        auto *widget = window()->findChild<QWidget *>(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        QCOMPARE(widget->geometry(), rect);
    }

    void resizingMovesNothing()
    {
        // Records descendants at every depth, so the buttons inside the toolbar and the inner
        // widgets of the editors are held to their places too, not just the direct children of the
        // client area.
        QList<QPair<QWidget *, QRect>> before;
        for (QWidget *widget : window()->centralWidget()->findChildren<QWidget *>())
            before.append({widget, widget->geometry()});
        window()->resize(1000, 800);
        // The window system may apply a resize later than the call. Waiting for the new size makes
        // sure that a layout reacting to it has had its chance to move something.
        QTRY_COMPARE(window()->size(), QSize(1000, 800));
        // The maximized size depends on the screen and the window manager, so it is not compared;
        // only the controls' places are.
        window()->showMaximized();
        QCoreApplication::processEvents();
        for (const auto &[widget, rect] : before)
            QCOMPARE(widget->geometry(), rect);
        // The enlarged window uncovers client area that no control covers, and this flag makes the
        // client area fill it with its own background.
        QVERIFY(window()->centralWidget()->autoFillBackground());
    }

    // An empty caption marks a picture button, and toolbarButtons then asks for an icon instead.
    void toolbarButtons_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("cmdAboutMe") << "cmdAboutMe"
                                    << "About Me"
                                    << "" << true;
        QTest::newRow("cmdNew") << "cmdNew"
                                << "New Document"
                                << "" << true;
        QTest::newRow("cmdOpen") << "cmdOpen"
                                 << "Open File"
                                 << "" << true;
        QTest::newRow("cmdSave") << "cmdSave"
                                 << "Save File"
                                 << "" << true;
        QTest::newRow("cmdPrint") << "cmdPrint"
                                  << "Print"
                                  << "" << true;
        QTest::newRow("cmdBold") << "cmdBold"
                                 << "Bold"
                                 << "B" << true;
        QTest::newRow("cmdItalic") << "cmdItalic"
                                   << "Italic"
                                   << "I" << true;
        QTest::newRow("cmdUnderline") << "cmdUnderline"
                                      << "Underline"
                                      << "U" << true;
        // This button and the three after it start disabled, in step with the d flag on mnuCut,
        // mnuCopy, mnuPaste and mnuClear in menuItems_data. A change to the start state of one
        // usually means changing both tables.
        QTest::newRow("cmdCut") << "cmdCut"
                                << "Cut (Ctrl + X)"
                                << "" << false;
        QTest::newRow("cmdCopy") << "cmdCopy"
                                 << "Copy (Ctrl + C)"
                                 << "" << false;
        QTest::newRow("cmdPaste") << "cmdPaste"
                                  << "Paste (Ctrl + V)"
                                  << "" << false;
        QTest::newRow("cmdClear") << "cmdClear"
                                  << "Clear"
                                  << "" << false;
        QTest::newRow("btnExit") << "btnExit"
                                 << "Exit Program"
                                 << "" << true;
    }
    void toolbarButtons()
    {
        QFETCH(QString, name);
        QFETCH(QString, toolTip);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        auto *button = window()->findChild<QPushButton *>(name);
        QVERIFY(button);
        QCOMPARE(button->toolTip(), toolTip);
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->isEnabled(), enabled);
        // isVisible is true only when every ancestor is visible as well, so this holds only
        // because the window has already been shown.
        QCOMPARE(button->isVisible(), true);
        // No button is a Tab stop, but a click gives it the focus.
        QCOMPARE(button->focusPolicy(), Qt::ClickFocus);
        if (caption.isEmpty())
            QVERIFY2(!button->icon().isNull(), "a picture button shows a picture");

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(button);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::Button);
        QCOMPARE(accessible->text(QAccessible::Name), toolTip);
    }

    void cutAndCopyShowDifferentPictures()
    {
        // pixmap(32) draws the icon's normal mode by default, so the comparison is between the
        // pictures themselves and not their greyed forms, although both buttons start disabled.
        const QImage cut = window()->cmdCut->icon().pixmap(32).toImage();
        const QImage copy = window()->cmdCopy->icon().pixmap(32).toImage();
        QVERIFY(!cut.isNull());
        QVERIFY(cut != copy);
    }

    void styleButtonFaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::newRow("B") << "cmdBold" << true << false;
        QTest::newRow("I") << "cmdItalic" << false << true;
        // The U is neither bold nor italic, and styleButtonFaces expects no underline on any of
        // the three letters, this one included.
        QTest::newRow("U") << "cmdUnderline" << false << false;
    }
    void styleButtonFaces()
    {
        QFETCH(QString, name);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        auto *button = window()->findChild<QPushButton *>(name);
        // QFont::family gives the name asked for, not the face that draws it, so this holds on
        // machines without Tahoma.
        QCOMPARE(button->font().family(), QString("Tahoma"));
        // 15.75 points are 21 pixels at 96 dpi (15.75 * 96 / 72). In the same way 14.25 points are
        // 19 pixels and 8.25 points are 11, which is why the designed sizes are fractions.
        QCOMPARE(button->font().pointSizeF(), 15.75);
        QCOMPARE(button->font().bold(), bold);
        QCOMPARE(button->font().italic(), italic);
        QCOMPARE(button->font().underline(), false);
        QCOMPARE(button->palette().color(QPalette::Button), bgr(0x00C0E0FF));
    }

    // The three style indicators exist from the start but are hidden, each in the style it names
    // except Underline, whose row has no column for it. The other four labels are visible, and the
    // two that show values start with no text.
    void statusLineLabels_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("family"); // empty: the interface font
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("centred");
        QTest::addColumn<bool>("visible");
        const QString times = "Times New Roman";
        const QString sans = "MS Sans Serif";
        QTest::newRow("lblUnderline")
            << "lblUnderline"
            << "Underline" << times << 14.25 << false << false << true << false;
        QTest::newRow("lblItalic") << "lblItalic"
                                   << "Italic" << times << 14.25 << false << true << true << false;
        QTest::newRow("lblBold") << "lblBold"
                                 << "Bold" << times << 14.25 << true << false << true << false;
        QTest::newRow("lblHighlighted") << "lblHighlighted"
                                        << ""
                                        << "" << 8.25 << false << false << false << true;
        QTest::newRow("Label2") << "Label2"
                                << "Length of Highlighted Text:" << sans << 8.25 << true << false
                                << false << true;
        QTest::newRow("lblTextPosition") << "lblTextPosition"
                                         << ""
                                         << "" << 8.25 << false << false << false << true;
        QTest::newRow("Label1") << "Label1"
                                << "Current Position:" << sans << 8.25 << true << false << false
                                << true;
    }
    void statusLineLabels()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, family);
        QFETCH(double, points);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, centred);
        QFETCH(bool, visible);
        auto *label = window()->findChild<QLabel *>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        // The interface font differs between desktops, so its family is left unchecked for these
        // rows; its size must still be 8.25 points.
        if (!family.isEmpty())
            QCOMPARE(label->font().family(), family);
        QCOMPARE(label->font().pointSizeF(), points);
        QCOMPARE(label->font().bold(), bold);
        QCOMPARE(label->font().italic(), italic);
        // alignment() also carries the vertical flags, so only the horizontal centre bit is picked
        // out. Comparing the whole value would tie the test to the vertical placement.
        QCOMPARE(bool(label->alignment() & Qt::AlignHCenter), centred);
        QCOMPARE(label->isVisible(), visible);
    }

    void styleIndicatorsAreLightGreen()
    {
        for (QLabel *label : {window()->lblBold, window()->lblItalic, window()->lblUnderline}) {
            // A QLabel leaves its background unpainted unless this flag is set, so the right
            // palette colour alone would not make the label green.
            QVERIFY(label->autoFillBackground());
            QCOMPARE(label->palette().color(QPalette::Window), bgr(0x0080FF80));
        }
    }

    // A light face of its own keeps a dark caption under any desktop palette: under a dark
    // one the caption would otherwise be the palette's light text, unreadable on it.
    void captionsOnLightFacesStayDarkUnderADarkPalette_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *name :
             {"cmdBold", "cmdItalic", "cmdUnderline", "lblBold", "lblItalic", "lblUnderline"})
            QTest::newRow(name) << name;
    }
    void captionsOnLightFacesStayDarkUnderADarkPalette()
    {
        QFETCH(QString, name);
        // Taken before anything changes, so that the guard below can put back the palette the
        // application had.
        const QPalette light = QApplication::palette();
        // Runs on every way out, including the early return of a failed QVERIFY, so later tests do
        // not inherit the dark palette. The window goes first, so it is never repainted in a
        // palette change that no test looks at.
        const auto restore = qScopeGuard([&] {
            m_started.reset();
            QApplication::setPalette(light);
        });
        // The two colours given are the button and the window background, from which QPalette
        // works out the other roles. The text roles are then forced to white, so a caption that
        // takes its colour from the palette is sure to be light.
        QPalette dark(QColor(0x30, 0x30, 0x30), QColor(0x20, 0x20, 0x20));
        for (QPalette::ColorRole text :
             {QPalette::WindowText, QPalette::ButtonText, QPalette::Text, QPalette::BrightText})
            dark.setColor(text, Qt::white);
        // The desktop's palette is there before the window is built.
        QApplication::setPalette(dark);
        // init() has already built a window under the old palette, so it must be replaced to test
        // one built under the dark palette. The new window is complete before the assignment
        // destroys the old one.
        m_started = std::make_unique<StartedWindow>();
        auto *control = window()->findChild<QWidget *>(name);
        QVERIFY(control);
        // The three indicator labels start hidden; for the buttons this call changes nothing.
        control->show();

        // The caption's ink, in the middle of the face, whatever font draws it: its darkest
        // pixel is dark.
        const QImage face = control->grab().toImage();
        // Takes the middle half in each direction, which keeps dark frame lines at the edges out
        // of the search. For cmdBold, 25 by 33 pixels, at a device pixel ratio of 1 this is x 6 to
        // 17 and y 8 to 23.
        const QRect middle(face.width() / 4, face.height() / 4, face.width() / 2,
                           face.height() / 2);
        // Starts at the lightest value, so only real pixels can lower it. The plain faces have a
        // lightness of 223 (orange) and 191 (green), so with a white caption the result stays far
        // above the limit of 96.
        int darkest = 255;
        for (int y = middle.top(); y <= middle.bottom(); ++y) {
            for (int x = middle.left(); x <= middle.right(); ++x)
                darkest = std::min(darkest, face.pixelColor(x, y).lightness());
        }
        QVERIFY2(darkest < 96, qPrintable(QString::number(darkest)));
    }

    // Every control paints its own back colour: a colour given to the window shows only in
    // the margins between them.
    void controlsPaintTheirOwnBackgrounds()
    {
        // Red and blue are equal here, so the value means the same colour in either byte order.
        constexpr quint32 magenta = 0x00FF00FF;
        QWidget *client = window()->centralWidget();
        // Hidden children are left out of a grab. Without this the client's magenta would show
        // where the indicators belong, and the loop below would report them.
        for (QLabel *indicator : {window()->lblBold, window()->lblItalic, window()->lblUnderline})
            indicator->show();
        setBackColor(*client, magenta);
        const QImage shot = client->grab().toImage();

        // The editor starts at x 8 and covers y 56 to 376, so (2, 100) lies in the margin beside
        // it. The toolbar ends at x 616 and is 49 pixels high, so (626, 20) lies beside that.
        QCOMPARE(shot.pixelColor(2, 100), bgr(magenta));                  // left of the editor
        QCOMPARE(shot.pixelColor(client->width() - 2, 20), bgr(magenta)); // right of the toolbar

        // Labels and buttons are collected by type, so one added later is checked without being
        // listed here. The frame and the two editors are named one by one.
        QList<QWidget *> painted{window()->frmToolBar, window()->txtEditor, window()->txtWindow};
        for (QLabel *label : client->findChildren<QLabel *>())
            painted.append(label);
        for (QPushButton *button : window()->frmToolBar->findChildren<QPushButton *>())
            painted.append(button);
        // Points have to be mapped to the client area because the buttons' coordinates start at
        // the toolbar. For cmdCut, (28, 3) becomes (324, 11) in the shot.
        for (QWidget *control : painted) {
            // Just inside the control's top edge, right of its middle: outside any frame
            // line, label text or button picture.
            const QPoint inside = control->mapTo(client, QPoint(control->width() / 2, 3));
            QVERIFY2(shot.pixelColor(inside) != bgr(magenta), qPrintable(control->objectName()));
        }
        // A stricter check than the loop's: the pixel must be exactly the label's own background,
        // not merely something other than magenta. Row 1 is above the text, and the point is (64,
        // 385) in the shot.
        const QPoint label1 =
            window()->Label1->mapTo(client, QPoint(window()->Label1->width() / 2, 1));
        QCOMPARE(shot.pixelColor(label1), window()->Label1->palette().color(QPalette::Window));
    }

    void editorsStartEmptyWithTheirFonts()
    {
        RichTextBox *editor = window()->txtEditor;
        // QString() is a null string, and Qt treats null and empty strings as equal, so either
        // counts as an empty editor.
        QCOMPARE(editor->Text(), QString());
        QCOMPARE(window()->txtWindow->Text(), QString());
        QCOMPARE(editor->font().family(), QString("Times New Roman"));
        QCOMPARE(editor->font().pointSizeF(), 14.25);
        // The exact weight is compared because bold() being false would also let light or medium
        // weights through.
        QCOMPARE(editor->font().weight(), QFont::Normal);
        QVERIFY(!editor->font().italic() && !editor->font().underline());
        QVERIFY(!editor->font().strikeOut());
        QCOMPARE(window()->txtWindow->font().pointSizeF(), 8.25);
    }

    void designedFontsMapToMetricCompatibleFaces_data()
    {
        QTest::addColumn<QString>("designed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Times New Roman") << "Times New Roman"
                                         << "Liberation Serif";
        QTest::newRow("MS Sans Serif") << "MS Sans Serif"
                                       << "Liberation Sans";
    }
    void designedFontsMapToMetricCompatibleFaces()
    {
        QFETCH(QString, designed);
        QFETCH(QString, shown);
        // Skips just this row, so the other family is still checked where its face is installed.
        if (!QFontDatabase::families().contains(shown))
            QSKIP("the free font is not installed");
        // QFontInfo reports the face Qt really picked, whereas the QFont itself would go on
        // answering with the designed name.
        QCOMPARE(QFontInfo(QFont(designed)).family(), shown);
    }

    void theDialogsExistWithDefaults()
    {
        for (const char *name :
             {"saveAsDialog", "borderDialog", "printerDialog", "fontDialog", "openDialog"}) {
            // Looks for a plain QObject, so a dialog is found whether or not its class is a
            // widget. Only its presence under that name is checked.
            QObject *dialog = window()->findChild<QObject *>(name);
            QVERIFY2(dialog, name);
        }
    }

    void editorHasTheFocusAtStart()
    {
        // Activation comes from the window system after the window is shown, and until then
        // focusWidget() returns null.
        QVERIFY(QTest::qWaitForWindowActive(window()));
        // The focus may sit on a widget inside the editor or on the editor itself. isAncestorOf is
        // false for the widget itself, hence the second test; it is also false for null, so the
        // retry simply goes on.
        QTRY_VERIFY(window()->txtEditor->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == window()->txtEditor);
    }

    void menuBarShowsFourMenusInOrder()
    {
        QStringList titles;
        for (QAction *action : window()->menuBar()->actions())
            titles << action->text();
        // Compares the whole list, so an extra menu fails as surely as a wrong order. text() keeps
        // the ampersands that mark the access keys.
        QCOMPARE(titles, QStringList({"&File", "&Edit", "&Special", "Throw Errors"}));
    }

    void menuItems_data()
    {
        QTest::addColumn<QString>("menu");
        // name|caption|shortcut|flags, flags: d disabled, c checked, s separator, m submenu
        QTest::addColumn<QStringList>("items");
        // These blanks are part of the caption and indent the entry, so they are compared like any
        // other character.
        const QString ten(10, ' ');
        QTest::newRow("File") << "mnuFile"
                              << QStringList{"mnuNew|&New Document|Ctrl+N|",
                                             "mnuOpen|&Open...|Ctrl+O|",
                                             "mnuSave|&Save|Ctrl+S|",
                                             "mnuSaveAs|Save As...||",
                                             "mnuSaveAsRich|Save as Formated Text...||",
                                             "mnuLine|||s",
                                             "mnuPrint|&Print...|Ctrl+F11|",
                                             "mnuLine2|||s",
                                             "mnuExit|E&xit||"};
        QTest::newRow("Edit") << "mnuEdit"
                              << QStringList{"mnuFont|Appearance||",
                                             "mnuFontType|" + ten + "&Font...|Ctrl+F|",
                                             "mnuForegroundColor|" + ten + "Foreground Color...||",
                                             "mnuBorderColor|" + ten + "Border Color...||",
                                             "mnuBold|Bold|Ctrl+B|",
                                             "mnuItalic|Italicize|Ctrl+I|",
                                             "mnuUnder|Underline|Ctrl+U|",
                                             "mnuLine3|||s",
                                             "mnuCut|Cut|Ctrl+X|d",
                                             "mnuCopy|Copy|Ctrl+C|d",
                                             "mnuPaste|Paste|Ctrl+V|d",
                                             "mnuLine4|||s",
                                             "mnuClear|Clear|F12|d",
                                             "mnuSelectAll|Select All|Ctrl+A|",
                                             "mnuWrap|Word Wrap Mode||c"};
        QTest::newRow("Special") << "mnuSpecial"
                                 << QStringList{"mnuUpper|Uppercase Convert||",
                                                "mnuLower|Lowercase Convert||",
                                                "mnuSummary|Document Summary||", "mnuLine5|||s",
                                                "mnuDate|Insert Date...||m"};
        // The Special row checks only that this submenu hangs at its entry; its contents are
        // checked here. The second and third entries start with empty captions.
        QTest::newRow("Insert Date")
            << "mnuDate" << QStringList{"mnuDate1|## / ## / ##||", "mnuDate2|||", "mnuDate3|||"};
        QTest::newRow("Throw Errors")
            << "mnuError"
            << QStringList{"mnuError1|[53]  File Not Found||",
                           "mnuError2|[58]  File Already Exists||",
                           "mnuError3|[71]  Disk not Ready||", "mnuError4|[52]  Bad File Name||",
                           "mnuError5|[75]  Invalid Media-Type||"};
        // This menu and the next are not in the menu bar, but they are still descendants of the
        // window, so menuItems finds them by name like the others.
        QTest::newRow("X") << "mnuX"
                           << QStringList{"mnuClearBuffer|Clear Paste Buffer||", "mnuLine6|||s",
                                          "mnuExit2|" + ten + "Exit||"};
        QTest::newRow("FunStuff") << "mnuFun"
                                  << QStringList{"mnuSelect|Select all Text (Highlight)||",
                                                 "mnuLine7|||s",
                                                 "mnuUpper2|Upercase selected Text||",
                                                 "mnuLower2|Lowercase selected Text||"};
    }
    void menuItems()
    {
        QFETCH(QString, menu);
        QFETCH(QStringList, items);
        auto *owner = window()->findChild<QMenu *>(menu);
        QVERIFY(owner);
        const QList<QAction *> actions = owner->actions();
        // Must come before the loop: a failed comparison returns here, so actions[i] below cannot
        // run past the end.
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            // split keeps empty parts, so each entry yields four fields: "mnuLine|||s" gives the
            // name, two empty strings and "s". An entry therefore needs exactly three bars, and a
            // caption cannot contain one.
            const QStringList expected = items[i].split('|');
            QAction *action = actions[i];
            const QString flags = expected[3];
            // A submenu's action belongs to its QMenu, and the object name is on the menu, so the
            // name is read from there.
            if (flags.contains('m')) {
                QVERIFY(action->menu());
                QCOMPARE(action->menu()->objectName(), expected[0]);
            } else {
                QCOMPARE(action->objectName(), expected[0]);
            }
            QCOMPARE(action->isSeparator(), flags.contains('s'));
            // A separator's text is left unchecked, but its shortcut must be empty and it must be
            // enabled, unchecked and visible like a plain entry.
            if (!action->isSeparator())
                QCOMPARE(action->text(), expected[1]);
            // The portable form is the same on every platform and in every language, so "Ctrl+F11"
            // can be written out in the table. No shortcut gives an empty string.
            QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), expected[2]);
            QCOMPARE(action->isEnabled(), !flags.contains('d'));
            QCOMPARE(action->isChecked(), flags.contains('c'));
            // For an action this is its own show or hide setting, so it is true although the menu
            // is closed.
            QCOMPARE(action->isVisible(), true);
        }
    }

    void popupMenusAreNotInTheMenuBar()
    {
        for (QAction *action : window()->menuBar()->actions()) {
            QVERIFY(action->menu() != window()->mnuX);
            QVERIFY(action->menu() != window()->mnuFun);
        }
        // For a menu, unlike for an action, visible means open on the screen, so neither popup may
        // be open at the start.
        QVERIFY(!window()->mnuX->isVisible());
        QVERIFY(!window()->mnuFun->isVisible());
    }

private:
    // The pointer belongs to m_started and dies with it, so a test that rebuilds the window has to
    // call this again.
    FrmMain *window() const { return m_started->window.get(); }
    TestServices &services() const { return m_started->services; }

    // Empty outside a running test. StartedWindow declares its services before the window, so on
    // reset the window is destroyed first, while the services behind it still exist.
    std::unique_ptr<StartedWindow> m_started;
};

// Creates the QApplication that widgets need before any of them is built, then runs the private
// slots. The moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(WindowDesignTest)
#include "tst_windowdesign.moc"
