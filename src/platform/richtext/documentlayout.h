#pragma once

class QTextDocument;

namespace tarvex {

// Gives the document the layout the control shows it with: ParagraphLayout while it holds
// paragraphs only, Qt's own document layout (with LayoutCompletion) once it holds tables or
// other frames.
void installLayout(QTextDocument &document);

} // namespace tarvex
