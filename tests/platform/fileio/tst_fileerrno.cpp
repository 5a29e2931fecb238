/*
 * Checks how system errno values become the failure numbers that commands work with. One table is
 * run for both reading and writing, and the one value whose meaning depends on the action gets
 * rows of its own. Two further tests check that numbers survive narrowing to 16 bits and that a
 * raised failure carries its reason and path.
 */
#include "platform/failures/runtimefailure.h"
#include "platform/fileio/fileerrno.h"

#include <QTest>

#include <cerrno>

using namespace tarvex;

class FileErrnoTest : public QObject
{
    Q_OBJECT

private slots:
    void mapsErrno_data()
    {
        QTest::addColumn<int>("errnoValue");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("number");

        // Values whose number is the same for reading and writing. The last two rows have no
        // number of their own and are expected as SystemErrorBase plus the errno.
        const struct
        {
            const char *name;
            int value;
            int number;
        } both[] = {
            {"EINVAL", EINVAL, 52},
            {"ENAMETOOLONG", ENAMETOOLONG, 52},
            {"EEXIST", EEXIST, 58},
            {"EIO", EIO, 71},
            {"ENXIO", ENXIO, 71},
            {"ENODEV", ENODEV, 71},
            {"ENOMEDIUM", ENOMEDIUM, 71},
            {"EACCES", EACCES, 75},
            {"EPERM", EPERM, 75},
            {"EROFS", EROFS, 75},
            {"EISDIR", EISDIR, 75},
            {"ETXTBSY", ETXTBSY, 75},
            {"ENOSPC", ENOSPC, DiskFullNumber},
            {"EDQUOT", EDQUOT, DiskFullNumber},
            {"EMFILE", EMFILE, SystemErrorBase + EMFILE},
            {"ELOOP", ELOOP, SystemErrorBase + ELOOP},
        };
        // Each entry yields two rows, for example "EIO reading" and "EIO writing", both expecting
        // 71.
        for (const auto &row : both) {
            QTest::addRow("%s reading", row.name) << row.value << false << row.number;
            QTest::addRow("%s writing", row.name) << row.value << true << row.number;
        }
        QTest::newRow("ENOENT reading: file not found") << ENOENT << false << 53;
        // When writing, a missing file is no error in itself, so ENOENT is reported as 75 rather
        // than 53.
        QTest::newRow("ENOENT writing: the folder refuses") << ENOENT << true << 75;
    }
    void mapsErrno()
    {
        QFETCH(int, errnoValue);
        QFETCH(bool, writing);
        QFETCH(int, number);
        QCOMPARE(fileErrorNumber(errnoValue, writing ? FileAction::Write : FileAction::Read),
                 number);
    }

    // Commands narrow the number to 16 bits before looking it up: an errno the table has no
    // row for must not turn into one of its codes on the way.
    void unmappedErrnoNeverLandsInTheTable()
    {
        const QList<int> table = {52, 53, 58, 71, 75};
        for (int value = 1; value < 256; ++value) {
            const int number = fileErrorNumber(value, FileAction::Write);
            const int code = RuntimeFailure(number).code();
            // The 16-bit code must equal the full number, so nothing is lost in narrowing for
            // errno values 1 to 255.
            QCOMPARE(code, number);
            // Only values that fell through to the base offset are tested here; mapped ones such
            // as EIO belong in the table.
            if (number == SystemErrorBase + value)
                QVERIFY(!table.contains(code));
        }
    }

    void failureCarriesTheSystemReasonAndPath()
    {
        try {
            // Expected to throw, with the system's own message for the errno and the path both in
            // the reason.
            raiseFileError(ENOSPC, FileAction::Write, QStringLiteral("/x/letter.rtf"));
            QFAIL("no failure raised");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), DiskFullNumber);
            QVERIFY2(failure.reason().contains(QStringLiteral("No space left on device")),
                     qPrintable(failure.reason()));
            QVERIFY(failure.reason().contains(QStringLiteral("/x/letter.rtf")));
        }
    }
};

QTEST_GUILESS_MAIN(FileErrnoTest)
#include "tst_fileerrno.moc"
