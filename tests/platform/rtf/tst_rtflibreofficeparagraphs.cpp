// Indents, tab stops and rules of paragraphs as LibreOffice shows them: for files of a Word
// style sheet, of our writer and of LibreOffice's own, our reader shows each paragraph's
// indents, tab stops with their leaders and rules above and below (their lines, colours and
// distance from the text) where LibreOffice's reading of the same file puts them.
#include "platform/rtf/rtfblockproperties.h"
#include "platform/rtf/rtfdefaulttab.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include "filebytes.h"
#include "libreoffice.h"
#include "writerflatodt.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

using namespace tarvex;

namespace {

// Each paragraph holds a line break, so that its first line and the next show both indents.
const char *const fixtures[][2] = {
    // A Polish letter from Word, whose "List Paragraph" style indents its first line; Word
    // writes each paragraph's indents in full after the style's number.
    {"word-styles",
     "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}}"
     "{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\fs24\\lang1045 \\snext0 Normal;}"
     "{\\s18\\qj \\fi851\\li720\\ri0\\sl360\\slmult1\\widctlpar\\contextualspace\\fs22 "
     "\\sbasedon0 \\snext18 List Paragraph;}}"
     "\\pard\\plain \\ltrpar\\s18\\qj \\li0\\ri0\\sl360\\slmult1\\widctlpar\\contextualspace "
     "Prosz\\'ea o zapoznanie si\\'ea\\line z tekstem\\par"
     "\\pard \\ltrpar\\s18\\qj \\li0\\ri0\\widctlpar\\contextualspace Zgodnie z\\line "
     "rozporz\\'b9dzeniem\\par"
     "\\pard \\ltrpar\\s18\\qj \\fi-360\\li1080\\ri0 Punkt\\line drugi}"},
    // Styles based on styles: the paragraph's own style's indents give way to the
    // paragraph's. (No paragraph here takes a style that only inherits its indents:
    // LibreOffice 7.4 shows those of the style further up the chain, 25.2 none.)
    // Rules as Word writes them: coloured, double, dotted, dashed, a hairline, apart from
    // the text, in a style.
    {"word-rules",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}}"
     "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
     "{\\stylesheet{\\s0 Normal;}{\\s1\\brdrb\\brdrdot\\brdrw30\\brdrcf2\\brsp40 Ruled;}}"
     "\\pard\\brdrb\\brdrs\\brdrw15\\brdrcf1 Red\\line rule\\par"
     "\\pard\\brdrt\\brdrdb\\brdrw15\\brdrcf2\\brsp120 Double\\line above\\par"
     "\\pard\\brdrb\\brdrdash\\brdrw15 Dashed\\line rule\\par"
     "\\pard\\brdrb\\brdrhair Hair\\line line\\par"
     "\\pard\\s1 Styled\\line rule}"},
    {"styles-based-on-styles",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}{\\stylesheet{\\ql\\sb100 Normal;}"
     "{\\s1\\li500\\fi300\\sb200\\sa100\\ri100 Parent;}{\\s2\\sbasedon1\\qc Child;}"
     "{\\s3\\sbasedon0\\li700\\fi-300 Own;}}"
     "\\pard\\plain\\s3 Own\\line style\\par"
     "\\pard\\plain\\s1\\li900 Parent\\line style}"},
};

// A form and a letterhead for our writer to write: tab stops with leaders in paragraphs
// with indents, a rule under the letterhead, one above a paragraph, a box of two.
const char *const form =
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Liberation Sans;}}"
    "{\\colortbl;\\red192\\green0\\blue0;\\red0\\green0\\blue128;}"
    "\\pard\\qc\\brdrb\\brdrs\\brdrw30 Letterhead\\line Street\\par"
    "\\pard\\brdrt\\brdrs\\brdrw15\\li360 Above\\line rule\\par"
    "\\pard\\tqr\\tldot\\tx3000\\tqc\\tlhyph\\tx4500\\tqdec\\tlul\\tx6000 Name\\tab x\\tab "
    "y\\tab 1.5\\line next\\par"
    "\\pard\\li1440\\fi-720\\tlul\\tx2880\\tqr\\tldot\\tx7000 Date\\tab Place\\tab\\line x\\par"
    "\\pard\\brdrt\\brdrs\\brdrw15\\brdrb\\brdrs\\brdrw15 Box\\line one\\par"
    "\\pard\\brdrt\\brdrs\\brdrw15\\brdrb\\brdrs\\brdrw15 Box\\line two\\par"
    "\\pard\\brdrb\\brdrdb\\brdrw15\\brdrcf1\\brsp60 Double\\line red\\par"
    "\\pard\\brdrt\\brdrdot\\brdrw30\\brsp100\\brdrb\\brdrdash\\brdrcf2 Dots\\line dashes\\par"
    "\\pard\\brdrb\\brdrth\\brdrw15 Thick\\line rule}";

// LibreOffice's own documents, for it to write as RTF: a report with three levels of
// headings, and a form.
const char *const fodtHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">";
const char *const report = "<office:body><office:text>"
                           "<text:h text:outline-level=\"1\">Report<text:line-break/>title</text:h>"
                           "<text:p>Intro<text:line-break/>text</text:p>"
                           "<text:h text:outline-level=\"2\">Section<text:line-break/>two</text:h>"
                           "<text:p>Body<text:line-break/>text</text:p>"
                           "<text:h text:outline-level=\"3\">Sub<text:line-break/>section</text:h>"
                           "<text:p>More<text:line-break/>text</text:p>"
                           "</office:text></office:body></office:document>";
const char *const libreOfficeForm =
    "<office:automatic-styles>"
    "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:text-align=\"center\" fo:padding=\"0in\" fo:border-left=\"none\" "
    "fo:border-right=\"none\" fo:border-top=\"none\" fo:border-bottom=\"1.5pt solid #000000\"/>"
    "</style:style>"
    "<style:style style:name=\"P2\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:margin-left=\"0.5in\" fo:text-indent=\"0in\"><style:tab-stops>"
    "<style:tab-stop style:position=\"2in\" style:type=\"right\" "
    "style:leader-style=\"dotted\" style:leader-text=\".\"/>"
    "<style:tab-stop style:position=\"3in\" style:type=\"char\" style:char=\".\" "
    "style:leader-style=\"solid\" style:leader-text=\"_\"/>"
    "</style:tab-stops></style:paragraph-properties></style:style>"
    "<style:style style:name=\"P3\" style:family=\"paragraph\"><style:paragraph-properties "
    "fo:padding=\"0in\" fo:border-left=\"none\" fo:border-right=\"none\" "
    "fo:border-top=\"0.74pt solid #000000\" fo:border-bottom=\"none\"/></style:style>"
    "</office:automatic-styles>"
    "<office:body><office:text>"
    "<text:p text:style-name=\"P1\">Letterhead<text:line-break/>Street</text:p>"
    "<text:p text:style-name=\"P2\">Name<text:tab/>x<text:tab/>1.5<text:line-break/>next"
    "</text:p>"
    "<text:p text:style-name=\"P3\">Above<text:line-break/>rule</text:p>"
    "</office:text></office:body></office:document>";

void write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(),
             qPrintable(path));
}

struct Shown
{
    QStringList indents;
    QStringList tabs;
    QStringList rules;
};

// Each paragraph's indents where its lines start, as "left/first" in twips: the first line's
// start less the second's, which starts at the paragraph's left indent.
QString indents(const QTextBlock &block)
{
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() < 2)
        return QStringLiteral("one line");
    const qreal first = layout->lineAt(0).x();
    const qreal left = layout->lineAt(1).x();
    return QStringLiteral("%1/%2").arg(qRound(left * 15)).arg(qRound((first - left) * 15));
}

// Each tab stop from the margin, as the file gives it: Qt counts from where the first line
// starts. LibreOffice shows a thick leader as a line.
QString tabs(const QTextBlock &block)
{
    const QTextBlockFormat format = block.blockFormat();
    const QString leaders = format.stringProperty(rtf::TabLeadersProperty);
    const qreal lineStart = format.leftMargin() + format.textIndent();
    QStringList stops;
    const QList<QTextOption::Tab> positions = format.tabPositions();
    for (qsizetype i = 0; i < positions.size(); ++i) {
        const QTextOption::Tab &tab = positions[i];
        QString stop = QString(QChar(u"lrcd"[tab.type])) + u' ' +
                       QString::number(qRound((tab.position + lineStart) * 15));
        const QChar leader = i < leaders.size() ? leaders[i] : QChar(u' ');
        if (leader != u' ')
            stop += u' ' + QString(leader == u'=' ? QChar(u'_') : leader);
        stops << stop;
    }
    return stops.join(QStringLiteral(", "));
}

// A rule as the flat ODF reading describes a border; the text's colour is black there.
QString rule(const rtf::ParagraphRule &rule)
{
    if (rule.twips == 0)
        return QStringLiteral("none");
    const char *style = rule.style == QTextFrameFormat::BorderStyle_Double   ? "double"
                        : rule.style == QTextFrameFormat::BorderStyle_Dotted ? "dotted"
                        : rule.style == QTextFrameFormat::BorderStyle_Dashed ? "dashed"
                                                                             : "solid";
    QString out = QStringLiteral("%1 %2 %3")
                      .arg(rule.twips)
                      .arg(QLatin1String(style),
                           rule.color.isValid() ? rule.color.name() : QStringLiteral("#000000"));
    if (rule.spaceTwips > 0)
        out += QStringLiteral(" apart %1").arg(rule.spaceTwips);
    return out;
}

Shown shownByUs(const QByteArray &rtf)
{
    QTextDocument document;
    Shown shown;
    if (!rtf::readRtf(rtf, document))
        return shown;
    document.setDocumentMargin(0);
    document.setTextWidth(2000);
    document.documentLayout(); // lays the document out
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        shown.indents << indents(block);
        shown.tabs << tabs(block);
        const QTextBlockFormat format = block.blockFormat();
        shown.rules << rule(rtf::paragraphRule(format, rtf::RuleAbove)) + QStringLiteral(", ") +
                           rule(rtf::paragraphRule(format, rtf::RuleBelow));
    }
    return shown;
}

} // namespace

class RtfLibreOfficeParagraphsTest : public QObject
{
    Q_OBJECT

private:
    LibreOffice m_office;
    // Each RTF file, and LibreOffice's reading of it as flat ODF.
    QList<std::pair<QString, QString>> m_files;

    QString path(const QString &name) const { return m_office.filePath(name); }

    void convert(const QString &format, const QStringList &files, const QString &folder)
    {
        m_office.convert({QStringLiteral("--convert-to"), format}, path(folder), files);
    }

private slots:
    void initTestCase()
    {
        if (!m_office.find())
            return;
        QStringList ours;
        for (const auto &[name, rtf] : fixtures) {
            ours << path(QLatin1String(name) + QStringLiteral(".rtf"));
            write(ours.back(), rtf);
        }
        QTextDocument formDocument;
        QVERIFY(rtf::readRtf(form, formDocument));
        ours << path(QStringLiteral("our-form.rtf"));
        write(ours.back(), rtf::writeRtf(formDocument));
        convert(QStringLiteral("fodt"), ours, QStringLiteral("fodt"));
        for (const QString &file : ours) {
            const QString name = QFileInfo(file).completeBaseName();
            m_files.append({file, path(QStringLiteral("fodt/") + name + QStringLiteral(".fodt"))});
        }

        const QStringList theirs{path(QStringLiteral("report.fodt")),
                                 path(QStringLiteral("form.fodt"))};
        write(theirs[0], QByteArray(fodtHead) + report);
        write(theirs[1], QByteArray(fodtHead) + libreOfficeForm);
        convert(QStringLiteral("rtf"), theirs, QStringLiteral("rtf"));
        QStringList written;
        for (const QString &file : theirs)
            written << path(QStringLiteral("rtf/") + QFileInfo(file).completeBaseName() +
                            QStringLiteral(".rtf"));
        convert(QStringLiteral("fodt"), written, QStringLiteral("reread"));
        for (const QString &file : written) {
            const QString name = QFileInfo(file).completeBaseName();
            m_files.append(
                {file, path(QStringLiteral("reread/") + name + QStringLiteral(".fodt"))});
        }
    }

    // Our writer's default tab width, as LibreOffice reads it and writes it back.
    void defaultTabWidthThroughLibreOffice_data()
    {
        QTest::addColumn<QByteArray>("header"); // of a file our reader reads; none: made here
        QTest::addColumn<int>("twips");
        QTest::newRow("a file's") << QByteArray("\\deftab1000") << 1000;
        QTest::newRow("a file's, none") << QByteArray(" ") << 720;
        QTest::newRow("made here") << QByteArray() << 1200;
    }
    void defaultTabWidthThroughLibreOffice()
    {
        QFETCH(QByteArray, header);
        QFETCH(int, twips);
        QTextDocument document;
        if (header.isEmpty())
            QTextCursor(&document).insertText(QStringLiteral("a\tb"));
        else
            QVERIFY(rtf::readRtf("{\\rtf1\\ansi" + header + " a\\tab b}", document));
        const QString name = QStringLiteral("deftab%1").arg(twips);
        const QString ours = path(name + QStringLiteral(".rtf"));
        write(ours, rtf::writeRtf(document));
        convert(QStringLiteral("rtf"), {ours}, name);
        QTextDocument theirs;
        QVERIFY(rtf::readRtf(
            test::fileBytes(path(name + QStringLiteral("/") + name + QStringLiteral(".rtf"))),
            theirs));
        QCOMPARE(rtf::fileDefaultTabTwips(theirs), twips);
    }

    void paragraphsAsLibreOfficeShowsThem_data()
    {
        QTest::addColumn<QString>("rtf");
        QTest::addColumn<QString>("fodt");
        for (const auto &[rtf, fodt] : m_files)
            QTest::newRow(qPrintable(QFileInfo(rtf).fileName())) << rtf << fodt;
    }
    void paragraphsAsLibreOfficeShowsThem()
    {
        QFETCH(QString, rtf);
        QFETCH(QString, fodt);
        const FlatOdtContent libreOffice = readFlatOdt(fodt);
        QVERIFY2(libreOffice.error.isEmpty(), qPrintable(libreOffice.error));
        const Shown ours = shownByUs(test::fileBytes(rtf));
        QCOMPARE(ours.indents, libreOffice.indents);
        QCOMPARE(ours.tabs, libreOffice.tabs);
        QCOMPARE(ours.rules, libreOffice.rules);
    }
};

QTEST_MAIN(RtfLibreOfficeParagraphsTest)
#include "tst_rtflibreofficeparagraphs.moc"
