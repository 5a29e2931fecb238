// List items numbered as their files say: outline numbers, a list that starts at 7, labels
// with a text before and after the number, a bullet per level, lists that go on across other
// paragraphs or start again, and old-style numbering where each paragraph carries its own.
// The labels are those LibreOffice shows; where LibreOffice runs here, it reads each file,
// and the file our writer makes of it, to the same labels.
#include "libreoffice.h"
#include "platform/rtf/filelistlabels.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QFile>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

using namespace tarvex;

namespace {

// Every file ends with a paragraph outside its lists: LibreOffice 7 shows a document's last
// paragraph at its list's first level, whatever the file says.
QByteArray file(const QByteArray &lists, const QByteArray &overrides, const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New Roman;}"
           "{\\f1\\fmodern Courier New;}{\\f2\\ftech Symbol;}}"
           "{\\colortbl;\\red0\\green128\\blue0;}{\\*\\listtable" +
           lists + "}{\\*\\listoverridetable" + overrides + "}" + body + "\\pard end\\par}";
}

QByteArray level(const QByteArray &words, const QByteArray &text, const QByteArray &numbers)
{
    return "{\\listlevel" + words + "{\\leveltext" + text + ";}{\\levelnumbers" + numbers + ";}}";
}

// The paragraphs as LibreOffice's text export writes them: four blanks a level before an
// item's label and a blank.
QString shown(const QTextDocument &document)
{
    QString text;
    rtf::ListMarks listMark(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.text().isEmpty() && !block.next().isValid())
            continue;
        if (const auto mark = listMark(block))
            text += QString(4 * (mark->level + 1), u' ') + mark->label + u' ';
        text += block.text() + u'\n';
    }
    return text;
}

QString indents(const QTextDocument &document)
{
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        text += QStringLiteral("%1/%2 ")
                    .arg(qRound(block.blockFormat().leftMargin() * 15))
                    .arg(qRound(block.blockFormat().textIndent() * 15));
    return text;
}

struct Case
{
    const char *name;
    QByteArray rtf;
    QString labels;
    bool libreOfficeAlike = true; // LibreOffice's text export writes bullets of its own
    QString indents = {};         // left/first-line in twips per paragraph, where it matters
};

std::vector<Case> cases()
{
    const QByteArray outline =
        "{\\list" + level("\\levelnfc0\\levelstartat1\\fi-360\\li360", "\\'01\\'00", "\\'01") +
        level("\\levelnfc0\\levelstartat1\\fi-576\\li936", "\\'03\\'00.\\'01", "\\'01\\'03") +
        level("\\levelnfc0\\levelstartat1\\fi-720\\li1656", "\\'05\\'00.\\'01.\\'02",
              "\\'01\\'03\\'05") +
        "\\listid1}";
    const QByteArray one = "{\\listoverride\\listid1\\listoverridecount0\\ls1}";
    return {
        {"outline",
         file(outline, one,
              "\\pard\\plain\\fs40\\b\\cf1 Minutes\\par"
              "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li360 Opening\\par"
              "\\pard\\plain\\ls1\\ilvl1\\fi-576\\li936 Welcome\\par"
              "\\pard\\plain\\ls1\\ilvl1\\fi-576\\li936 Agenda\\par"
              "\\pard\\plain\\ls1\\ilvl2\\fi-720\\li1656 Items\\par"
              "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li360 Finance\\par"
              "\\pard\\plain\\ls1\\ilvl1\\fi-576\\li936 Balance\\par"),
         "Minutes\n    1 Opening\n        1.1 Welcome\n        1.2 Agenda\n"
         "            1.2.1 Items\n    2 Finance\n        2.1 Balance\nend\n"},
        {"start at 7",
         file("{\\list" + level("\\levelnfc0\\levelstartat7", "\\'02\\'00.", "\\'01") +
                  "\\listid1}",
              one, "\\pard\\ls1\\fi-360\\li720 seventh\\par\\pard\\ls1\\fi-360\\li720 eighth\\par"),
         "    7. seventh\n    8. eighth\nend\n"},
        {"prefix and suffix",
         file("{\\list" + level("\\levelnfc4\\levelstartat1", "\\'03(\\'00)", "\\'02") +
                  level("\\levelnfc0\\levelstartat1", "\\'07Step \\'01:", "\\'06") + "\\listid1}",
              one,
              "\\pard\\ls1\\fi-360\\li720 first\\par"
              "\\pard\\ls1\\ilvl1\\fi-360\\li1440 a step\\par"
              "\\pard\\ls1\\ilvl1\\fi-360\\li1440 another\\par"
              "\\pard\\ls1\\fi-360\\li720 second\\par"),
         "    (a) first\n        Step 1: a step\n        Step 2: another\n    (b) second\nend\n"},
        {"bullets by level",
         file("{\\list" + level("\\levelnfc23\\f2", "\\'01\\'b7", "") +
                  level("\\levelnfc23\\f1", "\\'01o", "") +
                  level("\\levelnfc23", "\\'01\\u9642 ?", "") +
                  level("\\levelnfc23\\f2", "\\'01\\'b7", "") +
                  level("\\levelnfc23\\f1", "\\'01o", "") +
                  level("\\levelnfc23\\f1", "\\'01o", "") + "\\listid1}",
              one,
              "\\pard\\ls1\\ilvl0 one\\par\\pard\\ls1\\ilvl1 two\\par"
              "\\pard\\ls1\\ilvl2 three\\par\\pard\\ls1\\ilvl3 four\\par"
              "\\pard\\ls1\\ilvl4 five\\par\\pard\\ls1\\ilvl5 six\\par"),
         QString::fromUtf16(u"    \u2022 one\n        o two\n            \u25AA three\n"
                            u"                \u2022 four\n                    o five\n"
                            u"                        o six\nend\n"),
         false},
        {"interrupted, and another override of the list",
         file("{\\list" + level("\\levelnfc0\\levelstartat1", "\\'02\\'00.", "\\'01") +
                  "\\listid1}",
              one + "{\\listoverride\\listid1\\listoverridecount0\\ls2}",
              "\\pard\\ls1\\fi-360\\li720 one\\par\\pard\\ls1\\fi-360\\li720 two\\par"
              "\\pard between\\par"
              "\\pard\\ls1\\fi-360\\li720 three\\par"
              "\\pard\\ls2\\fi-360\\li720 four\\par"),
         "    1. one\n    2. two\nbetween\n    3. three\n    4. four\nend\n"},
        // As Word numbers it: LibreOffice 7 counts on.
        {"an override that starts again",
         file("{\\list" + level("\\levelnfc0\\levelstartat1", "\\'02\\'00.", "\\'01") +
                  "\\listid1}",
              one + "{\\listoverride\\listid1\\listoverridecount1{\\lfolevel\\listoverridestartat"
                    "\\levelstartat1}\\ls2}",
              "\\pard\\ls1\\fi-360\\li720 one\\par\\pard\\ls1\\fi-360\\li720 two\\par"
              "\\pard\\ls2\\fi-360\\li720 again one\\par"
              "\\pard\\ls2\\fi-360\\li720 again two\\par"),
         "    1. one\n    2. two\n    1. again one\n    2. again two\nend\n", false},
        {"old numbering, a group per paragraph",
         file("", "",
              "{\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360"
              "{\\pntxta .}}\\li720\\fi-360 first\\par}"
              "{\\pard{\\pntext 2.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360"
              "{\\pntxta .}}\\li720\\fi-360 second\\par}"
              "{\\pard{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360"
              "{\\pntxta .}}\\li720\\fi-360 third\\par}"
              ""),
         "    1. first\n    2. second\n    3. third\nend\n"},
        // LibreOffice 7 numbers on in decimals.
        {"old numbering of another kind",
         file("", "",
              "{\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\li720\\fi-360 first\\par}"
              "{\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxta )}}\\li720\\fi-360 a\\par}"
              "{\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart1{\\pntxta )}}\\li720\\fi-360 b\\par}"),
         "    1. first\n    a) a\n    b) b\nend\n", false},
        // Word 6's outline levels: no number of ours, the paragraphs' own indents, and the
        // label Word saved in \pntext for readers that don't number, as text, in the
        // label's own formatting (LibreOffice shows neither number nor label).
        {"old outline levels",
         file("", "",
              "{\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvl1\\pndec\\pnstart1\\pnindent360\\pnhang"
              "{\\pntxta .}}\\li360\\fi-360 Scope\\par}"
              "{\\pard{\\pntext 1.1.\\tab}{\\*\\pn\\pnlvl2\\pndec\\pnprev\\pnstart1\\pnindent720"
              "\\pnhang{\\pntxta .}}\\li720\\fi-360 Terms\\par}"
              "{\\pard{\\pntext 1.1.1.\\tab}{\\*\\pn\\pnlvl3\\pndec\\pnprev1\\pnstart1"
              "{\\pntxta .}}\\li1080\\fi-360 Words\\par}"
              "{\\pard{\\*\\pn\\pnlvl9\\pnucrm\\pnstart4\\pnindent720{\\pntxtb (}{\\pntxta )}}"
              "Ninth\\par}"),
         "1.\tScope\n1.1.\tTerms\n1.1.1.\tWords\nNinth\nend\n", false,
         "360/-360 720/-360 1080/-360 0/0 0/0 "},
        // Only a group that says it numbers the body (or bullets it) numbers its paragraph;
        // the body's numbers go on across the others.
        {"old numbering across outline levels and groups of no level",
         file("", "",
              "{\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\li720"
              "\\fi-360 one\\par}"
              "{\\pard{\\*\\pn\\pnlvl2\\pndec\\pnprev\\pnstart1{\\pntxta .}}between\\par}"
              "{\\pard{\\*\\pn\\pndec\\pnstart1{\\pntxta .}}no level\\par}"
              "{\\pard{\\*\\pn\\pnlvl3\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}\\li720\\fi-360 two"
              "\\par}"),
         "    1. one\nbetween\nno level\n    2. two\nend\n"},
        // Word 6's room for a label (\levelindent, \levelspace) moves nothing: LibreOffice
        // places items by the level's \li and \fi alone, and at the margin without them.
        {"a level's old indents",
         file("{\\list" +
                  level("\\levelnfc0\\levelstartat1\\levelindent1000\\levelspace200\\fi-360\\li720",
                        "\\'02\\'00.", "\\'01") +
                  level("\\levelnfc4\\levelstartat1\\levelindent720\\levelspace360", "\\'02\\'01)",
                        "\\'01") +
                  "\\listid1}",
              one, "\\pard\\ls1 first\\par\\pard\\ls1\\ilvl1 second\\par"),
         "    1. first\n        a) second\nend\n", true, "720/-360 0/0 0/0 "},
    };
}

QString read(const QByteArray &rtf, QTextDocument &document)
{
    return rtf::readRtf(rtf, document) ? shown(document) : QStringLiteral("unreadable");
}

} // namespace

class RtfListNumberingTest : public QObject
{
    Q_OBJECT

private slots:
    void numberedAsTheFileSays_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("labels");
        QTest::addColumn<QString>("indentsShown");
        for (const Case &c : cases())
            QTest::newRow(c.name) << c.rtf << c.labels << c.indents;
    }
    void numberedAsTheFileSays()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, labels);
        QFETCH(QString, indentsShown);
        QTextDocument document;
        QCOMPARE(read(rtf, document), labels);
        if (!indentsShown.isEmpty())
            QCOMPARE(indents(document), indentsShown);
        // A save keeps the labels and the indents.
        QTextDocument again;
        QCOMPARE(read(rtf::writeRtf(document), again), labels);
        QCOMPARE(indents(again), indents(document));
    }

    // The label Word saved for an outline level stays in its paragraph, a table's cell
    // here, in its own formatting.
    void oldOutlineLabelInItsParagraph()
    {
        const QByteArray rtf =
            file("", "",
                 "\\trowd\\cellx3000\\pard\\intbl{\\pntext\\pard\\plain\\b 2.\\tab}"
                 "{\\*\\pn\\pnlvl1\\pndec}Cell\\cell\\row");
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::NextBlock);
        QVERIFY(cursor.currentTable());
        QCOMPARE(cursor.block().text(), QStringLiteral("2.\tCell"));
        cursor.movePosition(QTextCursor::Right);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
        cursor.movePosition(QTextCursor::EndOfBlock);
        QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Normal));
    }

    // An item that sets no indents of its own stands at its level's, as in LibreOffice;
    // its own indents win over its level's.
    void indentsOfTheItemOrItsLevel()
    {
        const QByteArray rtf = file(
            "{\\list" + level("\\levelnfc0\\levelstartat1\\fi-360\\li720", "\\'02\\'00.", "\\'01") +
                "\\listid1}",
            "{\\listoverride\\listid1\\listoverridecount0\\ls1}",
            "\\pard\\ls1 level's\\par\\pard\\ls1\\li1440\\fi0 own\\par");
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        QCOMPARE(indents(document), QStringLiteral("720/-360 1440/0 0/0 "));
        QTextDocument again;
        QVERIFY(rtf::readRtf(rtf::writeRtf(document), again));
        QCOMPARE(indents(again), indents(document));
    }

    // A label takes its item's text format, not the heading's before it, with what its level
    // sets; a save keeps what the level sets.
    void labelsFormattedAsTheirLevelSays_data()
    {
        QTest::addColumn<QByteArray>("words");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<qreal>("size");
        QTest::addColumn<QString>("color");
        QTest::newRow("the item's") << QByteArray() << "Times New Roman" << int(QFont::Normal)
                                    << false << 10.0 << "#000000";
        QTest::newRow("the level's") << QByteArray("\\f1\\fs28\\b\\i\\cf1") << "Courier New"
                                     << int(QFont::Bold) << true << 14.0 << "#008000";
        QTest::newRow("a symbol font's bullet in the item's font")
            << QByteArray("\\f2\\b0") << "Times New Roman" << int(QFont::Normal) << false << 10.0
            << "#000000";
    }
    void labelsFormattedAsTheirLevelSays()
    {
        QFETCH(QByteArray, words);
        QFETCH(QString, family);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(qreal, size);
        QFETCH(QString, color);
        const QByteArray rtf =
            file("{\\list" + level("\\levelnfc0\\levelstartat1" + words, "\\'02\\'00.", "\\'01") +
                     "\\listid1}",
                 "{\\listoverride\\listid1\\listoverridecount0\\ls1}",
                 "\\pard\\plain\\fs40\\b\\i\\cf1 Heading\\par"
                 "\\pard\\plain\\ls1\\fi-360\\li720\\f0\\fs20 item\\par");
        QTextDocument document;
        QVERIFY(rtf::readRtf(rtf, document));
        QTextDocument again;
        QVERIFY(rtf::readRtf(rtf::writeRtf(document), again));
        for (const QTextDocument *read : {&document, &again}) {
            const QTextBlock item = read->findBlockByNumber(1);
            const QTextCharFormat label =
                rtf::fileLabelFormat(item.blockFormat(), item.begin().fragment().charFormat());
            QCOMPARE(label.fontFamilies().toStringList().value(0), family);
            QCOMPARE(label.fontWeight(), weight);
            QCOMPARE(label.fontItalic(), italic);
            QCOMPARE(label.fontPointSize(), size);
            QCOMPARE(label.foreground().color().name(), color);
        }
    }

    // LibreOffice reads the file, and the one our writer makes of it, to the same labels.
    void libreOfficeShowsTheSame()
    {
        LibreOffice office;
        if (!office.find())
            return;
        QStringList files;
        std::vector<std::pair<QString, QString>> expected;
        int n = 0;
        for (const Case &c : cases()) {
            if (!c.libreOfficeAlike)
                continue;
            QTextDocument document;
            QVERIFY(rtf::readRtf(c.rtf, document));
            const QByteArray written = rtf::writeRtf(document);
            for (const QByteArray &bytes : {c.rtf, written}) {
                const QString name = QStringLiteral("case%1").arg(n++);
                QFile out(office.filePath(name + QStringLiteral(".rtf")));
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(bytes);
                files << out.fileName();
                expected.emplace_back(name, c.labels);
            }
        }
        office.convert({QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8")},
                       office.filePath(QStringLiteral("txt")), files);
        for (const auto &[name, labels] : expected) {
            QFile text(office.filePath(QStringLiteral("txt/") + name + QStringLiteral(".txt")));
            QVERIFY2(text.open(QIODevice::ReadOnly), qPrintable(name));
            QString exported = QString::fromUtf8(text.readAll()).remove(QChar(0xFEFF));
            exported.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            QVERIFY2(exported == labels, qPrintable(name + u'\n' + exported));
        }
    }
};

QTEST_GUILESS_MAIN(RtfListNumberingTest)
#include "tst_rtflistnumbering.moc"
