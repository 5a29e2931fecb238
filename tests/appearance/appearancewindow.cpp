/*
 * Reads back what a window and its editor show, so that a test can compare the state before and
 * after a command. ControlLooks takes a snapshot by object name and lists the names that differ,
 * while the free functions turn character formats and colour numbers into comparable values.
 */
#include "appearancewindow.h"

#include "platform/richtext/richtextbox.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

namespace tarvex {

ControlLooks ControlLooks::of(QWidget &window)
{
    ControlLooks looks;
    looks.byName.insert(window.objectName(), {window.palette(), window.isVisible()});
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        if (!widget->objectName().isEmpty())
            looks.byName.insert(widget->objectName(), {widget->palette(), widget->isVisible()});
    }
    return looks;
}

QStringList ControlLooks::changedFrom(const ControlLooks &before) const
{
    QStringList changed;
    // Names come out in sorted key order. A name missing from the earlier snapshot is compared
    // with a default Look.
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) {
        const Look then = before.byName.value(it.key());
        if (!(then.palette == it->palette) || then.visible != it->visible)
            changed << it.key();
    }
    return changed;
}

rtf::RunFormat formatAt(const RichTextBox &editor, int position)
{
    QTextCursor cursor(const_cast<QTextDocument *>(&editor.document()));
    // charFormat describes the character before the cursor, so position 4 is read from cursor
    // position 5.
    cursor.setPosition(position + 1);
    return rtf::runFormat(cursor.charFormat(), editor.document());
}

QColor shownColor(const rtf::RunFormat &format, const RichTextBox &editor)
{
    return format.color.isValid() ? format.color : editor.palette().color(QPalette::Text);
}

QColor fromRef(std::uint32_t ref)
{
    return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

} // namespace tarvex
