/*
 * Compares the labels that NumberedLabels works out from a list format with the ones QTextList
 * gives for the same items. The reading direction decides on which side of the number an affix
 * stands, so the test derives it for each paragraph and passes it to label(). The main test first
 * asks exact() whether a number is covered and then compares the label. The remaining tests fix
 * the limits of exact() and a few roman numbers by hand.
 */
#include "platform/rtf/listlabels.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

using namespace tarvex;

namespace {

// An affix that is not set leaves the list format as Qt makes it, which differs from one set to an
// empty string: only the latter takes away the default full stop after the number.
struct Affix
{
    std::optional<QString> prefix;
    std::optional<QString> suffix;
};

// The direction our labels follow, worked out as the writer does from the paragraph, the
// document and the paragraph's fragments.
Qt::LayoutDirection directionOf(const QTextBlock &block)
{
    // The order matters: the paragraph's own direction wins over the document's, and the text is
    // looked at only when both are automatic.
    if (block.blockFormat().layoutDirection() != Qt::LayoutDirectionAuto)
        return block.blockFormat().layoutDirection();
    if (block.document()->defaultTextOption().textDirection() != Qt::LayoutDirectionAuto)
        return block.document()->defaultTextOption().textDirection();
    // A fragment that yields no direction is passed over, and the first one that does decides for
    // the whole paragraph.
    for (auto it = block.begin(); !it.atEnd(); ++it)
        if (const auto direction = rtf::strongDirection(it.fragment().text()))
            return *direction;
    // Reached by empty paragraphs and by those in which no fragment yields a direction.
    return Qt::LeftToRight;
}

} // namespace

// Lets the struct be a test data column. The macro has to stand outside any namespace and after
// the full definition of the type.
Q_DECLARE_METATYPE(Affix)

class ListLabelsTest : public QObject
{
    Q_OBJECT

private slots:
    // Every label is Qt's own, for items far enough for three letters and for every roman
    // digit, and for paragraphs that read right to left by their text or their format.
    void labelsAreQtsOwn_data()
    {
        QTest::addColumn<QTextListFormat::Style>("style");
        QTest::addColumn<Affix>("affix");
        QTest::addColumn<Qt::LayoutDirection>("documentDirection");
        const auto auto_ = Qt::LayoutDirectionAuto;
        QTest::newRow("decimal") << QTextListFormat::ListDecimal << Affix{} << auto_;
        QTest::newRow("lower alpha, suffix )")
            << QTextListFormat::ListLowerAlpha << Affix{{}, QStringLiteral(")")} << auto_;
        QTest::newRow("upper alpha, prefix")
            << QTextListFormat::ListUpperAlpha << Affix{QStringLiteral("#"), {}} << auto_;
        QTest::newRow("lower roman, no suffix")
            << QTextListFormat::ListLowerRoman << Affix{{}, QString()} << auto_;
        QTest::newRow("upper roman, both")
            << QTextListFormat::ListUpperRoman << Affix{QStringLiteral("("), QStringLiteral(")")}
            << auto_;
        QTest::newRow("decimal, document right to left")
            << QTextListFormat::ListDecimal << Affix{QStringLiteral("["), QStringLiteral("]")}
            << Qt::RightToLeft;
        QTest::newRow("roman, document left to right")
            << QTextListFormat::ListUpperRoman << Affix{QStringLiteral("<"), {}} << Qt::LeftToRight;
    }

    void labelsAreQtsOwn()
    {
        QFETCH(QTextListFormat::Style, style);
        QFETCH(Affix, affix);
        QFETCH(Qt::LayoutDirection, documentDirection);
        QTextDocument document;
        QTextOption option = document.defaultTextOption();
        option.setTextDirection(documentDirection);
        // The option was a copy, so the change takes effect only once it is set on the document
        // again.
        document.setDefaultTextOption(option);
        QTextCursor cursor(&document);
        QTextListFormat format;
        format.setStyle(style);
        if (affix.prefix)
            format.setNumberPrefix(*affix.prefix);
        if (affix.suffix)
            format.setNumberSuffix(*affix.suffix);
        // The document's first block becomes the first item here, which is why the loop inserts a
        // block only from the second item on.
        QTextList *list = cursor.createList(format);
        // Two letters end at 26 + 26 * 26 = 702, so item 703 is the first with three. Going past
        // 1000 also brings in the roman M.
        constexpr int items = 1300;
        for (int i = 1; i <= items; ++i) {
            if (i > 1) {
                cursor.insertBlock();
                list->add(cursor.block());
            }
            // The first matching branch wins: item 77 gets this text and not the block format of
            // the next branch, and item 35 is not left empty.
            if (i % 7 == 0) {
                cursor.insertText(QString::fromUtf16(u"12 שלום"));
            } else if (i % 11 == 0) {
                QTextBlockFormat rightToLeft = cursor.blockFormat();
                rightToLeft.setLayoutDirection(Qt::RightToLeft);
                cursor.setBlockFormat(rightToLeft);
                cursor.insertText(QStringLiteral("set"));
            } else if (i % 13 == 0) {
                cursor.insertText(QStringLiteral("12 "));
                QTextCharFormat bold;
                bold.setFontWeight(QFont::Bold);
                // The bold format puts this text in a fragment of its own, apart from the digits
                // before it.
                cursor.insertText(QString::fromUtf16(u"مرحبا"), bold);
                // Without this the bold would carry over to the next inserted block.
                cursor.setCharFormat(QTextCharFormat());
            } else if (i % 5 != 0) { // every fifth stays empty
                cursor.insertText(QStringLiteral("item"));
            }
        }
        // The comparison below relies on every block having joined the list, since it fetches the
        // items by index.
        QCOMPARE(list->count(), items);
        const rtf::NumberedLabels labels(list->format());
        for (int i = 1; i <= items; ++i) {
            // The list counts its items from 0, labels count from 1.
            const QTextBlock block = list->item(i - 1);
            QVERIFY(labels.exact(i));
            QCOMPARE(labels.label(i, directionOf(block)), list->itemText(block));
        }
    }

    void otherStylesAndNumbersAreLeftToQt_data()
    {
        QTest::addColumn<QTextListFormat::Style>("style");
        QTest::addColumn<int>("item");
        QTest::addColumn<bool>("exact");
        QTest::newRow("disc") << QTextListFormat::ListDisc << 1 << false;
        QTest::newRow("undefined") << QTextListFormat::ListStyleUndefined << 1 << false;
        // 3999 is the largest number the usual roman digits can write, so the next row, 4000, must
        // be refused.
        QTest::newRow("roman 3999") << QTextListFormat::ListUpperRoman << 3999 << true;
        QTest::newRow("roman 4000") << QTextListFormat::ListLowerRoman << 4000 << false;
        // Items count from 1, so 0 is no item number in any style. Letters, in the row after, have
        // no limit like that of the roman digits.
        QTest::newRow("decimal 0") << QTextListFormat::ListDecimal << 0 << false;
        QTest::newRow("letters 100000") << QTextListFormat::ListLowerAlpha << 100000 << true;
    }

    void otherStylesAndNumbersAreLeftToQt()
    {
        QFETCH(QTextListFormat::Style, style);
        QFETCH(int, item);
        QFETCH(bool, exact);
        QTextListFormat format;
        format.setStyle(style);
        QCOMPARE(rtf::NumberedLabels(format).exact(item), exact);
    }

    void romanNumbersUpTo3999()
    {
        QTextListFormat format;
        format.setStyle(QTextListFormat::ListUpperRoman);
        const rtf::NumberedLabels labels(format);
        // 3999 splits into MMM, CM, XC and IX. The full stop is the default suffix of the format,
        // which is not changed here.
        QCOMPARE(labels.label(3999, Qt::LeftToRight), QStringLiteral("MMMCMXCIX."));
        QCOMPARE(labels.label(1444, Qt::LeftToRight), QStringLiteral("MCDXLIV."));
        // Read right to left, the suffix goes in front of the number, while the digits themselves
        // keep their order: 702 is DCC and II.
        QCOMPARE(labels.label(702, Qt::RightToLeft), QStringLiteral(".DCCII"));
    }
};

QTEST_GUILESS_MAIN(ListLabelsTest)
#include "tst_listlabels.moc"
