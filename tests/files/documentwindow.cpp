#include "documentwindow.h"

#include "window/documenttitle.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace tarvex {

DocumentWindow::DocumentWindow()
{
    if (!folder.isValid())
        QTest::qFail("no temporary folder", __FILE__, __LINE__);
    window->setFileSystem(disk);
}

QStringList DocumentWindow::entries() const
{
    return QDir(folder.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

QString DocumentWindow::title() const
{
    return window->windowTitle();
}

QString DocumentWindow::titleFor(const QString &name)
{
    return DocumentTitle(name);
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        QTest::qFail("cannot write the test file", __FILE__, __LINE__);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

} // namespace tarvex
