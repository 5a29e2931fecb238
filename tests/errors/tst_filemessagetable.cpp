// The file error table: each row's message, box and the meaning of every answer, the lookup
// by failure number, and the message for failures that have no row.
#include "errors/fileerrortable.h"
#include "errors/filefailuremessage.h"
#include "platform/services/messagebox.h"

#include "scriptedmessageboxes.h"

#include <QTest>

using namespace tarvex;

// Checks the path from a failure number to a message box in separate stages. A number is looked up
// for one user of the table, the row found is shown through a scripted box, and the scripted
// answer is turned into a meaning; a failure without a row goes to a general message instead. No
// real box appears, because the script supplies the answer and records the text, style and title.
// The declaration lets the enum travel through the test data as a column type.
Q_DECLARE_METATYPE(tarvex::AnswerMeaning)

class FileMessageTableTest : public QObject
{
    Q_OBJECT

private slots:
    void rowsShowTheirMessage_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::newRow("52") << 52
                            << "You used invalid characters in your filename.  Please use only "
                               "letters and numbers(Must start with a letter."
                            << 53;
        QTest::newRow("53") << 53 << "The specified file was not found!" << 53;
        QTest::newRow("58")
            << 58 << "The specified file already exists... Are you sure you want to overwrite it?"
            << 51;
        QTest::newRow("71") << 71
                            << "Hmmm... the specified drive isn't responding. Verify that there is "
                               "actually a diskette inserted!"
                            << 53;
        QTest::newRow("75") << 75
                            << "Not able to write to specified media... Verify that you aren't "
                               "attempting to save to a CD-Rom, or other Read-Only device."
                            << 48;
    }
    void rowsShowTheirMessage()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        QFETCH(int, style);
        const FileErrorRow *row = fileErrorRow(code, TableUser::Reporter);
        QVERIFY(row);
        // One answer serves all five rows here, since only the box is compared; what an answer
        // means is left to answersMean.
        ScriptedMessageBoxes messages{MsgAnswer::Cancel};
        askFileError(messages, *row);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, text);
        QCOMPARE(messages.last().style, style);
        QCOMPARE(messages.last().title, QString()); // the application's title
    }

    void answersMean_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<AnswerMeaning>("meaning");
        using enum AnswerMeaning;
        QTest::newRow("52 Retry") << 52 << MsgAnswer::Retry << RetryStep;
        QTest::newRow("52 Cancel") << 52 << MsgAnswer::Cancel << End;
        // Retry depends on the row: for 52 and 71 it repeats the failed step, while for 53 it asks
        // for Open to be run.
        QTest::newRow("53 Retry") << 53 << MsgAnswer::Retry << RunOpen;
        QTest::newRow("53 Cancel") << 53 << MsgAnswer::Cancel << End;
        QTest::newRow("58 Yes") << 58 << MsgAnswer::Yes << ContinueNext;
        QTest::newRow("58 No") << 58 << MsgAnswer::No << End;
        QTest::newRow("58 Cancel") << 58 << MsgAnswer::Cancel << End;
        QTest::newRow("71 Retry") << 71 << MsgAnswer::Retry << RetryStep;
        QTest::newRow("71 Cancel") << 71 << MsgAnswer::Cancel << End;
        QTest::newRow("75 OK") << 75 << MsgAnswer::Ok << End;
        // The box for 71 is tested with Retry and Cancel; a Yes must fall back to End and not pick
        // up the ContinueNext that Yes has on 58.
        QTest::newRow("an answer the row does not offer") << 71 << MsgAnswer::Yes << End;
    }
    void answersMean()
    {
        QFETCH(int, code);
        QFETCH(int, answer);
        QFETCH(AnswerMeaning, meaning);
        const FileErrorRow *row = fileErrorRow(code, TableUser::Reporter);
        QVERIFY(row);
        ScriptedMessageBoxes messages{answer};
        QCOMPARE(askFileError(messages, *row), meaning);
    }

    // One number can have a row for one user and none for another. Among the numbers tried, Open
    // sees just 53, Save sees 52, 58, 71 and 75, and the reporter sees all five. A null result is
    // the normal sign for "no row", so callers have to test it before use.
    void eachUserShowsItsRows_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("reporter");
        QTest::newRow("52") << 52 << false << true << true;
        QTest::newRow("53") << 53 << true << false << true;
        QTest::newRow("58") << 58 << false << true << true;
        QTest::newRow("71") << 71 << false << true << true;
        QTest::newRow("75") << 75 << false << true << true;
        QTest::newRow("0") << 0 << false << false << false;
        // The sign counts: -53 must not be found as 53.
        QTest::newRow("negative") << -53 << false << false << false;
        QTest::newRow("54") << 54 << false << false << false;
        QTest::newRow("76") << 76 << false << false << false;
        QTest::newRow("disk full") << 61 << false << false << false;
        QTest::newRow("cancelled dialog") << 32755 << false << false << false;
        // 65536 + 53 would narrow to 53 by wrapping; a number too wide has no row.
        QTest::newRow("beyond 16 bits") << 65536 + 53 << false << false << false;
        // -65536 + 75 is -65461, whose low 16 bits are 75, so plain truncation would find the row
        // for 75 from the negative side too.
        QTest::newRow("below 16 bits") << -65536 + 75 << false << false << false;
    }
    void eachUserShowsItsRows()
    {
        QFETCH(int, number);
        QFETCH(bool, open);
        QFETCH(bool, save);
        QFETCH(bool, reporter);
        QCOMPARE(fileErrorRow(number, TableUser::Open) != nullptr, open);
        QCOMPARE(fileErrorRow(number, TableUser::Save) != nullptr, save);
        QCOMPARE(fileErrorRow(number, TableUser::Reporter) != nullptr, reporter);
        // The row is read only where one is expected, as the lookup gives null otherwise.
        // Comparing its code catches a lookup that finds some row, but the wrong one.
        if (reporter)
            QCOMPARE(int(fileErrorRow(number, TableUser::Reporter)->code), number);
    }

    // Both ends of the 16-bit range are kept and the first number past either end gives an empty
    // optional. Without that check 32768 would typically wrap to -32768 and pass for a different
    // code.
    void narrowing()
    {
        QCOMPARE(narrowedCode(53), std::optional<std::int16_t>(53));
        QCOMPARE(narrowedCode(-32768), std::optional<std::int16_t>(-32768));
        QCOMPARE(narrowedCode(32767), std::optional<std::int16_t>(32767));
        QCOMPARE(narrowedCode(32768), std::optional<std::int16_t>());
        QCOMPARE(narrowedCode(-32769), std::optional<std::int16_t>());
    }

    // The text is the file name, a blank line and the reason. Each row takes away or repeats one
    // of these parts, to show that the message never names the path twice and is never left
    // without a reason.
    void failureOutsideTheTableNamesFileAndReason_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("text");
        // The reason already ends in ": /mnt/small/letter.txt". That tail is dropped, so the path
        // stands only on the first line and "No space left on device" remains below it.
        QTest::newRow("reason ending in the path")
            << 61 << "No space left on device: /mnt/small/letter.txt"
            << "/mnt/small/letter.txt"
            << "/mnt/small/letter.txt\n\nNo space left on device";
        QTest::newRow("reason without the path") << 321 << "Not a text or RTF file"
                                                 << "/home/u/photo.png"
                                                 << "/home/u/photo.png\n\nNot a text or RTF file";
        // With an empty reason the number takes its place, here as "Error 1005".
        QTest::newRow("no reason at all") << 1005 << QString() << "/tmp/a.txt"
                                          << "/tmp/a.txt\n\nError 1005";
        // Without a file name the blank line goes as well, leaving the reason alone.
        QTest::newRow("no file name")
            << 61 << "No space left on device" << QString() << "No space left on device";
    }
    void failureOutsideTheTableNamesFileAndReason()
    {
        QFETCH(int, number);
        QFETCH(QString, reason);
        QFETCH(QString, fileName);
        QFETCH(QString, text);
        ScriptedMessageBoxes messages{MsgAnswer::Ok};
        showFileFailure(messages, RuntimeFailure(number, reason), fileName);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.last().text, text);
        QCOMPARE(messages.last().style, MsgStyle::OkOnly + MsgStyle::Exclamation);
        QCOMPARE(messages.last().title, QString());
    }
};

QTEST_GUILESS_MAIN(FileMessageTableTest)
#include "tst_filemessagetable.moc"
