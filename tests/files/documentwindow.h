#pragma once

#include "faultydisk.h"
#include "startedwindow.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvex {

// The started window over a faulty disk (that fails only when told), with a folder of its
// own for the files a test reads and writes.
struct DocumentWindow : StartedWindow
{
    DocumentWindow();

    FaultyDisk disk;
    QTemporaryDir folder;

    FrmMain &frm() { return *window; }
    ScriptedMessageBoxes &messages() { return services.messages; }
    ScriptedDialogs &dialogs() { return services.dialogs; }

    // Runs a command by its control's designed name, as a click on it does.
    void run(const QString &control);

    QString path(const QString &name) const { return folder.filePath(name); }
    // Everything in the folder, hidden files included: a save must leave nothing behind.
    QStringList entries() const;
    QString title() const;
    // The title the window shows for a name.
    static QString titleFor(const QString &name);
};

void writeFileBytes(const QString &path, const QByteArray &bytes);
// The file's bytes, or "<missing>".
QByteArray fileBytes(const QString &path);

} // namespace tarvex
