#pragma once

class QPagedPaintDevice;
class QTextCursor;
class QTextDocument;

namespace tarvex {

// Prints the document's selection, or all of it when nothing is selected, on as many pages
// of the device as it needs. The pages are those QTextDocument::print makes (Qt's layout of a
// copy on the device's page: its margins, its page breaks and page numbers), but each shows
// the text as the control shows it: with the room the file's rules above and below
// paragraphs take, the file's list items at the file's indents with the labels the file
// numbers them with, the tab leaders, and the rules themselves. A document that the control
// shows with Qt's layout alone (one with frames other than tables) prints as Qt prints it.
void printAsShown(const QTextDocument &document, const QTextCursor &selection,
                  QPagedPaintDevice &printer);

} // namespace tarvex
