#include "platform/dialogs/qtfiledialog.h"

#include "platform/dialogs/commondialog.h"
#include "platform/dialogs/filedialogfilter.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace tarvex {

QtFileDialog::QtFileDialog(Purpose purpose, QWidget *parent)
    // Start in the current folder, where the program's relative names (the untitled name)
    // point, not in whatever folder another file dialog of the process visited last.
    : QFileDialog(parent, QString(), QDir::currentPath())
    , m_purpose(purpose)
{
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(purpose == Purpose::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    setWindowTitle(purpose == Purpose::Open ? tr("Open") : tr("Save As"));
}

std::optional<QString> QtFileDialog::run(const FileDialogRequest &request)
{
    prepare(request);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return QFileInfo(files.constFirst()).absoluteFilePath();
}

void QtFileDialog::prepare(const FileDialogRequest &request)
{
    m_createPrompt = m_purpose == Purpose::Open && (request.flags & DialogFlags::CreatePrompt);
    if (m_purpose == Purpose::Open) {
        setFileMode(m_createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    } else {
        setFileMode(QFileDialog::AnyFile);
        setOption(QFileDialog::DontConfirmOverwrite,
                  !(request.flags & DialogFlags::OverwritePrompt));
    }

    const QStringList filters = nameFiltersFromFilter(request.filter);
    if (filters.isEmpty()) {
        setNameFilter(QString());
    } else {
        setNameFilters(filters);
        selectNameFilter(filters.constFirst());
    }

    // A name with a folder opens the dialog in that folder; a bare name (the untitled
    // name, a pattern) stays in the folder the dialog was last in.
    const QString &name = request.fileName;
    const QFileInfo info(name);
    if (name.contains(QLatin1Char('/')) && info.absoluteDir().exists())
        setDirectory(info.absolutePath());
    selectFile(info.fileName());
    if (QLineEdit *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        if (m_nameCompleter)
            edit->setCompleter(m_nameCompleter);
        edit->setText(info.fileName());
    }
}

void QtFileDialog::done(int result)
{
    // The completion list of the name box outlives Qt's dialog: left up it stands over the
    // window and takes the next key, and a folder listing that comes in late raises it
    // again. Off the box, the completer shows nothing until the dialog is shown again.
    if (QLineEdit *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
        if (QCompleter *completer = edit->completer()) {
            m_nameCompleter = completer;
            completer->popup()->hide();
            edit->setCompleter(nullptr);
        }
    }
    QFileDialog::done(result);
}

void QtFileDialog::accept()
{
    // A pattern in the name box (the Open dialog starts with "*.txt") names no file.
    const QLineEdit *edit = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (edit &&
        (edit->text().contains(QLatin1Char('*')) || edit->text().contains(QLatin1Char('?'))))
        return;
    if (m_createPrompt) {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return;
        const QFileInfo chosen(files.constFirst());
        if (!chosen.exists() && !agreesToCreate(chosen.absoluteFilePath()))
            return;
    }
    QFileDialog::accept();
}

bool QtFileDialog::agreesToCreate(const QString &path)
{
    QMessageBox question(
        QMessageBox::Question, windowTitle(),
        tr("%1\ndoes not exist.\nDo you want to create it?").arg(QDir::toNativeSeparators(path)),
        QMessageBox::Yes | QMessageBox::No, this);
    question.setTextFormat(Qt::PlainText);
    question.setDefaultButton(QMessageBox::Yes);
    question.setEscapeButton(QMessageBox::No);
    return question.exec() == QMessageBox::Yes;
}

} // namespace tarvex
