// Links, fields, page breaks and font names through LibreOffice: what our writer writes,
// LibreOffice reads as the same (its own document format shows it), and what LibreOffice
// writes of them, our reader reads back.
#include "filebytes.h"
#include "libreoffice.h"
#include "platform/rtf/rtffields.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>

using namespace tarvex;

namespace {

// The font's name tests escaping: in the RTF it is Odd\}Na\{me\\x, which stands for Odd}Na{me\x,
// and the bare semicolon ends the entry. The page break comes at the start of the second
// paragraph, before its text, so it can be read as a property of that paragraph.
const QByteArray source =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Odd\\}Na\\{me\\\\x;}}"
    "\\f0 See {\\field{\\*\\fldinst HYPERLINK \"https://example.com/a\"}{\\fldrslt here}}.\\par"
    "\\page Page {\\field{\\*\\fldinst PAGE}{\\fldrslt 2}}\\par}";

} // namespace

// initTestCase makes all the files once, and the tests only read them: fodt/ours.fodt shows how
// LibreOffice understood our RTF, rtf/ours.rtf what it writes itself. The tests do not depend on
// each other, but both need that first step.
class RtfLibreOfficeFieldsTest : public QObject
{
    Q_OBJECT

private:
    LibreOffice m_office;

    // Each format goes to its own folder. For RTF this matters, as the result has the same file
    // name as the input.
    void convert(const QString &format, const QString &input, const QString &folder)
    {
        m_office.convert({QStringLiteral("--convert-to"), format}, m_office.filePath(folder),
                         {input});
    }

private slots:
    void initTestCase()
    {
        if (!m_office.find())
            return;
        QTextDocument document;
        // A failed check in initTestCase makes QtTest leave out the tests that need these files.
        QVERIFY(rtf::readRtf(source, document));
        QFile file(m_office.filePath(QStringLiteral("ours.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf::writeRtf(document));
        file.close();
        convert(QStringLiteral("fodt"), file.fileName(), QStringLiteral("fodt"));
        convert(QStringLiteral("rtf"), file.fileName(), QStringLiteral("rtf"));
    }

    // Each row is a piece of markup looked for byte by byte, so one missing feature fails under
    // its own name and leaves the other rows to run.
    void libreOfficeReadsOurs_data()
    {
        QTest::addColumn<QByteArray>("markup");
        QTest::newRow("the link") << QByteArray("xlink:href=\"https://example.com/a\"");
        QTest::newRow("the page number field") << QByteArray("<text:page-number");
        QTest::newRow("the page break") << QByteArray("fo:break-before=\"page\"");
        // LibreOffice ends a name at any ';', escaped or not: braces and backslashes only.
        QTest::newRow("the font name") << QByteArray("style:name=\"Odd}Na{me\\x\"");
    }
    void libreOfficeReadsOurs()
    {
        QFETCH(QByteArray, markup);
        const QByteArray fodt =
            tarvex::test::fileBytes(m_office.filePath(QStringLiteral("fodt/ours.fodt")));
        // On failure the message is the whole converted document, to show what LibreOffice wrote
        // instead.
        QVERIFY2(fodt.contains(markup), fodt.constData());
    }

    void weReadLibreOffices()
    {
        QTextDocument document;
        QVERIFY(rtf::readRtf(
            tarvex::test::fileBytes(m_office.filePath(QStringLiteral("rtf/ours.rtf"))), document));
        const QTextBlock first = document.begin();
        QCOMPARE(first.text(), QStringLiteral("See here."));
        QTextCursor here(first);
        // A cursor's charFormat() is that of the character before it. "See " takes positions 0 to
        // 3, so at 4 the cursor would still report the blank before the link; 5 is the first
        // position that reports the link.
        here.setPosition(first.position() + 5); // after the "h"
        QVERIFY(here.charFormat().isAnchor());
        QCOMPARE(here.charFormat().anchorHref(), QStringLiteral("https://example.com/a"));
        QCOMPARE(here.charFormat().fontFamilies().toStringList(),
                 QStringList{QStringLiteral("Odd}Na{me\\x")});
        const QTextBlock second = first.next();
        QCOMPARE(second.text(), QStringLiteral("Page 2"));
        // The policy is a set of flags, so the bit is tested and a break after the paragraph would
        // not matter.
        QVERIFY(second.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor number(second);
        number.setPosition(second.position() + 6); // after the "2"
        // The instructions are a list of strings, joined so that PAGE is found in whichever entry
        // holds it, along with anything LibreOffice adds around it.
        QVERIFY(number.charFormat()
                    .property(rtf::FieldInstructionsProperty)
                    .toStringList()
                    .join(u' ')
                    .contains(QStringLiteral("PAGE")));
    }
};

QTEST_GUILESS_MAIN(RtfLibreOfficeFieldsTest)
#include "tst_rtflibreofficefields.moc"
