#include <QProcess>
#include <QTest>

// The real ProgramEnd leaves the process from inside a handler; it runs in a probe
// program of its own, whose output shows what still ran.
class QtProgramEndTest : public QObject
{
    Q_OBJECT

private slots:
    void endsAtOnceAndRunsNothingAfter()
    {
        QProcess probe;
        probe.start(QStringLiteral(PROGRAM_END_PROBE), {});
        QVERIFY2(probe.waitForStarted(), qPrintable(probe.errorString()));
        QVERIFY(probe.waitForFinished(60000));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        // The handler's own output is there (flushed), and nothing after it: not the rest
        // of the handler, not a queued event, not the close or teardown of the program.
        QCOMPARE(probe.readAllStandardOutput(), QByteArray("handler ran"));
    }
};

QTEST_GUILESS_MAIN(QtProgramEndTest)
#include "tst_qtprogramend.moc"
