#pragma once

#include "platform/dialogs/dialogpresenter.h"

#include <QCompleter>
#include <QFileDialog>
#include <QPointer>

#include <optional>

namespace tarvex {

// Qt's own file dialog, set up from a file dialog request each time it is shown.
//
// It is always Qt's widget dialog, never the desktop's: the create question of an Open
// dialog has to look at the chosen name before the dialog closes, which only this dialog
// lets us do, and Open and Save should look alike.
class QtFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    enum class Purpose
    {
        Open,
        Save
    };

    explicit QtFileDialog(Purpose purpose, QWidget *parent = nullptr);

    // Shows the dialog modally and returns the full path chosen, or nothing on Cancel.
    std::optional<QString> run(const FileDialogRequest &request);

protected:
    void accept() override;
    void done(int result) override;

private:
    void prepare(const FileDialogRequest &request);
    // Open with the create prompt: a missing file is accepted only when the user agrees.
    bool agreesToCreate(const QString &path);

    Purpose m_purpose;
    bool m_createPrompt = false;
    // The name box's completer, taken off the box while the dialog is closed.
    QPointer<QCompleter> m_nameCompleter;
};

} // namespace tarvex
