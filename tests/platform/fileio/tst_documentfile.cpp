#include "platform/failures/runtimefailure.h"
#include "platform/fileio/documentfile.h"
#include "platform/fileio/filesystem.h"

#include <QFile>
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
    QByteArray readAll(const QString &) override
    {
        throw RuntimeFailure(FileErrorCode::DiskNotReady, QStringLiteral("No medium found"));
    }
};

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

    QString fileWith(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("document"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write the test file");
        return path;
    }

private slots:
    // Bytes that are not UTF-8 are read in the locale's 8-bit code page: fix it (C, so
    // Windows-1252) rather than take the machine's.
    void initTestCase() { std::setlocale(LC_ALL, "C"); }
    void cleanupTestCase() { std::setlocale(LC_ALL, ""); }

    void readsPlainTextAsParagraphs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty file") << QByteArray() << QStringList{""};
        QTest::newRow("one line") << QByteArray("one") << QStringList{"one"};
        QTest::newRow("mixed line ends, trailing break kept")
            << QByteArray("one\r\ntwo\nthree\rfour\r\n")
            << QStringList{"one", "two", "three", "four", ""};
        QTest::newRow("8-bit text") << QByteArray("caf\xE9\r\n\x80")
                                    << QStringList{QStringLiteral("café"), QStringLiteral("€")};
        QTest::newRow("rtf not at the very start is plain text")
            << QByteArray(" {\\rtf1 x}") << QStringList{" {\\rtf1 x}"};
    }
    void readsPlainTextAsParagraphs()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, expected);
        const auto document = readDocumentFile(FileSystem::disk(), fileWith(bytes));
        QCOMPARE(paragraphs(*document), expected);
        QVERIFY(!document->isModified());
        QVERIFY(document->isUndoRedoEnabled());
        QCOMPARE(document->availableUndoSteps(), 0);
    }

    void readsRtfAsRichText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain start") << QByteArray("{\\rtf1\\ansi hello}");
        QTest::newRow("after a UTF-8 mark") << QByteArray("\xEF\xBB\xBF{\\rtf1\\ansi hello}");
    }
    void readsRtfAsRichText()
    {
        QFETCH(QByteArray, bytes);
        const auto document = readDocumentFile(FileSystem::disk(), fileWith(bytes));
        QCOMPARE(document->toPlainText(), QStringLiteral("hello"));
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

QTEST_GUILESS_MAIN(DocumentFileTest)
#include "tst_documentfile.moc"
