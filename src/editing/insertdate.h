#pragma once

#include <QDate>

namespace tarvex {

class RichTextBox;

// Insert Date, from the first two items of the Insert Date submenu: the whole document is
// replaced by the day's date in the locale's short date form, as one undo step.
void insertDate(RichTextBox &editor, QDate today = QDate::currentDate());

} // namespace tarvex
