// What a screen reader is told about the window: the names and roles of the controls whose
// kind or caption does not say it, read through Qt's accessibility interfaces.
#include "startedwindow.h"

#include "platform/richtext/richtextbox.h"
#include "window/controlfactory.h"
#include "window/frmmain.h"

#include <QAccessible>
#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace tarvex;

namespace {

// Qt creates the interface on first use and keeps ownership of it, so callers must not delete it.
// The result is null for an object that has no interface.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// A menu item as a screen reader reaches it: a child of its menu.
QAccessibleInterface *accessibleItem(QAction *item)
{
    // Takes the first widget the action was added to. An action in no menu gives null here, and so
    // a null result, which the caller has to check.
    auto *menu = qobject_cast<QMenu *>(item->associatedObjects().value(0));
    return menu ? accessibleOf(menu)->child(menu->actions().indexOf(item)) : nullptr;
}

} // namespace

// Each test row gets its own started window, so marks and texts changed in one row do not reach
// the next.
class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_started = std::make_unique<StartedWindow>(); }
    void cleanup() { m_started.reset(); }

    // The roles are stored as int, and the test casts the role it reads to match.
    void controlsReadWithTheirNamesAndRoles_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::newRow("document") << "txtEditor" << int(QAccessible::EditableText) << "Document";
        QTest::newRow("paste buffer")
            << "txtWindow" << int(QAccessible::EditableText) << "Paste buffer";
        QTest::newRow("toolbar") << "frmToolBar" << int(QAccessible::ToolBar) << "Toolbar";
        // An item that can be checked must be announced as a check box and not as a plain menu
        // item.
        QTest::newRow("word wrap") << "mnuWrap" << int(QAccessible::CheckBox) << "Word Wrap Mode";
        // The caption is empty, so the name has to come from somewhere else;
        // namedBlankItemsStillShowNoCaption checks that it does not show in the menu.
        QTest::newRow("blank date item")
            << "mnuDate2" << int(QAccessible::MenuItem) << "Insert Date";
        QTest::newRow("blank item doing nothing")
            << "mnuDate3" << int(QAccessible::MenuItem) << "Blank entry, does nothing";
        // Items whose captions say it all keep Qt's own reading.
        QTest::newRow("captioned date item")
            << "mnuDate1" << int(QAccessible::MenuItem) << "## / ## / ##";
        // The name must read without the marker that sets the access key.
        QTest::newRow("item with access key")
            << "mnuNew" << int(QAccessible::MenuItem) << "New Document";
    }

    void controlsReadWithTheirNamesAndRoles()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        // Controls are found by object name. The search is for a plain QObject because the rows
        // mix widgets with actions.
        QObject *object = window()->findChild<QObject *>(control);
        QVERIFY(object);
        // A pane is read through the editing widget inside it.
        if (auto *pane = qobject_cast<RichTextBox *>(object))
            object = pane->focusProxy();
        auto *item = qobject_cast<QAction *>(object);
        // An action is not a widget, so it is read as a child of its menu.
        QAccessibleInterface *accessible = item ? accessibleItem(item) : accessibleOf(object);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
    }

    void namedBlankItemsStillShowNoCaption()
    {
        QCOMPARE(window()->mnuDate2->text(), QString());
        QCOMPARE(window()->mnuDate3->text(), QString());
    }

    void toolbarStillHoldsItsButtons()
    {
        QAccessibleInterface *toolbar = accessibleOf(window()->frmToolBar);
        // The exit button has index 12, so it is the last of the 13 children.
        QCOMPARE(toolbar->childCount(), 13);
        QCOMPARE(toolbar->indexOfChild(accessibleOf(window()->btnExit)), 12);
    }

    void valueLabelsAreLabelledByTheirCaptions_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("position") << "lblTextPosition"
                                  << "Label1";
        QTest::newRow("highlighted") << "lblHighlighted"
                                     << "Label2";
    }

    void valueLabelsAreLabelledByTheirCaptions()
    {
        QFETCH(QString, value);
        QFETCH(QString, caption);
        auto *valueLabel = window()->findChild<QLabel *>(value);
        // Asking for the Label relation returns the objects that label this one, each paired with
        // the relation it has.
        const auto labels = accessibleOf(valueLabel)->relations(QAccessible::Label);
        // Exactly one caption is expected, and the check keeps first() from being called on an
        // empty list.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object()->objectName(), caption);
    }

    // Word wrap is on at start. The toggle action has to be offered as well, because a screen
    // reader uses it to flip the mark.
    void wordWrapReadsAsACheckedCheckItem()
    {
        QAccessibleInterface *item = accessibleItem(window()->mnuWrap);
        QVERIFY(item->state().checkable);
        QVERIFY(item->state().checked);
        QCOMPARE(item->parent()->object(), window()->mnuEdit);
        QVERIFY(item->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
    }

    // Choosing it twice, from the menu or through a screen reader, leaves it checked.
    void wordWrapChosenTwiceIsCheckedAgain_data()
    {
        QTest::addColumn<bool>("throughScreenReader");
        QTest::newRow("menu") << false;
        QTest::newRow("screen reader") << true;
    }

    // The count shows that both ways emit triggered once per choice, so a command connected to
    // that signal runs either way. Two flips bring the mark back to checked.
    void wordWrapChosenTwiceIsCheckedAgain()
    {
        QFETCH(bool, throughScreenReader);
        QAction *wrap = window()->mnuWrap;
        QSignalSpy chosen(wrap, &QAction::triggered);
        for (int i = 0; i < 2; ++i) {
            if (throughScreenReader)
                accessibleItem(wrap)->actionInterface()->doAction(
                    QAccessibleActionInterface::toggleAction());
            else
                wrap->trigger();
        }
        QCOMPARE(chosen.count(), 2);
        QVERIFY(wrap->isChecked());
    }

    // The mark of a check item is its command's alone: Qt's own flip on a click is taken
    // back, so a command that flips the mark flips it exactly once per choice.
    void checkItemMarkIsSetByItsCommandAlone_data()
    {
        // The item starts checked. With a command and one choice, Qt flips it to unchecked, that
        // is taken back to checked, and the command flips it to unchecked. If Qt's flip were kept,
        // the command would turn it back to checked and the row would fail.
        QTest::addColumn<bool>("withCommand");
        QTest::addColumn<int>("choices");
        QTest::addColumn<bool>("checkedAfter");
        QTest::newRow("no command, once") << false << 1 << true;
        QTest::newRow("flipping command, once") << true << 1 << false;
        QTest::newRow("flipping command, twice") << true << 2 << true;
        QTest::newRow("flipping command, three times") << true << 3 << false;
    }

    void checkItemMarkIsSetByItsCommandAlone()
    {
        QFETCH(bool, withCommand);
        QFETCH(int, choices);
        QFETCH(bool, checkedAfter);
        QMenu menu;
        QAction *item = checkMenuItem(menu, "item", "Item", true);
        // Connected after checkMenuItem has returned, so it runs after whatever that function
        // connected to the same signal: slots run in the order they were connected.
        if (withCommand)
            connect(item, &QAction::triggered, item,
                    [item] { item->setChecked(!item->isChecked()); });
        for (int i = 0; i < choices; ++i)
            item->trigger();
        QCOMPARE(item->isChecked(), checkedAfter);
        // Taking the flip back must not be done by making the item uncheckable.
        QVERIFY(item->isCheckable());
    }

private:
    // The pointer is valid only between init() and cleanup(); m_started owns the window.
    FrmMain *window() const { return m_started->window.get(); }

    std::unique_ptr<StartedWindow> m_started;
};

QTEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
