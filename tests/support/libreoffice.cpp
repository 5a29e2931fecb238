#include "libreoffice.h"

#include <QProcess>
#include <QTest>
#include <QUrl>

namespace tarvex {

void runLibreOffice(const QString &soffice, const QString &profileFolder,
                    const QStringList &arguments, const QString &outFolder,
                    const QStringList &files)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(soffice,
                  QStringList{QStringLiteral("-env:UserInstallation=") +
                                  QUrl::fromLocalFile(profileFolder).toString(),
                              QStringLiteral("--headless"), QStringLiteral("--norestore")} +
                      arguments + QStringList{QStringLiteral("--outdir"), outFolder} + files);
    QVERIFY2(process.waitForFinished(240000), "LibreOffice did not finish");
    QVERIFY2(process.exitCode() == 0, process.readAll().constData());
}

} // namespace tarvex
