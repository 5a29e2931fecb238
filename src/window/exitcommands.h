#pragma once

#include <QString>

namespace tarvex {

class MessageBoxes;
class ProgramEnd;

// The question the exit button and File, Exit ask.
QString exitQuestion();
// The question the paste pane's pop-up Exit asks.
QString popupExitQuestion();

// The exit commands: ask, and end the program at once on Yes. Any other answer changes
// nothing, and the focus stays where it was.
void confirmExit(MessageBoxes &messages, ProgramEnd &end, const QString &question);

} // namespace tarvex
