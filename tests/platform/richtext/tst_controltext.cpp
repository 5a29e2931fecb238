// The control's Text of a raw text, against a character-by-character reading: breaks and
// table marks CR LF, pictures nothing, every other character itself, wherever in the text
// they stand (the search passes characters in blocks).
#include "platform/richtext/controltext.h"

#include <QTest>

using namespace tarvex;

namespace {

QString modelText(QStringView raw)
{
    QString text;
    for (const QChar ch : raw) {
        const char16_t code = ch.unicode();
        if (code == 0x2028 || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1)
            text += QStringLiteral("\r\n");
        else if (code != 0xFFFC)
            text += ch;
    }
    return text;
}

} // namespace

class TestControlText : public QObject
{
    Q_OBJECT

private slots:
    void readsEveryCharacterByTheRule_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::newRow("empty") << QString();
        QTest::newRow("no marks, long") << QString(1000, u'w');
        QTest::newRow("only marks") << QStringLiteral("\u2029\uFDD0\uFFFC\uFDD1\u2028");
        // Characters above the marks' range that are none of them, in long runs.
        QTest::newRow("neighbours of the marks")
            << QStringLiteral("\u2027\u202A\u4E2D\uFDCF\uFDD2\uFFFB\uFFFD").repeated(20);
        const QString marks = QStringLiteral("\u2028\u2029\uFDD0\uFDD1\uFFFC");
        for (const int at : {0, 1, 30, 31, 32, 33, 63, 64, 65, 99}) {
            for (const QChar mark : marks) {
                QString raw(100, u'a');
                raw[at] = mark;
                QTest::addRow("U+%04X at %d", mark.unicode(), at) << raw;
            }
        }
        QTest::newRow("marks every 7 characters")
            << (QStringLiteral("cell\uFDD0ab") + QStringLiteral("x\uFFFCyz\u2029pq")).repeated(40);
    }

    void readsEveryCharacterByTheRule()
    {
        QFETCH(QString, raw);
        QCOMPARE(toControlText(raw), modelText(raw));
    }
};

QTEST_GUILESS_MAIN(TestControlText)
#include "tst_controltext.moc"
