/*
 * Checks reading whole files and replacing them on a real disk, in one temporary folder that is
 * emptied after each test row. Most tests build a file or obstacle there, run a FileSystem call or
 * a staged replacement, then compare the content and the folder's entries, so that a leftover
 * temporary file shows as a failure. Tests that need another user, a private mount, a size limit
 * or a sudden death run their body in a forked child. The child reports through its exit status
 * alone, and the parent turns Refused into a skip.
 */
#include "platform/failures/runtimefailure.h"
#include "platform/fileio/diskreplacement.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tarvex;

namespace {

// The exit status of a child that was not allowed to set up its fault here.
constexpr int Refused = 77;

// Runs body in a child process and returns its exit status. Faults that change the process
// (its user, its mounts) are made there, so they vanish with it.
int inChild(const std::function<int()> &body)
{
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        int status = 1;
        // An exception let out of here would unwind into the child's copy of the test runner, and
        // two processes would go on with the tests.
        try {
            status = body();
        } catch (const std::exception &failure) {
            std::fprintf(stderr, "unexpected: %s\n", failure.what());
            status = 2;
        }
        // _exit writes out no stdio buffers, so messages are flushed by hand. It also runs no
        // destructors, which matters: the child's copy of the temporary folder object would
        // otherwise delete the folder the parent still uses.
        std::fflush(stderr);
        ::_exit(status);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // An exit status carries only its low 8 bits, so a body must return 0 to 255, and must keep 77
    // for Refused. Death by a signal is reported as a shell does: SIGKILL, which is 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Mounts made after this are seen by this process alone.
bool ownMounts()
{
    // The new namespace starts with the old one's sharing settings, so a mount in it could still
    // spread to the rest of the system until the whole tree is made private. The order matters
    // too: making it private first would change the mounts of the parent. Both calls need
    // privileges; without them the result is false.
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

bool becomeNobody()
{
    // The user goes last, since a process that has given up root may no longer change its groups.
    // Setting the real, effective and saved ids together leaves no way back, and dropping the
    // extra groups keeps group permissions from letting the child in.
    return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
           ::setresuid(65534, 65534, 65534) == 0;
}

// Whether the folder's file system makes files without a name (O_TMPFILE).
bool hasUnnamedFiles(const QString &folder)
{
    // O_TMPFILE takes the folder's path, not a file's, and needs write access. Any failure counts
    // as no support. The probe file has no name, so closing it is enough to remove it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Tells a file written in place (same inode) from one replaced by a rename (another inode).
// Follows symlinks; 0 means that stat failed.
ino_t inodeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// The link's own text, one step only and not resolved to a full path; a null string if it cannot
// be read.
QString linkText(const QString &link)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlink(QFile::encodeName(link).constData(), text, sizeof text);
    // readlink puts no NUL at the end, so the text must be cut by the returned length.
    return length < 0 ? QString() : QFile::decodeName(QByteArray(text, length));
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that does not exist and one that may not be read give the same marker. A name that is
    // missing both before and after a save therefore compares as unchanged.
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

// The checks in here return from this helper only: after a failure the test is marked as failed,
// but its caller runs on. The file is closed, and so flushed, when the helper returns.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// 0 stands for no failure. Only RuntimeFailure is turned into a number; another exception passes
// through to the caller.
int failureNumber(const std::function<void()> &operation)
{
    try {
        operation();
    } catch (const RuntimeFailure &failure) {
        return failure.number();
    }
    return 0;
}

// In a child: the save fails with number, and the folder holds exactly what it held before.
int expectFailedSave(const QString &path, QByteArrayView bytes, int number)
{
    const QString folder = QFileInfo(path).absolutePath();
    // entryList sorts by name by default, so the lists from before and after the save can be
    // compared directly.
    const QStringList before =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QByteArray old = contentOf(path);
    const int got = failureNumber([&] { FileSystem::disk().replaceAtomically(path, bytes); });
    // A failed QCOMPARE in the child would not reach the parent, so mismatches are printed to
    // stderr and returned as 1.
    if (got != number) {
        std::fprintf(stderr, "failure number %d, expected %d\n", got, number);
        return 1;
    }
    if (contentOf(path) != old) {
        std::fprintf(stderr, "the old file changed\n");
        return 1;
    }
    const QStringList after =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (after != before) {
        std::fprintf(stderr, "left behind: %s\n", qPrintable(after.join(u' ')));
        return 1;
    }
    return 0;
}

} // namespace

// Lets the type be a column of a test table. The macro has to stand outside any namespace, hence
// the full name.
Q_DECLARE_METATYPE(tarvex::TemporaryFile)

class FileSystemTest : public QObject
{
    Q_OBJECT

private:
    // One folder for the whole run, deleted with the test object. Tests may change its mode and
    // must not rely on what an earlier row left in it.
    QTemporaryDir m_dir;
    // Each replacement test runs with the new file unnamed until the commit and with the
    // named temporary file of file systems without unnamed files.
    void temporaryFileKinds()
    {
        QTest::addColumn<TemporaryFile>("temporary");
        for (const auto &[name, kind] :
             {std::pair{"unnamed", TemporaryFile::Unnamed}, {"named", TemporaryFile::Named}})
            QTest::addRow("%s", name) << kind;
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QStringList folderEntries() const
    {
        // QDir::System adds FIFOs and dangling links, which the other filters pass over; cleanup
        // needs them to empty the folder.
        return QDir(m_dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    }
    FileSystem &files = FileSystem::disk();

private slots:
    // The fixed umask makes the modes of new files independent of the shell that starts the tests.
    // Children inherit it.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        ::umask(022);
    }
    // Runs after each row, failed ones included. The mode is put back first, because a row may
    // have changed it and the entries can only be listed and removed with full access.
    void cleanup()
    {
        QDir dir(m_dir.path());
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0700);
        for (const QString &name : folderEntries()) {
            const QString entry = dir.filePath(name);
            // isDir follows links, so a link to a folder is sorted out here and removed as a link,
            // not by emptying the folder it points to.
            if (QFileInfo(entry).isDir() && !QFileInfo(entry).isSymLink())
                QDir(entry).removeRecursively();
            else
                QFile::remove(entry);
        }
    }

    void readsAllBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The odd 7 bytes make the last block a partial one, and the NUL byte would cut short
        // anything that treats the content as a C string.
        QByteArray large(3 * 1024 * 1024 + 7, 'x');
        large[12345] = '\0';
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("line\r\nline\n");
        // Without the explicit length the literal would end at its first NUL and the row would
        // test an empty file.
        QTest::newRow("NUL bytes and high bytes") << QByteArray("\0\xFF\x80\0", 4);
        QTest::newRow("several megabytes") << large;
    }
    void readsAllBytes()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path("file"), bytes);
        QCOMPARE(files.readAll(path("file")), bytes);
    }

    void readFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        QTest::newRow("missing file") << "missing.txt" << 53;
        QTest::newRow("missing folder") << "nowhere/missing.txt" << 53;
        QTest::newRow("a file used as a folder") << "plain/inside.txt" << 53;
        QTest::newRow("a folder") << "folder" << 75;
        // Opening a FIFO for reading normally waits for a writer. None ever comes here, so a plain
        // open would hang the test.
        QTest::newRow("a FIFO, which must not block") << "fifo" << 75;
        QTest::newRow("a name too long") << QString(NAME_MAX + 1, u'n') << 52;
        QTest::newRow("empty name") << QString() << 52;
    }
    void readFailures()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        writeFile(path("plain"), "x");
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        // path() would put the folder in front of the empty name, and the row would then test the
        // folder instead.
        const QString target = name.isEmpty() ? QString() : path(name);
        QCOMPARE(failureNumber([&] { files.readAll(target); }), number);
    }

    // A sparse file takes no room on disk but reports its full size; it must be refused
    // before any byte is read, or the read would take all memory.
    void tooLargeFileIsRefusedUnread()
    {
        writeFile(path("huge"), "x");
        // The smallest size that must be refused, one byte past the limit.
        const qint64 size = FileSystem::largestReadable() + 1;
        QVERIFY(size > 1024 * 1024);
        QCOMPARE(::truncate(QFile::encodeName(path("huge")).constData(), size), 0);
        // failureNumber would drop the reason, which has to name the file, so the failure is
        // caught here.
        try {
            files.readAll(path("huge"));
            QFAIL("no failure");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), FileTooLargeNumber);
            QVERIFY(failure.reason().contains(path("huge")));
        }
    }

    // The stages of a replacement, as a save meets them one by one: nothing reaches the
    // file before the commit, a second write replaces the first, and a replacement
    // dropped without a commit leaves no trace.
    void replacementInStages_data()
    {
        QTest::addColumn<TemporaryFile>("temporary");
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<bool>("commit");
        QTest::addColumn<QByteArray>("expected");
        const std::pair<const char *, TemporaryFile> kinds[] = {{"unnamed", TemporaryFile::Unnamed},
                                                                {"named", TemporaryFile::Named}};
        for (const auto &[kind, temporary] : kinds) {
            QTest::addRow("%s, dropped before a write", kind)
                << temporary << QList<QByteArray>{} << false << QByteArray("old");
            QTest::addRow("%s, dropped after a write", kind)
                << temporary << QList<QByteArray>{"new"} << false << QByteArray("old");
            QTest::addRow("%s, written and committed", kind)
                << temporary << QList<QByteArray>{"new"} << true << QByteArray("new");
            // The second text must neither follow the first nor lie over it: without a truncation
            // the result would be "shortger first text".
            QTest::addRow("%s, a shorter second write replaces the first", kind)
                << temporary << QList<QByteArray>{"a longer first text", "short"} << true
                << QByteArray("short");
            // A replacement starts out empty, not as a copy of the old file, so committing it at
            // once empties the file.
            QTest::addRow("%s, committed without a write", kind)
                << temporary << QList<QByteArray>{} << true << QByteArray();
        }
    }
    void replacementInStages()
    {
        QFETCH(TemporaryFile, temporary);
        QFETCH(QList<QByteArray>, writes);
        QFETCH(bool, commit);
        QFETCH(QByteArray, expected);
        writeFile(path("doc.txt"), "old");
        {
            // The inner block ends the replacement's life before the checks below, so dropping it
            // without a commit is part of what they see.
            const auto replacement = replaceOnDisk(path("doc.txt"), temporary);
            for (const QByteArray &bytes : writes) {
                replacement->write(bytes);
                QCOMPARE(contentOf(path("doc.txt")), QByteArray("old"));
            }
            if (commit)
                replacement->commit();
        }
        QCOMPARE(contentOf(path("doc.txt")), expected);
        QCOMPARE(folderEntries(), QStringList{"doc.txt"});
    }

    void replacementOfANewFileLeavesNothingWhenDropped_data() { temporaryFileKinds(); }
    void replacementOfANewFileLeavesNothingWhenDropped()
    {
        QFETCH(TemporaryFile, temporary);
        // The replacement is a temporary object, gone at the end of this statement without a
        // commit.
        replaceOnDisk(path("new.txt"), temporary)->write("text");
        QCOMPARE(folderEntries(), QStringList());
    }

    // A commit that fails leaves the file as it was, nothing beside it, and the replacement
    // spent: what tries again takes a new one.
    void aFailedCommitIsSpent_data() { temporaryFileKinds(); }
    void aFailedCommitIsSpent()
    {
        QFETCH(TemporaryFile, temporary);
        const auto replacement = replaceOnDisk(path("doc.txt"), temporary);
        replacement->write("text");
        // A folder taking the name after the replacement began: the rename fails.
        QVERIFY(QDir(m_dir.path()).mkdir("doc.txt"));
        QCOMPARE(failureNumber([&] { replacement->commit(); }), 75);
        // The one entry is the folder made above, not a saved file.
        QCOMPARE(folderEntries(), QStringList{"doc.txt"});
        // With the obstacle gone, a second commit could succeed if the replacement were still
        // usable. Its failure therefore shows that it is spent.
        QVERIFY(QDir(m_dir.path()).rmdir("doc.txt"));
        QVERIFY(failureNumber([&] { replacement->commit(); }) != 0);
        QCOMPARE(folderEntries(), QStringList());
    }

    // Killed in the middle of a save, the program leaves nothing beside the file: the new
    // content has no name until it is complete.
    void aSaveCutShortLeavesNothingBehind_data()
    {
        QTest::addColumn<bool>("written");
        QTest::newRow("killed after the write") << true;
        QTest::newRow("killed before it") << false;
    }
    void aSaveCutShortLeavesNothingBehind()
    {
        QFETCH(bool, written);
        // A temporary file with a name would stay behind after SIGKILL, since no destructor gets
        // to remove it.
        if (!hasUnnamedFiles(m_dir.path()))
            QSKIP("this file system makes no files without a name");
        writeFile(path("doc.txt"), "the old letter");
        // SIGKILL cannot be caught, so no cleanup code runs. The kernel closes the descriptors,
        // and a file without a name disappears with its last one.
        const int status = inChild([&] {
            const auto replacement = FileSystem::disk().beginReplacement(path("doc.txt"));
            if (written)
                replacement->write(QByteArray(1024 * 1024, 'n'));
            ::raise(SIGKILL);
            return 1;
        });
        QCOMPARE(status, 128 + SIGKILL);
        QCOMPARE(folderEntries(), QStringList{"doc.txt"});
        QCOMPARE(contentOf(path("doc.txt")), QByteArray("the old letter"));
    }

    void readRefusesDevicesAndNulNames()
    {
        QCOMPARE(failureNumber([&] { files.readAll(QStringLiteral("/dev/zero")); }), 75);
        // The explicit length keeps the NUL inside the name. Handed on as a C string, the name
        // would end there and mean the file "a".
        QCOMPARE(failureNumber([&] { files.readAll(path(QString::fromUtf16(u"a\u0000b", 3))); }),
                 52);
    }

    void unreadableFileRefusesAccess()
    {
        writeFile(path("secret"), "x");
        QCOMPARE(::chmod(QFile::encodeName(path("secret")).constData(), 0600), 0);
        // The temporary folder is private to its owner at first. Opening it to others makes sure
        // that the refusal comes from the file's mode and not from the folder's.
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        const int status = inChild([&] {
            if (!becomeNobody())
                return Refused;
            // Compared in the child, so that the exit status is a plain yes or no.
            return failureNumber([&] { FileSystem::disk().readAll(path("secret")); }) == 75 ? 0 : 1;
        });
        if (status == Refused)
            QSKIP("cannot switch to the user nobody here");
        QCOMPARE(status, 0);
    }

    void createsNewFileWithTheUsualMode()
    {
        files.replaceAtomically(path("new.rtf"), "content");
        QCOMPARE(contentOf(path("new.rtf")), QByteArray("content"));
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path("new.rtf")).constData(), &info), 0);
        // A new file usually asks for 0666, and the umask 022 takes away the write bits of group
        // and others: 0644. The mask 07777 leaves out the file type, which st_mode holds as well.
        QCOMPARE(int(info.st_mode & 07777), 0644);
        QCOMPARE(folderEntries(), QStringList{"new.rtf"});
    }

    // None of these modes is the 0644 a new file gets, so a replacement that forgot the old mode
    // fails in each row.
    void replacementKeepsTheMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("0600") << 0600;
        QTest::newRow("0640") << 0640;
        QTest::newRow("0755") << 0755;
    }
    void replacementKeepsTheMode()
    {
        QFETCH(int, mode);
        // Longer than the new content, so that a tail left over from the old file would show.
        writeFile(path("doc.rtf"), "old content that is longer");
        QCOMPARE(::chmod(QFile::encodeName(path("doc.rtf")).constData(), mode), 0);
        files.replaceAtomically(path("doc.rtf"), "new");
        QCOMPARE(contentOf(path("doc.rtf")), QByteArray("new"));
        struct stat info
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path("doc.rtf")).constData(), &info), 0);
        QCOMPARE(int(info.st_mode & 07777), mode);
        QCOMPARE(folderEntries(), QStringList{"doc.rtf"});
    }

    void writesLargeContentInFull()
    {
        QByteArray bytes(8 * 1024 * 1024, 'r');
        // The marks lie 4093 bytes apart, so in each following block of 4096 they sit 3 bytes
        // earlier. Swapped or repeated blocks would not compare equal.
        for (int i = 0; i < bytes.size(); i += 4093)
            bytes[i] = static_cast<char>(i);
        files.replaceAtomically(path("big"), bytes);
        QCOMPARE(contentOf(path("big")), bytes);
    }

    void writesThroughSymlinks_data()
    {
        QTest::addColumn<QString>("linkTarget");
        QTest::addColumn<QString>("file");
        QTest::newRow("absolute link") << path("real.rtf") << "real.rtf";
        // A relative link counts from the folder that holds it, not from the working directory of
        // the tests.
        QTest::newRow("relative link") << "real.rtf"
                                       << "real.rtf";
        QTest::newRow("link into a subfolder") << "sub/real.rtf"
                                               << "sub/real.rtf";
        // Takes two steps: link leads to second, and second to real.rtf.
        QTest::newRow("link to a link") << "second"
                                        << "real.rtf";
    }
    void writesThroughSymlinks()
    {
        QFETCH(QString, linkTarget);
        QFETCH(QString, file);
        QVERIFY(QDir(m_dir.path()).mkdir("sub"));
        writeFile(path(file), "old");
        QVERIFY(QFile::link("real.rtf", path("second")));
        QVERIFY(QFile::link(linkTarget, path("link")));
        files.replaceAtomically(path("link"), "new");
        QVERIFY(QFileInfo(path("link")).isSymLink());
        // The link must still hold the same text: a save that renamed over it would put a plain
        // file in its place.
        QCOMPARE(linkText(path("link")), linkTarget);
        QCOMPARE(contentOf(path(file)), QByteArray("new"));
        // The subfolder must hold the saved file alone, or nothing in rows that do not use it, so
        // a temporary file left beside the target is found.
        QCOMPARE(QDir(m_dir.path() + "/sub").entryList(QDir::Files | QDir::Hidden).size(),
                 file.startsWith("sub") ? 1 : 0);
    }

    void danglingSymlinkCreatesItsTarget()
    {
        // The target does not exist yet; the save has to create it where the link points and keep
        // the link.
        QVERIFY(QFile::link("made.rtf", path("link")));
        files.replaceAtomically(path("link"), "new");
        QVERIFY(QFileInfo(path("link")).isSymLink());
        QCOMPARE(contentOf(path("made.rtf")), QByteArray("new"));
    }

    void saveFailures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("number");
        // Saving into a missing folder gives 75, while reading from one gives 53.
        QTest::newRow("missing folder") << "nowhere/doc.rtf" << 75;
        QTest::newRow("a folder in the way") << "folder" << 75;
        QTest::newRow("a FIFO in the way") << "fifo" << 75;
        QTest::newRow("a name too long") << QString(NAME_MAX + 1, u'n') << 52;
        QTest::newRow("empty name") << QString() << 52;
    }
    void saveFailures()
    {
        QFETCH(QString, name);
        QFETCH(int, number);
        QVERIFY(QDir(m_dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
        const QStringList before = folderEntries();
        const QString target = name.isEmpty() ? QString() : path(name);
        QCOMPARE(failureNumber([&] { files.replaceAtomically(target, "bytes"); }), number);
        QCOMPARE(folderEntries(), before);
        // The list above compares names only; a file that had taken the folder's place would pass
        // it.
        QVERIFY(QFileInfo(path("folder")).isDir());
    }

    // A full disk: the write stops part way. The old file must stay whole, and no truncated
    // file may take its place.
    void fullDiskKeepsTheOldFile()
    {
        QVERIFY(QDir(m_dir.path()).mkdir("small"));
        const QString target = path("small/doc.rtf");
        const int status = inChild([&] {
            const QByteArray folder = QFile::encodeName(path("small"));
            // The tmpfs holds 64 KiB and the save needs 200, so the space runs out on the way. The
            // mount is seen by the child alone and needs no unmounting.
            if (!ownMounts() || ::mount("tmpfs", folder.constData(), "tmpfs", 0, "size=64k") != 0)
                return Refused;
            // Written after the mount, since a file put there earlier would be hidden beneath it.
            writeFile(target, "the old letter");
            return expectFailedSave(target, QByteArray(200 * 1024, 'n'), DiskFullNumber);
        });
        if (status == Refused)
            QSKIP("mount namespaces are not allowed here");
        QCOMPARE(status, 0);
    }

    void readOnlyMediumKeepsTheOldFile()
    {
        writeFile(path("doc.rtf"), "the old letter");
        const int status = inChild([&] {
            const QByteArray folder = QFile::encodeName(m_dir.path());
            // Binding the folder onto itself makes it a mount of its own, so that it alone turns
            // read-only and not the whole file system. It takes two calls because the kernel
            // ignores MS_RDONLY in the first bind.
            if (!ownMounts() ||
                ::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0 ||
                ::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                        nullptr) != 0)
                return Refused;
            // Once for a file that exists, then once for a new name.
            if (expectFailedSave(path("doc.rtf"), "new", 75) != 0)
                return 1;
            return expectFailedSave(path("other.rtf"), "new", 75);
        });
        if (status == Refused)
            QSKIP("mount namespaces are not allowed here");
        QCOMPARE(status, 0);
    }

    void refusedAccessKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("folderMode");
        QTest::addColumn<int>("fileMode");
        // The folder's mode alone would allow a rename over the file; the save must still respect
        // that the file is read-only.
        QTest::newRow("file read-only in a writable folder") << "doc.rtf" << 0777 << 0444;
        QTest::newRow("new file in a folder not writable") << "new.rtf" << 0755 << 0666;
        // Written in place, its old bytes could not be kept to put back.
        QTest::newRow("write-only file in a folder not writable") << "doc.rtf" << 0755 << 0222;
    }
    void refusedAccessKeepsTheOldFile()
    {
        QFETCH(QString, name);
        QFETCH(int, folderMode);
        QFETCH(int, fileMode);
        writeFile(path("doc.rtf"), "the old letter");
        QCOMPARE(::chmod(QFile::encodeName(path("doc.rtf")).constData(), fileMode), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), folderMode), 0);
        const int status = inChild([&] {
            if (!becomeNobody())
                return Refused;
            return expectFailedSave(path(name), "new", 75);
        });
        if (status == Refused)
            QSKIP("cannot switch to the user nobody here");
        QCOMPARE(status, 0);
    }

    // Naming the unnamed file needs no privilege: a user without any saves as root does.
    void savesWithoutPrivileges_data() { temporaryFileKinds(); }
    void savesWithoutPrivileges()
    {
        QFETCH(TemporaryFile, temporary);
        writeFile(path("doc.rtf"), "the old letter");
        QCOMPARE(::chmod(QFile::encodeName(path("doc.rtf")).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0777), 0);
        const int status = inChild([&] {
            if (!becomeNobody())
                return Refused;
            // The failure number becomes the exit status, so 0 means that both saves went through:
            // one over an existing file, one under a new name.
            return failureNumber([&] {
                for (const char *name : {"doc.rtf", "new.rtf"}) {
                    const auto replacement = replaceOnDisk(path(name), temporary);
                    replacement->write("new");
                    replacement->commit();
                }
            });
        });
        if (status == Refused)
            QSKIP("cannot switch to the user nobody here");
        QCOMPARE(status, 0);
        QCOMPARE(contentOf(path("doc.rtf")), QByteArray("new"));
        QCOMPARE(contentOf(path("new.rtf")), QByteArray("new"));
        QCOMPARE(folderEntries(), (QStringList{"doc.rtf", "new.rtf"}));
    }

    // A file the user may write, in a folder where they may not make files (a shared
    // folder): written in place, the same file, with nothing left beside it.
    void writableFileInAFolderNotWritableIsWrittenInPlace_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("longer") << QByteArray("the new and longer letter");
        // The write in place has to cut the file as well: "new" laid over "the old letter" would
        // leave "new old letter".
        QTest::newRow("shorter") << QByteArray("new");
        QTest::newRow("empty") << QByteArray();
    }
    void writableFileInAFolderNotWritableIsWrittenInPlace()
    {
        QFETCH(QByteArray, bytes);
        writeFile(path("doc.rtf"), "the old letter");
        QCOMPARE(::chmod(QFile::encodeName(path("doc.rtf")).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        // Taken before the save; the same number afterwards shows that no other file was put in
        // its place.
        const ino_t inode = inodeOf(path("doc.rtf"));
        const int status = inChild([&] {
            if (!becomeNobody())
                return Refused;
            return failureNumber(
                [&] { FileSystem::disk().replaceAtomically(path("doc.rtf"), bytes); });
        });
        if (status == Refused)
            QSKIP("cannot switch to the user nobody here");
        QCOMPARE(status, 0);
        QCOMPARE(contentOf(path("doc.rtf")), bytes);
        QCOMPARE(inodeOf(path("doc.rtf")), inode);
        QCOMPARE(folderEntries(), QStringList{"doc.rtf"});
    }

    // The file may not grow past a limit (RLIMIT_FSIZE, as a quota does): the write in place
    // stops part way, and the old bytes are written back.
    void aFailedWriteInPlacePutsTheOldBytesBack()
    {
        // Far shorter than the 4096 bytes allowed below, so that writing it back stays within the
        // limit.
        const QByteArray old = "the old letter, which is longer than the new one's first part";
        writeFile(path("doc.rtf"), old);
        QCOMPARE(::chmod(QFile::encodeName(path("doc.rtf")).constData(), 0666), 0);
        QCOMPARE(::chmod(QFile::encodeName(m_dir.path()).constData(), 0755), 0);
        const int status = inChild([&] {
            if (!becomeNobody())
                return Refused;
            // By default this signal kills a process that writes past its limit. Ignored, it lets
            // the write fail with an error the save can handle.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{4096, 4096};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return Refused;
            // Of the 65536 bytes only the first 4096 fit, so the old text is already overwritten
            // when the write fails.
            return expectFailedSave(path("doc.rtf"), QByteArray(64 * 1024, 'n'), DiskFullNumber);
        });
        if (status == Refused)
            QSKIP("cannot switch to the user nobody here");
        QCOMPARE(status, 0);
        QCOMPARE(contentOf(path("doc.rtf")), old);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_GUILESS_MAIN(FileSystemTest)
#include "tst_filesystem.moc"
