#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace tarvex {

class CommonDialog;
class FileSystem;
class MessageBoxes;
class RichTextBox;

// The message both Print commands show between the Print dialog and the printing.
inline const QString PrintingMessage =
    QStringLiteral("I'm sorry, but Printing is dead for today.  Please try back tommorow!");
inline const QString PrintingTitle = QStringLiteral("Yo Dude!");

// What the Print commands work on besides the document: the window whose title names the
// print job, the Print dialog, the program's printer, the message boxes, and the file
// layer that a PDF chosen for printing is written through.
struct PrintControls
{
    QWidget &window;
    CommonDialog &printerDialog;
    QPrinter &printer;
    MessageBoxes &messages;
    FileSystem &files;
};

// Both commands show the Print dialog, making the printer chosen the one the program
// prints on, then the message above, and print whether the dialog was confirmed or
// cancelled. The job is named after the document as the window title names it, by its
// file name. A print that fails, or that the printer's queue refuses, is reported in one
// message.

// The Print button (cmdPrint): the whole document with its formatting through the editor;
// afterwards the caret is at the start with nothing selected.
void printDocument(const PrintControls &print, RichTextBox &editor);

// The Print menu item (mnuPrint): one page holding the window's client area for each copy
// chosen in the dialog; the selection stays as it was.
void printWindowCopies(const PrintControls &print, QWidget &clientArea);

} // namespace tarvex
