#pragma once

#include "files/documentcontrols.h"

namespace tarvex {

// Open, from the toolbar and the File menu alike: the Open dialog, then the chosen file
// into the editor and its path into the title; the document name stays as it was. Retry on
// a missing file (53) runs Open anew; a cancelled dialog ends in silence; any other
// failure is told in one message, and the document and title stay as they were.
void openDocument(const DocumentControls &controls);

} // namespace tarvex
