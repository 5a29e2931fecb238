#include "files/savedocument.h"

#include "errors/fileerrortable.h"
#include "errors/filefailuremessage.h"
#include "files/outputfile.h"
#include "files/plaintextfile.h"
#include "files/savedialog.h"
#include "files/savehistory.h"
#include "platform/dialogs/commondialog.h"
#include "platform/failures/steprunner.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"
#include "platform/fileio/plaintext.h"
#include "platform/richtext/richtextbox.h"
#include "platform/rtf/rtfreader.h"
#include "platform/services/messagebox.h"
#include "window/documenttitle.h"

#include <QWidget>

#include <optional>

namespace tarvex {

namespace {

// Whether the file holds formatted text, which a plain-text save would lose. A file that
// cannot be read holds nothing to lose here; the save itself meets whatever is wrong.
bool holdsFormattedText(FileSystem &files, const QString &name)
{
    constexpr qsizetype MarkAndRtfStart = 16;
    try {
        return rtf::isRtf(files.readStart(name, MarkAndRtfStart));
    } catch (const RuntimeFailure &) {
        return false;
    }
}

// One run of Save or Save As: the command's own name, file number 1, and the bytes of the
// file once they are made, so that a retried write writes the same text again.
class SaveRun
{
public:
    explicit SaveRun(const DocumentControls &controls)
        : c(controls)
    {
    }

    // Held by reference, so the controls must outlive the run; each SaveRun is a local of one
    // command.
    const DocumentControls &c;
    QString name;

    // The Save dialog; a cancel ends the command as a cancelled Open does, writing nothing.
    void askForName()
    {
        if (!askForDocumentName(c))
            raiseFailure(CancelErrorNumber);
    }
    void readName() { name = c.saveAsDialog.FileName(); }
    void openFile()
    {
        if (name != m_mayLoseFormatting && holdsFormattedText(c.files, name)) {
            if (!agreesToLoseFormatting())
                raiseFailure(CancelErrorNumber);
            m_mayLoseFormatting = name;
        }
        m_fileNumber1.open(c.files, name);
    }
    void writeText() { m_fileNumber1.write(fileBytes()); }
    void closeFile() { m_fileNumber1.close(); }
    // The title names a file only once that file is in place: a user who went on past a
    // failed close is told that nothing was saved.
    void showName()
    {
        if (!m_fileNumber1.inPlace())
            throw RuntimeFailure(NotSavedNumber,
                                 QStringLiteral("The document was not saved; the file was "
                                                "left as it was: ") +
                                     name);
        c.history.wrote(name);
        c.window.setWindowTitle(DocumentTitle(name));
    }

    void run(const std::vector<Step> &steps)
    {
        runSteps(steps, [this](const RuntimeFailure &failure) { return failed(failure); });
    }

private:
    const QByteArray &fileBytes()
    {
        // Filled only when the encoding lost nothing or the user accepted the loss. A retried
        // write therefore reuses the bytes and does not ask the question again.
        if (!m_bytes) {
            bool lossless = true;
            QByteArray bytes = plainTextFileBytes(c.editor, localeCodeSet(), &lossless);
            // A refusal is raised as a cancel, which failed ends without a message. The file is
            // already open by then, but closeFile is not reached, so nothing is committed.
            if (!lossless && !agreesToLoseCharacters())
                raiseFailure(CancelErrorNumber);
            m_bytes = std::move(bytes);
        }
        return *m_bytes;
    }

    bool agreesToLoseCharacters()
    {
        const QString question = QStringLiteral(
            "Some characters of this document have no place in this system's character set "
            "and would be saved as \"?\".  Save anyway?");
        // No and Cancel both count as a refusal.
        return c.messages.show(question, MsgStyle::YesNoCancel + MsgStyle::Exclamation) ==
               MsgAnswer::Yes;
    }

    bool agreesToLoseFormatting()
    {
        const QString question =
            name + QStringLiteral("\n\nThis file holds formatted text.  Saved as plain text, "
                                  "it keeps the text alone and all of its formatting is "
                                  "lost.  Save anyway?");
        return c.messages.show(question, MsgStyle::YesNoCancel + MsgStyle::Exclamation) ==
               MsgAnswer::Yes;
    }

    Outcome failed(const RuntimeFailure &failure)
    {
        if (failure.number() == CancelErrorNumber)
            return Outcome::End;
        if (failure.number() == FolderNotSyncedNumber) {
            // The file is in place: the user is told it may not last, and the save goes on.
            showFileFailure(c.messages, failure, name);
            return Outcome::Continue;
        }
        const FileErrorRow *row = fileErrorRow(failure.number(), TableUser::Save);
        if (!row) {
            showFileFailure(c.messages, failure, name);
            return Outcome::End;
        }
        switch (askFileError(c.messages, *row)) {
        case AnswerMeaning::RetryStep:
            return Outcome::Retry;
        case AnswerMeaning::ContinueNext:
            return Outcome::Continue;
        case AnswerMeaning::RunOpen:
        case AnswerMeaning::End:
            break;
        }
        return Outcome::End;
    }

    OutputFile m_fileNumber1;
    std::optional<QByteArray> m_bytes;
    QString m_mayLoseFormatting; // the name the user agreed to save over as plain text
};

} // namespace

void saveDocument(const DocumentControls &controls, From from)
{
    SaveRun save(controls);
    CommonDialog &dialog = controls.saveAsDialog;
    bool unnamed = false;
    std::vector<Step> steps = {
        /* 1 */ [&] { save.readName(); },
        /* 2 */ [&] { dialog.setFilter(QString::fromLatin1(FileTypeList)); },
        // 3. The name test: exactly the untitled name, case and blanks included.
        // After an Open the name is still the earlier document's: ask, as for no name.
        /* 3 */
        [&] {
            unnamed = save.name == QLatin1String(UntitledName) || controls.history.openedFile();
        },
        /* 3a */
        [&] {
            if (unnamed)
                dialog.setFlags(DialogFlags::OverwritePrompt);
        },
        /* 3b */
        [&] {
            if (unnamed)
                save.askForName();
        },
        /* 3c */
        [&] {
            if (unnamed)
                save.readName();
        },
        /* 4 */ [&] { save.openFile(); },
        /* 5 */ [&] { save.writeText(); },
        /* 6 */ [&] { save.closeFile(); },
        /* 7 */ [&] { save.showName(); },
    };
    if (from == From::Button)
        steps.push_back(/* 8 */ [&] { controls.editor.SetFocus(); });
    save.run(steps);
}

void saveDocumentAs(const DocumentControls &controls)
{
    SaveRun save(controls);
    CommonDialog &dialog = controls.saveAsDialog;
    // Step 4 has to follow step 3, because the dialog holds the newly chosen name only after it
    // has been shown.
    save.run({
        /* 1 */ [&] { dialog.setFilter(QString::fromLatin1(FileTypeList)); },
        /* 2 */ [&] { dialog.setFlags(DialogFlags::OverwritePrompt); },
        /* 3 */ [&] { save.askForName(); },
        /* 4 */ [&] { save.readName(); },
        /* 5 */ [&] { save.openFile(); },
        /* 6 */ [&] { save.writeText(); },
        /* 7 */ [&] { save.closeFile(); },
        /* 8 */ [&] { save.showName(); },
    });
}

} // namespace tarvex
