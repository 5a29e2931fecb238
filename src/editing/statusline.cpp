#include "editing/statusline.h"

#include "editing/cutcopycontrols.h"
#include "platform/richtext/richtextbox.h"

#include <QLabel>

namespace tarvex {

void refreshCaret(const RichTextBox &editor, const StatusLine &status)
{
    // 1. Where the selection starts.
    status.lblTextPosition.setText(QString::number(editor.SelStart()));
    // 2.-4. A mixed reading is not true. The three styles are read in one pass, which
    // stops once all three are mixed; a key that changed nothing reads them from memory.
    const SelectionStyles styles = editor.SelStyles();
    status.lblBold.setVisible(styles.bold == StyleState::True);
    status.lblItalic.setVisible(styles.italic == StyleState::True);
    status.lblUnderline.setVisible(styles.underline == StyleState::True);
}

void refreshSelection(const RichTextBox &editor, const CutCopyControls &cutCopy,
                      const StatusLine &status)
{
    // 1. Something is selected exactly when SelText is not empty, which its length tells
    // without copying the text.
    const std::int32_t length = editor.SelLength();
    const bool present = length > 0;
    // 2.
    cutCopy.setEnabled(present);
    // 3.
    status.lblHighlighted.setText(QString::number(length));
}

} // namespace tarvex
