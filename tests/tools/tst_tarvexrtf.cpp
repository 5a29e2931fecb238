/*
 * Tests the tarvex-rtf command-line tool from outside, by running the built program as a child
 * process and checking its exit code, standard output and standard error. Typically a test writes
 * its input with fileWith(), runs the tool through tool() and compares the result; the last two
 * run it through traced(), which makes chosen system calls fail. The tests expect 0 for success, 1
 * for a file that cannot be read or written, 2 for wrong usage and 3 for a file written with a
 * warning. initTestCase() has to find the program first and skips the whole run when it is not
 * there.
 */
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result
{
    // -1 stands for a run without a normal exit: not started, not finished in time, or crashed. No
    // test expects it.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Result run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    // A UTF-8 locale whatever the machine's: under the C locale Qt itself warns on stderr.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Result result;
    if (!process.waitForFinished(60000))
        return result;
    // After a crash exitCode() has no meaning, so it is not passed on.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

} // namespace

class TarvexRtfTest : public QObject
{
    Q_OBJECT

private:
    QString m_tool;
    // One folder serves all tests, and files stay in it from one test to the next. Several tests
    // reuse in.rtf and out.rtf.
    QTemporaryDir m_dir;

    Result tool(const QStringList &arguments) { return run(m_tool, arguments); }

    // Writes the bytes unchanged, replacing a file of the same name, and returns its full path.
    // The file is closed when the function returns, so the tool then finds all of it on disk.
    QString fileWith(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }

    // The tool under strace with one system call fault injected; StraceMissing as the exit
    // code where strace is not installed or may not trace.
    static constexpr int StraceMissing = -2;
    Result traced(const QString &injection, const QStringList &arguments)
    {
        const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
        if (strace.isEmpty())
            return {StraceMissing, {}, {}};
        // -f also follows child processes and threads. The trace itself goes to /dev/null, so
        // standard error holds the tool's messages, which the tests check, and strace's own
        // complaints.
        Result result = run(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e",
                                                "inject=" + injection, m_tool} +
                                        arguments);
        // strace puts its name before its own errors, for instance when it is not permitted to
        // trace. The run then says nothing about the tool, whatever the exit code.
        if (result.err.contains("strace:"))
            result.exitCode = StraceMissing;
        return result;
    }

    QStringList folderEntries() const
    {
        // Hidden files are listed too, so a leftover temporary file whose name starts with a dot
        // is noticed. The sorted order makes two lists comparable.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden);
    }

private slots:
    void initTestCase()
    {
        // With the variable unset the path is "/tarvex-rtf", which normally does not exist, so the
        // run is skipped. QSKIP in initTestCase() skips all the tests, not just this function.
        m_tool = qEnvironmentVariable("TARVEX_BUILD_DIR") + QStringLiteral("/tarvex-rtf");
        if (!QFileInfo(m_tool).isExecutable())
            QSKIP("tarvex-rtf is not built next to the tests (TARVEX_BUILD_DIR)");
        QVERIFY(m_dir.isValid());
    }

    void wrongUsage_data()
    {
        // The rows cover no command, an unknown one, too few files and too many. The test creates
        // none of the files named, as the arguments alone must lead to the usage message.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList{"print", "x"};
        QTest::newRow("text without a file") << QStringList{"text"};
        QTest::newRow("runs with two files") << QStringList{"runs", "a", "b"};
        QTest::newRow("roundtrip without an output") << QStringList{"roundtrip", "a"};
    }
    void wrongUsage()
    {
        QFETCH(QStringList, arguments);
        const Result result = tool(arguments);
        QCOMPARE(result.exitCode, 2);
        QVERIFY(result.err.contains("usage"));
        QVERIFY(result.out.isEmpty());
    }

    void unreadableInputIsOneLine_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("text") << "text";
        QTest::newRow("runs") << "runs";
        QTest::newRow("roundtrip") << "roundtrip";
    }
    void unreadableInputIsOneLine()
    {
        QFETCH(QString, command);
        QStringList arguments{command, m_dir.filePath("absent.rtf")};
        // Without an output path roundtrip would stop at the usage check with exit code 2 and
        // never try the missing input.
        if (command == u"roundtrip")
            arguments << m_dir.filePath("out.rtf");
        const Result result = tool(arguments);
        QCOMPARE(result.exitCode, 1);
        // Exactly one line break also rules out extra warnings, such as those Qt prints under the
        // C locale.
        QCOMPARE(result.err.count('\n'), 1);
        QVERIFY2(result.err.contains("53"), result.err.constData());
        // Later tests create out.rtf in this same folder. The check relies on Qt running test
        // functions in the order they are declared, so keep this one before them.
        QVERIFY(!QFile::exists(m_dir.filePath("out.rtf")));
    }

    void textOfPlainAndRichFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("plain text with a final break")
            << QByteArray("one\r\ntwo\r\n") << QByteArray("one\ntwo\n");
        // The lone byte E9 is not valid UTF-8, so it has to be read as an 8-bit character; it
        // comes out as the two UTF-8 bytes C3 A9.
        QTest::newRow("8-bit plain text") << QByteArray("caf\xE9") << QByteArray("caf\xC3\xA9");
        // \par and \line both become a line break and \tab a tab character. No \par follows
        // "four", so the output has no final break.
        QTest::newRow("rtf") << QByteArray("{\\rtf1\\ansi caf\\'e9\\par two\\line three\\tab four}")
                             << QByteArray("caf\xC3\xA9\ntwo\nthree\tfour");
    }
    void textOfPlainAndRichFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, text);
        // The name has no extension, so the tool must tell RTF from plain text by the content.
        const Result result = tool({"text", fileWith("input", bytes)});
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(result.out, text);
    }

    void runsAreJsonLines()
    {
        // \fs counts half points, so \fs24 is 12 points and \fs29 is 14.5. The colour table opens
        // with an empty entry, number 0, which makes \cf1 the red one.
        const QString input = fileWith(
            "runs.rtf", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
                        "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 plain \\b bold\\b0 "
                        "\\f1\\fs29\\cf1\\i\\ul\\strike \"all\"}");
        const Result result = tool({"runs", input});
        QCOMPARE(result.exitCode, 0);
        // Trimming removes the last line break, which would otherwise add an empty element to the
        // list.
        const QList<QByteArray> lines = result.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 4); // three runs, one paragraph
        const auto object = [&](int i) { return QJsonDocument::fromJson(lines[i]).object(); };
        QCOMPARE(object(0).value("text").toString(), QStringLiteral("plain "));
        QCOMPARE(object(0).value("font").toString(), QStringLiteral("Arial"));
        QCOMPARE(object(0).value("size").toDouble(), 12.0);
        QCOMPARE(object(0).value("bold").toBool(), false);
        QCOMPARE(object(0).value("color").toString(), QStringLiteral("#000000"));
        QCOMPARE(object(1).value("text").toString(), QStringLiteral("bold"));
        QCOMPARE(object(1).value("bold").toBool(), true);
        const QJsonObject last = object(2);
        // The quotation marks are part of the text, so this also checks that the tool escapes them
        // in its JSON.
        QCOMPARE(last.value("text").toString(), QStringLiteral("\"all\""));
        QCOMPARE(last.value("font").toString(), QStringLiteral("Courier New"));
        QCOMPARE(last.value("size").toDouble(), 14.5);
        QCOMPARE(last.value("color").toString(), QStringLiteral("#ff0000"));
        QVERIFY(last.value("italic").toBool() && last.value("underline").toBool() &&
                last.value("strike").toBool());
        // A run has exactly the eight keys read in this test, so adding one to the tool's output
        // means changing this number.
        QCOMPARE(last.keys().size(), 8);
    }

    void runsEndWithTheParagraphsStructure()
    {
        // List 5 has two levels, decimal and lower-case letters, and \ls1 refers to it through the
        // override table. In a level text \'02 is the length, and \'00 or \'01 the place where
        // that level's number goes: the first item gets "1." and the one on level 1 gets "a)".
        const QString input = fileWith(
            "structure.rtf",
            "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}"
            "{\\listlevel\\levelnfc4{\\leveltext\\'02\\'01);}}\\listid5}}"
            "{\\*\\listoverridetable{\\listoverride\\listid5\\ls1}}"
            "\\pard\\qc\\li720\\ri360\\fi-360 centred\\par"
            "\\pard\\ls1 one\\par\\pard\\ls1\\ilvl1 sub\\par"
            "\\pard\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row}");
        const Result result = tool({"runs", input});
        QCOMPARE(result.exitCode, 0);
        QList<QJsonObject> paragraphs;
        for (const QByteArray &line : result.out.trimmed().split('\n')) {
            const QJsonObject object = QJsonDocument::fromJson(line).object();
            // Comparing the two with != means exactly one is true: a line describes a run or a
            // paragraph, not both or neither.
            QVERIFY2(object.contains("text") != object.contains("paragraph"), line.constData());
            if (object.contains("paragraph"))
                paragraphs << object;
        }
        QCOMPARE(paragraphs.size(), 6); // and the one Qt keeps after a table
        QCOMPARE(paragraphs[0].value("alignment").toString(), QStringLiteral("center"));
        // Indents are given in the units of the RTF source, so \li720 is 720 and the hanging
        // \fi-360 stays negative.
        QCOMPARE(paragraphs[0].value("left").toInt(), 720);
        QCOMPARE(paragraphs[0].value("right").toInt(), 360);
        QCOMPARE(paragraphs[0].value("first").toInt(), -360);
        QVERIFY(!paragraphs[0].contains("list") && !paragraphs[0].contains("cell"));
        const QJsonObject one = paragraphs[1].value("list").toObject();
        QCOMPARE(one.value("kind").toString(), QStringLiteral("decimal"));
        QCOMPARE(one.value("level").toInt(), 0);
        QCOMPARE(one.value("label").toString(), QStringLiteral("1."));
        const QJsonObject sub = paragraphs[2].value("list").toObject();
        QCOMPARE(sub.value("kind").toString(), QStringLiteral("lower-alpha"));
        QCOMPARE(sub.value("level").toInt(), 1);
        QCOMPARE(sub.value("label").toString(), QStringLiteral("a)"));
        // The table follows three paragraphs, so index 3 is cell a and index 4 is cell b: first
        // row, second column, in a table that is not nested.
        const QJsonObject b = paragraphs[4].value("cell").toObject();
        QCOMPARE(b.value("row").toInt(), 0);
        QCOMPARE(b.value("column").toInt(), 1);
        QCOMPARE(b.value("depth").toInt(), 1);
    }

    void roundTripKeepsTextAndRuns()
    {
        const QString input = fileWith(
            "in.rtf",
            "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green128\\blue0;}"
            "\\f0\\fs20 green {\\cf1\\b words}\\par\\qc centred \\u8364? \\u-10179?\\u-8704?}");
        const QString output = m_dir.filePath("out.rtf");
        QCOMPARE(tool({"roundtrip", input, output}).exitCode, 0);
        QVERIFY(QFile(output).open(QIODevice::ReadOnly));
        // What the tool reads from the input is the reference here, so the test shows that saving
        // changes nothing, not that the reading is right; the tests above check that.
        QCOMPARE(tool({"text", output}).out, tool({"text", input}).out);
        QCOMPARE(tool({"runs", output}).out, tool({"runs", input}).out);
    }

    void roundTripToAFolderThatIsNotThere()
    {
        const QString input = fileWith("in.rtf", "{\\rtf1 x}");
        // The folder "nowhere" is not created by the test, and the tool must fail here, not create
        // it.
        const Result result = tool({"roundtrip", input, m_dir.filePath("nowhere/out.rtf")});
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains("75"), result.err.constData());
    }

    // The folder's sync after the rename fails: the file is in place, so the tool warns
    // that it may not survive a crash, with a status of its own, instead of failing.
    void anUnsyncedFolderIsAWarning()
    {
        const QString input = fileWith("in.rtf", "{\\rtf1 new text}");
        // The output exists beforehand with other content, so the last comparison shows that it
        // was really replaced.
        const QString output = fileWith("out.rtf", "the old file");
        // The first sync is the new file's, the second its folder's.
        const Result result = traced("fsync:error=EIO:when=2", {"roundtrip", input, output});
        if (result.exitCode == StraceMissing)
            QSKIP("strace is not installed or cannot trace here");
        QCOMPARE(result.exitCode, 3);
        QVERIFY2(result.err.startsWith("tarvex-rtf: warning: "), result.err.constData());
        QVERIFY2(result.err.contains("written") && result.err.contains("may not survive a crash"),
                 result.err.constData());
        QCOMPARE(result.err.count('\n'), 1);
        QCOMPARE(tool({"text", output}).out, QByteArray("new text"));
    }

    // Faults the kernel reports late (a failed sync, a failed rename) must leave the old
    // file whole and no temporary file behind.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("injection");
        QTest::addColumn<QByteArray>("number");
        // Without a "when" part every call of the listed kinds fails; "when=1" below fails only
        // the first write. The several names for sync and rename cover whichever variant the tool
        // ends up calling. The number must appear in the error message.
        QTest::newRow("sync fails") << "fsync,fdatasync:error=EIO" << QByteArray("71");
        QTest::newRow("rename fails")
            << "rename,renameat,renameat2:error=EXDEV" << QByteArray("1018");
        QTest::newRow("write fails with a full disk")
            << "write:error=ENOSPC:when=1" << QByteArray("61");
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(QString, injection);
        QFETCH(QByteArray, number);
        const QString input = fileWith("in.rtf", "{\\rtf1 new text}");
        const QString output = fileWith("out.rtf", "the old file");
        // Taken after both files are written, so a difference at the end comes from the tool's
        // run.
        const QStringList before = folderEntries();
        const Result result = traced(injection, {"roundtrip", input, output});
        if (result.exitCode == StraceMissing)
            QSKIP("strace is not installed or cannot trace here");
        QCOMPARE(result.exitCode, 1);
        QVERIFY2(result.err.contains(number), result.err.constData());
        // Read directly, not through the tool, so the old bytes are compared as they are on disk.
        QFile file(output);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the old file"));
        QCOMPARE(folderEntries(), before);
    }
};

// Creates a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(TarvexRtfTest)
#include "tst_tarvexrtf.moc"
