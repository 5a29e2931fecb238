/*
 * Flattens a QTextDocument into runs of equally formatted text or into plain text, and writes runs
 * as JSON lines. documentRuns walks the blocks and their fragments, resolves each fragment's
 * format through runFormat, which falls back on the document's default font, and joins neighbours
 * whose resolved formats are equal. documentText makes the same walk without formats. Both leave
 * out the paragraphs that isPlaceBeforeTable picks, so their line breaks agree.
 */
#include "platform/rtf/documentruns.h"

#include "platform/rtf/paragraphstructure.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>

namespace tarvex::rtf {

QString defaultFontFamily(const QTextDocument &document)
{
    const QFont font = document.defaultFont();
    const QStringList families = font.families();
    if (!families.isEmpty() && !families.first().isEmpty())
        return families.first();
    if (!font.family().isEmpty())
        return font.family();
    return QStringLiteral("Times New Roman");
}

double defaultFontSize(const QTextDocument &document)
{
    // pointSizeF is -1 for a font sized in pixels, so such a default font yields 12 points here.
    const double size = document.defaultFont().pointSizeF();
    return size > 0 ? size : 12.0;
}

RunFormat runFormat(const QTextCharFormat &format, const QTextDocument &document)
{
    RunFormat run;
    // Weight 600 (DemiBold) and heavier count as bold; medium, 500, does not.
    run.bold = format.fontWeight() >= QFont::DemiBold;
    run.italic = format.fontItalic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    const QStringList families = format.fontFamilies().toStringList();
    if (!families.isEmpty() && !families.first().isEmpty())
        run.font = families.first();
    else
        run.font = defaultFontFamily(document);
    // An unset point size reads as 0 and passes the question on: first to the pixel size, where 16
    // pixels give 16 * 0.75 = 12 points, then to the document's default.
    run.size = format.fontPointSize();
    // Pasted web text often sizes its fonts in pixels: 96 of them to the inch, 72 points.
    if (run.size <= 0 && format.hasProperty(QTextFormat::FontPixelSize))
        run.size = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    if (run.size <= 0)
        run.size = defaultFontSize(document);
    // Without a foreground brush the colour stays invalid, which keeps automatic text in a
    // different run from text set to black.
    if (format.foreground().style() != Qt::NoBrush)
        run.color = format.foreground().color();
    return run;
}

std::vector<TextRun> documentRuns(const QTextDocument &document)
{
    std::vector<TextRun> runs;
    // Formats are compared after the defaults are filled in, so text that names the default font
    // joins text that names none.
    const auto append = [&runs](QString text, const RunFormat &format) {
        if (!runs.empty() && runs.back().format == format)
            runs.back().text += text;
        else
            runs.push_back({std::move(text), format});
    };
    QTextBlock previous;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Skipped before previous is set, so this paragraph adds no break either.
        if (isPlaceBeforeTable(block))
            continue;
        if (previous.isValid()) {
            // The break ends the paragraph before: with no text there, it has the look of
            // that paragraph's mark.
            if (runs.empty())
                runs.push_back({{}, runFormat(previous.charFormat(), document)});
            // The break joins the last run whatever format follows: a plain "a", an empty
            // paragraph and a bold "b" give the runs "a\n\n" and "b".
            runs.back().text += u'\n';
        }
        previous = block;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QString text = fragment.text();
            text.replace(QChar::LineSeparator, u'\n');
            append(std::move(text), runFormat(fragment.charFormat(), document));
        }
    }
    return runs;
}

QString documentText(const QTextDocument &document)
{
    QString text;
    bool first = true;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isPlaceBeforeTable(block))
            continue;
        // exchange returns true just for the first paragraph kept, so n paragraphs get n - 1
        // breaks.
        if (!std::exchange(first, false))
            text += u'\n';
        text += block.text();
    }
    text.replace(QChar::LineSeparator, u'\n');
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

void appendJsonString(QByteArray &out, const QString &text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += u'"';
    // The loop sees UTF-16 units, so a surrogate pair passes through as two of them; converting to
    // UTF-8 once, at the end, keeps the pair one character.
    for (const QChar ch : text) {
        switch (ch.unicode()) {
        case u'"':
            escaped += QLatin1String("\\\"");
            break;
        case u'\\':
            escaped += QLatin1String("\\\\");
            break;
        case u'\n':
            escaped += QLatin1String("\\n");
            break;
        case u'\r':
            escaped += QLatin1String("\\r");
            break;
        case u'\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (ch.unicode() < 0x20)
                escaped += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            else
                escaped += ch;
        }
    }
    escaped += u'"';
    out += escaped.toUtf8();
}

QByteArray runsAsJsonLines(const std::vector<TextRun> &runs)
{
    QByteArray out;
    const auto flag = [](bool on) {
        return on ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    };
    for (const TextRun &run : runs) {
        out += "{\"text\":";
        appendJsonString(out, run.text);
        out += ",\"bold\":" + flag(run.format.bold);
        out += ",\"italic\":" + flag(run.format.italic);
        out += ",\"underline\":" + flag(run.format.underline);
        out += ",\"strike\":" + flag(run.format.strike);
        out += ",\"font\":";
        appendJsonString(out, run.format.font);
        // Up to six significant digits without trailing zeros: 12 or 10.5.
        out += ",\"size\":" + QByteArray::number(run.format.size, 'g', 6);
        const QColor color = run.format.color.isValid() ? run.format.color : QColor(Qt::black);
        out += ",\"color\":\"" + color.name(QColor::HexRgb).toLatin1() + "\"}\n";
    }
    return out;
}

} // namespace tarvex::rtf
