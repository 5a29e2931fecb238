#include "window/accessibility.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QVariant>

namespace tarvex {

namespace {

constexpr const char *RoleProperty = "tarvexAccessibleRole";
constexpr const char *NameProperty = "tarvexAccessibleName";

// A caption as read aloud: "&" marks the access key, "&&" is a plain ampersand.
QString withoutAccessKeys(const QString &caption)
{
    QString plain;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == QLatin1Char('&') && i + 1 < caption.size())
            ++i;
        plain += caption[i];
    }
    return plain;
}

QMenu *menuOf(const QAction &item)
{
    for (QObject *associated : item.associatedObjects()) {
        if (auto *menu = qobject_cast<QMenu *>(associated))
            return menu;
    }
    return nullptr;
}

// A menu item as the bus reports it. Qt's own reading names an item by its caption and
// has no check item among the roles it sends over the bus, so a checkable item would read
// as a plain item that happens to be checked; this one reads as a check box, the nearest
// role the bus carries, and takes its name from the item's accessible name when set.
// Choosing it triggers the item as a click does, so its command alone sets the mark.
class MenuItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuItemAccessible(QAction &item, QMenu &menu)
        : m_item(&item)
        , m_menu(&menu)
    {
        // Screen readers keep what they read of an item and learn of changes by events
        // alone; without this one a changed mark would still read as before.
        QObject::connect(&item, &QAction::toggled, &item, [&item] {
            QAccessible::State changed;
            changed.checked = true;
            QAccessibleStateChangeEvent event(&item, changed);
            QAccessible::updateAccessibility(&event);
        });
    }

    bool isValid() const override { return m_item && m_menu; }
    QObject *object() const override { return m_item; }
    QWindow *window() const override { return m_menu->windowHandle(); }

    QList<std::pair<QAccessibleInterface *, QAccessible::Relation>>
    relations(QAccessible::Relation) const override
    {
        return {};
    }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_menu);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }

    QString text(QAccessible::Text kind) const override
    {
        switch (kind) {
        case QAccessible::Name: {
            const QVariant name = m_item->property(NameProperty);
            return name.isValid() ? name.toString() : withoutAccessKeys(m_item->text());
        }
        case QAccessible::Accelerator:
            return m_item->shortcut().toString(QKeySequence::NativeText);
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}

    QRect rect() const override
    {
        const QRect local = m_menu->actionGeometry(m_item);
        return local.translated(m_menu->mapToGlobal(QPoint(0, 0)));
    }
    QAccessible::Role role() const override
    {
        return m_item->isCheckable() ? QAccessible::CheckBox : QAccessible::MenuItem;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.invisible = !m_menu->isVisible() || !m_item->isVisible();
        state.disabled = !m_item->isEnabled();
        state.focusable = true;
        state.focused = m_menu->activeAction() == m_item;
        state.checkable = m_item->isCheckable();
        state.checked = m_item->isChecked();
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override
    {
        if (m_item->isCheckable())
            return {toggleAction(), pressAction()};
        return {pressAction()};
    }
    void doAction(const QString &name) override
    {
        if (m_item->isEnabled() && (name == pressAction() || name == toggleAction()))
            m_item->trigger();
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QAction> m_item;
    QPointer<QMenu> m_menu;
};

QAccessibleInterface *designedAccessible(const QString &, QObject *object)
{
    if (auto *item = qobject_cast<QAction *>(object)) {
        QMenu *menu = menuOf(*item);
        if (menu && (item->isCheckable() || item->property(NameProperty).isValid()))
            return new MenuItemAccessible(*item, *menu);
        return nullptr;
    }
    if (object && object->isWidgetType()) {
        const QVariant role = object->property(RoleProperty);
        if (role.isValid())
            return new QAccessibleWidget(static_cast<QWidget *>(object),
                                         static_cast<QAccessible::Role>(role.toInt()));
    }
    return nullptr;
}

} // namespace

void setAccessibleRole(QWidget &widget, QAccessible::Role role)
{
    widget.setProperty(RoleProperty, static_cast<int>(role));
}

void setAccessibleMenuItemName(QAction &item, const QString &name)
{
    item.setProperty(NameProperty, name);
}

void installAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(designedAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace tarvex
