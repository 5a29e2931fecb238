#pragma once

#include <QAccessible>
#include <QString>

class QAction;
class QWidget;

namespace tarvex {

// What screen readers are told where a control's kind or caption does not say it. The
// window's controls keep their designed kinds and captions; only what the accessibility
// bus reports changes.

// Reports a widget under another role, as the toolbar frame reads as a tool bar. Call it
// before anything names or shows the widget: a screen reader's view of a widget is made
// once, when first asked for.
void setAccessibleRole(QWidget &widget, QAccessible::Role role);

// Names a menu item for screen readers without showing the name: its caption stays as
// designed, even empty.
void setAccessibleMenuItemName(QAction &item, const QString &name);

// Installs the accessibility factory that carries out the two above and reports every
// checkable menu item as a check item. Safe to call more than once.
void installAccessibility();

} // namespace tarvex
