// ReportFileError: the row's box, the outcome for each answer, Retry on 53 running the
// toolbar's Open, codes outside the table, and the restart after a failure inside it.
#include "errors/reportfileerror.h"
#include "platform/services/messagebox.h"

#include "scriptedmessageboxes.h"

#include <QTest>

using namespace tarvex;

// Runs the reporter with scripted answers and a callback that stands for Open, then compares the
// outcome, the number of boxes and the number of calls. A code with a row shows its box and the
// answer picks the outcome; a code without one returns End in silence. When the callback throws,
// the reporter handles the failure itself and may show the box a second time. The declaration lets
// Outcome be a test data column.
Q_DECLARE_METATYPE(tarvex::Outcome)

class ReportFileErrorTest : public QObject
{
    Q_OBJECT

private slots:
    void outcomeOfEachAnswer_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("answer");
        QTest::addColumn<Outcome>("outcome");
        QTest::addColumn<int>("opens");
        QTest::newRow("52 Retry") << 52 << MsgAnswer::Retry << Outcome::Retry << 0;
        QTest::newRow("52 Cancel") << 52 << MsgAnswer::Cancel << Outcome::End << 0;
        // The outcome is End and not Retry: the reporter has run Open itself, so the caller has no
        // step to repeat.
        QTest::newRow("53 Retry runs Open") << 53 << MsgAnswer::Retry << Outcome::End << 1;
        QTest::newRow("53 Cancel") << 53 << MsgAnswer::Cancel << Outcome::End << 0;
        QTest::newRow("58 Yes") << 58 << MsgAnswer::Yes << Outcome::Continue << 0;
        QTest::newRow("58 No") << 58 << MsgAnswer::No << Outcome::End << 0;
        QTest::newRow("58 Cancel") << 58 << MsgAnswer::Cancel << Outcome::End << 0;
        QTest::newRow("71 Retry") << 71 << MsgAnswer::Retry << Outcome::Retry << 0;
        QTest::newRow("71 Cancel") << 71 << MsgAnswer::Cancel << Outcome::End << 0;
        QTest::newRow("75 OK") << 75 << MsgAnswer::Ok << Outcome::End << 0;
    }
    void outcomeOfEachAnswer()
    {
        QFETCH(int, code);
        QFETCH(int, answer);
        QFETCH(Outcome, outcome);
        QFETCH(int, opens);
        ScriptedMessageBoxes messages{answer};
        int opened = 0;
        // Filled in by the callback, so it tells how many boxes had been shown when Open ran; -1
        // cannot be mistaken for a real count.
        int boxesWhenOpened = -1;
        const Outcome got = ReportFileError(static_cast<std::int16_t>(code), messages, [&] {
            ++opened;
            boxesWhenOpened = messages.count();
        });
        QCOMPARE(got, outcome);
        QCOMPARE(messages.count(), 1);
        QCOMPARE(opened, opens);
        if (opens)
            QCOMPARE(boxesWhenOpened, 1); // Open runs after the answer, before the return
    }

    void codesOutsideTheTableShowNothing_data()
    {
        QTest::addColumn<int>("code");
        QTest::newRow("0") << 0;
        QTest::newRow("54") << 54;
        QTest::newRow("76") << 76;
        QTest::newRow("-53") << -53;
        // This and the next row are the limits of the 16-bit parameter, so the cast below changes
        // none of the listed codes.
        QTest::newRow("-32768") << -32768;
        QTest::newRow("32767") << 32767;
    }
    void codesOutsideTheTableShowNothing()
    {
        QFETCH(int, code);
        // No answer is scripted, because no box may ask for one.
        ScriptedMessageBoxes messages;
        bool opened = false;
        QCOMPARE(ReportFileError(static_cast<std::int16_t>(code), messages, [&] { opened = true; }),
                 Outcome::End);
        QCOMPARE(messages.count(), 0);
        QVERIFY(!opened);
    }

    // A failure out of the Open it ran shows the row again, once; a second one ends.
    void failureInsideRestartsTheSelectionOnce_data()
    {
        QTest::addColumn<int>("failingOpens");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("opens");
        QTest::newRow("one failure, then Cancel")
            << 1 << QList<int>{MsgAnswer::Retry, MsgAnswer::Cancel} << 2 << 1;
        // The first Retry runs an Open that throws, the box returns, and the second Retry runs an
        // Open that succeeds: two boxes and two calls.
        QTest::newRow("one failure, then Retry and a good Open")
            << 1 << QList<int>{MsgAnswer::Retry, MsgAnswer::Retry} << 2 << 2;
        // The second throw neither shows a third box nor leaves the reporter; the call still
        // returns End.
        QTest::newRow("two failures end the routine")
            << 2 << QList<int>{MsgAnswer::Retry, MsgAnswer::Retry} << 2 << 2;
    }
    void failureInsideRestartsTheSelectionOnce()
    {
        QFETCH(int, failingOpens);
        QFETCH(QList<int>, answers);
        QFETCH(int, boxes);
        QFETCH(int, opens);
        ScriptedMessageBoxes messages;
        for (int answer : answers)
            messages.answer(answer);
        int opened = 0;
        const Outcome got = ReportFileError(53, messages, [&] {
            // The callback throws 71 although the reporter was called with 53. The restart keeps
            // the original code, which is why both boxes must carry the text for 53.
            if (++opened <= failingOpens)
                throw RuntimeFailure(71);
        });
        QCOMPARE(got, Outcome::End);
        QCOMPARE(messages.count(), boxes);
        QCOMPARE(opened, opens);
        for (const ShownMessageBox &box : messages.shown())
            QCOMPARE(box.text, QStringLiteral("The specified file was not found!"));
    }
};

QTEST_GUILESS_MAIN(ReportFileErrorTest)
#include "tst_reporter.moc"
