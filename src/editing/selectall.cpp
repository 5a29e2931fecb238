#include "editing/selectall.h"

#include "platform/richtext/richtextbox.h"

namespace tarvex {

void selectAll(RichTextBox &editor)
{
    // 1. From the start ...
    editor.setSelStart(0);
    // 2. ... over every character of the text.
    editor.setSelLength(editor.Text().length());
}

} // namespace tarvex
