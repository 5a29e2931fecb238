#pragma once

#include <QPointer>

class QTextEdit;

namespace tarvex {

class ParagraphLayout;

// For the life of one key or command that moves the caret or the view, while the layout
// still estimates some paragraphs' heights. Before it, the paragraphs within a few pages of
// the caret and of the shown text get their real heights, the shown text staying in place:
// Page Up moves by a page of real lines, as it would once the whole document is laid out.
// After it, the same for where it went, the caret staying where it left it on the screen,
// and shown: the caret it placed among estimates neither drifts off the screen nor makes
// the next key scroll.
class ExactNearCaret
{
public:
    explicit ExactNearCaret(QTextEdit &edit);
    ~ExactNearCaret();
    ExactNearCaret(const ExactNearCaret &) = delete;
    ExactNearCaret &operator=(const ExactNearCaret &) = delete;

private:
    // Whether any paragraph moved or the size changed.
    bool layOutNearby();

    QTextEdit &m_edit;
    // The edit may give the document to Qt's layout (a frame pasted), which deletes this one.
    QPointer<ParagraphLayout> m_layout;
};

} // namespace tarvex
