/*
 * Generates the flat sample of the benchmark: a list of formatted runs drawn from a fixed seed,
 * which is then rendered as RTF, as HTML or directly into a Qt document. The function that writes
 * a run as RTF also measures it while the list is being made, so the size asked for and the size
 * written agree. Runs hold indexes into the font and colour tables below, which all three
 * renderings resolve. The plain text sample uses the same words but a seed of its own.
 */
#include "sampledocument.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

#include <array>
#include <random>

namespace tarvex::bench {

namespace {

// The order must match \f0 to \f2 in the header that sampleRtf writes, since a run stores the
// index and the header spells the names out again.
constexpr std::array<const char *, 3> fonts{"Times New Roman", "Arial", "Courier New"};
constexpr std::array<QRgb, 4> colours{0x000000, 0xc00000, 0x0000a0, 0x008000};
// 12 is listed twice, so it is drawn about twice as often as each other size.
constexpr std::array<int, 6> sizes{10, 11, 12, 12, 14, 18};

// Mostly plain words; a few need escaping in RTF (accents, braces, backslashes).
const QStringList &words()
{
    static const QStringList list = [] {
        QStringList w =
            QString::fromUtf8("the of and to in is was that for it with as his on be at by had "
                              "are but from or have an they which one you were her all she there "
                              "would their we him been has when who will more no if out so said "
                              "what up its about into than them can only other new some could "
                              "time these two may then do first any my now such like our over "
                              "document paragraph editor window formatting typeface printer "
                              "café naïve résumé déjà {braces} back\\slash")
                .split(u' ');
        return w;
    }();
    return list;
}

// Puts a backslash before the characters RTF reserves, copies other ASCII as it is, and writes the
// rest as a hexadecimal byte: é, U+00E9, becomes \'e9. Characters above U+00FF would lose their
// high bits, so the word list must stay within Latin-1.
void appendRtfText(QByteArray &out, const QString &text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Every accented letter of the word list is in Latin-1, which Windows-1252
            // agrees with above 0xA0.
            static const char hex[] = "0123456789abcdef";
            out += "\\'";
            out += hex[(u >> 4) & 0xf];
            out += hex[u & 0xf];
        }
    }
}

// Wraps the run in a group of its own, so its formatting ends at the closing brace and the next
// run starts from the defaults. A bold 12 point run in the first font and colour starts with
// {\f0\fs24\b\cf1.
void appendRtfRun(QByteArray &out, const SampleRun &run)
{
    out += "{\\f";
    out += QByteArray::number(run.font);
    out += "\\fs";
    // RTF counts font sizes in half points.
    out += QByteArray::number(run.points * 2);
    if (run.bold)
        out += "\\b";
    if (run.italic)
        out += "\\i";
    if (run.underline)
        out += "\\ul";
    out += "\\cf";
    // Entry 0 of the colour table is the empty default entry, so the sample's colours start at 1.
    out += QByteArray::number(run.colour + 1);
    // This blank ends the last control word and is not part of the text.
    out += ' ';
    appendRtfText(out, run.text);
    out += '}';
    if (run.endsParagraph)
        out += "\\par\n";
}

} // namespace

QList<SampleRun> makeSampleRuns(qsizetype rtfBytes)
{
    // The standard fixes the numbers this generator yields for a seed, and taking remainders
    // avoids the library's distributions, whose results may differ between implementations.
    // Changing the order or number of draws changes the whole sample.
    std::mt19937 random(20261222);
    const QStringList &w = words();
    QList<SampleRun> runs;
    QByteArray scratch;
    qsizetype written = 0;
    while (written < rtfBytes) {
        SampleRun run;
        // Gives 3 to 9 words.
        const int count = 3 + int(random() % 7);
        for (int i = 0; i < count; ++i) {
            run.text += w.at(int(random() % w.size()));
            run.text += u' ';
        }
        // One draw supplies all the properties through different shifts. About one run in four
        // leaves the first font, and bit 2 then chooses between the other two.
        const unsigned pick = random();
        run.font = (pick & 3) == 3 ? 1 + int((pick >> 2) & 1) : 0;
        run.points = sizes[(pick >> 3) % sizes.size()];
        run.bold = ((pick >> 6) & 3) == 0;
        run.italic = ((pick >> 8) % 5) == 0;
        run.underline = ((pick >> 11) & 7) == 0;
        run.colour = int((pick >> 14) % colours.size());
        // One run in eight ends its paragraph, so a paragraph holds about eight runs on average.
        run.endsParagraph = ((pick >> 17) & 7) == 0;
        scratch.clear();
        appendRtfRun(scratch, run);
        // Counts the runs alone, without the header, and the last run may pass the limit by part
        // of its length. A size of zero or less gives an empty list.
        written += scratch.size();
        runs.append(std::move(run));
    }
    return runs;
}

QByteArray sampleRtf(const QList<SampleRun> &runs)
{
    QByteArray out;
    // An estimate that saves reallocations; a longer result still fits, as the array grows.
    out.reserve(runs.size() * 56 + 1024);
    // The semicolon right after \colortbl closes the empty entry 0, which is why appendRtfRun adds
    // 1 to the colour.
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\n{\\fonttbl{\\f0\\froman Times New Roman;}"
           "{\\f1\\fswiss Arial;}{\\f2\\fmodern Courier New;}}\n{\\colortbl;";
    for (QRgb c : colours)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;")
                   .arg(qRed(c))
                   .arg(qGreen(c))
                   .arg(qBlue(c))
                   .toLatin1();
    out += "}\n\\pard\\plain\n";
    for (const SampleRun &run : runs)
        appendRtfRun(out, run);
    out += "}\n";
    return out;
}

// Gives each run a span that states all its properties, also the normal ones, so no run depends on
// the one before it.
QString sampleHtml(const QList<SampleRun> &runs)
{
    QString out;
    out.reserve(runs.size() * 140);
    out += u"<html><body><p>";
    for (const SampleRun &run : runs) {
        out += QStringLiteral("<span style=\"font-family:'%1'; font-size:%2pt; font-weight:%3; "
                              "font-style:%4; text-decoration:%5; color:%6;\">")
                   .arg(QLatin1String(fonts[run.font]))
                   .arg(run.points)
                   .arg(run.bold ? 700 : 400)
                   .arg(run.italic ? u"italic" : u"normal")
                   .arg(run.underline ? u"underline" : u"none")
                   .arg(QColor(colours[run.colour]).name());
        out += run.text.toHtmlEscaped();
        out += u"</span>";
        if (run.endsParagraph)
            out += u"</p>\n<p>";
    }
    out += u"</p></body></html>";
    return out;
}

QTextCharFormat sampleFormat(const SampleRun &run)
{
    QTextCharFormat format;
    format.setFontFamilies({QString::fromLatin1(fonts[run.font])});
    format.setFontPointSize(run.points);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(run.italic);
    format.setFontUnderline(run.underline);
    format.setForeground(QColor(colours[run.colour]));
    return format;
}

QByteArray samplePlainText(qsizetype bytes)
{
    std::mt19937 random(7);
    const QStringList &w = words();
    QByteArray out;
    out.reserve(bytes + 128);
    qsizetype lineStart = 0;
    while (out.size() < bytes) {
        out += w.at(int(random() % w.size())).toUtf8();
        // Breaks the line after the word that takes it past 70 bytes. The length is counted in
        // UTF-8, so é counts as two.
        if (out.size() - lineStart > 70) {
            out += '\n';
            lineStart = out.size();
        } else {
            out += ' ';
        }
    }
    out += '\n';
    return out;
}

// Expects formats to hold one entry for each run in the same order, as formatsOf() returns them.
void buildThroughCursor(QTextDocument &document, const QList<SampleRun> &runs,
                        const QList<QTextCharFormat> &formats)
{
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    // Inside the edit block Qt holds back its layout and change notices until endEditBlock(), so
    // they are not repeated for each insertion.
    cursor.beginEditBlock();
    for (qsizetype i = 0; i < runs.size(); ++i) {
        cursor.insertText(runs[i].text, formats[i]);
        if (runs[i].endsParagraph)
            cursor.insertBlock();
    }
    cursor.endEditBlock();
}

QList<QTextCharFormat> formatsOf(const QList<SampleRun> &runs)
{
    QList<QTextCharFormat> formats;
    formats.reserve(runs.size());
    for (const SampleRun &run : runs)
        formats.append(sampleFormat(run));
    return formats;
}

} // namespace tarvex::bench
