// Where the tabs of a paragraph read from a file go on the screen, as LibreOffice places
// them: stops from the margin on every line, the left indent's stop on a hanging first line,
// default stops every \deftab from the margin; each case is checked against LibreOffice's own
// rendering of the same file too.
#include "platform/richtext/paragraphlayout.h"
#include "platform/rtf/rtfreader.h"

#include "libreoffice.h"
#include "pdftools.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using namespace tarvex;

namespace {

// Where the text after a tab starts, in twips from the margin; past means the first default
// stop beyond the text before the tab, wherever the font ends that text.
constexpr int past = -1;

struct Case
{
    const char *name;
    int deftab; // 0: the file has none
    const char *words;
    const char *text; // '\t' a tab, '\n' a line break
    QList<int> stops; // where each tab goes, in order
};

const Case cases[] = {
    {"default stops from the margin, not the indent", 720, "\\li500", "a\tb", {720}},
    {"a wider default tab", 1000, "", "a\tb\tc", {1000, 2000}},
    {"Word's default without \\deftab", 0, "", "a\tb\tc", {720, 1440}},
    {"default stops after the last stop", 720, "\\tx300", "a\tb\tc", {300, 720}},
    {"none before the last stop", 720, "\\tx3000", "a\tb\tc", {3000, 3600}},
    {"a stop left of the indent", 720, "\\li2000\\tx1000", "a\tb", {2160}},
    {"a hanging first line goes to the indent", 720, "\\li1440\\fi-720", "a\tb\tc", {1440, 2160}},
    {"the indent's stop before any default", 720, "\\li2880\\fi-2160", "a\tb\tc", {2880, 3600}},
    {"a stop, then the indent", 720, "\\li1440\\fi-720\\tx1000", "a\tb\tc", {1000, 1440}},
    {"the indent, then a stop", 720, "\\li1440\\fi-720\\tx2000", "a\tb\tc", {1440, 2000}},
    {"a stop at the indent", 720, "\\li1440\\fi-720\\tx1440", "a\tb\tc", {1440, 2160}},
    {"text past the indent", 720, "\\li1440\\fi-720", "wwwwwwwwwwwwwwww\tb", {past}},
    {"no indent stop on the next line", 720, "\\li1440\\fi-720", "a\n\tb\tc", {2160, 2880}},
    {"the next line from the margin", 720, "\\fi720", "a\n\tb\tc", {720, 1440}},
    {"the next line of an indented first line", 720, "\\li720\\fi360\\tx2000", "a\n\tb", {2000}},
    {"the next line of a hanging one", 720, "\\li720\\fi-360\\tx2000", "x\n\tb\tc", {2000, past}},
    {"a first line's tab over a line without", 720, "\\li1000\\fi-500", "a\tb\nc", {1000}},
    {"tabs on later lines only", 720, "\\li1000\\fi-500", "a\nc\td\ne\tf", {1440, 1440}},
    {"tabs on both lines", 720, "\\li1440\\fi-720", "a\tb\n\tc", {1440, 2160}},
};

// The case as a file: each piece of text after a tab in the other font, so that a PDF's
// words end at the tabs however narrow they are.
QByteArray rtfParagraph(const Case &c)
{
    QByteArray rtf = QByteArray("\\pard\\plain\\f0 ") + c.words + ' ';
    int font = 0;
    for (const char *p = c.text; *p; ++p) {
        if (*p == '\t') {
            font = 1 - font;
            rtf += "\\tab\\f" + QByteArray::number(font) + ' ';
        } else if (*p == '\n') {
            rtf += "\\line ";
        } else {
            rtf += *p;
        }
    }
    return rtf + "\\par\n";
}

QByteArray rtfFile(int deftab, const QByteArray &paragraphs)
{
    return "{\\rtf1\\ansi\\deff0" +
           (deftab > 0 ? "\\deftab" + QByteArray::number(deftab) : QByteArray()) +
           "{\\fonttbl{\\f0 Liberation Sans;}{\\f1 Liberation Serif;}}"
           "\\paperw12240\\margl1440\\margr1440\n" +
           paragraphs + "}";
}

// The first default stop beyond x twips.
int defaultStopPast(qreal x, int deftab)
{
    const int width = deftab > 0 ? deftab : 720;
    return (int(std::floor(x / width)) + 1) * width;
}

// Where each tab of the document's first paragraph goes in our layout, in twips from the
// margin, with a past stop made the default stop it should be.
QList<int> ourStops(QTextDocument &document, const Case &c)
{
    const QTextBlock block = document.firstBlock();
    document.documentLayout()->blockBoundingRect(block); // lays it out
    const QString text = block.text();
    QList<int> stops;
    for (int i = int(text.indexOf(u'\t')); i >= 0; i = int(text.indexOf(u'\t', i + 1))) {
        const QTextLine line = block.layout()->lineForTextPosition(i + 1);
        stops << qRound(line.cursorToX(i + 1) * 15);
        if (c.stops.value(stops.size() - 1) == past)
            stops.back() = stops.back() == defaultStopPast(line.cursorToX(i) * 15, c.deftab)
                               ? past
                               : stops.back();
    }
    return stops;
}

// pdftotext gives a page's words in the order they were drawn: by lines from the top, then
// from the left. A line's words in two fonts stand a little above or below each other.
QList<PdfWord> inReadingOrder(QList<PdfWord> words)
{
    std::stable_sort(words.begin(), words.end(), [](const PdfWord &a, const PdfWord &b) {
        return std::pair(a.page, a.box.top()) < std::pair(b.page, b.box.top());
    });
    for (qsizetype start = 0; start < words.size();) {
        qsizetype end = start + 1;
        while (end < words.size() && words[end].page == words[start].page &&
               words[end].box.top() - words[start].box.top() < 4)
            ++end;
        std::stable_sort(
            words.begin() + start, words.begin() + end,
            [](const PdfWord &a, const PdfWord &b) { return a.box.left() < b.box.left(); });
        start = end;
    }
    return words;
}

std::unique_ptr<QTextDocument> readWithOurLayout(const QByteArray &rtf, qreal width)
{
    // Read first, then shown, as a file is opened.
    auto document = std::make_unique<QTextDocument>();
    if (!rtf::readRtf(rtf, *document))
        return nullptr;
    document->setDocumentLayout(new ParagraphLayout(document.get()));
    document->setPageSize(QSizeF(width, -1));
    return document;
}

} // namespace

class FileTabStopsTest : public QObject
{
    Q_OBJECT

private slots:
    void tabsGoWhereTheFileSays_data()
    {
        QTest::addColumn<int>("index");
        for (int i = 0; i < int(std::size(cases)); ++i)
            QTest::newRow(cases[i].name) << i;
    }
    void tabsGoWhereTheFileSays()
    {
        QFETCH(int, index);
        const Case &c = cases[index];
        const auto document = readWithOurLayout(rtfFile(c.deftab, rtfParagraph(c)), 2000);
        QVERIFY(document);
        QCOMPARE(ourStops(*document, c), c.stops);
    }

    // A line that does not wrap reaches as far as its tabs take it, each to the next
    // default stop from the margin.
    void aLineThatDoesNotWrap()
    {
        Case c{"", 500, "\\li300", "", {}};
        QByteArray text = "a";
        for (int i = 1; i <= 60; ++i) {
            text += "\tb";
            c.stops << 500 * i;
        }
        c.text = text.constData();
        const auto document = readWithOurLayout(rtfFile(c.deftab, rtfParagraph(c)), -1);
        QVERIFY(document);
        QCOMPARE(ourStops(*document, c), c.stops);
    }

    // The cases are LibreOffice's: its PDF of them puts the text after each tab there too.
    void libreOfficePutsThemThere()
    {
        LibreOffice office;
        if (!office.find())
            return;
        // One file for each default tab width, each case a paragraph of its own.
        QStringList files;
        QList<QList<const Case *>> ofFile;
        for (const int deftab : {0, 720, 1000}) {
            QByteArray paragraphs;
            QList<const Case *> in;
            for (const Case &c : cases) {
                if (c.deftab == deftab) {
                    paragraphs += rtfParagraph(c);
                    in << &c;
                }
            }
            files << office.filePath(QStringLiteral("deftab%1.rtf").arg(deftab));
            QFile file(files.back());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(rtfFile(deftab, paragraphs));
            ofFile << in;
        }
        office.convert({QStringLiteral("--convert-to"), QStringLiteral("pdf")},
                       office.filePath(QStringLiteral("pdf")), files);
        for (qsizetype f = 0; f < files.size(); ++f) {
            const QString pdf =
                office.filePath(QStringLiteral("pdf/deftab%1.pdf")
                                    .arg(QFileInfo(files[f]).completeBaseName().mid(6)));
            const QList<PdfWord> words = inReadingOrder(pdfWords(pdf));
            QVERIFY(!words.isEmpty());
            // The words in the order of the text: the cases' pieces of text, one by one.
            qsizetype next = 0;
            for (const Case *c : ofFile[f]) {
                QList<int> stops;
                bool afterTab = false;
                bool inPiece = false;
                for (const char *p = c->text;; ++p) {
                    if (*p == '\t' || *p == '\n' || *p == 0) {
                        if (inPiece)
                            ++next;
                        inPiece = false;
                        afterTab = *p == '\t';
                        if (*p == 0)
                            break;
                        continue;
                    }
                    if (inPiece)
                        continue;
                    inPiece = true;
                    QVERIFY2(next < words.size(), c->name);
                    const PdfWord &word = words[next];
                    if (!afterTab)
                        continue;
                    // From the margin, 72 points in; twenty twips a point.
                    int at = qRound((word.box.left() - 72) * 20);
                    if (c->stops.value(stops.size()) == past && next > 0 &&
                        std::abs(at - defaultStopPast((words[next - 1].box.right() - 72) * 20,
                                                      c->deftab)) <= 4)
                        at = past;
                    stops << at;
                }
                QList<int> expected = c->stops;
                for (qsizetype i = 0; i < stops.size() && i < expected.size(); ++i) {
                    if (std::abs(stops[i] - expected[i]) <= 4)
                        stops[i] = expected[i]; // a glyph's side bearing
                }
                QVERIFY2(stops == expected,
                         qPrintable(QStringLiteral("%1: LibreOffice puts them at %2")
                                        .arg(QLatin1String(c->name))
                                        .arg(QString::fromLatin1(QTest::toString(stops)))));
            }
        }
    }
};

QTEST_MAIN(FileTabStopsTest)
#include "tst_filetabstops.moc"
