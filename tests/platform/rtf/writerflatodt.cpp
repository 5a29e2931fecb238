/*
 * Reads a flat ODF text document, as LibreOffice writes it, into parallel lists of paragraph facts
 * and a list of formatted text runs. One forward pass over the XML first gathers font faces,
 * styles and list styles by name, then walks the body and looks each paragraph's properties up in
 * them, so the styles have to come before the body. The reading methods share that one stream, and
 * those for styles, paragraphs and inline content must stop at the end of their own element for
 * the caller's loop to hold. The current paragraph style, open spans and script are members, and
 * property lookups depend on all three.
 */
#include "writerflatodt.h"

#include "platform/rtf/textscript.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

using tarvex::rtf::RunFormat;
using tarvex::rtf::TextRun;

namespace {

// A length as ODF writes it ("0.5in", "1.27cm", "-18pt") in twips, to the nearest one.
int twips(const QString &length)
{
    // An inch is 1440 twips and 2.54 cm, and a point is 20 twips. Each unit has two letters, which
    // the chopped(2) below relies on: "1.27cm" gives 1.27 * 1440 / 2.54 = 720, and "-18pt" gives
    // -360.
    static const struct
    {
        const char *unit;
        double twips;
    } units[] = {{"in", 1440.0}, {"cm", 1440.0 / 2.54}, {"mm", 144.0 / 2.54}, {"pt", 20.0}};
    for (const auto &unit : units) {
        if (length.endsWith(QLatin1String(unit.unit)))
            return qRound(length.chopped(2).toDouble() * unit.twips);
    }
    // An empty value, a percentage or an unlisted unit counts as no length.
    return 0;
}

QString roman(int value)
{
    // In falling order with the subtractive pairs as entries of their own, so taking the largest
    // part that fits is enough: 14 gives x, leaves 4 and gives iv. Zero gives an empty string.
    static const std::pair<int, const char *> parts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto &[n, s] : parts) {
        for (; value >= n; value -= n)
            out += QLatin1String(s);
    }
    return out;
}

// One level of a list style: how LibreOffice numbers or marks its items.
struct ListLevel
{
    QString kind;
    QString bullet;
    QString format; // "1", "a", "A", "i", "I"
    QString prefix;
    QString suffix;

    QString label(int value) const
    {
        // A bullet is the whole label, whatever the item's number.
        if (!bullet.isEmpty())
            return bullet;
        QString number = QString::number(value);
        if (format == u"a" || format == u"A")
            number = QString(QChar(char16_t(u'a' + (value - 1) % 26)));
        else if (format == u"i" || format == u"I")
            number = roman(value);
        // Raised before the prefix and suffix are added, so that their letters keep their case: 4
        // with the format "I" and the suffix ")" gives "IV)".
        if (format == u"A" || format == u"I")
            number = number.toUpper();
        return prefix + number + suffix;
    }
};

// Any character but the three named here counts as a disc, so a level with an unusual bullet
// cannot be told from one with a plain disc.
QString bulletKind(const QString &bullet)
{
    if (bullet == u"\u25E6")
        return QStringLiteral("circle");
    if (bullet == u"\u25AA" || bullet == u"\u25A0")
        return QStringLiteral("square");
    return QStringLiteral("disc");
}

QString numberKind(const QString &format)
{
    static const QHash<QString, QString> kinds{{"1", "decimal"},
                                               {"a", "lower-alpha"},
                                               {"A", "upper-alpha"},
                                               {"i", "lower-roman"},
                                               {"I", "upper-roman"}};
    return kinds.value(format, QStringLiteral("none"));
}

// A font family as ODF quotes one that has blanks: 'Liberation Serif'.
QString unquoted(const QString &family)
{
    // The size check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (family.size() >= 2 && family.startsWith(u'\'') && family.endsWith(u'\''))
        return family.mid(1, family.size() - 2);
    return family;
}

// The attributes of all property elements of one style in a single table, under their qualified
// names, and the name of the parent that chain() follows for paragraph styles.
struct Style
{
    QString parent;
    QHash<QString, QString> properties;
};

class FlatOdtReader
{
public:
    // The device must be open and outlive the reader, which reads from it as it goes.
    explicit FlatOdtReader(QIODevice *device)
        : m_xml(device)
    {
    }

    FlatOdtContent read()
    {
        // Elements not named here are entered and not skipped, because the styles lie inside
        // containers such as office:styles.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement())
                continue;
            const QStringView name = m_xml.qualifiedName();
            if (name == u"style:font-face")
                readFontFace();
            else if (name == u"style:style" || name == u"style:default-style")
                readStyle();
            else if (name == u"text:list-style")
                readListStyle();
            else if (name == u"office:text")
                readBody();
        }
        // What was read before the error stays in the content, so a caller has to look at the
        // error before it relies on the rest.
        if (m_xml.hasError())
            m_content.error = m_xml.errorString();
        // Moves the result out, so a reader serves for one call.
        return std::move(m_content);
    }

private:
    QString attribute(const char *name) const
    {
        // Looks names up with the prefix as written in the file, not by namespace. A missing
        // attribute gives an empty string.
        return m_xml.attributes().value(QLatin1String(name)).toString();
    }

    void readFontFace()
    {
        m_fontFaces.insert(attribute("style:name"), unquoted(attribute("svg:font-family")));
    }

    void readStyle()
    {
        // A default style has no name, so its key ends with the slash: "paragraph/" is the one
        // chain() looks for last.
        const QString key = attribute("style:family") + u'/' + attribute("style:name");
        Style &style = m_styles[key];
        style.parent = attribute("style:parent-style-name");
        while (m_xml.readNextStartElement()) {
            // The attributes are copied before readTabStops() moves the stream on, since they
            // belong to the current element.
            for (const QXmlStreamAttribute &a : m_xml.attributes())
                style.properties.insert(a.qualifiedName().toString(), a.value().toString());
            // Either branch reads the child element to its end, which readNextStartElement() needs
            // to find the next sibling and to stop at the end of the style.
            if (m_xml.qualifiedName() == u"style:paragraph-properties")
                readTabStops(style);
            else
                m_xml.skipCurrentElement();
        }
    }

    // The tab stops inside paragraph properties, kept as one property of the style's.
    void readTabStops(Style &style)
    {
        while (m_xml.readNextStartElement()) {
            if (m_xml.qualifiedName() != u"style:tab-stops") {
                m_xml.skipCurrentElement();
                continue;
            }
            QStringList stops;
            while (m_xml.readNextStartElement()) {
                const QString type = attribute("style:type");
                QString stop = type == u"right"    ? QStringLiteral("r")
                               : type == u"center" ? QStringLiteral("c")
                               : type == u"char"   ? QStringLiteral("d")
                                                   : QStringLiteral("l");
                // A right tab at 0.5in with a dotted leader becomes "r 720 .", and a left one
                // without a leader at 1in becomes "l 1440".
                stop += u' ' + QString::number(twips(attribute("style:position")));
                const QString leader = attribute("style:leader-text");
                const QString leaderStyle = attribute("style:leader-style");
                if (!leaderStyle.isEmpty() && leaderStyle != u"none")
                    stop += u' ' + (leader.isEmpty() ? QStringLiteral(".") : leader);
                stops << stop;
                m_xml.skipCurrentElement();
            }
            // Stored even when there are no stops. The empty string then ends the search in
            // property(), so a style that clears its tabs does not show those of its parent.
            style.properties.insert(QStringLiteral("tab-stops"), stops.join(QStringLiteral(", ")));
        }
    }

    // A paragraph's border on one side as "15 solid #000000 apart 200", or "none": the
    // width of one of its lines, its line (LibreOffice's finer dashes are dashes) and colour,
    // and the padding between it and the text where there is any.
    QString border(const QString &side) const
    {
        QString border = property(QStringLiteral("fo:border-") + side);
        if (border.isEmpty())
            border = property(QStringLiteral("fo:border"));
        if (border.isEmpty() || border == u"none")
            return QStringLiteral("none");
        // The value has the form "0.75pt solid #000000", which comes out as "15 solid #000000".
        // value() gives an empty string for a part that is not there.
        const QStringList parts = border.split(u' ');
        QString style = parts.value(1);
        if (style == u"fine-dashed" || style.startsWith(u"dash-"))
            style = QStringLiteral("dashed");
        QString width = property(QStringLiteral("style:border-line-width-") + side);
        if (width.isEmpty())
            width = property(QStringLiteral("style:border-line-width"));
        // For a double border the width in the first part covers more than one line, so the first
        // entry of the separate list of line widths is taken, where there is one.
        const int line = twips(style == u"double" && !width.isEmpty() ? width.section(u' ', 0, 0)
                                                                      : parts.value(0));
        QString out = QStringLiteral("%1 %2 %3").arg(line).arg(style, parts.value(2));
        QString padding = property(QStringLiteral("fo:padding-") + side);
        if (padding.isEmpty())
            padding = property(QStringLiteral("fo:padding"));
        if (const int apart = twips(padding); apart > 0)
            out += QStringLiteral(" apart %1").arg(apart);
        return out;
    }

    void readListStyle()
    {
        auto &levels = m_listStyles[attribute("style:name")];
        while (m_xml.readNextStartElement()) {
            // Levels count from 1 in the file and from 0 here. A missing or unreadable level
            // becomes -1 and is passed over by the range check, which also bounds the resize
            // below.
            const int level = attribute("text:level").toInt() - 1;
            if (level >= 0 && level < 10) {
                // Levels may come in any order; those not yet read stay default entries until
                // their element comes.
                if (levels.size() <= level)
                    levels.resize(level + 1);
                ListLevel &l = levels[level];
                if (m_xml.qualifiedName() == u"text:list-level-style-bullet") {
                    l.bullet = attribute("text:bullet-char");
                    l.kind = bulletKind(l.bullet);
                } else {
                    l.format = attribute("style:num-format");
                    l.prefix = attribute("style:num-prefix");
                    l.suffix = attribute("style:num-suffix");
                    l.kind = numberKind(l.format);
                }
            }
            m_xml.skipCurrentElement();
        }
    }

    // The styles text at the current place takes its properties from, nearest first: its
    // spans, the paragraph style and its parents, the default paragraph style.
    std::vector<const Style *> chain() const
    {
        std::vector<const Style *> styles;
        // The spans are stored outermost first, so the walk goes backwards to put the innermost
        // style in front.
        for (auto span = m_spans.crbegin(); span != m_spans.crend(); ++span) {
            const auto style = m_styles.constFind(QStringLiteral("text/") + *span);
            if (style != m_styles.constEnd())
                styles.push_back(&*style);
        }
        QString name = m_paragraphStyle;
        // The limit of 32 steps ends the walk if styles name each other as parents in a circle.
        for (int depth = 0; depth < 32 && !name.isEmpty(); ++depth) {
            const auto style = m_styles.constFind(QStringLiteral("paragraph/") + name);
            if (style == m_styles.constEnd())
                break;
            styles.push_back(&*style);
            name = style->parent;
        }
        const auto defaults = m_styles.constFind(QStringLiteral("paragraph/"));
        if (defaults != m_styles.constEnd())
            styles.push_back(&*defaults);
        return styles;
    }

    // The first style that has the property decides, even if its value is empty; with none the
    // result is empty. The chain is built anew at each call, so the answer follows the current
    // spans and paragraph style.
    QString property(const QString &name) const
    {
        for (const Style *style : chain()) {
            const auto value = style->properties.constFind(name);
            if (value != style->properties.constEnd())
                return *value;
        }
        return {};
    }

    // The nearest style that sets a colour decides: its own colour, or the automatic one.
    QColor color() const
    {
        for (const Style *style : chain()) {
            // Asked before fo:color, because a style can carry both and the automatic colour then
            // wins. An invalid QColor stands for automatic.
            if (style->properties.value(QStringLiteral("style:use-window-font-color")) == u"true")
                return {};
            const QString color = style->properties.value(QStringLiteral("fo:color"));
            if (!color.isEmpty())
                return QColor(color);
        }
        return {};
    }

    // The nearest style that names a font decides. LibreOffice names it either by a font
    // face declared once (style:font-name, older versions) or by its family written in
    // place (fo:font-family, as LibreOffice 25.2 writes it), each with its script's suffix.
    QString fontFamily() const
    {
        QString face = QStringLiteral("style:font-name");
        QString family = QStringLiteral("fo:font-family");
        if (m_script != tarvex::rtf::TextScript::Latin) {
            const QString suffix = QLatin1String(
                m_script == tarvex::rtf::TextScript::EastAsian ? "-asian" : "-complex");
            face += suffix;
            // Here the prefix changes along with the suffix: fo:font-family becomes
            // style:font-family-asian or style:font-family-complex.
            family = QStringLiteral("style:font-family") + suffix;
        }
        // Both ways of naming a font are tried on one style before the next, so a font face named
        // by a span wins over a family written in its paragraph style.
        for (const Style *style : chain()) {
            const auto inPlace = style->properties.constFind(family);
            if (inPlace != style->properties.constEnd())
                return unquoted(*inPlace);
            const auto declared = style->properties.constFind(face);
            // A face that was not declared is returned under its own name.
            if (declared != style->properties.constEnd())
                return m_fontFaces.value(*declared, *declared);
        }
        return {};
    }

    // A property of the given script: "fo:font-weight" is "style:font-weight-asian" for East
    // Asian text.
    QString property(const char *latin, const char *scriptName) const
    {
        if (m_script == tarvex::rtf::TextScript::Latin)
            return property(QLatin1String(latin));
        QString name = QLatin1String(scriptName);
        name += m_script == tarvex::rtf::TextScript::EastAsian ? u"-asian" : u"-complex";
        return property(name);
    }

    RunFormat currentFormat() const
    {
        RunFormat format;
        const QString weight = property("fo:font-weight", "style:font-weight");
        // Weights come as words or as numbers. toInt() gives 0 for a word, so "normal" fails both
        // tests while "700" passes the second.
        format.bold = weight == u"bold" || weight.toInt() >= 600;
        const QString style = property("fo:font-style", "style:font-style");
        format.italic = style == u"italic" || style == u"oblique";
        // Underline and strike-through have no variants by script, so they are looked up by their
        // one name.
        const QString underline = property(QStringLiteral("style:text-underline-style"));
        format.underline = !underline.isEmpty() && underline != u"none";
        const QString strike = property(QStringLiteral("style:text-line-through-style"));
        format.strike = !strike.isEmpty() && strike != u"none";
        format.font = fontFamily();
        QString size = property("fo:font-size", "style:font-size");
        size.remove(QStringLiteral("pt"));
        format.size = size.toDouble();
        format.color = color();
        return format;
    }

    void append(const QString &text)
    {
        m_script = tarvex::rtf::forEachScriptRun(
            text, m_script, [&](qsizetype start, qsizetype length, tarvex::rtf::TextScript script) {
                // Set before the run is added, because the lookups of font, size, weight and slant
                // in appendRun() depend on it. The script returned at the end is where the next
                // piece of text starts from.
                m_script = script;
                appendRun(text.mid(start, length));
            });
    }

    void appendRun(const QString &text)
    {
        m_paragraphText += text;
        const RunFormat format = currentFormat();
        auto &runs = m_content.runs;
        // Neighbouring text of equal format becomes one run, so the result does not depend on how
        // the file divides it into spans.
        if (!runs.empty() && runs.back().format == format)
            runs.back().text += text;
        else
            runs.push_back({text, format});
    }

    struct List
    {
        QString style;
        int level = 0;
    };
    // Both start at -1 because a row or cell element raises its number when it opens, which makes
    // the first one 0.
    struct Table
    {
        int row = -1;
        int column = -1;
    };

    void readBody()
    {
        // The names of the elements now open, beginning with the body itself, whose start was read
        // already. Paragraphs and skipped elements are read to their end and not pushed, so an end
        // element met here belongs to the last name, and the loop is over when the body's own is
        // popped.
        std::vector<QString> open{QStringLiteral("office:text")};
        while (!open.empty() && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement()) {
                if (open.back() == u"text:list")
                    m_lists.pop_back();
                else if (open.back() == u"table:table")
                    m_tables.pop_back();
                open.pop_back();
                continue;
            }
            if (!m_xml.isStartElement())
                continue;
            const QString name = m_xml.qualifiedName().toString();
            if (name == u"text:p" || name == u"text:h") {
                readParagraph();
                continue;
            }
            if (name == u"text:sequence-decls" || name == u"office:forms" ||
                name == u"table:table-columns" || name == u"table:table-column") {
                m_xml.skipCurrentElement();
                continue;
            }
            if (name == u"text:list") {
                // A nested list takes the style of the list around it, one level deeper.
                QString style = attribute("text:style-name");
                if (style.isEmpty() && !m_lists.empty())
                    style = m_lists.back().style;
                // The level is the number of lists already open, so the outermost has level 0.
                m_lists.push_back({style, int(m_lists.size())});
                // A new outermost list starts the count of all levels afresh; a nested one leaves
                // the counters to listMark().
                if (m_lists.size() == 1)
                    m_counters.clear();
            } else if (name == u"text:list-item") {
                // Just a flag, so an item that opens directly with a nested list does not count by
                // itself. The first paragraph found takes the mark, at the level of the innermost
                // list.
                m_itemLabelPending = true;
            } else if (name == u"table:table") {
                m_tables.emplace_back();
            } else if (name == u"table:table-row" && !m_tables.empty()) {
                ++m_tables.back().row;
                m_tables.back().column = -1;
            } else if ((name == u"table:table-cell" || name == u"table:covered-table-cell") &&
                       !m_tables.empty()) {
                ++m_tables.back().column;
            }
            open.push_back(name); // sections, lists, tables: their paragraphs count
        }
    }

    // The list mark of a paragraph that starts a list item, numbered as LibreOffice does:
    // each level counts on from its last item and starts again after a shallower one.
    QString listMark()
    {
        // The flag is cleared as it is read, so a second paragraph in the same item gets an empty
        // mark.
        if (m_lists.empty() || !std::exchange(m_itemLabelPending, false))
            return {};
        const int level = m_lists.back().level;
        m_counters.resize(std::max<std::size_t>(m_counters.size(), level + 1));
        ++m_counters[level];
        // After two items and one sub-item the counters are 2 and 1. The next outer item makes
        // them 3 and 0, so a later sub-item begins with 1 again.
        std::fill(m_counters.begin() + level + 1, m_counters.end(), 0);
        const auto levels = m_listStyles.value(m_lists.back().style);
        // An unknown list style gives an empty list of levels and ends here too, with a mark such
        // as "none 0".
        if (level >= levels.size())
            return QStringLiteral("none %1").arg(level);
        const ListLevel &style = levels[level];
        // The third item of a decimal list with the suffix "." gives "decimal 0 3.".
        return QStringLiteral("%1 %2 %3")
            .arg(style.kind)
            .arg(level)
            .arg(style.label(m_counters[level]));
    }

    void readParagraph()
    {
        // Set before any lookup below, as these go through the paragraph's style. The script goes
        // back to Latin so that the last paragraph's script does not carry over.
        m_paragraphStyle = attribute("text:style-name");
        m_script = tarvex::rtf::TextScript::Latin;
        m_paragraphText.clear();
        // From here on each paragraph adds one entry to lists, cells, alignments, indents, tabs,
        // rules and texts, so the same index means the same paragraph in all of them.
        m_content.lists << listMark();
        // Row, column and depth of nesting for the innermost table, so "1 2 1" is the third cell
        // in the second row of a table that is not nested. Outside a table the entry is empty.
        m_content.cells << (m_tables.empty() ? QString()
                                             : QStringLiteral("%1 %2 %3")
                                                   .arg(m_tables.back().row)
                                                   .arg(m_tables.back().column)
                                                   .arg(m_tables.size()));
        // The line feed between two paragraphs goes on the last run of the text before. If the
        // paragraphs so far had no text there is no run yet, and an empty one is made to carry it.
        if (m_paragraphs++ > 0) {
            if (m_content.runs.empty())
                m_content.runs.push_back({{}, currentFormat()});
            m_content.runs.back().text += u'\n';
        }
        QString align = property(QStringLiteral("fo:text-align"));
        if (align.isEmpty() || align == u"start")
            align = QStringLiteral("left");
        else if (align == u"end")
            align = QStringLiteral("right");
        m_content.alignments << align;
        // Left margin and first-line indent in twips: 0.5in with a hanging indent of 0.25in gives
        // "720/-360".
        m_content.indents << QStringLiteral("%1/%2")
                                 .arg(twips(property(QStringLiteral("fo:margin-left"))))
                                 .arg(twips(property(QStringLiteral("fo:text-indent"))));
        m_content.tabs << property(QStringLiteral("tab-stops"));
        m_content.rules << border(QStringLiteral("top")) + QStringLiteral(", ") +
                               border(QStringLiteral("bottom"));
        // This fills m_paragraphText, so the text can be stored only after it.
        readInline();
        m_content.texts << m_paragraphText;
    }

    // The content of the current element up to its end.
    void readInline()
    {
        // Each child is read to its end by a nested call or by a skip, so the first end element
        // seen here is the current element's own.
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement())
                return;
            if (m_xml.isCharacters()) {
                append(m_xml.text().toString());
                continue;
            }
            if (!m_xml.isStartElement())
                continue;
            const QStringView name = m_xml.qualifiedName();
            if (name == u"text:span") {
                // The style is in force just while the span's content is read. Nested spans stack
                // up, and chain() asks the innermost first.
                m_spans.push_back(attribute("text:style-name"));
                readInline();
                m_spans.pop_back();
            } else if (name == u"text:s") {
                // Without a count the element stands for one blank; the missing number reads as 0
                // and is raised to 1.
                const int count = std::max(1, attribute("text:c").toInt());
                append(QString(count, u' '));
                m_xml.skipCurrentElement();
            } else if (name == u"text:tab") {
                append(QStringLiteral("\t"));
                m_xml.skipCurrentElement();
            } else if (name == u"text:line-break") {
                append(QStringLiteral("\n"));
                m_xml.skipCurrentElement();
            } else if (name == u"draw:frame") {
                // The frame is counted and its content skipped, so text inside it does not mix
                // with the paragraph's.
                ++m_content.pictures;
                m_xml.skipCurrentElement();
            } else if (name == u"text:a" || name == u"text:bookmark-start" ||
                       name == u"text:bookmark-end" || name == u"text:soft-page-break") {
                // Links are read for their text, as if the element around it were not there.
                readInline();
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    QXmlStreamReader m_xml;
    FlatOdtContent m_content;
    QHash<QString, QString> m_fontFaces;
    // Keys are the family and the name, as in "text/T1". Nothing is inserted once the body is
    // being read, which keeps the pointers that chain() hands out valid.
    QHash<QString, Style> m_styles;
    QString m_paragraphStyle;
    std::vector<QString> m_spans;
    int m_paragraphs = 0;
    tarvex::rtf::TextScript m_script = tarvex::rtf::TextScript::Latin;
    QHash<QString, QList<ListLevel>> m_listStyles;
    std::vector<List> m_lists;
    // The number of the last item at each level, 0 where the next item is to be the first.
    std::vector<int> m_counters;
    bool m_itemLabelPending = false;
    std::vector<Table> m_tables;
    QString m_paragraphText;
};

} // namespace

// Failures come back in the error field, for a file that cannot be opened as for broken XML;
// nothing is thrown here.
FlatOdtContent readFlatOdt(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        FlatOdtContent content;
        content.error = QStringLiteral("cannot open ") + path;
        return content;
    }
    return FlatOdtReader(&file).read();
}
