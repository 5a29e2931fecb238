/*
 * Drives the window as a user would, finding each control by its object name, and reads the
 * results back from the folder on disk and the window title. Setup, lookup and write problems go
 * to QTest::qFail, which records the failure and returns, so the code after it still runs.
 */
#include "documentwindow.h"

#include "window/documenttitle.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

namespace tarvex {

DocumentWindow::DocumentWindow()
{
    if (!folder.isValid())
        QTest::qFail("no temporary folder", __FILE__, __LINE__);
    window->setFileSystem(disk);
}

void DocumentWindow::run(const QString &control)
{
    // A button wins over an action of the same name.
    if (auto *button = window->findChild<QPushButton *>(control))
        button->click();
    else if (auto *item = window->findChild<QAction *>(control))
        item->trigger();
    else
        QTest::qFail(qPrintable("no control " + control), __FILE__, __LINE__);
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
    // The size comparison catches a short write as well as the -1 of a failed one.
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
