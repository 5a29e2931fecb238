#include "platform/services/qtpopupmenus.h"

#include "modalpoller.h"

#include <QCursor>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace tarvex;

// The real pop-up menus: shown at the mouse pointer, returning after the choice ran.
class QtPopupMenusTest : public QObject
{
    Q_OBJECT

private:
    QMainWindow window;
    QMenu *menu = nullptr;
    QAction *cut = nullptr;
    QAction *paste = nullptr;
    QAction *clear = nullptr;
    QStringList log;

private slots:
    void initTestCase()
    {
        // A hidden top-level menu of the menu bar, the way the window keeps its pop-ups.
        menu = window.menuBar()->addMenu(QStringLiteral("Pop"));
        menu->setObjectName(QStringLiteral("mnuPopup"));
        menu->menuAction()->setVisible(false);
        cut = menu->addAction(QStringLiteral("Cu&t"), [this] { log << "cut ran"; });
        paste = menu->addAction(QStringLiteral("&Paste"), [this] { log << "paste ran"; });
        paste->setEnabled(false);
        menu->addSeparator();
        clear = menu->addAction(QStringLiteral("C&lear"), [this] { log << "clear ran"; });
        window.resize(500, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A desktop always knows where its pointer is; the headless platform knows it only
        // once it has been put somewhere. Without a known place, Qt (6.8 and later) takes
        // a click in a menu for the press that opened it, at the place the menu opened
        // from, and closes the menu without running the item.
        QCursor::setPos(window.mapToGlobal(QPoint(20, 20)));
        QCoreApplication::processEvents();
    }

    void init() { log.clear(); }
    // Stops callbacks still waiting after a failed test, so that they cannot act on the next
    // test's menu.
    void cleanup() { ModalPoller::stopAll(); }

    void returnsAfterTheChosenActionRan()
    {
        ModalPoller::whenPopup<QMenu>([this](QMenu *shown) {
            log << "shown";
            QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(clear).center());
        });
        QtPopupMenus().popup(*menu);
        log << "returned";
        // "clear ran" before "returned" proves that the action finished inside popup().
        QCOMPARE(log, (QStringList{"shown", "clear ran", "returned"}));
        QVERIFY(!menu->isVisible());
    }

    void showsAtTheMousePointer()
    {
        const QPoint pointer = window.mapToGlobal(QPoint(120, 90));
        QCursor::setPos(pointer);
        // Some platforms ignore setPos(), which would make the comparison below meaningless.
        if (QCursor::pos() != pointer)
            QSKIP("this platform does not move the pointer");
        QPoint shownAt;
        ModalPoller::whenPopup<QMenu>([&](QMenu *shown) {
            shownAt = shown->geometry().topLeft();
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        QtPopupMenus().popup(*menu);
        QCOMPARE(shownAt, pointer);
    }

    void dismissingRunsNothing()
    {
        ModalPoller::whenPopup<QMenu>([](QMenu *shown) { QTest::keyClick(shown, Qt::Key_Escape); });
        QtPopupMenus().popup(*menu);
        log << "returned";
        QCOMPARE(log, QStringList{"returned"});
    }

    void aDisabledItemCannotBeChosen()
    {
        bool stillOpen = false;
        ModalPoller::whenPopup<QMenu>([&](QMenu *shown) {
            QTest::mouseClick(shown, Qt::LeftButton, {}, shown->actionGeometry(paste).center());
            // Recorded before Escape closes the menu, as afterwards it would be hidden either way.
            stillOpen = shown->isVisible();
            QTest::keyClick(shown, Qt::Key_Escape);
        });
        QtPopupMenus().popup(*menu);
        QVERIFY(stillOpen);
        QVERIFY(log.isEmpty());
    }

    void accessKeysChooseItems()
    {
        // The T comes from the ampersand in "Cu&t".
        ModalPoller::whenPopup<QMenu>([](QMenu *shown) { QTest::keyClick(shown, Qt::Key_T); });
        QtPopupMenus().popup(*menu);
        QCOMPARE(log, QStringList{"cut ran"});
    }
};

QTEST_MAIN(QtPopupMenusTest)
#include "tst_qtpopupmenus.moc"
