// The RTF tokenizer: words, parameters and their limits, escapes, binary data.

#include "platform/rtf/rtftokenizer.h"

#include <QTest>

using namespace tarvex::rtf;

class tst_RtfTokenizer : public QObject
{
    Q_OBJECT

private slots:
    void tokens_data();
    void tokens();
};

namespace {

// One line per token, so a table row reads like the stream.
QString describe(QByteArrayView input)
{
    Tokenizer tokenizer(input);
    QStringList out;
    // A tokenizer that never reports End would loop forever. After 1000 tokens the result is <no
    // end>, which matches no row, so the test fails instead of hanging.
    for (int guard = 0; guard < 1000; ++guard) {
        const Token t = tokenizer.next();
        switch (t.type) {
        case Token::Type::End:
            return out.join(QLatin1Char(' '));
        case Token::Type::GroupStart:
            out << QStringLiteral("{");
            break;
        case Token::Type::GroupEnd:
            out << QStringLiteral("}");
            break;
        case Token::Type::ControlWord:
            // The name of an overlong word is replaced by <long>. A number appears only when a
            // parameter was given, so \b and \b0 give different text.
            out << QStringLiteral("\\") +
                       (t.overlong ? QStringLiteral("<long>") : QString::fromLatin1(t.data)) +
                       (t.hasParameter ? QString::number(t.parameter) : QString());
            break;
        case Token::Type::ControlSymbol:
            out << QStringLiteral("sym:") + QLatin1Char(t.symbol);
            break;
        case Token::Type::HexByte:
            out << QStringLiteral("hex:%1").arg(t.byte, 2, 16, QLatin1Char('0'));
            break;
        case Token::Type::Binary:
            out << QStringLiteral("bin:") + QString::fromLatin1(t.data);
            break;
        case Token::Type::Text:
            out << QStringLiteral("text:") + QString::fromLatin1(t.data);
            break;
        }
    }
    return QStringLiteral("<no end>");
}

} // namespace

void tst_RtfTokenizer::tokens_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("tokens");
    QTest::newRow("groups, words, text") << QByteArray("{\\rtf1 ab}") << "{ \\rtf1 text:ab }";
    QTest::newRow("negative parameter") << QByteArray("\\li-720x") << "\\li-720 text:x";
    // The minus belongs to a parameter only when a digit follows; here it stays as the first
    // character of the text.
    QTest::newRow("a lone minus is not a parameter") << QByteArray("\\li-x") << "\\li text:-x";
    QTest::newRow("only one space is the delimiter") << QByteArray("\\b  x") << "\\b text: x";
    QTest::newRow("parameter saturates high")
        << QByteArray("\\fs99999999999999999999 ") << "\\fs2147483647";
    QTest::newRow("parameter saturates low") << QByteArray("\\li-2147483649 ") << "\\li-2147483648";
    QTest::newRow("32 letters is a word")
        << (QByteArray("\\") + QByteArray(32, 'a')) << "\\" + QString(32, QLatin1Char('a'));
    // The limit is 32 letters. One more marks the word as overlong, but the 1 behind it is still
    // read as its parameter and not as text.
    QTest::newRow("33 letters is too long")
        << (QByteArray("\\") + QByteArray(33, 'a') + "1") << "\\<long>1";
    QTest::newRow("hex escape") << QByteArray("\\'e9\\'5C") << "hex:e9 hex:5c";
    // After the first \' the zz stays as text. After the second the lone 4 is dropped and the
    // blank survives, and a \' at the end of the input yields nothing.
    QTest::newRow("bad hex emits nothing") << QByteArray("\\'zz\\'4 \\'") << "text:zz text: ";
    QTest::newRow("symbols") << QByteArray("\\~\\*\\{\\\\") << "sym:~ sym:* sym:{ sym:\\";
    // The length 6 is spelled out because the literal holds a NUL, where a length taken from the
    // string would stop. The skipped bytes also split the text, so a, b and c are separate tokens.
    QTest::newRow("line ends and NUL are not tokens")
        << QByteArray("a\r\nb\0c", 6) << "text:a text:b text:c";
    QTest::newRow("escaped line end") << QByteArray("\\\nx") << "sym:\n text:x";
    QTest::newRow("binary data verbatim") << QByteArray("\\bin4 {}\\}x") << "bin:{}\\} text:x";
    QTest::newRow("binary past the end clamped") << QByteArray("\\bin2147483647 abc") << "bin:abc";
    // A missing or negative count acts as 0: an empty binary token still comes out, and what
    // follows the delimiter is ordinary text.
    QTest::newRow("binary without a count") << QByteArray("\\bin x") << "bin: text:x";
    QTest::newRow("negative binary count") << QByteArray("\\bin-3 xyz") << "bin: text:xyz";
    QTest::newRow("backslash at the end") << QByteArray("x\\") << "text:x";
}

void tst_RtfTokenizer::tokens()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, tokens);
    QCOMPARE(describe(input), tokens);
}

QTEST_GUILESS_MAIN(tst_RtfTokenizer)
#include "tst_rtftokenizer.moc"
