#pragma once

#include <QString>

namespace tarvex::bench {

// What one child reports: the time of the work, how far the memory peak rose above what
// the process held just before it, and one count to check the work was really done.
struct Measurement
{
    double ms = 0;
    double peakGrowthKb = 0;
    double check = 0;
};

// count times line: the files of many short lines.
QByteArray repeatedLines(const QByteArray &line, qsizetype count);

// Runs one measurement in this process on the samples in folder. Modes: rtf-ours,
// rtf-floor, rtf-html, plain-ours, plain-floor, save-ours, save-floor (extra: the size to
// write), open-ours; for the document of tables and lists tables-ours, tables-floor,
// tables-save-ours and tables-save-floor; longlist-ours for one list of many items;
// laid-out-FILE opens FILE of folder in a shown control and waits until all of it is laid
// out.
Measurement measureHere(const QString &mode, const QString &folder, qsizetype rtfBytes,
                        qsizetype extra);

} // namespace tarvex::bench
