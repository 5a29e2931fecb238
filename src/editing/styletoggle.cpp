/*
 * Flips one character style of the editor's selection. The three-way reading is reduced to a plain
 * on or off, written back to the editor and shown by the indicator. A new style needs a case in
 * both switches, the one that reads and the one that writes.
 */
#include "editing/styletoggle.h"

#include "platform/richtext/richtextbox.h"

#include <QLabel>

namespace tarvex {

namespace {

StyleState read(const RichTextBox &editor, TextStyle style)
{
    switch (style) {
    case TextStyle::Bold:
        return editor.SelBold();
    case TextStyle::Italic:
        return editor.SelItalic();
    case TextStyle::Underline:
        return editor.SelUnderline();
    }
    // Reached only for a value outside the three styles: Mixed makes the toggle choose off, and
    // write then matches no case.
    return StyleState::Mixed;
}

void write(RichTextBox &editor, TextStyle style, bool on)
{
    switch (style) {
    case TextStyle::Bold:
        return editor.setSelBold(on);
    case TextStyle::Italic:
        return editor.setSelItalic(on);
    case TextStyle::Underline:
        return editor.setSelUnderline(on);
    }
}

} // namespace

void toggleStyle(RichTextBox &editor, TextStyle style, QLabel &indicator, From from)
{
    // 1.
    const StyleState now = read(editor, style);
    // 2. and 3. Only a reading of false turns the style on: a mixed selection becomes
    // wholly plain first.
    const bool on = now == StyleState::False;
    write(editor, style, on);
    indicator.setVisible(on);
    // 4.
    if (from == From::Button)
        editor.SetFocus();
}

} // namespace tarvex
