// The event binding table of the main window: each control event and the one command
// that handles it. No other event has a handler.
#include "window/frmmain.h"

#include "appearance/colorcommands.h"
#include "appearance/fontcommand.h"
#include "editing/caseconversion.h"
#include "editing/cleardocument.h"
#include "editing/cutcopycontrols.h"
#include "editing/insertdate.h"
#include "editing/pastebuffer.h"
#include "editing/popupmenu.h"
#include "editing/selectall.h"
#include "editing/statusline.h"
#include "editing/styletoggle.h"
#include "editing/textenabling.h"
#include "editing/wordwrapmode.h"
#include "errors/throwerrors.h"
#include "files/formattedsave.h"
#include "files/newdocument.h"
#include "files/opendocument.h"
#include "files/printcommands.h"
#include "files/savedocument.h"
#include "platform/dialogs/dialogpresenter.h"
#include "platform/failures/runtimefailure.h"
#include "platform/richtext/richtextbox.h"
#include "window/about.h"
#include "window/exitcommands.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

namespace tarvex {

namespace {

// Fills the members by position, the cut pair first and then the copy pair, so exchanging the
// pairs would still compile. The pointers are dereferenced here and start out null, so the
// controls must be created before this runs.
CutCopyControls cutCopyOf(const FrmMain &w)
{
    return {*w.cmdCut, *w.mnuCut, *w.cmdCopy, *w.mnuCopy};
}

StatusLine statusLineOf(const FrmMain &w)
{
    // Also filled by position. The five arguments are one type, so a changed order compiles but
    // sends a state to the wrong label.
    return {*w.lblTextPosition, *w.lblHighlighted, *w.lblBold, *w.lblItalic, *w.lblUnderline};
}

// Click and KeyUp refresh from the editor and the status labels alone, while MouseUp also hands
// over the cut and copy controls. The style toggles are bound here too, because each one updates
// its own status label.
void bindStatusLine(FrmMain &w)
{
    RichTextBox &editor = *w.txtEditor;
    const StatusLine status = statusLineOf(w);
    const CutCopyControls cutCopy = cutCopyOf(w);
    // status is captured by value because the local ends with this function, while the handler
    // stays connected. editor names the control itself, so a reference is enough.
    QObject::connect(&editor, &RichTextBox::Click, &w,
                     [&editor, status] { refreshCaret(editor, status); });
    QObject::connect(&editor, &RichTextBox::KeyUp, &w,
                     [&editor, status] { refreshCaret(editor, status); });
    QObject::connect(&editor, &RichTextBox::MouseUp, &w,
                     [&editor, cutCopy, status] { refreshSelection(editor, cutCopy, status); });

    const struct
    {
        QPushButton *button;
        QAction *item;
        TextStyle style;
        QLabel *indicator;
    } toggles[] = {{w.cmdBold, w.mnuBold, TextStyle::Bold, w.lblBold},
                   {w.cmdItalic, w.mnuItalic, TextStyle::Italic, w.lblItalic},
                   {w.cmdUnderline, w.mnuUnder, TextStyle::Underline, w.lblUnderline}};
    // The table is local, so style and indicator are copied into the handlers. In the first row,
    // cmdBold and mnuBold both call toggleStyle with TextStyle::Bold and lblBold, and differ only
    // in the From value.
    for (const auto &[button, item, style, indicator] : toggles) {
        QObject::connect(button, &QPushButton::clicked, &w, [&editor, style, indicator] {
            toggleStyle(editor, style, *indicator, From::Button);
        });
        // If the item was made by checkMenuItem, the handler that takes Qt's flip back was
        // connected at creation. Qt runs slots in connection order, so toggleStyle then starts
        // with the mark as it was before the click.
        QObject::connect(item, &QAction::triggered, &w, [&editor, style, indicator] {
            toggleStyle(editor, style, *indicator, From::MenuItem);
        });
    }
}

// txtWindow acts as the paste buffer, so copy, cut and paste receive both text boxes. The handlers
// keep messages by reference, so it must outlive these connections.
void bindPasteBuffer(FrmMain &w, MessageBoxes &messages)
{
    RichTextBox &editor = *w.txtEditor;
    RichTextBox &pane = *w.txtWindow;
    const CutCopyControls cutCopy = cutCopyOf(w);
    // Binds one command to a button and its menu item, and tells it through From which was used.
    // command is copied into both connections, since the argument is gone by the time of a click.
    const auto both = [&w](QPushButton *button, QAction *item, auto command) {
        QObject::connect(button, &QPushButton::clicked, &w, [command] { command(From::Button); });
        QObject::connect(item, &QAction::triggered, &w, [command] { command(From::MenuItem); });
    };
    both(w.cmdCopy, w.mnuCopy, [&editor, &pane](From from) { copyToBuffer(editor, pane, from); });
    both(w.cmdCut, w.mnuCut,
         [&editor, &pane, cutCopy](From from) { cutToBuffer(editor, pane, cutCopy, from); });
    both(w.cmdPaste, w.mnuPaste,
         [&editor, &pane, &messages](From from) { pasteFromBuffer(editor, pane, messages, from); });
    both(w.cmdClear, w.mnuClear,
         [&messages, &editor](From from) { clearDocument(messages, editor, from); });
    QObject::connect(w.mnuClearBuffer, &QAction::triggered, &w,
                     [&pane] { clearPasteBuffer(pane); });

    // Paste depends on the text in the pane, and Clear, below, on the text in the editor.
    // Exchanging the two would enable each for the wrong box.
    QObject::connect(&pane, &RichTextBox::Change, &w,
                     [&pane, &w] { enableWhileHoldingText(pane, *w.cmdPaste, *w.mnuPaste); });
    QObject::connect(&editor, &RichTextBox::Change, &w,
                     [&editor, &w] { enableWhileHoldingText(editor, *w.cmdClear, *w.mnuClear); });
}

void bindAppearance(FrmMain &w)
{
    QObject::connect(w.mnuFontType, &QAction::triggered, &w,
                     [&w] { chooseSelectionFont(*w.fontDialog, *w.txtEditor); });
    // Holds pointers and is copied into the handler, so nothing refers to this local later. The
    // bold, italic and underline labels are not in the set.
    const ForegroundControls foreground{w.frmToolBar, w.Label1, w.Label2, w.lblTextPosition,
                                        w.lblHighlighted};
    QObject::connect(w.mnuForegroundColor, &QAction::triggered, &w,
                     [&w, foreground] { chooseForegroundColor(*w.borderDialog, foreground); });
    // Uses the same borderDialog as the foreground command, so both work on one dialog object. The
    // central widget is looked up at the time of the click.
    QObject::connect(w.mnuBorderColor, &QAction::triggered, &w,
                     [&w] { chooseBorderColor(*w.borderDialog, *w.centralWidget()); });
}

void bindTextCommands(FrmMain &w)
{
    RichTextBox &editor = *w.txtEditor;
    for (QAction *item : {w.mnuSelectAll, w.mnuSelect})
        QObject::connect(item, &QAction::triggered, &w, [&editor] { selectAll(editor); });
    for (QAction *item : {w.mnuUpper, w.mnuUpper2})
        QObject::connect(item, &QAction::triggered, &w,
                         [&editor] { convertCase(editor, LetterCase::Upper); });
    for (QAction *item : {w.mnuLower, w.mnuLower2})
        QObject::connect(item, &QAction::triggered, &w,
                         [&editor] { convertCase(editor, LetterCase::Lower); });
    // Nothing passed to insertDate tells the two items apart, so they do the same thing.
    for (QAction *item : {w.mnuDate1, w.mnuDate2})
        QObject::connect(item, &QAction::triggered, &w, [&editor] { insertDate(editor); });
    QObject::connect(w.mnuWrap, &QAction::triggered, &w, [&w] { toggleWordWrapMark(*w.mnuWrap); });
    // Document Summary and the third date item have no command.
}

} // namespace

DocumentControls FrmMain::documentControls()
{
    // Built anew for each command, so m_files is read at that moment and a file layer set after
    // binding reaches the next command. m_files must not be null by then.
    return {*this,    *txtEditor,   *saveAsDialog, *openDialog, m_services.messages,
            *m_files, m_saveHistory};
}

PrintControls FrmMain::printControls()
{
    // The printer is asked for again each time a print command runs, not once at binding.
    return {*this, *printerDialog, m_services.dialogs.printer(), m_services.messages, *m_files};
}

// Must run once, after the controls exist: a second call would connect the handlers again, and one
// click would run its command twice.
void FrmMain::bindEvents()
{
    // The handlers keep references to these services. With the window as context object, Qt drops
    // the connections when the window is destroyed.
    MessageBoxes &messages = m_services.messages;
    ProgramEnd &end = m_services.end;

    connect(cmdAboutMe, &QPushButton::clicked, this,
            [this, &messages] { showAbout(messages, *txtEditor); });
    connect(btnExit, &QPushButton::clicked, this,
            [&messages, &end] { confirmExit(messages, end, exitQuestion()); });
    connect(mnuExit, &QAction::triggered, this,
            [&messages, &end] { confirmExit(messages, end, exitQuestion()); });
    connect(mnuExit2, &QAction::triggered, this,
            [&messages, &end] { confirmExit(messages, end, popupExitQuestion()); });

    bindStatusLine(*this);
    bindPasteBuffer(*this, messages);
    bindAppearance(*this);

    PopupMenus &popups = m_services.popups;
    // Presses of any button are passed on with their number; the choice is left to
    // popupOnRightButton. The editor opens mnuFun and the pane mnuX.
    connect(txtEditor, &RichTextBox::MouseDown, this,
            [this, &popups](int button) { popupOnRightButton(popups, *mnuFun, button); });
    connect(txtWindow, &RichTextBox::MouseDown, this,
            [this, &popups](int button) { popupOnRightButton(popups, *mnuX, button); });

    connect(cmdNew, &QPushButton::clicked, this,
            [this] { newDocument(documentControls(), From::Button); });
    connect(mnuNew, &QAction::triggered, this,
            [this] { newDocument(documentControls(), From::MenuItem); });
    // The toolbar's Open, which the menu item's Open is step for step, and which Retry on a
    // missing file runs.
    const auto toolbarOpen = [this] { openDocument(documentControls()); };
    // The lambda captures only the window pointer, so the copies held by these connections and by
    // the error items below stay usable after this function returns.
    connect(cmdOpen, &QPushButton::clicked, this, toolbarOpen);
    connect(mnuOpen, &QAction::triggered, this, toolbarOpen);
    connect(cmdSave, &QPushButton::clicked, this,
            [this] { saveDocument(documentControls(), From::Button); });
    connect(mnuSave, &QAction::triggered, this,
            [this] { saveDocument(documentControls(), From::MenuItem); });
    connect(mnuSaveAs, &QAction::triggered, this, [this] { saveDocumentAs(documentControls()); });

    const std::pair<QAction *, FileErrorCode> throwErrors[] = {
        {mnuError1, FileErrorCode::FileNotFound},     {mnuError2, FileErrorCode::FileAlreadyExists},
        {mnuError3, FileErrorCode::DiskNotReady},     {mnuError4, FileErrorCode::BadFileName},
        {mnuError5, FileErrorCode::InvalidMediaType},
    };
    // code is copied per item, so choosing mnuError3 throws DiskNotReady even though the table is
    // gone by then.
    for (const auto &[item, code] : throwErrors) {
        connect(item, &QAction::triggered, this, [&messages, code, toolbarOpen] {
            throwFileError(static_cast<std::int16_t>(code), messages, toolbarOpen);
        });
    }

    bindTextCommands(*this);

    connect(mnuSaveAsRich, &QAction::triggered, this,
            [this] { saveFormatted(documentControls()); });
    // Button and menu item are not twins here: the button prints the editor's document, while the
    // menu item hands the central widget to printWindowCopies.
    connect(cmdPrint, &QPushButton::clicked, this,
            [this] { printDocument(printControls(), *txtEditor); });
    connect(mnuPrint, &QAction::triggered, this,
            [this] { printWindowCopies(printControls(), *centralWidget()); });
}

} // namespace tarvex
