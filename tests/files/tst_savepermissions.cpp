// Save and Open where the system refuses access. Root is refused nothing, so as root the
// test gives up its privileges first and runs as the user nobody (skipped where it cannot).
#include "documentwindow.h"

#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

#include <QPushButton>
#include <QtTest>

#include <clocale>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvex;

namespace {

// chown, setresgid and setresuid in initTestCase are all given this one number, as user id and as
// group id.
constexpr uid_t Nobody = 65534;

// Takes the mode in octal as chmod does and turns the path into the file system's own encoding
// first. A refusal comes back as false, so callers wrap the call in QVERIFY and stop before
// testing with the wrong mode.
bool chmodPath(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

} // namespace

class SavePermissionsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    std::unique_ptr<DocumentWindow> w;

    QString path(const QString &name) const { return m_folder.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The order matters: the folder is given away while the process is still root, then the
        // supplementary groups and the group ids go, and the user id goes last, because without
        // root the earlier calls would be refused. Setting the real, effective and saved ids
        // together leaves no way back to root, which would pass every permission check.
        if (::geteuid() == 0) {
            // The folder becomes nobody's, so that it can be cleaned up by nobody.
            if (::chown(QFile::encodeName(m_folder.path()).constData(), Nobody, Nobody) != 0 ||
                ::setgroups(0, nullptr) != 0 || ::setresgid(Nobody, Nobody, Nobody) != 0 ||
                ::setresuid(Nobody, Nobody, Nobody) != 0)
                QSKIP("cannot switch to the user nobody here");
        }
    }
    void init()
    {
        // setlocale returns null for a locale that is not installed, which fails the test here
        // instead of letting it run under another locale.
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        w = std::make_unique<DocumentWindow>();
        w->frm().setFileSystem(FileSystem::disk());
        w->frm().txtEditor->setText(QStringLiteral("new text"));
    }
    void cleanup()
    {
        // Comes first because a row may have left the folder at 0500, in which the next row could
        // neither remove nor create its file. It also runs after a failed test.
        QVERIFY(chmodPath(m_folder.path(), 0700));
        // An answer still queued means that a message the test expected was not shown.
        QCOMPARE(w->messages().pendingAnswers(), 0);
        w.reset();
        std::setlocale(LC_ALL, "");
    }

    void refusedWriteGetsItsMessageAndKeepsTheFile_data()
    {
        QTest::addColumn<int>("fileMode");
        QTest::addColumn<int>("folderMode");
        QTest::newRow("a read-only file") << 0444 << 0700;
        QTest::newRow("a new file in a folder that may not be written") << -1 << 0500;
    }
    void refusedWriteGetsItsMessageAndKeepsTheFile()
    {
        QFETCH(int, fileMode);
        QFETCH(int, folderMode);
        const QString name = path(QStringLiteral("letter.txt"));
        QFile::remove(name);
        const bool exists = fileMode >= 0;
        if (exists) {
            writeFileBytes(name, "the old letter\r\n");
            QVERIFY(chmodPath(name, fileMode));
        }
        QVERIFY(chmodPath(m_folder.path(), folderMode));
        w->frm().saveAsDialog->setFileName(name);
        w->messages().answer(MsgAnswer::Ok);

        w->frm().cmdSave->click();

        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().style, 48);
        QVERIFY(w->messages().last().text.startsWith(QStringLiteral("Not able to write")));
        QCOMPARE(fileBytes(name), exists ? QByteArray("the old letter\r\n") : "<missing>");
        QCOMPARE(w->title(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
        if (exists)
            QVERIFY(chmodPath(name, 0644));
    }

    // The user may write the file but not make files in its folder (a shared folder): the
    // file is written in place, and its name goes into the title.
    void writableFileInAFolderThatMayNotBeWrittenIsSaved()
    {
        const QString name = path(QStringLiteral("notes.txt"));
        QFile::remove(name);
        writeFileBytes(name, "the old notes\r\n");
        QVERIFY(chmodPath(m_folder.path(), 0500));
        w->frm().saveAsDialog->setFileName(name);

        w->frm().cmdSave->click();

        QCOMPARE(w->messages().count(), 0);
        QCOMPARE(fileBytes(name), QByteArray("new text\r\n"));
        QCOMPARE(w->title(), DocumentWindow::titleFor(name));
        QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"notes.txt"});
    }

    // A file that may not be read is told in one message; the document stays.
    void unreadableFileIsToldOnOpen()
    {
        const QString name = path(QStringLiteral("secret.txt"));
        writeFileBytes(name, "secret");
        // 0200 leaves the owner write access only, so opening the file for reading is refused.
        QVERIFY(chmodPath(name, 0200));
        w->dialogs().answerOpen(name);
        w->messages().answer(MsgAnswer::Ok);

        w->frm().cmdOpen->click();

        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY2(w->messages().last().text.contains(QStringLiteral("Permission denied")),
                 qPrintable(w->messages().last().text));
        QCOMPARE(w->frm().txtEditor->Text(), QStringLiteral("new text"));
        QCOMPARE(w->title(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
    }
};

QTEST_MAIN(SavePermissionsTest)
#include "tst_savepermissions.moc"
