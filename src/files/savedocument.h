#pragma once

#include "files/documentcontrols.h"

namespace tarvex {

// Save, from the toolbar and the File menu: the editor's plain text to the document name,
// asking for a name first while the document is unnamed ("NoName.txt" exactly) and after an
// Open, whose file the dialog then starts at. The button gives the focus back to the editor
// once every step up to the title has run.
void saveDocument(const DocumentControls &controls, From from);

// Save As, from the File menu: always asks for the name, then saves as Save does.
void saveDocumentAs(const DocumentControls &controls);

// Both meet the failures of each step with the file error table (retry the step, continue
// with the next, or end), tell a failure the table has no row for in one message, and end in
// silence when the Save dialog is cancelled. The file is replaced only once it is complete,
// and the title names it only then; a character the system's character set cannot hold, or
// plain text over a file that holds RTF, is saved only after the user agreed.

} // namespace tarvex
