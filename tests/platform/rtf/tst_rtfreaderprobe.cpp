// A file full of things that would fetch, open or run something elsewhere: reading it
// must do none of it. Watched from outside with strace, through the tarvex-rtf tool.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Builds an RTF file whose template, fields and linked object point at decoy files, a loopback URL
// and a command, then has strace run tarvex-rtf on it. The tool's output must hold the stored
// result text, and the trace must show no decoy path, internet socket or second program start.
// Without strace or the built tool the test is skipped.
class tst_RtfReaderProbe : public QObject
{
    Q_OBJECT

private slots:
    void readingFetchesAndOpensNothing();
};

void tst_RtfReaderProbe::readingFetchesAndOpensNothing()
{
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    const QString tool = qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tarvex-rtf");
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    if (!QFile::exists(tool))
        QSKIP("tarvex-rtf is not built");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A loopback address keeps an attempted connection on this machine, while the connect call
    // would still be traced.
    const QByteArray url = "http://127.0.0.1:9/x";
    const QByteArray secret = QDir(dir.path()).filePath(QStringLiteral("secret.txt")).toUtf8();
    const QByteArray picture = QDir(dir.path()).filePath(QStringLiteral("picture.png")).toUtf8();
    const QByteArray dotFile = QDir(dir.path()).filePath(QStringLiteral("evil.dot")).toUtf8();
    // The decoys really exist, so code that checks for a file before opening it would go on to the
    // traced open.
    for (const QByteArray &path : {secret, picture, dotFile}) {
        QFile file(QString::fromUtf8(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }

    const QByteArray probe =
        "{\\rtf1{\\*\\template " + dotFile +
        "}"
        "{\\field{\\*\\fldinst HYPERLINK \"" +
        url +
        "\"}{\\fldrslt link}} "
        "{\\field{\\*\\fldinst INCLUDETEXT \"" +
        secret +
        "\"}{\\fldrslt cached}} "
        "{\\field{\\*\\fldinst INCLUDEPICTURE \"" +
        picture +
        "\" \\\\d}{\\fldrslt pic}} "
        "{\\field{\\*\\fldinst DDEAUTO cmd \"/c calc\"}{\\fldrslt dde}} "
        "{\\object\\objautlink{\\*\\objclass Word.Document.8}{\\*\\objdata 0105}"
        "{\\*\\objlink " +
        url + "}{\\result obj}} end}";
    const QString probeFile = dir.filePath(QStringLiteral("probe.rtf"));
    {
        // The inner scope closes the file, which flushes it to disk before the tool reads it.
        QFile file(probeFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(probe);
    }

    const QString log = dir.filePath(QStringLiteral("strace.log"));
    QProcess process;
    // With -f child processes are traced too, and -o keeps the trace apart from the tool's own
    // output.
    process.start(strace, {QStringLiteral("-f"), QStringLiteral("-e"),
                           QStringLiteral("trace=connect,openat,execve"), QStringLiteral("-o"), log,
                           tool, QStringLiteral("text"), probeFile});
    QVERIFY(process.waitForFinished(60000));
    QFile traceFile(log);
    // A failed run that left a log is not skipped; it fails on the exit code below.
    if (process.exitCode() != 0 && !traceFile.exists())
        QSKIP("strace cannot trace here");
    QCOMPARE(process.exitCode(), 0);
    // One word comes from each \fldrslt or \result group, so the reader got past every construct
    // to the end.
    QVERIFY(QString::fromUtf8(process.readAllStandardOutput())
                .contains(QStringLiteral("link cached pic dde obj end")));

    QVERIFY(traceFile.open(QIODevice::ReadOnly));
    const QByteArray trace = traceFile.readAll();
    QVERIFY(trace.contains(probeFile.toUtf8())); // the trace sees the file being read
    QVERIFY(!trace.contains(secret));
    QVERIFY(!trace.contains(picture));
    QVERIFY(!trace.contains(dotFile));
    // As a substring this also catches AF_INET6, while local AF_UNIX sockets pass.
    QVERIFY(!trace.contains("AF_INET")); // no network connection of any kind
    QCOMPARE(trace.count("execve("), 1); // strace starting the tool, nothing after
}

QTEST_GUILESS_MAIN(tst_RtfReaderProbe)
#include "tst_rtfreaderprobe.moc"
