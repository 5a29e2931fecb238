#pragma once

#include "editing/commandsource.h"

class QWidget;

namespace tarvex {

class CommonDialog;
class FileSystem;
class MessageBoxes;
class RichTextBox;
class SaveHistory;

// What the document commands work on: the window (for its title), the editor, the two file
// dialogs (the Save dialog's FileName is the document name), the message boxes, the file
// layer, and what the save commands remember between commands.
struct DocumentControls
{
    QWidget &window;
    RichTextBox &editor;
    CommonDialog &saveAsDialog;
    CommonDialog &openDialog;
    MessageBoxes &messages;
    FileSystem &files;
    SaveHistory &history;
};

// The file-type list of the Open and Save dialogs.
inline constexpr char FileTypeList[] = "Text Files|*.txt|Documents|*.doc|All Files|*.*";

} // namespace tarvex
