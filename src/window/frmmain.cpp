/*
 * Builds the whole main window in code and leaves each control in a public pointer, so the
 * commands and the tests can reach it by name. The constructor runs the create steps in a fixed
 * order, because later steps use what earlier ones made, and it calls bindEvents once all the
 * controls exist. Places are given in twips and the parent of each control owns it. Load runs
 * separately after construction and gives the untitled document its name and title.
 */
#include "window/frmmain.h"

#include "appearance/fontcommand.h"
#include "platform/controls/backcolor.h"
#include "platform/dialogs/commondialog.h"
#include "platform/fileio/filesystem.h"
#include "platform/richtext/richtextbox.h"
#include "window/accessibility.h"
#include "window/controlfactory.h"
#include "window/fontsubstitutes.h"
#include "window/startup.h"

#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>

namespace tarvex {

namespace {
// The client area without the menu bar: 9420 / 15 = 628 pixels wide and 7140 / 15 = 476 pixels
// high.
constexpr int ClientWidthTwips = 9420;
constexpr int ClientHeightTwips = 7140;
} // namespace

// The services are stored before the body runs, because createDialogs passes m_services.dialogs on
// to each dialog. File access starts at the disk layer and stays there until setFileSystem
// replaces it.
FrmMain::FrmMain(Services services, QWidget *parent)
    : QMainWindow(parent)
    , m_services(services)
    , m_files(&FileSystem::disk())
{
    // Comes before the first designFont call, so the designed family names already have their
    // substitutes when the fonts are built.
    installFontSubstitutes();
    installAccessibility();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Tarvex 3.1a"));
    // The program icon's two images; the window system scales them for other sizes.
    setWindowIcon(designPicture(QStringLiteral(":/icons/tarvex.svg"), {32, 48}));
    // Child widgets that set no font of their own inherit this one from the window.
    setFont(designFont({}));

    // The order matters. createClientArea sets the central widget that the editors, toolbar and
    // status line take as their parent, and createDialogs reads the font of txtEditor. bindEvents
    // comes last because it needs the control pointers filled in; before that they are null.
    createClientArea();
    createEditors();
    createDialogs();
    createToolbar();
    createStatusLine();
    createMenus();
    createPopupMenus();
    bindEvents();

    // The size of a QMainWindow includes its menu bar, so the bar's height is added to the
    // designed client height. The menus must exist by now, since the size hint depends on what the
    // bar holds.
    resize(twipsToPixels(ClientWidthTwips),
           twipsToPixels(ClientHeightTwips) + menuBar()->sizeHint().height());
    txtEditor->SetFocus();
}

// Must follow construction, because it needs saveAsDialog. loadMainWindow stores UntitledName as
// that dialog's file name and then sets a title made from it, which replaces the program title set
// by the constructor.
void FrmMain::Load()
{
    loadMainWindow(*this, *saveAsDialog);
}

// Changes the window's pointer and the editor together; with only one changed, document commands
// and editor would work on different file layers. The window keeps just the address, so the object
// must outlive its use here.
void FrmMain::setFileSystem(FileSystem &files)
{
    m_files = &files;
    txtEditor->setFileSystem(files);
}

// The client area holds every control at its designed place; it has no layout, so a
// resize moves nothing and the window's back colour fills the rest.
void FrmMain::createClientArea()
{
    auto *client = new ClientArea(this);
    client->setObjectName(QStringLiteral("frmMainClient"));
    client->setMinimumSize(0, 0);
    // The main window takes ownership, and the later create steps fetch this widget again through
    // centralWidget().
    setCentralWidget(client);
}

// Both boxes are children of the client area and are deleted with it. In pixels the document box
// starts at 8, 56 and measures 609 by 321, so it ends at 377; the paste pane starts at 408, which
// leaves room for the status line between them.
void FrmMain::createEditors()
{
    QWidget &client = *centralWidget();

    txtWindow = new RichTextBox(&client);
    place(*txtWindow, QStringLiteral("txtWindow"), {120, 6120, 9135, 855});
    txtWindow->setFont(designFont({}));
    // The paste pane can be clicked into but is no Tab stop.
    txtWindow->setFocusPolicy(Qt::ClickFocus);
    txtWindow->setScreenReaderName(QStringLiteral("Paste buffer"));

    txtEditor = new RichTextBox(&client);
    place(*txtEditor, QStringLiteral("txtEditor"), {120, 840, 9135, 4815});
    txtEditor->setFont(designFont({QStringLiteral("Times New Roman"), 14.25}));
    // Unlike the paste pane, the document takes the focus by Tab as well as by click.
    txtEditor->setFocusPolicy(Qt::StrongFocus);
    txtEditor->setScreenReaderName(QStringLiteral("Document"));
}

// Each dialog is a separate object with values of its own, although all of them go through the
// same dialog service. That matters because the values outlast a single use: saveAsDialog, for
// one, holds the document's name.
void FrmMain::createDialogs()
{
    // Passing the window as parent ties the dialog's lifetime to it, so nothing has to delete the
    // dialogs.
    auto dialog = [this](const char *name) {
        auto *created = new CommonDialog(m_services.dialogs, this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    saveAsDialog = dialog("saveAsDialog");
    borderDialog = dialog("borderDialog");
    printerDialog = dialog("printerDialog");
    fontDialog = dialog("fontDialog");
    openDialog = dialog("openDialog");
    // Needs txtEditor with its font already set. Since the Font command applies the dialog's
    // values even after a cancel, starting from the editor's font keeps a first cancel from
    // restyling the text.
    startFontDialogAtEditorFont(*fontDialog, *txtEditor);
}

// The buttons are children of the frame, so their places count from its corner and not from the
// client area's. Neighbours within a group overlap by one pixel: cmdNew ends at (840 + 495) / 15 =
// 89 and cmdOpen starts at 1320 / 15 = 88. Keep that overlap when moving a button.
void FrmMain::createToolbar()
{
    frmToolBar = new Frame(centralWidget());
    place(*frmToolBar, QStringLiteral("frmToolBar"), {120, 0, 9135, 735});
    frmToolBar->setFrameStyle(QFrame::Box | QFrame::Sunken);
    setAccessibleRole(*frmToolBar, QAccessible::ToolBar);
    frmToolBar->setAccessibleName(QStringLiteral("Toolbar"));
    QFrame &bar = *frmToolBar;

    const FontSpec tahoma{QStringLiteral("Tahoma"), 15.75};
    const FontSpec tahomaBold{QStringLiteral("Tahoma"), 15.75, true};
    const FontSpec tahomaItalic{QStringLiteral("Tahoma"), 15.75, false, true};
    // Red is in the lowest byte, so this is red 255, green 224, blue 192.
    constexpr std::uint32_t lightOrange = 0x00C0E0FF;

    cmdAboutMe =
        pictureButton(bar, "cmdAboutMe", {0, 120, 495, 495}, ":/icons/tarvex.svg", "About Me");
    cmdNew = pictureButton(bar, "cmdNew", {840, 120, 495, 495}, ":/icons/new.svg", "New Document");
    cmdOpen = pictureButton(bar, "cmdOpen", {1320, 120, 495, 495}, ":/icons/open.svg", "Open File");
    cmdSave = pictureButton(bar, "cmdSave", {1800, 120, 495, 495}, ":/icons/save.svg", "Save File");
    cmdPrint = pictureButton(bar, "cmdPrint", {2280, 120, 495, 495}, ":/icons/print.svg", "Print");
    cmdBold =
        captionButton(bar, "cmdBold", {3000, 120, 375, 495}, "B", tahomaBold, lightOrange, "Bold");
    cmdItalic = captionButton(bar, "cmdItalic", {3360, 120, 375, 495}, "I", tahomaItalic,
                              lightOrange, "Italic");
    cmdUnderline = captionButton(bar, "cmdUnderline", {3720, 120, 375, 495}, "U", tahoma,
                                 lightOrange, "Underline");
    cmdCut =
        pictureButton(bar, "cmdCut", {4320, 120, 855, 495}, ":/icons/cut.svg", "Cut (Ctrl + X)");
    cmdCopy =
        pictureButton(bar, "cmdCopy", {5160, 120, 855, 495}, ":/icons/copy.svg", "Copy (Ctrl + C)");
    cmdPaste = pictureButton(bar, "cmdPaste", {6000, 120, 855, 495}, ":/icons/paste.svg",
                             "Paste (Ctrl + V)");
    cmdClear = pictureButton(bar, "cmdClear", {7080, 120, 855, 495}, ":/icons/clear.svg", "Clear");
    // Taller than the other buttons and flush with the frame's far corner: 8280 + 855 = 9135 is
    // the frame's width and 120 + 615 = 735 its height.
    btnExit =
        pictureButton(bar, "btnExit", {8280, 120, 855, 615}, ":/icons/exit.svg", "Exit Program");
    btnExit->setFont(designFont({QStringLiteral("MS Sans Serif"), 9.75, true}));

    // createMenus disables the matching four menu entries; keep both lists in step, or a button
    // and its entry will start in different states.
    for (QPushButton *startsDisabled : {cmdCut, cmdCopy, cmdPaste, cmdClear})
        startsDisabled->setEnabled(false);
}

// The labels share one row at 5760 / 15 = 384 pixels, 17 pixels high, between the document and the
// paste pane. They are children of the client area, so a place here can be compared directly with
// those of the editors.
void FrmMain::createStatusLine()
{
    QWidget &client = *centralWidget();
    const FontSpec times{QStringLiteral("Times New Roman"), 14.25};
    const FontSpec timesItalic{QStringLiteral("Times New Roman"), 14.25, false, true};
    const FontSpec timesBold{QStringLiteral("Times New Roman"), 14.25, true};
    const FontSpec captionFont{QStringLiteral("MS Sans Serif"), 8.25, true};
    // Red 128, green 255, blue 128.
    constexpr std::uint32_t lightGreen = 0x0080FF80;

    lblUnderline = label(client, "lblUnderline", {4320, 5760, 1095, 255}, "Underline", times,
                         Qt::AlignHCenter);
    lblItalic =
        label(client, "lblItalic", {3480, 5760, 735, 255}, "Italic", timesItalic, Qt::AlignHCenter);
    lblBold = label(client, "lblBold", {2640, 5760, 735, 255}, "Bold", timesBold, Qt::AlignHCenter);
    lblHighlighted = label(client, "lblHighlighted", {8640, 5760, 495, 255}, "", {}, Qt::AlignLeft);
    Label2 = label(client, "Label2", {6240, 5760, 2415, 255},
                   "Length of Highlighted Text:", captionFont, Qt::AlignLeft);
    lblTextPosition =
        label(client, "lblTextPosition", {1680, 5760, 615, 255}, "", {}, Qt::AlignLeft);
    Label1 = label(client, "Label1", {240, 5760, 1455, 255}, "Current Position:", captionFont,
                   Qt::AlignLeft);

    // The caption labels name the empty value labels beside them for screen readers.
    Label1->setBuddy(lblTextPosition);
    Label2->setBuddy(lblHighlighted);

    // The indicators get their colour once, here, so later code only has to show or hide them.
    // They start hidden.
    for (QLabel *indicator : {lblBold, lblItalic, lblUnderline}) {
        paintBackground(*indicator, lightGreen);
        indicator->hide();
    }
}

// The menu bar owns the top-level menus. An ampersand in a caption marks the access key, as in
// E&xit, while the key combinations passed to menuItem are separate shortcuts.
void FrmMain::createMenus()
{
    auto topMenu = [this](const char *name, const QString &caption) {
        QMenu *menu = menuBar()->addMenu(caption);
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    // Indents the three entries under Appearance, so they look like its sub-entries although they
    // sit in the same menu at the same level.
    const QString tenBlanks(10, QLatin1Char(' '));

    mnuFile = topMenu("mnuFile", "&File");
    mnuNew = menuItem(*mnuFile, "mnuNew", "&New Document", Qt::CTRL | Qt::Key_N);
    mnuOpen = menuItem(*mnuFile, "mnuOpen", "&Open...", Qt::CTRL | Qt::Key_O);
    mnuSave = menuItem(*mnuFile, "mnuSave", "&Save", Qt::CTRL | Qt::Key_S);
    mnuSaveAs = menuItem(*mnuFile, "mnuSaveAs", "Save As...");
    mnuSaveAsRich = menuItem(*mnuFile, "mnuSaveAsRich", "Save as Formated Text...");
    menuSeparator(*mnuFile, "mnuLine");
    mnuPrint = menuItem(*mnuFile, "mnuPrint", "&Print...", Qt::CTRL | Qt::Key_F11);
    menuSeparator(*mnuFile, "mnuLine2");
    mnuExit = menuItem(*mnuFile, "mnuExit", "E&xit");

    mnuEdit = topMenu("mnuEdit", "&Edit");
    mnuFont = menuItem(*mnuEdit, "mnuFont", "Appearance");
    mnuFontType = menuItem(*mnuEdit, "mnuFontType", tenBlanks + "&Font...", Qt::CTRL | Qt::Key_F);
    mnuForegroundColor =
        menuItem(*mnuEdit, "mnuForegroundColor", tenBlanks + "Foreground Color...");
    mnuBorderColor = menuItem(*mnuEdit, "mnuBorderColor", tenBlanks + "Border Color...");
    mnuBold = menuItem(*mnuEdit, "mnuBold", "Bold", Qt::CTRL | Qt::Key_B);
    mnuItalic = menuItem(*mnuEdit, "mnuItalic", "Italicize", Qt::CTRL | Qt::Key_I);
    mnuUnder = menuItem(*mnuEdit, "mnuUnder", "Underline", Qt::CTRL | Qt::Key_U);
    menuSeparator(*mnuEdit, "mnuLine3");
    mnuCut = menuItem(*mnuEdit, "mnuCut", "Cut", Qt::CTRL | Qt::Key_X);
    mnuCopy = menuItem(*mnuEdit, "mnuCopy", "Copy", Qt::CTRL | Qt::Key_C);
    mnuPaste = menuItem(*mnuEdit, "mnuPaste", "Paste", Qt::CTRL | Qt::Key_V);
    menuSeparator(*mnuEdit, "mnuLine4");
    mnuClear = menuItem(*mnuEdit, "mnuClear", "Clear", Qt::Key_F12);
    mnuSelectAll = menuItem(*mnuEdit, "mnuSelectAll", "Select All", Qt::CTRL | Qt::Key_A);
    mnuWrap = checkMenuItem(*mnuEdit, "mnuWrap", "Word Wrap Mode", true);
    // The menu side of the four buttons that createToolbar disables.
    for (QAction *startsDisabled : {mnuCut, mnuCopy, mnuPaste, mnuClear})
        startsDisabled->setEnabled(false);

    mnuSpecial = topMenu("mnuSpecial", "&Special");
    mnuUpper = menuItem(*mnuSpecial, "mnuUpper", "Uppercase Convert");
    mnuLower = menuItem(*mnuSpecial, "mnuLower", "Lowercase Convert");
    mnuSummary = menuItem(*mnuSpecial, "mnuSummary", "Document Summary");
    menuSeparator(*mnuSpecial, "mnuLine5");
    // A submenu made directly with addMenu, so its object name has to be set by hand, unlike those
    // that come from topMenu.
    mnuDate = mnuSpecial->addMenu("Insert Date...");
    mnuDate->setObjectName("mnuDate");
    mnuDate1 = menuItem(*mnuDate, "mnuDate1", "## / ## / ##");
    mnuDate2 = menuItem(*mnuDate, "mnuDate2", "");
    mnuDate3 = menuItem(*mnuDate, "mnuDate3", "");
    // Blank entries as designed, named only for screen readers.
    setAccessibleMenuItemName(*mnuDate2, QStringLiteral("Insert Date"));
    setAccessibleMenuItemName(*mnuDate3, QStringLiteral("Blank entry, does nothing"));

    mnuError = topMenu("mnuError", "Throw Errors");
    mnuError1 = menuItem(*mnuError, "mnuError1", "[53]  File Not Found");
    mnuError2 = menuItem(*mnuError, "mnuError2", "[58]  File Already Exists");
    mnuError3 = menuItem(*mnuError, "mnuError3", "[71]  Disk not Ready");
    mnuError4 = menuItem(*mnuError, "mnuError4", "[52]  Bad File Name");
    mnuError5 = menuItem(*mnuError, "mnuError5", "[75]  Invalid Media-Type");
}

// The two hidden top-level menus never appear in the bar; they are shown only as the
// pop-up menus of the paste pane and of the editor.
void FrmMain::createPopupMenus()
{
    const QString tenBlanks(10, QLatin1Char(' '));

    // Made with the window as parent and not through menuBar()->addMenu, which is what keeps both
    // menus out of the bar while the window still owns them.
    mnuX = new QMenu("X", this);
    mnuX->setObjectName("mnuX");
    mnuClearBuffer = menuItem(*mnuX, "mnuClearBuffer", "Clear Paste Buffer");
    menuSeparator(*mnuX, "mnuLine6");
    mnuExit2 = menuItem(*mnuX, "mnuExit2", tenBlanks + "Exit");

    mnuFun = new QMenu("FunStuff", this);
    mnuFun->setObjectName("mnuFun");
    // These are actions of their own, not the ones in the Edit and Special menus, so a binding or
    // enabled state given to one does not reach its counterpart.
    mnuSelect = menuItem(*mnuFun, "mnuSelect", "Select all Text (Highlight)");
    menuSeparator(*mnuFun, "mnuLine7");
    mnuUpper2 = menuItem(*mnuFun, "mnuUpper2", "Upercase selected Text");
    mnuLower2 = menuItem(*mnuFun, "mnuLower2", "Lowercase selected Text");
}

} // namespace tarvex
