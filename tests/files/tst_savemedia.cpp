// Save on media that really fail: a full disk and a read-only mount, made in a mount
// namespace of this test's own (skipped where the system refuses one).
#include "documentwindow.h"

#include "platform/dialogs/commondialog.h"
#include "platform/richtext/richtextbox.h"
#include "platform/services/messagebox.h"

#include <QPushButton>
#include <QtTest>

#include <clocale>
#include <sched.h>
#include <sys/mount.h>

using namespace tarvex;

// Drives the Save button against the real file system, with failures that come from the kernel
// instead of an injected fault. initTestCase() first moves the process into its own mount
// namespace; each test then mounts something inside the window's folder, saves into it and checks
// the box and the old file. cleanup() takes the mount away again.
class SaveMediaTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DocumentWindow> w;
    // The mount that cleanup() has to remove, empty when there is none. It is set only once a
    // mount has succeeded.
    QString m_mounted;

    // Mounts made from here on are seen by this test alone.
    static bool ownMounts()
    {
        // A new namespace alone is not enough: mounts copied into it may still be shared with the
        // parent, so the whole tree is made private too.
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    }

    bool mountTinyDisk(const QString &folder)
    {
        if (!QDir().mkpath(folder))
            return false;
        // The limit of 64 KB is far below the roughly 200 KB that the test saves, but leaves room
        // for the short old letter.
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") != 0)
            return false;
        m_mounted = folder;
        return true;
    }

    bool remountReadOnly(const QString &folder)
    {
        const QByteArray native = QFile::encodeName(folder);
        // Linux ignores the read-only flag on the first bind call, so the folder is bound onto
        // itself and then remounted. The path is recorded between the two, so cleanup() undoes the
        // bind even if the remount fails.
        if (::mount(native.constData(), native.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        m_mounted = folder;
        return ::mount(nullptr, native.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
    }

    void saveNamed(const QString &name, const QString &text)
    {
        // The name goes straight into the dialog object, so Save asks nothing and the title stays
        // untitled until a save succeeds.
        w->frm().saveAsDialog->setFileName(name);
        w->frm().txtEditor->setText(text);
        w->frm().cmdSave->click();
    }

private slots:
    void initTestCase()
    {
        // A skip in initTestCase() skips all the tests of the class.
        if (!ownMounts())
            QSKIP("mount namespaces are not allowed here");
    }
    void init()
    {
        QVERIFY(std::setlocale(LC_ALL, "C.UTF-8"));
        w = std::make_unique<DocumentWindow>();
        w->frm().setFileSystem(FileSystem::disk());
    }
    void cleanup()
    {
        // The mount lies inside the window's folder, so it goes before the window does. MNT_DETACH
        // works even while something still uses it.
        if (!m_mounted.isEmpty())
            ::umount2(QFile::encodeName(m_mounted).constData(), MNT_DETACH);
        m_mounted.clear();
        QCOMPARE(w->messages().pendingAnswers(), 0);
        w.reset();
        std::setlocale(LC_ALL, "");
    }

    // The write stops part way: one message with the system's reason and the file's name,
    // and the old file stays whole.
    void fullDiskKeepsTheOldFile()
    {
        const QString folder = w->path("small");
        if (!mountTinyDisk(folder))
            QSKIP("cannot mount a tmpfs here");
        const QString name = folder + QStringLiteral("/letter.txt");
        writeFileBytes(name, "the old letter\r\n");
        w->messages().answer(MsgAnswer::Ok);

        // 200 KB in short lines: one long line would only make the layout slow.
        saveNamed(name, (QString(99, u'n') + u'\n').repeated(2048));

        QCOMPARE(w->messages().count(), 1);
        const ShownMessageBox &box = w->messages().last();
        QCOMPARE(box.style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QVERIFY2(box.text.startsWith(name + QStringLiteral("\n\n")), qPrintable(box.text));
        QVERIFY2(box.text.contains(QStringLiteral("No space left on device")),
                 qPrintable(box.text));
        QCOMPARE(fileBytes(name), QByteArray("the old letter\r\n"));
        // Hidden entries are listed too, so a partly written temporary file would show up.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"letter.txt"});
        QCOMPARE(w->title(), QStringLiteral("NoName.txt  -  Tarvex 2.0b"));
    }

    void readOnlyMediumGetsItsMessage_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("an existing file") << true;
        QTest::newRow("a new file") << false;
    }
    void readOnlyMediumGetsItsMessage()
    {
        QFETCH(bool, existing);
        const QString folder = w->path("cdrom");
        QVERIFY(QDir().mkpath(folder));
        const QString name = folder + QStringLiteral("/letter.txt");
        // The old letter has to be written before the folder turns read-only.
        if (existing)
            writeFileBytes(name, "the old letter\r\n");
        if (!remountReadOnly(folder))
            QSKIP("cannot remount read-only here");
        w->messages().answer(MsgAnswer::Ok);

        saveNamed(name, QStringLiteral("new"));

        QCOMPARE(w->messages().count(), 1);
        QCOMPARE(w->messages().last().style, 48);
        QVERIFY(w->messages().last().text.startsWith(QStringLiteral("Not able to write")));
        QCOMPARE(fileBytes(name), existing ? QByteArray("the old letter\r\n") : "<missing>");
    }
};

QTEST_MAIN(SaveMediaTest)
#include "tst_savemedia.moc"
