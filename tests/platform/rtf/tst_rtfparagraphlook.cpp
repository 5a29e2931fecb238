#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace tarvex;

namespace {

QByteArray file(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Tarvex;}}"
           "{\\stylesheet{\\s0 Normal;}{\\s1\\caps\\sl360\\slmult1 Heading;}}" +
           body + "}";
}

QString lineHeight(const QTextBlockFormat &format)
{
    switch (format.lineHeightType()) {
    case QTextBlockFormat::ProportionalHeight:
        return QStringLiteral(" lines %1%").arg(format.lineHeight());
    case QTextBlockFormat::FixedHeight:
        return QStringLiteral(" exactly %1").arg(format.lineHeight());
    case QTextBlockFormat::MinimumHeight:
        return QStringLiteral(" at least %1").arg(format.lineHeight());
    default:
        return {};
    }
}

// Where a short line shows on a wide page.
QString side(const QTextBlock &block, qreal width)
{
    const QTextLine line = block.layout()->lineAt(0);
    const QRectF text = line.naturalTextRect();
    if (text.left() < 1)
        return QStringLiteral("left");
    if (text.right() > width - 1)
        return QStringLiteral("right");
    return QStringLiteral("middle");
}

// How the document shows: per paragraph its side, direction, line height and the
// capitalization of each of its runs.
QStringList look(QTextDocument &document)
{
    const qreal width = 2000;
    document.setDocumentMargin(0);
    document.setTextWidth(width);
    document.documentLayout(); // lays the document out
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = side(block, width);
        if (block.textDirection() == Qt::RightToLeft)
            line += QStringLiteral(" rtl");
        line += lineHeight(block.blockFormat());
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            switch (it.fragment().charFormat().fontCapitalization()) {
            case QFont::AllUppercase:
                line += QStringLiteral(" CAPS");
                break;
            case QFont::SmallCaps:
                line += QStringLiteral(" Small");
                break;
            default:
                line += QStringLiteral(" as typed");
            }
        }
        out.append(line);
    }
    return out;
}

} // namespace

// Capitals, line spacing and the direction of paragraphs show as a file says, and a save
// keeps them.
class RtfParagraphLookTest : public QObject
{
    Q_OBJECT

private slots:
    void showsAndKeeps_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QByteArray>("written");
        const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd");
        QTest::newRow("capitals") << QByteArray("a {\\caps Profile} b")
                                  << QStringList{"left as typed CAPS as typed"}
                                  << QByteArray("\\caps Profile\\caps0");
        QTest::newRow("small capitals")
            << QByteArray("\\scaps Pro\\scaps0 file") << QStringList{"left Small as typed"}
            << QByteArray("\\scaps Pro\\scaps0");
        QTest::newRow("capitals over small capitals")
            << QByteArray("\\scaps a\\caps b\\caps0 c") << QStringList{"left Small CAPS Small"}
            << QByteArray("\\scaps a\\caps\\scaps0 b\\caps0\\scaps c");
        QTest::newRow("one and a half lines")
            << QByteArray("\\sl360\\slmult1 a\\par\\pard b")
            << QStringList{"left lines 150% as typed", "left as typed"}
            << QByteArray("\\pard\\sl360\\slmult1\\f1\\fs24 a\\par");
        QTest::newRow("at least") << QByteArray("\\sl300\\slmult0 a")
                                  << QStringList{"left at least 20 as typed"}
                                  << QByteArray("\\pard\\sl300\\slmult0\\f1");
        QTest::newRow("exactly") << QByteArray("\\sl-450 a")
                                 << QStringList{"left exactly 30 as typed"}
                                 << QByteArray("\\pard\\sl-450\\slmult0\\f1");
        QTest::newRow("single") << QByteArray("\\sl0 a") << QStringList{"left as typed"}
                                << QByteArray("\\uc1\\f1\\fs24 a}");
        QTest::newRow("a heading's style")
            << QByteArray("\\pard\\s1 Profile\\par\\pard\\plain\\s0 text")
            << QStringList{"left lines 150% CAPS", "left as typed"}
            << QByteArray("\\pard\\sl360\\slmult1\\f1\\fs24\\caps Profile");
        const QByteArray unicode = "\\u1513?\\u1500?\\u1493?\\u1501?";
        QTest::newRow("right to left, right")
            << QByteArray("\\rtlpar\\qr\\rtlch " + unicode) << QStringList{"right rtl as typed"}
            << QByteArray("\\rtlpar\\qr");
        QTest::newRow("right to left, left")
            << QByteArray("\\rtlpar\\ql\\rtlch " + unicode) << QStringList{"left rtl as typed"}
            << QByteArray("\\pard\\rtlpar\\f1");
        QTest::newRow("right to left, latin text")
            << QByteArray("\\rtlpar\\qr abc") << QStringList{"right rtl as typed"}
            << QByteArray("\\rtlpar\\qr");
        QTest::newRow("left to right again")
            << QByteArray("\\rtlpar\\qr a\\par\\ltrpar b")
            << QStringList{"right rtl as typed", "right as typed"} << QByteArray("\\pard\\qr b");
        QTest::newRow("centred right to left")
            << QByteArray("\\rtlpar\\qc " + unicode) << QStringList{"middle rtl as typed"}
            << QByteArray("\\rtlpar\\qc");
    }
    void showsAndKeeps()
    {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, written);
        QTextDocument read;
        QString error;
        QVERIFY2(rtf::readRtf(file(body), read, &error), qPrintable(error));
        QCOMPARE(look(read), shown);

        const QByteArray saved = rtf::writeRtf(read);
        QVERIFY2(saved.contains(written), saved.constData());
        QTextDocument reread;
        QVERIFY2(rtf::readRtf(saved, reread, &error), qPrintable(error));
        QCOMPARE(look(reread), shown);
    }
};

QTEST_MAIN(RtfParagraphLookTest)
#include "tst_rtfparagraphlook.moc"
