/*
 * Tests the real message boxes by showing them modally over one shared main window and checking
 * what appears and what number comes back. A case normally goes through showAndAnswer, which arms
 * a poller, opens the box, records its look in a Seen and then answers it from inside the box's
 * own event loop. A style that reorders dialog buttons is installed before the first case, so the
 * order checks have something to resist. The main window is activated again before each case and
 * data row, because the parent checks depend on which window is active.
 */
#include "platform/services/qtmessageboxes.h"

#include "modalpoller.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>

using namespace tarvex;

namespace {

// GNOME's button order (Cancel first), which the headless platform does not use by itself.
class GnomeButtonOrder : public QProxyStyle
{
public:
    // Changes only the button layout hint; the remaining hints go to the proxied style, so the
    // boxes otherwise look and behave as usual.
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_DialogButtonLayout)
            return QDialogButtonBox::GnomeLayout;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

// The real message boxes, shown offscreen and answered from inside their event loop.
class QtMessageBoxesTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all cases and expected as the parent of the boxes, so it has to stay shown for the
    // whole run.
    QMainWindow window;

    // What the box looked like while it was up.
    struct Seen
    {
        QStringList buttons; // left to right
        // Stays empty when the box has no default button.
        QString defaultButton;
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        Qt::TextFormat format = Qt::AutoText;
        QWidget *parent = nullptr;
    };

    // Shows a box, records it, and answers it with the action.
    int showAndAnswer(const QString &text, int style, const QString &title,
                      std::function<void(QMessageBox *)> answer, Seen *seen = nullptr)
    {
        // Armed before show(), which blocks until the box is answered. The lambda copies its
        // captures, but seen is still a pointer to the caller's local; that holds because the
        // caller is waiting inside this call while the lambda runs.
        ModalPoller::whenShown<QMessageBox>([=](QMessageBox *box) {
            if (seen) {
                QList<QAbstractButton *> buttons = box->buttons();
                // The order of box->buttons() need not be the order on screen, so the buttons are
                // sorted by their global x position, which is what a user sees from left to right.
                std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) {
                    return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
                });
                for (QAbstractButton *button : buttons)
                    seen->buttons.append(nameOf(box->standardButton(button)));
                QPushButton *def = box->defaultButton();
                // Both lists are in the same sorted order, so the index of the button in one finds
                // its name in the other.
                seen->defaultButton = def ? seen->buttons.value(buttons.indexOf(def)) : QString();
                seen->title = box->windowTitle();
                seen->text = box->text();
                seen->icon = box->icon();
                seen->format = box->textFormat();
                seen->parent = box->parentWidget();
            }
            // Comes last because the answer normally closes the box, and the fields above are read
            // while it is still up.
            answer(box);
        });
        return QtMessageBoxes().show(text, style, title);
    }

    // Gives the names used in the data tables. A button outside the five known ones becomes "?",
    // which matches no expected list and so fails the comparison.
    static QString nameOf(QMessageBox::StandardButton button)
    {
        switch (button) {
        case QMessageBox::Ok:
            return QStringLiteral("OK");
        case QMessageBox::Yes:
            return QStringLiteral("Yes");
        case QMessageBox::No:
            return QStringLiteral("No");
        case QMessageBox::Retry:
            return QStringLiteral("Retry");
        case QMessageBox::Cancel:
            return QStringLiteral("Cancel");
        default:
            return QStringLiteral("?");
        }
    }

    // The box must contain the button asked for: button() gives null for one it does not have.
    static void click(QMessageBox *box, QMessageBox::StandardButton which)
    {
        box->button(which)->click();
    }

private slots:
    void initTestCase()
    {
        // The buttons must keep their order whatever the desktop's custom is.
        QApplication::setStyle(new GnomeButtonOrder);
        window.resize(400, 300);
        window.show();
    }

    // Qt Test runs this before every case and every data row. Earlier boxes, dialogs and deleted
    // windows may have left the activation elsewhere.
    void init()
    {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    void showsTheButtonsInOrderWithTheFirstAsDefault_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QMessageBox::Icon>("icon");
        // The rows combine a button set with an icon by adding them: 51 is 48 + 3, so it shows the
        // three buttons of style 3 with the warning icon of 48, and 53 is 48 + 5, Retry and Cancel
        // with the same icon.
        QTest::newRow("0 OK") << 0 << QStringList{"OK"} << QMessageBox::NoIcon;
        QTest::newRow("3 Yes No Cancel")
            << 3 << QStringList{"Yes", "No", "Cancel"} << QMessageBox::NoIcon;
        QTest::newRow("16 OK stop") << 16 << QStringList{"OK"} << QMessageBox::Critical;
        QTest::newRow("48 OK warning") << 48 << QStringList{"OK"} << QMessageBox::Warning;
        QTest::newRow("51 Yes No Cancel warning")
            << 51 << QStringList{"Yes", "No", "Cancel"} << QMessageBox::Warning;
        QTest::newRow("53 Retry Cancel warning")
            << 53 << QStringList{"Retry", "Cancel"} << QMessageBox::Warning;
        QTest::newRow("5 Retry Cancel")
            << 5 << QStringList{"Retry", "Cancel"} << QMessageBox::NoIcon;
        QTest::newRow("52 Yes No warning")
            << 52 << QStringList{"Yes", "No"} << QMessageBox::Warning;
    }

    void showsTheButtonsInOrderWithTheFirstAsDefault()
    {
        QFETCH(int, style);
        QFETCH(QStringList, buttons);
        QFETCH(QMessageBox::Icon, icon);
        Seen seen;
        // The box is only closed here, and the number it gives is ignored; what counts is the look
        // recorded before that.
        showAndAnswer(QStringLiteral("Question"), style, QString(), &QWidget::close, &seen);
        QCOMPARE(seen.buttons, buttons);
        QCOMPARE(seen.defaultButton, buttons.first());
        QCOMPARE(seen.icon, icon);
    }

    void answersByKeyAndByClick_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("answer");
        // Enter presses the default button, the first of the set.
        QTest::newRow("OK, Enter") << 48 << "Enter" << 1;
        QTest::newRow("Yes No Cancel, Enter") << 51 << "Enter" << 6;
        QTest::newRow("Retry Cancel, Enter") << 53 << "Enter" << 4;
        QTest::newRow("Yes No, Enter") << 52 << "Enter" << 6;
        // Escape answers Cancel, No where there is no Cancel, or OK when OK is alone.
        QTest::newRow("OK, Escape") << 48 << "Escape" << 1;
        QTest::newRow("Yes No Cancel, Escape") << 51 << "Escape" << 2;
        QTest::newRow("Retry Cancel, Escape") << 53 << "Escape" << 2;
        QTest::newRow("Yes No, Escape") << 52 << "Escape" << 7;
        // Closing the box from its frame answers as Escape does.
        QTest::newRow("OK, close") << 16 << "close" << 1;
        QTest::newRow("Yes No Cancel, close") << 3 << "close" << 2;
        QTest::newRow("Retry Cancel, close") << 5 << "close" << 2;
        QTest::newRow("Yes No, close") << 4 << "close" << 7;
        // Each button gives its own answer.
        QTest::newRow("click OK") << 0 << "OK" << 1;
        QTest::newRow("click Yes") << 3 << "Yes" << 6;
        QTest::newRow("click No") << 3 << "No" << 7;
        QTest::newRow("click Cancel of Yes No Cancel") << 3 << "Cancel" << 2;
        QTest::newRow("click Retry") << 5 << "Retry" << 4;
        QTest::newRow("click Cancel of Retry Cancel") << 5 << "Cancel" << 2;
        QTest::newRow("click No of Yes No") << 4 << "No" << 7;
    }

    void answersByKeyAndByClick()
    {
        QFETCH(int, style);
        QFETCH(QString, action);
        QFETCH(int, answer);
        // Each action must match one branch, since an unknown one would leave the box open and
        // show() waiting. For example, style 51 with "Escape" sends the key to the box, which
        // picks Cancel, and show() gives 2.
        const int given = showAndAnswer(QStringLiteral("Answer me"), style, QString(),
                                        [action](QMessageBox *box) {
                                            if (action == "Enter")
                                                QTest::keyClick(box, Qt::Key_Return);
                                            else if (action == "Escape")
                                                QTest::keyClick(box, Qt::Key_Escape);
                                            else if (action == "close")
                                                box->close();
                                            else if (action == "OK")
                                                click(box, QMessageBox::Ok);
                                            else if (action == "Yes")
                                                click(box, QMessageBox::Yes);
                                            else if (action == "No")
                                                click(box, QMessageBox::No);
                                            else if (action == "Retry")
                                                click(box, QMessageBox::Retry);
                                            else if (action == "Cancel")
                                                click(box, QMessageBox::Cancel);
                                        });
        QCOMPARE(given, answer);
    }

    void anEmptyTitleShowsTheApplicationTitle()
    {
        Seen seen;
        // The title passed is a null QString, the way a caller leaves it out.
        showAndAnswer(QStringLiteral("x"), 0, QString(), &QWidget::close, &seen);
        QCOMPARE(seen.title, QStringLiteral("Tarvex"));
    }

    void aGivenTitleIsShownAsIs()
    {
        Seen seen;
        showAndAnswer(QStringLiteral("x"), 16, QStringLiteral("Yo Dude!"), &QWidget::close, &seen);
        QCOMPARE(seen.title, QStringLiteral("Yo Dude!"));
    }

    void theTextIsPlainAndExact()
    {
        // No access key, no markup: every character appears as given.
        const QString text = QStringLiteral("  Save &Now? <b>two  blanks</b>\nline two");
        Seen seen;
        showAndAnswer(text, 3, QString(), &QWidget::close, &seen);
        QCOMPARE(seen.text, text);
        // text() gives back the string that was set whatever the format, so the comparison above
        // would pass even if the tags were rendered; the format proves that they show as
        // characters.
        QCOMPARE(seen.format, Qt::PlainText);
    }

    // Right after a dialog closes the platform may still report it as the active window,
    // or report none until the activation comes back: the box belongs to the main window
    // all the same, for Qt and for the window manager.
    void theBoxBelongsToTheMainWindow_data()
    {
        QTest::addColumn<QString>("active");
        QTest::newRow("the main window active") << "window";
        QTest::newRow("a closed dialog still active") << "closed dialog";
        QTest::newRow("no window active") << "none";
    }
    void theBoxBelongsToTheMainWindow()
    {
        QFETCH(QString, active);
        // Made in every row but shown only in the first branch below. It is a child of the main
        // window, yet must not become the box's parent.
        QDialog closed(&window);
        if (active == "closed dialog") {
            // Hidden before its activation arrives.
            closed.show();
            closed.activateWindow();
            closed.hide();
            // Waits for the late activation to arrive, so that Qt really reports the hidden dialog
            // as active when the box opens.
            QTRY_COMPARE(QApplication::activeWindow(), &closed);
        }
        if (active == "none") {
            // The active window goes away, and no other takes its place yet.
            auto *gone = new QWidget;
            gone->show();
            gone->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(gone));
            delete gone;
            // Compared at once, without running the event loop, because processing events could
            // activate another window and spoil the state under test.
            QCOMPARE(QApplication::activeWindow(), nullptr);
        }
        Seen seen;
        QWindow *transientParent = nullptr;
        // A second poller beside the one in showAndAnswer. It reads the native window's transient
        // parent, which can only be asked while the box exists; the pointer kept is used only for
        // comparison after the box has gone.
        ModalPoller::whenShown<QMessageBox>(
            [&](QMessageBox *box) { transientParent = box->windowHandle()->transientParent(); });
        showAndAnswer(QStringLiteral("x"), 0, QString(), &QWidget::close, &seen);
        // The widget parent is Qt's side of the ownership and the transient parent is what the
        // window manager sees, so both are checked.
        QCOMPARE(seen.parent, &window);
        QCOMPARE(transientParent, window.windowHandle());
    }

    // Style 6 lies just past the button sets used above, 0 and 3 to 5. It falls back to a lone OK,
    // which answers 1 as in style 0.
    void outsideStylesShowOkAlone()
    {
        Seen seen;
        const int given = showAndAnswer(
            QStringLiteral("x"), 6, QString(),
            [](QMessageBox *box) { click(box, QMessageBox::Ok); }, &seen);
        QCOMPARE(seen.buttons, QStringList{"OK"});
        QCOMPARE(given, 1);
    }
};

QTEST_MAIN(QtMessageBoxesTest)
#include "tst_qtmessageboxes.moc"
