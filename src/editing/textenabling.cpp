#include "editing/textenabling.h"

#include "platform/richtext/richtextbox.h"

#include <QAction>
#include <QPushButton>

namespace tarvex {

void enableWhileHoldingText(const RichTextBox &box, QPushButton &button, QAction &item)
{
    // The length of the text, not a copy of it: this runs on every key typed.
    const bool holdsText = box.TextLength() > 0;
    button.setEnabled(holdsText);
    item.setEnabled(holdsText);
}

} // namespace tarvex
