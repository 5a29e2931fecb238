#include "appearance/fontcommand.h"

#include "platform/dialogs/colorref.h"
#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"

namespace tarvex {

void startFontDialogAtEditorFont(CommonDialog &fontDialog, const RichTextBox &editor)
{
    const QFont font = editor.font();
    fontDialog.setFontName(font.family());
    fontDialog.setFontSize(static_cast<float>(font.pointSizeF()));
    fontDialog.setColor(colorToRef(editor.palette().color(QPalette::Text)));
}

void chooseSelectionFont(CommonDialog &fontDialog, RichTextBox &editor)
{
    // 1. Screen fonts, the effects (underline, strikeout, colour), existing fonts only;
    // nothing else is set: the selection's own font is not copied into the dialog.
    fontDialog.setFlags(DialogFlags::ScreenFontsEffectsForceExist);
    // 2. A cancel leaves the dialog's values as they were; they are applied all the same.
    fontDialog.ShowFont();
    // 3. Each value read from the dialog right before it is written; one Undo takes all
    // seven back.
    editor.asOneUndoStep([&] {
        editor.setSelFontName(fontDialog.FontName());
        editor.setSelFontSize(fontDialog.FontSize());
        editor.setSelBold(fontDialog.FontBold());
        editor.setSelItalic(fontDialog.FontItalic());
        editor.setSelUnderline(fontDialog.FontUnderline());
        editor.setSelStrikeThru(fontDialog.FontStrikethru());
        editor.setSelColor(fontDialog.Color());
    });
}

} // namespace tarvex
