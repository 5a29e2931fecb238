// What SelPrint puts on paper is what the control shows: the file's list labels at the file's
// indents, tab leaders, the file's rules with the room they take, on the pages Qt's print
// makes (page breaks, a selection alone). Printed into a PDF of the test's own and read back
// with poppler's tools; no printer is needed.
#include "pdftools.h"
#include "platform/richtext/richtextbox.h"
#include "platform/rtf/filelistlabels.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <optional>

using namespace tarvex;

namespace {

// A letter read from a file: its letterhead ruled below, a form's line whose tab fills with a
// leader, the file's lists numbered in outline, by letters and from 7, and after a page
// break an item on a page of its own.
QByteArray letter(const QByteArray &letterheadRule = "\\brdrb\\brdrs\\brdrw30",
                  const QByteArray &leader = "\\tldot")
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}"
           "{\\*\\listtable"
           "{\\list{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'02\\'00.;}"
           "{\\levelnumbers\\'01;}\\fi-360\\li720}"
           "{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext\\'03\\'00.\\'01;}"
           "{\\levelnumbers\\'01\\'03;}\\fi-360\\li1440}\\listid1}"
           "{\\list{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext\\'03(\\'00);}"
           "{\\levelnumbers\\'02;}\\fi-360\\li720}\\listid2}"
           "{\\list{\\listlevel\\levelnfc0\\levelstartat7{\\leveltext\\'02\\'00.;}"
           "{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid3}}"
           "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
           "{\\listoverride\\listid2\\listoverridecount0\\ls2}"
           "{\\listoverride\\listid3\\listoverridecount0\\ls3}}"
           "\\pard" +
           letterheadRule +
           "\\fs28 Letterhead\\par"
           "\\pard\\fs24 Dear reader\\par"
           "\\pard" +
           leader +
           "\\tx5000 Name\\tab\\par"
           "\\pard\\ls1\\ilvl0 Chapter\\par"
           "\\pard\\ls1\\ilvl1 Section\\par"
           "\\pard\\ls2 Letter item\\par"
           "\\pard\\ls3 Seventh\\par"
           "\\pard\\ls3 Eighth\\par"
           "\\pard\\page\\ls3 Ninth\\par}";
}

const QStringList ItemWords{"Chapter", "Section", "Letter", "Seventh", "Eighth", "Ninth"};

std::optional<PdfWord> findWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &word : words)
        if (word.text == text)
            return word;
    return std::nullopt;
}

// The word printed before the first one that is text.
QString wordBefore(const QList<PdfWord> &words, const QString &text)
{
    for (qsizetype i = 1; i < words.size(); ++i)
        if (words[i].text == text)
            return words[i - 1].text;
    return {};
}

constexpr qreal PixelsPerPoint = 96.0 / 72.0;

// The rows of the image crossed by a dark run at least half as wide as the image.
QList<int> ruledRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        if (longest * 2 >= image.width())
            rows.append(y);
    }
    return rows;
}

} // namespace

class PrintAsShownTest : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    std::unique_ptr<RichTextBox> box;

    QString path(const QString &name) const { return dir.filePath(name); }

    void open(const QByteArray &rtf)
    {
        QFile file(path(QStringLiteral("letter.rtf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        file.close();
        box->LoadFile(file.fileName());
    }

    // SelPrint into a PDF at a printer's resolution, the file's path.
    QString print(const QString &name)
    {
        const QString pdf = path(name + QStringLiteral(".pdf"));
        QPdfWriter writer(pdf);
        writer.setResolution(1200);
        box->SelPrint(writer);
        return pdf;
    }

    const QTextDocument &shown() const { return box->document(); }

    // The shown paragraph whose first word is word.
    QTextBlock shownBlock(const QString &word) const
    {
        for (QTextBlock block = shown().begin(); block.isValid(); block = block.next())
            if (block.text().section(QRegularExpression(QStringLiteral("\\s")), 0, 0) == word)
                return block;
        return {};
    }

    // Where the paragraph's first line of text starts on the screen, in pixels.
    qreal shownTextStart(const QString &start) const
    {
        const QTextBlock block = shownBlock(start);
        shown().documentLayout()->blockBoundingRect(block);
        return block.layout()->position().x() + block.layout()->lineAt(0).x();
    }

private slots:
    void init()
    {
        QVERIFY(dir.isValid());
        box = std::make_unique<RichTextBox>();
        box->resize(600, 400);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
    }

    void cleanup() { box.reset(); }

    // Each item of the file's lists prints with the label the screen shows it with, its text
    // as far in from the letterhead's as on the screen.
    void printsTheFilesListItemsAsShown()
    {
        open(letter());
        const QList<PdfWord> words = pdfWords(print(QStringLiteral("items")));
        const std::optional<PdfWord> letterhead = findWord(words, QStringLiteral("Letterhead"));
        QVERIFY(letterhead);
        rtf::FileListLabels labels(shown());
        for (const QString &item : ItemWords) {
            const QTextBlock block = shownBlock(item);
            QVERIFY2(rtf::isFileListItem(block.blockFormat()), qPrintable(item));
            QCOMPARE(wordBefore(words, item), labels.label(block));
            const std::optional<PdfWord> printed = findWord(words, item);
            QVERIFY(printed);
            const qreal in = (printed->box.left() - letterhead->box.left()) * PixelsPerPoint;
            const qreal shownIn =
                shownTextStart(item) - shownTextStart(QStringLiteral("Letterhead"));
            QVERIFY2(
                qAbs(in - shownIn) < 1.5,
                qPrintable(
                    QStringLiteral("%1 at %2 px, shown at %3").arg(item).arg(in).arg(shownIn)));
        }
    }

    // A tab stop's leader fills the tab's room on paper as on the screen: from the word
    // before it to the stop.
    void printsTheTabLeaders_data()
    {
        QTest::addColumn<QByteArray>("keyword");
        QTest::addColumn<QChar>("leader");
        QTest::newRow("dots") << QByteArray("\\tldot") << QChar(u'.');
        QTest::newRow("hyphens") << QByteArray("\\tlhyph") << QChar(u'-');
        QTest::newRow("middle dots") << QByteArray("\\tlmdot") << QChar(0xB7);
    }
    void printsTheTabLeaders()
    {
        QFETCH(QByteArray, keyword);
        QFETCH(QChar, leader);
        open(letter({}, keyword));
        const QList<PdfWord> words = pdfWords(print(QStringLiteral("leaders")));
        const std::optional<PdfWord> name = findWord(words, QStringLiteral("Name"));
        QVERIFY(name);
        const auto at = std::find_if(words.begin(), words.end(),
                                     [](const PdfWord &w) { return w.text == u"Name"; });
        QVERIFY(at + 1 < words.end());
        const PdfWord &filled = *(at + 1);
        QVERIFY2(filled.text.size() > 10 && filled.text.count(leader) == filled.text.size(),
                 qPrintable(filled.text));
        // The screen's tab room, from the paragraph's start.
        const QTextBlock form = shownBlock(QStringLiteral("Name"));
        shown().documentLayout()->blockBoundingRect(form);
        const QTextLine line = form.layout()->lineAt(0);
        const int tab = int(form.text().indexOf(u'\t'));
        const qreal roomEnd = line.cursorToX(tab + 1) - line.cursorToX(0);
        const qreal printedEnd = (filled.box.right() - name->box.left()) * PixelsPerPoint;
        // The last copy of the leader ends within its own width of the stop.
        const qreal leaderWidth = filled.box.width() / filled.text.size() * PixelsPerPoint;
        QVERIFY2(printedEnd <= roomEnd + 1 && printedEnd >= roomEnd - leaderWidth - 1,
                 qPrintable(
                     QStringLiteral("ends at %1 px, the room at %2").arg(printedEnd).arg(roomEnd)));
    }

    // A file's tabs go on paper where the screen puts them, measured from the margin as word
    // processors measure them, in paragraphs whose lines start elsewhere.
    void printsTheTabsWhereShown_data()
    {
        QTest::addColumn<QByteArray>("paragraph");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("a hanging first line's stop at the left indent")
            << QByteArray("\\pard\\li1440\\fi-1440\\tldot\\tx2880 Note:\\tab Text\\par") << "Note:"
            << "Text";
        QTest::newRow("default stops from the margin")
            << QByteArray("\\pard\\li300 A\\tab B\\par") << "A"
            << "B";
        QTest::newRow("a file's stop past the default ones")
            << QByteArray("\\pard\\li300\\tlhyph\\tx4000 One\\tab Two\\tab Three\\par") << "One"
            << "Three";
    }
    void printsTheTabsWhereShown()
    {
        QFETCH(QByteArray, paragraph);
        QFETCH(QString, before);
        QFETCH(QString, after);
        open("{\\rtf1\\ansi\\deff0\\deftab720{\\fonttbl{\\f0 DejaVu Sans;}}" + paragraph + "}");
        const QList<PdfWord> words = pdfWords(print(QStringLiteral("tabs")));
        const std::optional<PdfWord> first = findWord(words, before);
        const std::optional<PdfWord> second = findWord(words, after);
        QVERIFY(first && second);
        const qreal printed = (second->box.left() - first->box.left()) * PixelsPerPoint;
        const QTextBlock block = shownBlock(before);
        shown().documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        const qreal shownDistance =
            line.cursorToX(int(block.text().indexOf(after))) - line.cursorToX(0);
        QVERIFY2(qAbs(printed - shownDistance) < 1.5,
                 qPrintable(QStringLiteral("%1 px, shown %2").arg(printed).arg(shownDistance)));
    }

    // The rule under the letterhead prints as heavy as the screen draws it.
    void printsTheRuleUnderTheLetterhead()
    {
        open(letter({}));
        QVERIFY(ruledRows(pdfPageImage(print(QStringLiteral("unruled")), 1, 144)).isEmpty());
        open(letter("\\brdrb\\brdrs\\brdrw30"));
        const QList<int> ruled = ruledRows(pdfPageImage(print(QStringLiteral("ruled")), 1, 144));
        // 30 twips: 2 pixels on the screen, 3 rows at 144 dots an inch.
        QVERIFY2(ruled.size() >= 2 && ruled.size() <= 4, qPrintable(QString::number(ruled.size())));
        QCOMPARE(ruled.last() - ruled.first() + 1, ruled.size());
    }

    // A rule takes room of its own on paper as on the screen: a paragraph after it (or beside
    // a ruled one) stands as much lower with the rule as the screen shows it.
    void rulesTakeTheirRoomAsShown_data()
    {
        // The document's body, its rule where %1 is, and the two words measured.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        const QString cells = QStringLiteral("\\trowd\\cellx3000\\cellx6000");
        QTest::newRow("under a letterhead")
            << QStringLiteral("\\pard%1 Letterhead\\par\\pard Dear reader\\par")
            << QStringLiteral("\\brdrb\\brdrs\\brdrw30") << "Letterhead"
            << "Dear";
        QTest::newRow("above a paragraph")
            << QStringLiteral("\\pard Before\\par\\pard%1 Ruled\\par")
            << QStringLiteral("\\brdrt\\brdrs\\brdrw45") << "Before"
            << "Ruled";
        QTest::newRow("above a cell's first paragraph")
            << cells + QStringLiteral("\\pard\\intbl%1 Ruled\\cell\\pard\\intbl Beside\\cell\\row")
            << QStringLiteral("\\brdrt\\brdrs\\brdrw30") << "Beside"
            << "Ruled";
        QTest::newRow("below a cell's last paragraph")
            << cells + QStringLiteral("\\pard\\intbl%1 Low\\cell\\pard\\intbl Near\\cell\\row"
                                      "\\pard After\\par")
            << QStringLiteral("\\brdrb\\brdrs\\brdrw45") << "Low"
            << "After";
        QTest::newRow("under a paragraph a table follows")
            << QStringLiteral("\\pard%1 Heading\\par") + cells +
                   QStringLiteral("\\pard\\intbl Cell\\cell\\pard\\intbl Next\\cell\\row")
            << QStringLiteral("\\brdrb\\brdrs\\brdrw45") << "Heading"
            << "Cell";
    }
    void rulesTakeTheirRoomAsShown()
    {
        QFETCH(QString, body);
        QFETCH(QString, rule);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        // How far the lower word stands below the upper one, printed and shown, in pixels.
        const auto distances = [&](const QString &ruleWords) -> std::pair<qreal, qreal> {
            open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}" +
                 body.arg(ruleWords).toLatin1() + "}");
            const QList<PdfWord> words = pdfWords(print(QStringLiteral("room")));
            const std::optional<PdfWord> a = findWord(words, upper);
            const std::optional<PdfWord> b = findWord(words, lower);
            if (!a || !b)
                return {-1000, 0};
            // Every paragraph and row laid out before any is placed below them.
            const QAbstractTextDocumentLayout &layout = *shown().documentLayout();
            for (QTextBlock block = shown().begin(); block.isValid(); block = block.next())
                layout.blockBoundingRect(block);
            const qreal shownDistance = layout.blockBoundingRect(shownBlock(lower)).top() -
                                        layout.blockBoundingRect(shownBlock(upper)).top();
            return {(b->box.top() - a->box.top()) * PixelsPerPoint, shownDistance};
        };
        const auto [printedWithout, shownWithout] = distances({});
        const auto [printedWith, shownWith] = distances(rule);
        QVERIFY(printedWithout > -1000 && printedWith > -1000);
        const qreal shownRoom = shownWith - shownWithout;
        const qreal printedRoom = printedWith - printedWithout;
        QVERIFY2(shownRoom >= 2, qPrintable(QString::number(shownRoom)));
        QVERIFY2(qAbs(printedRoom - shownRoom) < 0.5,
                 qPrintable(QStringLiteral("%1 px, shown %2").arg(printedRoom).arg(shownRoom)));
    }

    // A page break the file makes starts a page; what follows it is drawn as shown there too.
    void aPageBreakStartsAPage()
    {
        open(letter());
        const QString pdf = print(QStringLiteral("pages"));
        QCOMPARE(pdfPageCount(pdf), 2);
        const QList<PdfWord> words = pdfWords(pdf);
        const std::optional<PdfWord> eighth = findWord(words, QStringLiteral("Eighth"));
        const std::optional<PdfWord> ninth = findWord(words, QStringLiteral("Ninth"));
        QVERIFY(eighth && ninth);
        QCOMPARE(eighth->page, 1);
        QCOMPARE(ninth->page, 2);
        QCOMPARE(wordBefore(words, QStringLiteral("Ninth")), QStringLiteral("9."));
    }

    // A document longer than a page breaks where Qt's own print breaks it.
    void pagesBreakWhereQtsPrintBreaksThem()
    {
        QStringList lines;
        for (int i = 1; i <= 150; ++i)
            lines << QStringLiteral("line%1").arg(i);
        box->setText(lines.join(QStringLiteral("\r\n")));
        const QList<PdfWord> ours = pdfWords(print(QStringLiteral("ours")));
        const QString qtPdf = path(QStringLiteral("qt.pdf"));
        {
            QPdfWriter writer(qtPdf);
            writer.setResolution(1200);
            shown().print(&writer);
        }
        QCOMPARE(pdfPageCount(qtPdf), pdfPageCount(path(QStringLiteral("ours.pdf"))));
        QVERIFY(pdfPageCount(qtPdf) > 1);
        const QList<PdfWord> qts = pdfWords(qtPdf);
        QCOMPARE(ours.size(), qts.size());
        for (qsizetype i = 0; i < ours.size(); ++i) {
            QCOMPARE(ours[i].text, qts[i].text);
            QCOMPARE(ours[i].page, qts[i].page);
        }
    }

    // The first line on each page, which Qt's pagination moved on from the page before, is
    // drawn as shown too.
    void linesMovedToTheNextPageAreDrawnAsShown()
    {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}";
        for (int i = 1; i <= 150; ++i)
            rtf += "\\pard\\tldot\\tx5000 Field" + QByteArray::number(i) + "\\tab\\par";
        open(rtf + "}");
        const QString pdf = print(QStringLiteral("moved"));
        QVERIFY(pdfPageCount(pdf) > 2);
        const QList<PdfWord> words = pdfWords(pdf);
        int fields = 0;
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (!words[i].text.startsWith(QStringLiteral("Field")))
                continue;
            ++fields;
            QVERIFY2(i + 1 < words.size() && words[i + 1].text.startsWith(QStringLiteral("....")),
                     qPrintable(words[i].text));
        }
        QCOMPARE(fields, 150);
    }

    // A selection prints alone, its items labelled as the whole document numbers them.
    void aSelectionPrintsAsShown()
    {
        open(letter());
        const QString text = box->Text();
        box->setSelStart(int(text.indexOf(QStringLiteral("Eighth"))));
        box->setSelLength(int(QStringLiteral("Eighth").size()));
        const QList<PdfWord> words = pdfWords(print(QStringLiteral("selection")));
        QVERIFY(findWord(words, QStringLiteral("Eighth")));
        for (const QString &other : QStringList{"Letterhead", "Name", "Seventh", "Ninth"})
            QVERIFY2(!findWord(words, other), qPrintable(other));
        QCOMPARE(wordBefore(words, QStringLiteral("Eighth")), QStringLiteral("8."));
    }

    // A picture in the selection prints with it.
    void aSelectionPrintsItsPictures()
    {
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        picture.save(&png, "PNG");
        open("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 DejaVu Sans;}}\\pard First\\par"
             "\\pard Picture {\\pict\\pngblip\\picw40\\pich20 " +
             png.data().toHex() + "} here\\par\\pard Last\\par}");
        const QString text = box->Text();
        box->setSelStart(int(text.indexOf(QStringLiteral("Picture"))));
        box->setSelLength(int(QStringLiteral("Picture  here").size()));
        const QString pdf = print(QStringLiteral("picture"));
        QVERIFY(!findWord(pdfWords(pdf), QStringLiteral("First")));
        QCOMPARE(pdfImageResolutions(pdf).size(), 1);
    }
};

QTEST_MAIN(PrintAsShownTest)
#include "tst_printasshown.moc"
