#include "libreoffice.h"

#include <QProcess>
#include <QTest>
#include <QUrl>

namespace tarvex {

void runLibreOffice(const QString &soffice, const QString &profileFolder,
                    const QStringList &arguments, const QString &outFolder,
                    const QStringList &files)
{
    // LibreOffice now and then dies while it makes a new profile on its first start, before
    // it reads any file: one more start is then the same conversion, not a second chance
    // for a file it could not read.
    QByteArray output;
    for (int start = 1; start <= 2; ++start) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(soffice,
                      QStringList{QStringLiteral("-env:UserInstallation=") +
                                      QUrl::fromLocalFile(profileFolder).toString(),
                                  QStringLiteral("--headless"), QStringLiteral("--norestore")} +
                          arguments + QStringList{QStringLiteral("--outdir"), outFolder} + files);
        QVERIFY2(process.waitForFinished(240000), "LibreOffice did not finish");
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return;
        output += process.readAll();
    }
    QFAIL(output.constData());
}

} // namespace tarvex
