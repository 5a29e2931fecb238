#pragma once

#include <QString>
#include <QStringList>

namespace tarvex {

// Turns a file-type list "description|pattern|description|pattern..." into Qt name
// filters: "Text Files|*.txt" becomes "Text Files (*.txt)", and a pattern list such as
// "*.txt;*.doc" becomes "(*.txt *.doc)". A description without its pattern is dropped;
// an empty list gives no filters.
QStringList nameFiltersFromFilter(const QString &filter);

} // namespace tarvex
