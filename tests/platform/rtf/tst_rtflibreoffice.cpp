/*
 * Writes a set of built documents as RTF, has LibreOffice convert them to text and to flat ODF,
 * and compares both results with the documents still held in memory. The setup does all writing
 * and converting once, and the tests then only read the output files. A document's name ties
 * everything together: it is the key in the map, the base name of the files and the name of the
 * data row.
 */
#include "platform/rtf/documentruns.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfwriter.h"

#include "writerdocuments.h"
#include "writerflatodt.h"

#include "libreoffice.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <map>
#include <memory>

using namespace tarvex;

namespace {

// Runs as a comparison sees them: pictures have no text here, so their U+FFFC is dropped and
// the runs around them merge.
std::vector<rtf::TextRun> comparable(const std::vector<rtf::TextRun> &runs)
{
    std::vector<rtf::TextRun> result;
    // Each run is a copy, so the changes below leave the caller's runs alone.
    for (rtf::TextRun run : runs) {
        run.text.remove(QChar::ObjectReplacementCharacter);
        if (run.text.isEmpty())
            continue;
        // A run without a colour counts as black, so it equals one that names black. This has to
        // happen before the formats are compared for merging.
        if (!run.format.color.isValid())
            run.format.color = Qt::black;
        // "ab", a picture and "c" in one format come out as the single run "abc", however the
        // pictures had split them.
        if (!result.empty() && result.back().format == run.format)
            result.back().text += run.text;
        else
            result.push_back(run);
    }
    return result;
}

// Whether the paragraph ends a table cell that has another cell after it in its row.
bool endsCellBeforeAnother(const QTextBlock &block)
{
    const QTextCursor cursor(block);
    // This is the innermost table, so in a nested table the question is about the inner cell and
    // its row.
    const QTextTable *table = cursor.currentTable();
    if (!table)
        return false;
    const QTextTableCell cell = table->cellAt(cursor);
    // Only the last paragraph of a cell counts, as earlier ones end with a line feed anyway. The
    // span matters for merged cells: column 1 spanning two of three columns gives 3, so no cell
    // follows.
    return cell.lastCursorPosition().block() == block &&
           cell.column() + cell.columnSpan() < table->columns();
}

// The text as LibreOffice exports it: every paragraph ends with a line feed, and a list item
// starts with four blanks a level, its label and a blank. A table cell followed by another
// in its row ends with `cellEnd`: a line feed up to LibreOffice 7, a tab in LibreOffice 25.
QString exportedText(const QTextDocument &document, QChar cellEnd)
{
    QString text;
    rtf::ListMarks listMark(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // An item at level 1 with the label "a)" starts with eight blanks, then "a) ".
        if (const auto mark = listMark(block))
            text += QString(4 * (mark->level + 1), u' ') + mark->label + u' ';
        QString paragraph = block.text();
        paragraph.replace(QChar::LineSeparator, u'\n');
        paragraph.remove(QChar::ObjectReplacementCharacter);
        // The last paragraph gets its line feed too, so the text of a document is never empty.
        text += paragraph + (endsCellBeforeAnother(block) ? cellEnd : QChar(u'\n'));
    }
    return text;
}

int pictureCount(const QTextDocument &document)
{
    int pictures = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            // Neighbouring pictures with the same format share one fragment with one U+FFFC each,
            // so its length is added and not just 1.
            if (it.fragment().charFormat().isImageFormat())
                pictures += it.fragment().length();
        }
    }
    return pictures;
}

} // namespace

// Documents written by our writer, read back by LibreOffice: the text it exports and the runs
// and paragraphs of its own document format must be what we wrote.
class RtfLibreOfficeTest : public QObject
{
    Q_OBJECT

private:
    LibreOffice m_office;
    // Filled once by initTestCase and kept for all tests. Being a std::map it gives files and data
    // rows in order of name, and it holds pointers because a QTextDocument cannot be copied.
    std::map<QString, std::unique_ptr<QTextDocument>> m_documents;

    // One LibreOffice run converts every written file.
    void convertAll(const QString &format, const QString &folder)
    {
        // The RTF files must already be written and closed when this is called.
        QStringList files;
        for (const auto &[name, document] : m_documents)
            files << m_office.filePath(name + QStringLiteral(".rtf"));
        m_office.convert({QStringLiteral("--convert-to"), format}, m_office.filePath(folder),
                         files);
    }

    QString output(const QString &folder, const QString &name, const char *suffix) const
    {
        // The converted file keeps the base name of its source, in the folder given to convertAll.
        return m_office.filePath(folder + u'/' + name + QLatin1String(suffix));
    }

    void addDocumentRows()
    {
        // Qt Test calls the data functions after initTestCase, so the map is filled by now.
        QTest::addColumn<QString>("name");
        for (const auto &[name, document] : m_documents)
            QTest::newRow(qPrintable(name)) << name;
    }

private slots:
    void initTestCase()
    {
        // Leaves the map empty, so no file is written or converted.
        if (!m_office.find())
            return;
        for (const WriterDocument &entry : writerDocuments()) {
            auto document = std::make_unique<QTextDocument>();
            entry.build(*document);
            // The file closes at the end of each pass, so its contents are on disk before
            // LibreOffice starts.
            QFile file(m_office.filePath(entry.name + QStringLiteral(".rtf")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(rtf::writeRtf(*document));
            m_documents[entry.name] = std::move(document);
        }
        // The filter options fix the encoding to UTF-8, which textIsTheSame relies on when it
        // decodes the file.
        convertAll(QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("txt"));
        convertAll(QStringLiteral("fodt"), QStringLiteral("fodt"));
    }

    void textIsTheSame_data() { addDocumentRows(); }
    void textIsTheSame()
    {
        QFETCH(QString, name);
        QFile file(output(QStringLiteral("txt"), name, ".txt"));
        QVERIFY2(file.open(QIODevice::ReadOnly), "LibreOffice wrote no text");
        QString text = QString::fromUtf8(file.readAll());
        // A byte order mark belongs to the file and not to the document's text.
        text.remove(QChar(0xFEFF));
        const QTextDocument &document = *m_documents[name];
        // The form with line feeds is tried without reporting. Only if it does not fit is the form
        // with tabs compared, so a failure always shows the difference from the tab form.
        if (text != exportedText(document, u'\n'))
            QCOMPARE(text, exportedText(document, u'\t'));
    }

    void runsAreTheSame_data() { addDocumentRows(); }
    void runsAreTheSame()
    {
        QFETCH(QString, name);
        const FlatOdtContent read = readFlatOdt(output(QStringLiteral("fodt"), name, ".fodt"));
        QVERIFY2(read.error.isEmpty(), qPrintable(read.error));
        const QTextDocument &document = *m_documents[name];
        // Split into lines, so a failure names the first run that differs instead of printing two
        // long texts. Both sides go through comparable, which evens out pictures, missing colours
        // and split runs.
        QCOMPARE(QString::fromUtf8(rtf::runsAsJsonLines(comparable(read.runs))).split(u'\n'),
                 QString::fromUtf8(rtf::runsAsJsonLines(comparable(rtf::documentRuns(document))))
                     .split(u'\n'));
        QStringList alignments;
        // Each block adds one entry, empty blocks included, so the lists match only if LibreOffice
        // read the same number of paragraphs.
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            alignments << rtf::alignmentName(block.blockFormat().alignment());
        QCOMPARE(read.alignments, alignments);
        QStringList indents;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            // Scaled by 15 and rounded to whole numbers, so small fractions do not matter: a left
            // margin of 20 with a text indent of -10 gives "300/-150".
            indents << QStringLiteral("%1/%2")
                           .arg(qRound(format.leftMargin() * 15))
                           .arg(qRound(format.textIndent() * 15));
        }
        QCOMPARE(read.indents, indents);
        QStringList lists;
        QStringList cells;
        rtf::ListMarks listMark(document);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const auto mark = listMark(block);
            // A paragraph outside any list adds an empty string, and so does one outside any table
            // below. Entry n thus belongs to paragraph n on both sides.
            lists << (mark ? QStringLiteral("%1 %2 %3")
                                 .arg(rtf::listStyleName(mark->style))
                                 .arg(mark->level)
                                 .arg(mark->label)
                           : QString());
            const auto cell = rtf::cellPlace(block);
            cells << (cell ? QStringLiteral("%1 %2 %3")
                                 .arg(cell->row)
                                 .arg(cell->column)
                                 .arg(cell->depth)
                           : QString());
        }
        QCOMPARE(read.lists, lists);
        QCOMPARE(read.cells, cells);
        // comparable drops the pictures from the runs, so their number is checked here on its own.
        QCOMPARE(read.pictures, pictureCount(document));
    }
};

// Makes a QCoreApplication only, so the test runs without a display, and code that needs a
// QGuiApplication cannot be used in it.
QTEST_GUILESS_MAIN(RtfLibreOfficeTest)
#include "tst_rtflibreoffice.moc"
