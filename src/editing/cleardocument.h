#pragma once

#include "editing/commandsource.h"

#include <QString>

namespace tarvex {

class MessageBoxes;
class RichTextBox;

// The question both Clear commands ask.
QString clearQuestion();

// Clear: after a Yes, the document's text is emptied (one undo step); the document name,
// the title and the paste buffer stay. The button gives the focus back whatever the answer.
void clearDocument(MessageBoxes &messages, RichTextBox &editor, From from);

} // namespace tarvex
