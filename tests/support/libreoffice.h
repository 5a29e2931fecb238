#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tarvex {

// LibreOffice run headless with a profile of its own in a temporary folder, so that no user's
// settings or running instance take part; the files a test gives it, and those it converts,
// may go in the same folder.
class LibreOffice
{
public:
    // Finds the program. Where LibreOffice is not installed, skips the running test (fails it
    // where the folder cannot be made) and gives false: the test then returns at once.
    [[nodiscard]] bool find();

    const QString &program() const { return m_program; }
    QString path() const { return m_folder.path(); }
    QString filePath(const QString &name) const { return m_folder.filePath(name); }

    // The program's arguments that convert files into outFolder: options say what to, e.g.
    // {"--convert-to", "fodt"}.
    QStringList arguments(const QStringList &options, const QString &outFolder,
                          const QStringList &files) const;

    // Converts files as arguments() says. Fails the running test when LibreOffice does not
    // finish or fails.
    void convert(const QStringList &options, const QString &outFolder,
                 const QStringList &files) const;

private:
    QTemporaryDir m_folder;
    QString m_program;
};

} // namespace tarvex
