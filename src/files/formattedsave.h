#pragma once

namespace tarvex {

struct DocumentControls;

// The formatted save (mnuSaveAsRich): the whole document, formatting included, as RTF to
// the document name, with no dialog and no question; the name and the title stay. A file
// that cannot be written is reported in one message and any earlier file stays whole.
void saveFormatted(const DocumentControls &c);

} // namespace tarvex
