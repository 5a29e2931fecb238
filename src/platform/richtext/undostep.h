#pragma once

class QTextCursor;

namespace tarvex {

// Ends the cursor's edit block as an undo step of its own. QTextDocument merges typing
// into the step before it when that step ended with an insertion; a last item that is
// no insertion keeps the two apart.
void endUndoStep(QTextCursor &cursor);

} // namespace tarvex
