#pragma once

#include "platform/services/services.h"

#include <QList>
#include <QString>

#include <deque>
#include <functional>

class QAction;

namespace tarvex {

// One item of a pop-up menu as it stood when the menu was shown.
struct PopupItem
{
    QString name; // objectName of the action
    QString text;
    bool enabled = false;
    bool visible = false;
    bool checked = false;
    bool separator = false;
};

// One pop-up as the program showed it.
struct ShownPopup
{
    QString menuName; // objectName of the menu
    QList<PopupItem> items;
    QString chosen; // the action asked for, empty when the menu was dismissed

    const PopupItem *item(const QString &name) const;
};

// Pop-up menus that record each menu shown and then either dismiss it or choose one of
// its actions, from a queue. An empty queue dismisses the menu (the user clicked
// elsewhere). Choosing triggers the action before popup() returns, as the real menu
// does. Choosing a disabled or hidden item does nothing (the user cannot click it) and the
// menu counts as dismissed. Asking for an action the menu does not hold fails the test.
class RecordingPopups : public PopupMenus
{
public:
    void choose(const QString &actionName) { m_choices.push_back(actionName); }
    void dismiss() { m_choices.push_back(QString()); }
    // Runs while the menu is "on screen", after it was recorded and before the choice.
    void onShow(std::function<void(const ShownPopup &)> hook) { m_onShow = std::move(hook); }

    void popup(QMenu &menu) override;

    const QList<ShownPopup> &shown() const { return m_shown; }
    int count() const { return static_cast<int>(m_shown.size()); }
    const ShownPopup &last() const { return m_shown.back(); }
    void clear();

private:
    std::deque<QString> m_choices;
    QList<ShownPopup> m_shown;
    std::function<void(const ShownPopup &)> m_onShow;
};

} // namespace tarvex
