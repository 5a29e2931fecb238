#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace tarvex::bench {

// One numbered list without a break: items of about a hundred bytes each, as a word
// processor writes them (the list table, each item's \ls and its label as \listtext), until
// the RTF reaches about rtfBytes (100,000 items in 10 MiB). The same on every call.
QByteArray longListRtf(qsizetype rtfBytes);

} // namespace tarvex::bench
