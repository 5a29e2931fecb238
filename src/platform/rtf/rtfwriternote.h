#pragma once

#include <QStringView>

namespace tarvex::rtf {

class RtfOutput;

// Writes a note's mark and, after it, the note as a \footnote group. A mark that is a number
// is written as the automatic one (\chftn), which readers number again; any other mark
// stays as it is, and starts its note too.
void writeNote(RtfOutput &out, QStringView mark, QStringView note);

} // namespace tarvex::rtf
