#include "libreoffice.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

namespace tarvex {

bool LibreOffice::find()
{
    m_program = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // QSKIP and QVERIFY return from the function they stand in, which gives nothing back.
    if (m_program.isEmpty()) {
        [] { QSKIP("LibreOffice (soffice) is not installed"); }();
        return false;
    }
    [this] { QVERIFY(m_folder.isValid()); }();
    return !QTest::currentTestFailed();
}

QStringList LibreOffice::arguments(const QStringList &options, const QString &outFolder,
                                   const QStringList &files) const
{
    return QStringList{QStringLiteral("-env:UserInstallation=") +
                           QUrl::fromLocalFile(filePath(QStringLiteral("profile"))).toString(),
                       QStringLiteral("--headless"), QStringLiteral("--norestore")} +
           options + QStringList{QStringLiteral("--outdir"), outFolder} + files;
}

void LibreOffice::convert(const QStringList &options, const QString &outFolder,
                          const QStringList &files) const
{
    // LibreOffice now and then dies while it makes a new profile on its first start, before
    // it reads any file: one more start is then the same conversion, not a second chance
    // for a file it could not read.
    QByteArray output;
    for (int start = 1; start <= 2; ++start) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(m_program, arguments(options, outFolder, files));
        QVERIFY2(process.waitForFinished(240000), "LibreOffice did not finish");
        if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
            return;
        output += process.readAll();
    }
    QFAIL(output.constData());
}

} // namespace tarvex
