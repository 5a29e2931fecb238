#pragma once

#include <QString>

namespace tarvex {

class MessageBoxes;
class RichTextBox;

// The credits paragraph of the About box.
QString aboutCredits();

// The About command: the credits in a box with OK alone and the application's title,
// then the focus back to the editor.
void showAbout(MessageBoxes &messages, RichTextBox &editor);

} // namespace tarvex
