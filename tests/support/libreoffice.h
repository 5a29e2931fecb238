#pragma once

#include <QString>
#include <QStringList>

namespace tarvex {

// Runs LibreOffice headless on files, with a profile of its own in profileFolder (so that no
// user's settings or running instance take part), writing what it converts to outFolder:
// arguments say what to convert to, e.g. {"--convert-to", "fodt"}. Fails the running test
// when LibreOffice does not finish or fails.
void runLibreOffice(const QString &soffice, const QString &profileFolder,
                    const QStringList &arguments, const QString &outFolder,
                    const QStringList &files);

} // namespace tarvex
