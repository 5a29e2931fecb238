#include "platform/fileio/plaintext.h"
#include "platform/richtext/controltext.h"

#include <QTest>

#include <clocale>
#include <utility>

using namespace tarvex;
using namespace Qt::Literals::StringLiterals;

// The fallback and the save encoding follow the locale's character set. Most tests name the
// character set themselves; those of the locale's own set it: C (plain ASCII, so Windows-1252
// is the 8-bit page) or C.UTF-8, the only locales a machine is sure to have.
class PlainTextTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and row, so a test that switched to C.UTF-8 does not affect the next
    // one.
    void init() { std::setlocale(LC_ALL, "C"); }
    void cleanupTestCase() { std::setlocale(LC_ALL, ""); }

    void decodes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");

        QTest::newRow("empty file") << QByteArray() << QString() << true;
        QTest::newRow("ascii") << QByteArray("plain words") << QStringLiteral("plain words")
                               << true;
        QTest::newRow("utf-8 without mark")
            << QByteArray("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80") << QStringLiteral("café € 😀")
            << true;
        QTest::newRow("utf-8 mark is not text")
            << QByteArray("\xEF\xBB\xBFmark") << QStringLiteral("mark") << true;
        QTest::newRow("utf-16le mark")
            << QByteArray("\xFF\xFEh\0i\0\xAC\x20", 8) << QStringLiteral("hi€") << true;
        QTest::newRow("utf-16be mark")
            << QByteArray("\xFE\xFF\0h\0i\x20\xAC", 8) << QStringLiteral("hi€") << true;
        QTest::newRow("utf-16le surrogate pair")
            << QByteArray("\xFF\xFE\x3D\xD8\x00\xDE", 6) << QStringLiteral("😀") << true;
        QTest::newRow("invalid utf-8 is windows-1252")
            << QByteArray("caf\xE9 \x80 \x93q\x94") << QStringLiteral("café € “q”") << true;
        QTest::newRow("truncated utf-8 in an 8-bit file")
            << QByteArray("\xE9t\xE9 \xC3\xA9") << QStringLiteral("été Ã©") << true;
        // Not exact: a stray byte is read as the 8-bit page's character (what it most likely
        // meant) and the rest as UTF-8; a cut-off character is U+FFFD.
        QTest::newRow("stray byte in utf-8")
            << QByteArray("caf\xC3\xA9 na\xEFve") << QStringLiteral("café naïve") << false;
        QTest::newRow("stray byte in utf-8 between its characters")
            << QByteArray("\xC3\xA9\x80\xE2\x82\xAC") << QStringLiteral("é€€") << false;
        QTest::newRow("utf-8 mark then a byte that is not utf-8")
            << QByteArray("\xEF\xBB\xBF"
                          "caf\xE9")
            << QStringLiteral("café") << false;
        QTest::newRow("utf-8 mark then only bytes that are not utf-8")
            << QByteArray("\xEF\xBB\xBF\x93q\x94") << QStringLiteral("“q”") << false;
        QTest::newRow("utf-16 mark then an odd byte")
            << QByteArray("\xFF\xFE\x41") << QString(QChar::ReplacementCharacter) << false;
        QTest::newRow("utf-16be text with an odd tail")
            << QByteArray("\xFE\xFF\0h\0", 5) << u"h\uFFFD"_s << false;
        QTest::newRow("utf-32 character cut off")
            << QByteArray("\xFF\xFE\0\0h\0\0\0i\0", 10) << u"h\uFFFD"_s << false;
        QTest::newRow("truncated utf-8 at the end")
            << QByteArray("ab\xE2\x82") << QStringLiteral("abâ‚") << true;
        QTest::newRow("unassigned windows-1252 bytes keep their value")
            << QByteArray("\x81\x8D\x8F\x90\x9D")
            << QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D") << true;
        QTest::newRow("LF") << QByteArray("a\nb") << QStringLiteral("a\nb") << true;
        QTest::newRow("CR LF") << QByteArray("a\r\nb") << QStringLiteral("a\nb") << true;
        QTest::newRow("lone CR") << QByteArray("a\rb") << QStringLiteral("a\nb") << true;
        QTest::newRow("LF CR is two breaks")
            << QByteArray("a\n\rb") << QStringLiteral("a\n\nb") << true;
        QTest::newRow("CR CR LF is two breaks")
            << QByteArray("a\r\r\nb") << QStringLiteral("a\n\nb") << true;
        QTest::newRow("trailing break kept")
            << QByteArray("a\r\n") << QStringLiteral("a\n") << true;
        QTest::newRow("only breaks") << QByteArray("\r\n\r\n") << QStringLiteral("\n\n") << true;
        QTest::newRow("CR LF in utf-16") << QByteArray("\xFF\xFE"
                                                       "a\0\r\0\n\0b\0",
                                                       10)
                                         << QStringLiteral("a\nb") << true;
        QTest::newRow("NUL bytes are characters")
            << QByteArray("a\0b", 3) << QString::fromUtf16(u"a\u0000b", 3) << true;
    }
    void decodes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, exact);
        const DecodedText decoded = decodePlainText(bytes);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.exact, exact);
    }

    void binaryFileKeepsEveryByte()
    {
        QByteArray bytes;
        for (int i = 0; i < 256; ++i)
            bytes += static_cast<char>(i);
        const QString text = decodePlainText(bytes).text;
        // CR is the one byte that changes (to LF); all others map one to one.
        QCOMPARE(text.size(), 256);
        QCOMPARE(text.at(13), QChar(u'\n'));
        QCOMPARE(text.at(0xE9), QChar(0xE9));
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QVERIFY(!text.contains(QChar::ReplacementCharacter));
    }

    void everyByteSurvivesOpenThenSave_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::newRow("locale") << QByteArray();
        for (const char *codeSet : {"ANSI_X3.4-1968", "ISO-8859-1", "ISO-8859-15", "KOI8-R"})
            QTest::newRow(codeSet) << QByteArray(codeSet);
    }
    void everyByteSurvivesOpenThenSave()
    {
        QFETCH(QByteArray, codeSet);
        QByteArray bytes;
        for (int i = 0; i < 256; ++i) {
            if (i != '\r')
                bytes += static_cast<char>(i);
        }
        bool lossless = false;
        if (codeSet.isNull()) {
            QCOMPARE(localeCodePage(), QByteArray("windows-1252"));
            QCOMPARE(encodePlainText(decodePlainText(bytes).text, &lossless), bytes);
        } else {
            QCOMPARE(encodePlainText(decodePlainText(bytes, codeSet).text, codeSet, &lossless),
                     bytes);
        }
        QVERIFY(lossless);
    }

    void eightBitCodePageOfACharacterSet_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QByteArray>("codePage");
        const QByteArray windows1252("windows-1252");
        // UTF-8 is no 8-bit page, so this gives the page for files that turn out not to be valid
        // UTF-8.
        QTest::newRow("UTF-8") << QByteArray("UTF-8") << windows1252;
        QTest::newRow("lower-case utf-8") << QByteArray("utf-8") << windows1252;
        QTest::newRow("C locale's ASCII") << QByteArray("ANSI_X3.4-1968") << windows1252;
        QTest::newRow("none reported") << QByteArray("") << windows1252;
        // Files from ISO-8859-1 systems use the Windows-1252 additions (€, quotes), as web
        // browsers assume too.
        QTest::newRow("ISO-8859-1") << QByteArray("ISO-8859-1") << windows1252;
        QTest::newRow("latin1 alias") << QByteArray("latin1") << windows1252;
        QTest::newRow("ISO-8859-15 has its own euro")
            << QByteArray("ISO-8859-15") << QByteArray("ISO-8859-15");
        QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QByteArray("KOI8-R");
    }
    void eightBitCodePageOfACharacterSet()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QByteArray, codePage);
        QCOMPARE(eightBitCodePage(codeSet), codePage);
    }

    void readsAndSavesInTheCharacterSet_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lossless");
        QTest::newRow("ISO-8859-1 reads 0x80 as the euro")
            << QByteArray("ISO-8859-1") << QByteArray("caf\xE9 \x80 \x93q\x94")
            << QStringLiteral("café € “q”") << true;
        QTest::newRow("ISO-8859-15 euro") << QByteArray("ISO-8859-15") << QByteArray("\xA4 \xBD")
                                          << QStringLiteral("€ œ") << true;
        QTest::newRow("KOI8-R") << QByteArray("KOI8-R") << QByteArray("\xD7\xC1")
                                << QStringLiteral("ва") << true;
        // Multibyte character sets, as in Korean, Japanese and Chinese locales: a text the
        // program saved reads back the same, even where its bytes are valid UTF-8 too.
        QTest::newRow("EUC-KR") << QByteArray("EUC-KR") << QByteArray("\xD4\xB8")
                                << QStringLiteral("毒") << true;
        QTest::newRow("EUC-JP") << QByteArray("EUC-JP") << QByteArray("\xC6\xFC\xCB\xDC")
                                << QStringLiteral("日本") << true;
        QTest::newRow("BIG5") << QByteArray("BIG5") << QByteArray("\xA4\xA4\xA4\xE5")
                              << QStringLiteral("中文") << true;
        QTest::newRow("GB18030 four-byte character")
            << QByteArray("GB18030") << QByteArray("\xD6\xD0\x94\x39\xFC\x36")
            << QStringLiteral("中😀") << true;
        QTest::newRow("UTF-8 saves UTF-8")
            << QByteArray("UTF-8") << QByteArray("\xC3\xA9\xE2\x82\xAC") << QStringLiteral("é€")
            << true;
    }
    void readsAndSavesInTheCharacterSet()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, lossless);
        QCOMPARE(decodePlainText(bytes, codeSet).text, text);
        bool complete = !lossless;
        QCOMPARE(encodePlainText(text, codeSet, &complete), bytes);
        QCOMPARE(complete, lossless);
    }

    // The first encoding that takes every byte: UTF-8, a multibyte character set, the 8-bit
    // page; where none does, what is kept and that the text is not exact.
    void readsInTheFirstEncodingThatTakesEveryByte_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exact");
        // D4 B8 is valid UTF-8 too (an Armenian letter): the locale's own page goes first.
        QTest::newRow("EUC-KR before UTF-8")
            << QByteArray("EUC-KR") << QByteArray("\xD4\xB8") << QStringLiteral("毒") << true;
        QTest::newRow("EUC-KR, UTF-8 that is no EUC-KR")
            << QByteArray("EUC-KR") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC")
            << QStringLiteral("café €") << true;
        QTest::newRow("EUC-KR, Windows-1252 bytes")
            << QByteArray("EUC-KR") << QByteArray("caf\xE9 \x93q\x94") << QStringLiteral("café “q”")
            << true;
        QTest::newRow("EUC-KR, stray byte in UTF-8")
            << QByteArray("EUC-KR") << QByteArray("\xE2\x82\xAC \xFF") << QStringLiteral("€ ÿ")
            << false;
        QTest::newRow("BIG5, stray byte in UTF-8 whose character is a BIG5 one too")
            << QByteArray("BIG5") << QByteArray("\xC3\xA9\xE9") << QStringLiteral("éé") << false;
        QTest::newRow("ISO-8859-7 byte without a character")
            << QByteArray("ISO-8859-7") << QByteArray("\xE1\xAE") << u"α\uFFFD"_s << false;
        QTest::newRow("ISO-8859-7, stray byte in UTF-8 as a Greek letter")
            << QByteArray("ISO-8859-7") << QByteArray("\xC3\xA9\xE1") << QStringLiteral("éα")
            << false;
        QTest::newRow("unknown character set reads Windows-1252")
            << QByteArray("NO-SUCH-SET") << QByteArray("caf\xE9") << QStringLiteral("café") << true;
    }
    void readsInTheFirstEncodingThatTakesEveryByte()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QFETCH(bool, exact);
        const DecodedText decoded = decodePlainText(bytes, codeSet);
        QCOMPARE(decoded.text, text);
        QCOMPARE(decoded.exact, exact);
    }

    void saveReportsCharactersTheCharacterSetLacks_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QString>("text");
        QTest::newRow("ISO-8859-1 has no CJK")
            << QByteArray("ISO-8859-1") << QStringLiteral("a中b");
        // The quotes separate the two Latin sets: ISO-8859-1 is handled as Windows-1252, which has
        // them, while ISO-8859-15 does not.
        QTest::newRow("ISO-8859-15 has no quotes")
            << QByteArray("ISO-8859-15") << QStringLiteral("“q”");
        QTest::newRow("KOI8-R has no é") << QByteArray("KOI8-R") << QStringLiteral("café");
    }
    void saveReportsCharactersTheCharacterSetLacks()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QString, text);
        bool lossless = true;
        const QByteArray bytes = encodePlainText(text, codeSet, &lossless);
        QVERIFY(!lossless);
        // A loss is reported but does not stop the encoding; the caller still gets bytes.
        QVERIFY(!bytes.isEmpty());
    }

    // A save encodes the document's text piece by piece: each paragraph, each line break.
    // The bytes and the loss report are those of the pieces' whole text, in every encoder.
    void piecesEncodeAsTheirWholeText_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QStringList>("pieces");
        // append() takes line breaks as they come, so the pieces already carry CR LF. Each 8-bit
        // page lacks something here: Windows-1252 the Cyrillic letters, ISO-8859-15 the quotes,
        // KOI8-R the é. Only UTF-8 holds it all.
        const QStringList paragraphs = {u"caf\u00E9 \u20AC"_s, u"\r\n"_s, QString(), u"\r\n"_s,
                                        u"\u201Cq\u201D \u0432\u0430"_s};
        const QStringList unheld = {u"a"_s, u"\r\n"_s, u"\u4E2D"_s, u"\r\n"_s, u"b"_s};
        // An unpaired surrogate, as a broken paste can leave at a paragraph's end.
        const QStringList unpaired = {u"a"_s + QChar(0xD83D), u"\r\n"_s, QChar(0xDE00) + u"b"_s};
        for (const QByteArray codeSet : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-15", "KOI8-R"}) {
            QTest::addRow("%s paragraphs", codeSet.constData()) << codeSet << paragraphs;
            QTest::addRow("%s unheld", codeSet.constData()) << codeSet << unheld;
            QTest::addRow("%s unpaired", codeSet.constData()) << codeSet << unpaired;
            // With no pieces appended, take() must still agree with encoding an empty text, flag
            // included.
            QTest::addRow("%s nothing", codeSet.constData()) << codeSet << QStringList();
        }
    }
    void piecesEncodeAsTheirWholeText()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QStringList, pieces);
        bool wholeLossless = false;
        // The joined text is the reference, so this test shows that pieces and whole agree, not
        // that the bytes are right; the tables above check that.
        const QByteArray whole = encodePlainText(pieces.join(QString()), codeSet, &wholeLossless);
        PlainTextEncoder encoder(codeSet);
        for (const QString &piece : pieces)
            encoder.append(piece);
        bool lossless = !wholeLossless;
        QCOMPARE(encoder.take(&lossless), whole);
        QCOMPARE(lossless, wholeLossless);
    }

    // A save hands the document's text over in the pieces the document keeps it in, its
    // paragraph and line separators, table marks and pictures still in it: the bytes and the
    // loss report are those of the control's Text of it (each break CR LF, no picture),
    // encoded as one text, in every encoder, after
    // bytes already written, whether the text comes whole or a character a piece (a
    // surrogate pair split between two pieces included).
    void lineBreaksEncodeAsCrLf_data()
    {
        QTest::addColumn<QByteArray>("codeSet");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("characterPieces");
        const QString repeated = u"line \u20AC caf\u00E9\u2028soft\u2029"_s.repeated(3000);
        const std::pair<const char *, QString> texts[] = {
            {"empty", QString()},
            {"one line", u"abc"_s},
            {"paragraphs", u"one\u2029\u2029three\u2029"_s},
            {"soft line breaks", u"a\u2028b\u2028\u2028c"_s},
            {"breaks at both ends", u"\u2029\u2028a\u2028\u2029"_s},
            {"only breaks", u"\u2029\u2028\u2029"_s},
            {"non-ascii",
             u"caf\u00E9 \u20AC \u201Cq\u201D \u0432\u0430 \u4E2D \U0001F600\u2029\u00E9"_s},
            // Their UTF-8 starts as the separators' does (E2 80 A6, A7, AA; E2 82 A8).
            {"neighbours of the separators", u"\u2026\u2027\u2028\u202A\u2029\u20A8\u2020"_s},
            {"unpaired surrogates at a break",
             u"a"_s + QChar(0xD83D) + u"\u2029"_s + QChar(0xDE00) + u"b"_s},
            {"surrogate pairs", u"\U0001F600\u2029\U0001F601x\U0001F602"_s},
            {"unpaired surrogate at the end", u"a"_s + QChar(0xD83D)},
            // The pair's first half is where the gathered pieces are written out (a
            // character a piece) or where a slice of the whole text ends.
            {"pair where gathered pieces are written",
             QString(16383, u'x') + u"\U0001F600y\u2029"_s},
            {"table and picture marks", u"\uFDD0a\u2029b\uFDD1\uFFFC\u2029c"_s},
            {"nested tables", u"\uFDD0\uFDD0x\uFDD0\uFDD1\uFDD1\u2029"_s},
            {"pictures only", u"\uFFFC\uFFFC\u2029\uFFFC"_s},
            // Their UTF-8 starts as the marks' does (EF B7 8F, 92; EF BF BB, BD; EF B6 90).
            {"neighbours of the marks", u"\uFDCF\uFDD2\uFFFB\uFFFD\uFD90\uFDD1"_s},
            {"many lines", repeated},
        };
        for (const QByteArray codeSet : {"UTF-8", "ANSI_X3.4-1968", "ISO-8859-15", "KOI8-R"}) {
            for (const auto &[name, text] : texts) {
                QTest::addRow("%s %s", codeSet.constData(), name) << codeSet << text << false;
                QTest::addRow("%s %s, a character a piece", codeSet.constData(), name)
                    << codeSet << text << true;
            }
        }
    }
    void lineBreaksEncodeAsCrLf()
    {
        QFETCH(QByteArray, codeSet);
        QFETCH(QString, text);
        QFETCH(bool, characterPieces);
        const QString crLfText = toControlText(text);
        QVERIFY(!crLfText.contains(u'\uFDD0') && !crLfText.contains(u'\uFFFC'));
        bool expectedLossless = false;
        const QByteArray expected =
            encodePlainText(u"\u00E9"_s + crLfText + u"\r\n"_s, codeSet, &expectedLossless);

        PlainTextEncoder encoder(codeSet);
        encoder.append(u"\u00E9");
        if (characterPieces) {
            for (qsizetype i = 0; i < text.size(); ++i)
                encoder.appendWithLineBreaks(QStringView(text).sliced(i, 1));
        } else {
            encoder.appendWithLineBreaks(text);
        }
        encoder.append(u"\r\n");
        bool lossless = !expectedLossless;
        QCOMPARE(encoder.take(&lossless), expected);
        QCOMPARE(lossless, expectedLossless);
    }

    void localeCharacterSetFollowsTheLocale()
    {
        // This is the name the C library gives plain ASCII in the C locale set by init().
        QCOMPARE(localeCodeSet(), QByteArray("ANSI_X3.4-1968"));
        // setlocale returns null and leaves the locale as it was if the machine lacks this one, so
        // the test is skipped, not failed.
        if (!std::setlocale(LC_ALL, "C.UTF-8"))
            QSKIP("no C.UTF-8 locale here");
        QCOMPARE(localeCodeSet(), QByteArray("UTF-8"));
    }

    void saveReportsCharactersTheCodePageLacks()
    {
        bool lossless = true;
        const QByteArray bytes = encodePlainText(u"a\u4E2Db€", &lossless);
        QVERIFY(!lossless);
        // The Chinese character becomes "?", while the euro has a place in Windows-1252 and is
        // saved as 80. One missing character does not spoil those around it.
        QCOMPARE(bytes, QByteArray("a?b\x80"));
    }

    void utf8LocaleSavesUtf8AndStillReadsWindows1252()
    {
        if (!std::setlocale(LC_ALL, "C.UTF-8"))
            QSKIP("no C.UTF-8 locale here");
        bool lossless = false;
        QCOMPARE(encodePlainText(u"é€😀", &lossless),
                 QByteArray("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"));
        QVERIFY(lossless);
        QCOMPARE(localeCodePage(), QByteArray("windows-1252"));
        QCOMPARE(decodePlainText("\xE9\x80").text, QStringLiteral("é€"));
    }
};

QTEST_GUILESS_MAIN(PlainTextTest)
#include "tst_plaintext.moc"
