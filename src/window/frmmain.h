#pragma once

#include "files/savehistory.h"
#include "platform/services/services.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;

namespace tarvex {

class CommonDialog;
class FileSystem;
class RichTextBox;
struct DocumentControls;
struct PrintControls;

// The one window of the program. It builds every control from the design, owns them for
// the whole run and binds each control event to its command; nothing is laid out at run
// time, so resizing moves nothing. The controls carry their designed names as object
// names.
class FrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit FrmMain(Services services, QWidget *parent = nullptr);

    // The Load event: runs once, before the window is first shown.
    void Load();

    // The file layer the document commands and the editor go through (the disk unless a
    // test injects faults).
    void setFileSystem(FileSystem &files);

    // The controls, by their designed names.
    RichTextBox *txtEditor = nullptr;
    RichTextBox *txtWindow = nullptr;
    CommonDialog *saveAsDialog = nullptr;
    CommonDialog *borderDialog = nullptr;
    CommonDialog *printerDialog = nullptr;
    CommonDialog *fontDialog = nullptr;
    CommonDialog *openDialog = nullptr;

    QFrame *frmToolBar = nullptr;
    QPushButton *cmdAboutMe = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdOpen = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdBold = nullptr;
    QPushButton *cmdItalic = nullptr;
    QPushButton *cmdUnderline = nullptr;
    QPushButton *cmdCut = nullptr;
    QPushButton *cmdCopy = nullptr;
    QPushButton *cmdPaste = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *btnExit = nullptr;

    QLabel *lblUnderline = nullptr;
    QLabel *lblItalic = nullptr;
    QLabel *lblBold = nullptr;
    QLabel *lblHighlighted = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *lblTextPosition = nullptr;
    QLabel *Label1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuNew = nullptr;
    QAction *mnuOpen = nullptr;
    QAction *mnuSave = nullptr;
    QAction *mnuSaveAs = nullptr;
    QAction *mnuSaveAsRich = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuExit = nullptr;

    QMenu *mnuEdit = nullptr;
    QAction *mnuFont = nullptr;
    QAction *mnuFontType = nullptr;
    QAction *mnuForegroundColor = nullptr;
    QAction *mnuBorderColor = nullptr;
    QAction *mnuBold = nullptr;
    QAction *mnuItalic = nullptr;
    QAction *mnuUnder = nullptr;
    QAction *mnuCut = nullptr;
    QAction *mnuCopy = nullptr;
    QAction *mnuPaste = nullptr;
    QAction *mnuClear = nullptr;
    QAction *mnuSelectAll = nullptr;
    QAction *mnuWrap = nullptr;

    QMenu *mnuSpecial = nullptr;
    QAction *mnuUpper = nullptr;
    QAction *mnuLower = nullptr;
    QAction *mnuSummary = nullptr;
    QMenu *mnuDate = nullptr;
    QAction *mnuDate1 = nullptr;
    QAction *mnuDate2 = nullptr;
    QAction *mnuDate3 = nullptr;

    QMenu *mnuError = nullptr;
    QAction *mnuError1 = nullptr;
    QAction *mnuError2 = nullptr;
    QAction *mnuError3 = nullptr;
    QAction *mnuError4 = nullptr;
    QAction *mnuError5 = nullptr;

    // The two hidden top-level menus, shown only as pop-ups.
    QMenu *mnuX = nullptr;
    QAction *mnuClearBuffer = nullptr;
    QAction *mnuExit2 = nullptr;
    QMenu *mnuFun = nullptr;
    QAction *mnuSelect = nullptr;
    QAction *mnuUpper2 = nullptr;
    QAction *mnuLower2 = nullptr;

private:
    void createClientArea();
    void createEditors();
    void createDialogs();
    void createToolbar();
    void createStatusLine();
    void createMenus();
    void createPopupMenus();
    void bindEvents();
    DocumentControls documentControls();
    PrintControls printControls();

    Services m_services;
    FileSystem *m_files = nullptr;
    SaveHistory m_saveHistory;
};

} // namespace tarvex
