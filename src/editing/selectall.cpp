#include "editing/selectall.h"

#include "platform/richtext/richtextbox.h"

namespace tarvex {

void selectAll(RichTextBox &editor)
{
    // 1. From the start ...
    editor.setSelStart(0);
    // 2. ... over every character of the text, whose length the control keeps: Text is
    // not built for it.
    editor.setSelLength(editor.TextLength());
}

} // namespace tarvex
