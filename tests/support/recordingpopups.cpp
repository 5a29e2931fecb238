/*
 * Takes the place of a menu on screen: popup() copies the state of the items, takes the next
 * queued choice, runs the hook and then triggers the action with the chosen object name. The
 * record is stored before the trigger, so it keeps the states from before the action could change
 * them.
 */
#include "recordingpopups.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace tarvex {

namespace {

// Items of the menu and of its submenus, depth first, as the user would find them.
void collect(const QMenu &menu, QList<QAction *> &actions)
{
    for (QAction *action : menu.actions()) {
        // The action that opens a submenu comes just before the submenu's items, and separators
        // are listed too, so both count in positions within the record.
        actions.append(action);
        if (action->menu())
            collect(*action->menu(), actions);
    }
}

} // namespace

const PopupItem *ShownPopup::item(const QString &name) const
{
    for (const PopupItem &candidate : items) {
        if (candidate.name == name)
            return &candidate;
    }
    return nullptr;
}

void RecordingPopups::popup(QMenu &menu)
{
    QList<QAction *> actions;
    collect(menu, actions);

    ShownPopup shown;
    shown.menuName = menu.objectName();
    for (const QAction *action : actions) {
        shown.items.append({action->objectName(), action->text(), action->isEnabled(),
                            action->isVisible(), action->isChecked(), action->isSeparator()});
    }
    // The choice is taken before the hook runs, so one queued from inside the hook goes to a later
    // menu, not to this one.
    if (!m_choices.empty()) {
        shown.chosen = m_choices.front();
        m_choices.pop_front();
    }
    m_shown.append(shown);
    if (m_onShow)
        m_onShow(m_shown.back());

    if (shown.chosen.isEmpty())
        return;
    // The first action with the name decides, even when it is greyed; a later one of the same name
    // is not tried.
    for (QAction *action : actions) {
        if (action->objectName() == shown.chosen) {
            // A greyed or hidden item cannot be clicked: the menu just closes.
            if (action->isEnabled() && action->isVisible())
                action->trigger();
            return;
        }
    }
    const QByteArray message = "pop-up menu \"" + shown.menuName.toUtf8() + "\" has no action \"" +
                               shown.chosen.toUtf8() + "\"";
    QTest::qFail(message.constData(), __FILE__, __LINE__);
}

void RecordingPopups::clear()
{
    m_choices.clear();
    m_shown.clear();
}

} // namespace tarvex
