#include "editing/insertdate.h"

#include "platform/richtext/richtextbox.h"

#include <QLocale>

namespace tarvex {

void insertDate(RichTextBox &editor, QDate today)
{
    // 1. The day alone, in the system's short form.
    const QString date = QLocale().toString(today, QLocale::ShortFormat);
    // 2. It replaces the whole document.
    editor.setText(date);
}

} // namespace tarvex
