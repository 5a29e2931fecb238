#include "platform/failures/steprunner.h"

#include <QTest>

#include <string>

using namespace tarvex;

// A command of three steps whose second step fails a given number of times; the log
// shows what ran, in order.
class StepRunnerTest : public QObject
{
    Q_OBJECT

private:
    std::string log;
    int failuresLeft = 0;

    std::vector<Step> threeSteps(std::int32_t number = 71)
    {
        return {[this] { log += 'a'; },
                [this, number] {
                    log += 'b';
                    if (failuresLeft > 0) {
                        --failuresLeft;
                        raiseFailure(number);
                    }
                    log += 'B';
                },
                [this] { log += 'c'; }};
    }

private slots:
    void init()
    {
        log.clear();
        failuresLeft = 0;
    }

    void allStepsRunInOrderWithoutTheHandler()
    {
        int handled = 0;
        QVERIFY(runSteps(threeSteps(), [&](const RuntimeFailure &) {
            ++handled;
            return Outcome::End;
        }));
        QCOMPARE(log, "abBc");
        QCOMPARE(handled, 0);
    }

    void retryRunsTheFailedStepUntilItSucceeds()
    {
        failuresLeft = 3;
        std::vector<std::int32_t> seen;
        QVERIFY(runSteps(threeSteps(71), [&](const RuntimeFailure &failure) {
            seen.push_back(failure.number());
            return Outcome::Retry;
        }));
        // The step before the failure does not run again; the failing one runs 4 times.
        QCOMPARE(log, "abbbbBc");
        QCOMPARE(seen, (std::vector<std::int32_t>{71, 71, 71}));
    }

    void continueGoesOnWithTheNextStep()
    {
        failuresLeft = 1;
        QVERIFY(runSteps(threeSteps(), [](const RuntimeFailure &) { return Outcome::Continue; }));
        // The rest of the failed step is skipped; the next one runs.
        QCOMPARE(log, "abc");
    }

    void endStopsTheCommandAtTheFailure()
    {
        failuresLeft = 1;
        QVERIFY(!runSteps(threeSteps(), [](const RuntimeFailure &) { return Outcome::End; }));
        QCOMPARE(log, "ab");
    }

    void retryThenEndStopsAfterTheRetries()
    {
        failuresLeft = 5;
        int answers = 0;
        QVERIFY(!runSteps(threeSteps(), [&](const RuntimeFailure &) {
            return ++answers < 3 ? Outcome::Retry : Outcome::End;
        }));
        QCOMPARE(log, "abbb");
        QCOMPARE(answers, 3);
    }

    void continuePastTheLastStepReachesTheEnd()
    {
        std::string ran;
        const std::vector<Step> steps{[&] { ran += '1'; },
                                      [&] {
                                          ran += '2';
                                          raiseFailure(58);
                                      }};
        QVERIFY(runSteps(steps, [](const RuntimeFailure &) { return Outcome::Continue; }));
        QCOMPARE(ran, "12");
    }

    void everyFailingStepMeetsTheHandler()
    {
        // Continue after a failed open: the write then fails in its turn.
        std::vector<std::int16_t> codes;
        const std::vector<Step> steps{[] { raiseFailure(75); }, [] { raiseFailure(52); }, [] {}};
        QVERIFY(runSteps(steps, [&](const RuntimeFailure &failure) {
            codes.push_back(failure.code());
            return Outcome::Continue;
        }));
        QCOMPARE(codes, (std::vector<std::int16_t>{75, 52}));
    }

    void theHandlerSeesTheNumberAndItsSixteenBitCode()
    {
        std::int32_t number = 0;
        std::int16_t code = 0;
        const std::vector<Step> steps{[] { raiseFailure(0x10000 + 53); }};
        QVERIFY(!runSteps(steps, [&](const RuntimeFailure &failure) {
            number = failure.number();
            code = failure.code();
            return Outcome::End;
        }));
        QCOMPARE(number, 0x10000 + 53);
        QCOMPARE(code, std::int16_t(53));
    }

    void aFailureOutsideTheStepsIsNotCaught()
    {
        // A failure of the handler itself belongs to the caller.
        const std::vector<Step> steps{[] { raiseFailure(71); }};
        bool caught = false;
        try {
            runSteps(steps, [](const RuntimeFailure &) -> Outcome { raiseFailure(5); });
        } catch (const RuntimeFailure &failure) {
            caught = failure.number() == 5;
        }
        QVERIFY(caught);
    }

    void aRunInsideAStepHandlesItsOwnFailures()
    {
        // Retry on 53 runs the whole Open anew inside the failed one; the inner run's
        // failures meet the inner handler, and the outer run ends once the inner is done.
        std::string ran;
        int innerHandled = 0;
        int outerHandled = 0;
        const std::vector<Step> inner{[&] {
                                          ran += 'i';
                                          raiseFailure(71);
                                      },
                                      [&] { ran += 'j'; }};
        const std::vector<Step> outer{[&] {
            ran += 'o';
            runSteps(inner, [&](const RuntimeFailure &) {
                ++innerHandled;
                return Outcome::Continue;
            });
            ran += 'O';
        }};
        QVERIFY(runSteps(outer, [&](const RuntimeFailure &) {
            ++outerHandled;
            return Outcome::End;
        }));
        QCOMPARE(ran, "oijO");
        QCOMPARE(innerHandled, 1);
        QCOMPARE(outerHandled, 0);
    }

    void noStepsReachTheEnd()
    {
        QVERIFY(runSteps({}, [](const RuntimeFailure &) { return Outcome::End; }));
    }
};

QTEST_GUILESS_MAIN(StepRunnerTest)
#include "tst_steprunner.moc"
