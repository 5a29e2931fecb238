#pragma once

namespace tarvex {

struct DocumentControls;

// Shows the Save dialog for the document name as it is set up, starting at the opened file
// after an Open (see SaveHistory). True when the user confirmed a name, which is then the
// document name; false when they cancelled, with the document name left as it was.
bool askForDocumentName(const DocumentControls &controls);

} // namespace tarvex
