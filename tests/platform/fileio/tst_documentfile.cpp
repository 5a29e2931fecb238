/*
 * Writes chosen bytes to a file, reads them with readDocumentFile() and checks the resulting
 * QTextDocument or the number of the RuntimeFailure. The rows cover the ways content is told
 * apart: by a Unicode mark at the start, by "{\rtf" right after it, and otherwise as plain text or
 * as binary content that is refused. The bytes go through the real disk, except where NotReadyDisk
 * stands in to make the read itself fail. Plain 8-bit text depends on the process locale, so
 * initTestCase() has to fix it before the rows run.
 */
#include "platform/failures/runtimefailure.h"
#include "platform/fileio/documentfile.h"
#include "platform/fileio/fileerrno.h"
#include "platform/fileio/filesystem.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <clocale>

using namespace tarvex;

namespace {

// A disk whose reads fail the way a drive without a medium does.
class NotReadyDisk : public FileSystem
{
public:
    // Fails whatever the path, so a test can pass one that does not exist.
    QByteArray readAll(const QString &) override
    {
        throw RuntimeFailure(FileErrorCode::DiskNotReady, QStringLiteral("No medium found"));
    }
};

// Gives one string per text block. A QTextDocument always has at least one block, so an empty
// document yields one empty string and not an empty list.
QStringList paragraphs(const QTextDocument &document)
{
    QStringList texts;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        texts << block.text();
    return texts;
}

} // namespace

class DocumentFileTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Reuses one file name and truncates it, so a path from an earlier call now leads to the new
    // bytes. The file is closed on return, before the reader opens it.
    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("document"));
        QFile file(path);
        // QVERIFY cannot be used in a function that returns a value; qFatal() ends the run instead
        // of testing against a half-written file.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

private slots:
    // Bytes that are not UTF-8 are read in the locale's 8-bit code page: fix it (C, so
    // Windows-1252) rather than take the machine's.
    void initTestCase() { std::setlocale(LC_ALL, "C"); }
    // Goes back to the locale named by the environment.
    void cleanupTestCase() { std::setlocale(LC_ALL, ""); }

    void readsPlainTextAsParagraphs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // No bytes still make one empty paragraph.
        QTest::newRow("empty file") << QByteArray() << QStringList{""};
        QTest::newRow("one line") << QByteArray("one") << QStringList{"one"};
        // CR LF counts as one break, and a lone LF or CR as one each. The break at the end opens a
        // fifth, empty paragraph.
        QTest::newRow("mixed line ends, trailing break kept")
            << QByteArray("one\r\ntwo\nthree\rfour\r\n")
            << QStringList{"one", "two", "three", "four", ""};
        // Neither byte is valid UTF-8 here, so the code page decides: E9 is é, and 80 is € in
        // Windows-1252 but a control character in Latin-1.
        QTest::newRow("8-bit text") << QByteArray("caf\xE9\r\n\x80")
                                    << QStringList{QStringLiteral("café"), QStringLiteral("€")};
        // One space before the brace is enough to have the RTF source shown as text.
        QTest::newRow("rtf not at the very start is plain text")
            << QByteArray(" {\\rtf1 x}") << QStringList{" {\\rtf1 x}"};
    }
    void readsPlainTextAsParagraphs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const auto document = readDocumentFile(FileSystem::disk(), fileWith(bytes));
        QCOMPARE(paragraphs(*document), expected);
        // Loading must not count as an edit: the document starts unmodified, with undo switched on
        // but nothing to undo.
        QVERIFY(!document->isModified());
        QVERIFY(document->isUndoRedoEnabled());
        QCOMPARE(document->availableUndoSteps(), 0);
    }

    void readsRtfAsRichText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain start") << QByteArray("{\\rtf1\\ansi hello}");
        // The three bytes of the mark have to be passed over before the start is compared with
        // "{\rtf".
        QTest::newRow("after a UTF-8 mark") << QByteArray("\xEF\xBB\xBF{\\rtf1\\ansi hello}");
    }
    void readsRtfAsRichText()
    {
        QFETCH(QByteArray, bytes);
        const auto document = readDocumentFile(FileSystem::disk(), fileWith(bytes));
        QCOMPARE(document->toPlainText(), QStringLiteral("hello"));
    }

    void readsWideTextByItsMark_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        // The length is given because the text holds NUL bytes, at which a plain C string would
        // end: 2 for the mark and 4 units of 2 make 10. The mark is a literal of its own, since
        // the "a" after it would otherwise be read as part of the hex escape.
        QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE"
                                                "a\0\r\0\n\0\xE9\0",
                                                10)
                                  << QStringList{"a", QStringLiteral("é")};
        // This mark begins with FF FE, the whole UTF-16LE mark, so the longer one must be
        // recognised first. AC 20 00 00 is U+20AC, the euro sign.
        QTest::newRow("UTF-32LE") << QByteArray("\xFF\xFE\0\0"
                                                "a\0\0\0\n\0\0\0\xAC\x20\0\0",
                                                16)
                                  << QStringList{"a", QStringLiteral("€")};
        // 00 01 F6 00 is U+1F600, beyond 16 bits, so it has to become a surrogate pair in the
        // QString.
        QTest::newRow("UTF-32BE") << QByteArray("\0\0\xFE\xFF"
                                                "\0\0\0a\0\x01\xF6\x00",
                                                12)
                                  << QStringList{QStringLiteral("a\U0001F600")};
    }
    void readsWideTextByItsMark()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const auto document = readDocumentFile(FileSystem::disk(), fileWith(bytes));
        QCOMPARE(paragraphs(*document), expected);
    }

    // The characters of the text are read as they are, whatever \uc says: only what
    // follows a \u is skipped, a character at a time.
    void readsRtfSavedAsWideText_data()
    {
        QTest::addColumn<QStringConverter::Encoding>("encoding");
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("expected");
        const QString plain = QStringLiteral("{\\rtf1\\ansi {\\b bold} caf\\'e9 \u00FC\u4E2D}");
        QTest::newRow("UTF-16LE") << QStringConverter::Utf16LE << plain
                                  << QStringLiteral("bold café \u00FC\u4E2D");
        QTest::newRow("UTF-16BE") << QStringConverter::Utf16BE << plain
                                  << QStringLiteral("bold café \u00FC\u4E2D");
        QTest::newRow("UTF-32LE") << QStringConverter::Utf32LE << plain
                                  << QStringLiteral("bold café \u00FC\u4E2D");
        QTest::newRow("\\uc0") << QStringConverter::Utf16LE
                               << QStringLiteral("{\\rtf1\\uc0 {\\b bold} café naïve}")
                               << QStringLiteral("bold café naïve");
        QTest::newRow("\\uc2") << QStringConverter::Utf16LE
                               << QStringLiteral("{\\rtf1\\uc2 {\\b bold} café naïve}")
                               << QStringLiteral("bold café naïve");
        QTest::newRow("a \\u whose fallback is a character beyond ASCII")
            << QStringConverter::Utf32LE
            << QStringLiteral(
                   "{\\rtf1\\uc1 {\\b bold} \\u8364\u00E9x \\uc2\\u8364\U0001F600\u00E9y}")
            << QStringLiteral("bold €x €y");
    }
    void readsRtfSavedAsWideText()
    {
        QFETCH(QStringConverter::Encoding, encoding);
        QFETCH(QString, rtf);
        QFETCH(QString, expected);
        // The mark is written because wide text is recognised by it; without one, UTF-16 is
        // refused, as a row of refusesBinaryFiles() shows.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        const QByteArray bytes = encoder.encode(rtf);
        const auto document = readDocumentFile(FileSystem::disk(), fileWith(bytes));
        QCOMPARE(document->toPlainText(), expected);
        // The first fragment of the first block is the word "bold" in these rows. Its format shows
        // that the RTF was interpreted, not merely stripped.
        QVERIFY(document->begin().begin().fragment().charFormat().font().bold());
    }

    // Files that are neither RTF nor text are refused, not shown as garbage.
    void refusesBinaryFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("an ELF executable") << QByteArray("\x7F"
                                                         "ELF\x02\x01\x01\0\0\0",
                                                         10);
        QTest::newRow("a PNG image") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16);
        // The rows have a NUL byte in common. Here 11 ordinary characters and a single NUL at the
        // very end are enough for a refusal.
        QTest::newRow("text with one NUL at the end") << QByteArray("letter text\0", 12);
        // A valid mark does not excuse a NUL in the text after it.
        QTest::newRow("UTF-8 mark then NUL") << QByteArray("\xEF\xBB\xBF"
                                                           "a\0b",
                                                           6);
        QTest::newRow("UTF-16 without a mark") << QByteArray("a\0b\0", 4);
    }
    void refusesBinaryFiles()
    {
        QFETCH(QByteArray, bytes);
        try {
            readDocumentFile(FileSystem::disk(), fileWith(bytes));
            // Reached only if nothing was thrown; without it, a file wrongly accepted would pass
            // the test.
            QFAIL("no failure");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), UnreadableContentNumber);
            // The failure must also carry a text saying why the file was refused.
            QVERIFY(!failure.reason().isEmpty());
        }
    }

    void missingFileFailsWithFileNotFound()
    {
        try {
            readDocumentFile(FileSystem::disk(), m_dir.filePath(QStringLiteral("absent.rtf")));
            QFAIL("no failure");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), 53);
        }
    }

    // The file system's own failure must arrive with its number, 71, and not be turned into the
    // one for unreadable content.
    void readFailuresPassThrough()
    {
        NotReadyDisk disk;
        try {
            readDocumentFile(disk, QStringLiteral("/media/floppy/letter.rtf"));
            QFAIL("no failure");
        } catch (const RuntimeFailure &failure) {
            QCOMPARE(failure.number(), 71);
        }
    }
};

// Makes a QCoreApplication only, so the tests need no display.
QTEST_GUILESS_MAIN(DocumentFileTest)
#include "tst_documentfile.moc"
