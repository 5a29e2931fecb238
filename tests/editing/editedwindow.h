#pragma once

#include "startedwindow.h"

#include <QString>

class QTextEdit;

namespace tarvex {

// The started window, driven as a user drives it: mouse drags and clicks in the editor at
// character positions, right-button presses, keys to whatever has the focus. It puts a
// sentinel on the system clipboard (both the clipboard and the selection) when it starts;
// clipboardUntouched() tells whether it is still there.
class EditedWindow
{
public:
    EditedWindow();

    FrmMain &window() const { return *m_started.window; }
    TestServices &services() { return m_started.services; }
    RichTextBox &editor() const { return *window().txtEditor; }
    RichTextBox &pane() const { return *window().txtWindow; }

    // Positions are document positions: equal to Text offsets on text without line breaks.
    void drag(int from, int to);
    void click(int at);
    void press(RichTextBox &box, Qt::MouseButton button);
    void keys(const QString &text);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Whether the focus is in the editor.
    bool editorHasFocus() const;
    bool clipboardUntouched() const;

private:
    QPoint pointAt(int position) const;
    QTextEdit &edit(RichTextBox &box) const;

    StartedWindow m_started;
};

} // namespace tarvex
