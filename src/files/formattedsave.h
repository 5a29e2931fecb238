#pragma once

namespace tarvex {

struct DocumentControls;

// The formatted save (mnuSaveAsRich): the whole document, formatting included, as RTF to
// the document name; the title stays. After an Open it first asks for the name in the Save
// dialog, as Save does, and an untitled document's NoName.txt that this run did not write
// is replaced only after a Yes. A file that cannot be written is reported in one message
// and any earlier file stays whole.
void saveFormatted(const DocumentControls &c);

} // namespace tarvex
