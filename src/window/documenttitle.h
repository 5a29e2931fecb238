#pragma once

#include <QString>

namespace tarvex {

// The name of a document that has never been saved.
inline constexpr char UntitledName[] = "NoName.txt";

// The window caption for a document name: the name followed at once by the title suffix,
// with nothing trimmed, shortened or inserted.
QString DocumentTitle(const QString &name);

// The name a window caption made by DocumentTitle shows.
QString TitleName(const QString &caption);

} // namespace tarvex
