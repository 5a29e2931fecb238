/*
 * Drives the real Qt colour, font and print dialogs through QtDialogPresenter and checks what they
 * show and what comes back. Each test arms a ModalPoller handler first and then calls a show
 * method, which returns once the handler has accepted or rejected the dialog. The handlers write
 * what they saw into locals captured by reference, and the checks on these follow the call.
 * Colours go in and out as integers with red in the lowest byte, while the dialogs work with
 * QColor.
 */
#include "platform/dialogs/colorref.h"
#include "platform/dialogs/commondialog.h"
#include "platform/dialogs/fontcolorbutton.h"
#include "platform/dialogs/qtdialogpresenter.h"

#include "modalpoller.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>

using namespace tarvex;

namespace {

// The effects of the font dialog: the group holding the underline and strikeout boxes.
bool effectsShown(QFontDialog *dialog)
{
    // The first group box that holds a check box decides. isVisible is also false while the dialog
    // itself is hidden, so this has to be asked from inside a handler, while the dialog is up.
    for (QGroupBox *group : dialog->findChildren<QGroupBox *>()) {
        if (!group->findChildren<QCheckBox *>().isEmpty())
            return group->isVisible();
    }
    return false;
}

FontColorButton *colorButton(QFontDialog *dialog)
{
    // Found by object name, and null when the dialog has no such child.
    return dialog->findChild<FontColorButton *>(QStringLiteral("fontColor"));
}

} // namespace

// The real colour, font and print dialogs behind CommonDialog, shown offscreen.
class QtDialogsTest : public QObject
{
    Q_OBJECT

private:
    // Set once in initTestCase and then only read. The tests pick it where they need a family that
    // is surely installed.
    QString family;

private slots:
    void initTestCase()
    {
        // A family the program depends on, with an italic face on every release.
        family = QStringLiteral("Liberation Mono");
        // A skip in initTestCase skips every test of the class, so the tests below may rely on the
        // family.
        if (!QFontDatabase::families().contains(family))
            QSKIP("the Liberation fonts are not installed");
    }

    // Runs after every test, also one that a failed check ended early, so that a handler still
    // waiting does not reach into the next test.
    void cleanup() { ModalPoller::stopAll(); }

    void colorStartsWithTheColourAndReturnsTheChoice()
    {
        QtDialogPresenter presenter;
        QColor shownWith;
        // Armed before the call below, because showColor does not return until someone closes the
        // dialog.
        ModalPoller::whenShown<QColorDialog>([&](QColorDialog *dialog) {
            shownWith = dialog->currentColor();
            dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
            dialog->accept();
        });
        // Red is the low byte: 0x00563412 splits into red 0x12, green 0x34 and blue 0x56, which is
        // the colour expected in the dialog.
        const auto chosen = presenter.showColor(0x00563412u);
        QCOMPARE(shownWith, QColor(0x12, 0x34, 0x56));
        // The fallback differs from the expected value, so an empty result fails here too. The
        // chosen 0x10, 0x20, 0x30 comes back as 0x00302010.
        QCOMPARE(chosen.value_or(0xFFFFFFFFu), 0x00302010u);
    }

    void colorCancelReturnsNothing()
    {
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QColorDialog>([](QColorDialog *dialog) {
            // A colour is picked before the cancel, so that a presenter returning the current
            // colour regardless would be noticed.
            dialog->setCurrentColor(Qt::red);
            dialog->reject();
        });
        QVERIFY(!presenter.showColor(0x00FFFFFFu));
    }

    void fontStartsWithTheFontAndReturnsEveryPart()
    {
        QtDialogPresenter presenter;
        QFont shownWith;
        QColor colorShown;
        bool effects = false;
        bool colorVisible = false;
        ModalPoller::whenShown<QFontDialog>([&](QFontDialog *dialog) {
            shownWith = dialog->currentFont();
            effects = effectsShown(dialog);
            FontColorButton *color = colorButton(dialog);
            QVERIFY(color);
            colorShown = color->color();
            colorVisible = color->isVisible();
            // The button opens a colour dialog over the font dialog.
            ModalPoller::whenShown<QColorDialog>([](QColorDialog *colors) {
                colors->setCurrentColor(QColor(0x10, 0x20, 0x30));
                colors->accept();
            });
            // The colour handler above has to be armed before this click, which opens the dialog
            // it waits for.
            QTest::mouseClick(color, Qt::LeftButton);
            // Every part differs from the start font. Bold is left unset on purpose: it starts as
            // true and must come back false.
            QFont pick(family);
            pick.setPointSizeF(14);
            pick.setItalic(true);
            pick.setUnderline(true);
            pick.setStrikeOut(true);
            dialog->setCurrentFont(pick);
            dialog->accept();
        });
        // After name and size the flags are bold, italic, underline and strikethru, then the
        // colour.
        const FontChoice start{
            QStringLiteral("DejaVu Sans"), 10.0f, true, false, false, false, 0x00563412u};
        const auto chosen = presenter.showFont(start, DialogFlags::ScreenFontsEffectsForceExist);
        QCOMPARE(shownWith.family(), QStringLiteral("DejaVu Sans"));
        QCOMPARE(shownWith.pointSizeF(), 10.0);
        QVERIFY(shownWith.bold());
        QVERIFY(effects);
        QVERIFY(colorVisible);
        QCOMPARE(colorShown, QColor(0x12, 0x34, 0x56));
        QVERIFY(chosen);
        QCOMPARE(chosen->name, family);
        QCOMPARE(chosen->size, 14.0f);
        QVERIFY(!chosen->bold);
        QVERIFY(chosen->italic);
        QVERIFY(chosen->underline);
        QVERIFY(chosen->strikethru);
        // The colour comes from the button in the dialog, since a QFont carries none.
        QCOMPARE(chosen->color, 0x00302010u);
    }

    // The designed "Times New Roman" at 14.25 pt is not in the dialog's list of installed
    // families and sizes: the dialog shows the face standing in for it, and OK without a
    // change gives back the name and size it was shown for.
    void fontShowsTheStandInOfAnUnlistedFaceAndKeepsWhatIsLeftAsShown_data()
    {
        QTest::addColumn<bool>("pickAnother");
        QTest::newRow("left as shown") << false;
        QTest::newRow("another face and size") << true;
    }
    void fontShowsTheStandInOfAnUnlistedFaceAndKeepsWhatIsLeftAsShown()
    {
        QFETCH(bool, pickAnother);
        const QString designed = QStringLiteral("Times New Roman");
        QtDialogPresenter presenter;
        QString shownFamily;
        ModalPoller::whenShown<QFontDialog>([&](QFontDialog *dialog) {
            shownFamily = dialog->currentFont().family();
            if (pickAnother) {
                QFont pick(family);
                pick.setPointSizeF(11);
                dialog->setCurrentFont(pick);
            }
            dialog->accept();
        });
        const auto chosen =
            presenter.showFont({designed, 14.25f}, DialogFlags::ScreenFontsEffectsForceExist);
        // When the designed family is installed it is shown itself. Otherwise QFontInfo names the
        // family Qt really uses for it, which depends on the machine.
        const QString standIn = QFontDatabase::families().contains(designed)
                                    ? designed
                                    : QFontInfo(QFont(designed)).family();
        QCOMPARE(shownFamily, standIn);
        QVERIFY(chosen);
        QCOMPARE(chosen->name, pickAnother ? family : designed);
        // 14.25 and 11 are both exact in a float, so they can be compared without rounding
        // trouble.
        QCOMPARE(chosen->size, pickAnother ? 11.0f : 14.25f);
    }

    void fontColorCancelKeepsTheColour()
    {
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QFontDialog>([&](QFontDialog *dialog) {
            ModalPoller::whenShown<QColorDialog>([](QColorDialog *colors) {
                // Had the cancelled red been taken over, the result would be 0x000000FF instead of
                // 0x00008000.
                colors->setCurrentColor(Qt::red);
                colors->reject();
            });
            QTest::mouseClick(colorButton(dialog), Qt::LeftButton);
            dialog->accept();
        });
        const auto chosen =
            presenter.showFont({family, 9.0f, false, false, false, false, 0x00008000u},
                               DialogFlags::ScreenFontsEffectsForceExist);
        QVERIFY(chosen);
        QCOMPARE(chosen->color, 0x00008000u);
    }

    void fontWithoutEffectsHidesThemAndKeepsThem()
    {
        QtDialogPresenter presenter;
        // Both start as true, so the checks for false also fail if the handler never ran.
        bool effects = true;
        bool colorVisible = true;
        ModalPoller::whenShown<QFontDialog>([&](QFontDialog *dialog) {
            effects = effectsShown(dialog);
            colorVisible = colorButton(dialog)->isVisible();
            // Changes the hidden button, to show that its colour is not read back when the effects
            // are off: the result stays 0x00FF0000, which is blue.
            colorButton(dialog)->setColor(Qt::red);
            dialog->accept();
        });
        // One effect is on and the other off, so neither setting nor clearing both would pass.
        const FontChoice start{family, 12.0f, false, false, true, false, 0x00FF0000u};
        const auto chosen = presenter.showFont(start, 1);
        QVERIFY(!effects);
        QVERIFY(!colorVisible);
        QVERIFY(chosen);
        QVERIFY(chosen->underline);
        QVERIFY(!chosen->strikethru);
        QCOMPARE(chosen->color, 0x00FF0000u);
    }

    void fontCancelReturnsNothing()
    {
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QFontDialog>([](QFontDialog *dialog) { dialog->reject(); });
        QVERIFY(!presenter.showFont({family, 9.0f}, DialogFlags::ScreenFontsEffectsForceExist));
    }

    void printerReturnsTheCopiesAndPrintsOneCopyPerJob()
    {
        QtDialogPresenter presenter;
        int shownWith = 0;
        ModalPoller::whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            QSpinBox *copiesBox = dialog->findChild<QSpinBox *>(QStringLiteral("copies"));
            QVERIFY(copiesBox);
            shownWith = copiesBox->value();
            copiesBox->setValue(3);
            dialog->accept();
        });
        const auto copies = presenter.showPrinter(2, true);
        QCOMPARE(shownWith, 2);
        // The cast gives both sides the same type, which QCOMPARE requires.
        QCOMPARE(copies.value_or(0), std::int16_t(3));
        // The caller prints the copies one by one.
        QCOMPARE(presenter.printer().copyCount(), 1);
    }

    void printerDefaultMakesTheChoiceTheProgramsPrinter()
    {
        QtDialogPresenter presenter;
        // Kept as an address, because the test is about which printer object the dialog works on,
        // not about equal settings.
        QPrinter *programs = &presenter.printer();
        QPrinter *shownOn = nullptr;
        ModalPoller::whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            shownOn = dialog->printer();
            dialog->accept();
        });
        presenter.showPrinter(1, true);
        QCOMPARE(shownOn, programs);

        // Without it the program's printer is left alone.
        ModalPoller::whenShown<QPrintDialog>([&](QPrintDialog *dialog) {
            shownOn = dialog->printer();
            // A visible change on the dialog's printer: the program's one must still be portrait
            // afterwards.
            dialog->printer()->setPageOrientation(QPageLayout::Landscape);
            dialog->accept();
        });
        presenter.showPrinter(1, false);
        QVERIFY(shownOn != programs);
        QCOMPARE(programs->pageLayout().orientation(), QPageLayout::Portrait);
    }

    void printerCancelReturnsNothing()
    {
        QtDialogPresenter presenter;
        ModalPoller::whenShown<QPrintDialog>([](QPrintDialog *dialog) { dialog->reject(); });
        QVERIFY(!presenter.showPrinter(1, true));
    }

    void dialogsAreModalOverTheActiveWindow()
    {
        QWidget window;
        window.show();
        window.activateWindow();
        // The owner is taken from the active window, so the activation has to have arrived before
        // the first dialog is shown.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QtDialogPresenter presenter;
        QWidget *colorOwner = nullptr;
        QWidget *fontOwner = nullptr;
        ModalPoller::whenShown<QColorDialog>([&](QColorDialog *dialog) {
            colorOwner = dialog->parentWidget();
            dialog->reject();
        });
        presenter.showColor(0);
        // The headless platform does not give the activation back by itself.
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Right after a dialog closes, a loaded machine may still report it as the active
        // window: the next dialog must go over the window, not over the hidden dialog. Here
        // the dialog is hidden before its activation arrives.
        auto *closedDialog = window.findChild<QColorDialog *>();
        closedDialog->show();
        closedDialog->activateWindow();
        closedDialog->hide();
        // Waits until the application really reports the hidden dialog as active. Without that,
        // the font dialog below would not meet the case being tested.
        QTRY_COMPARE(QApplication::activeWindow(), closedDialog);
        ModalPoller::whenShown<QFontDialog>([&](QFontDialog *dialog) {
            fontOwner = dialog->parentWidget();
            dialog->reject();
        });
        presenter.showFont({family, 10.0f}, DialogFlags::ScreenFontsEffectsForceExist);
        QCOMPARE(colorOwner, &window);
        QCOMPARE(fontOwner, &window);
    }

    void dialogsAreReusedAcrossShows()
    {
        QtDialogPresenter presenter;
        QColorDialog *first = nullptr;
        QColorDialog *second = nullptr;
        ModalPoller::whenShown<QColorDialog>([&](QColorDialog *dialog) {
            first = dialog;
            dialog->reject();
        });
        presenter.showColor(0);
        ModalPoller::whenShown<QColorDialog>([&](QColorDialog *dialog) {
            second = dialog;
            dialog->reject();
        });
        presenter.showColor(0);
        // Rules out two null pointers, which would compare as equal below.
        QVERIFY(first);
        QCOMPARE(second, first);
    }
};

QTEST_MAIN(QtDialogsTest)
#include "tst_qtdialogs.moc"
