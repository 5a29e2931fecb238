#include "writerflatodt.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

using tarvex::rtf::RunFormat;
using tarvex::rtf::TextRun;

namespace {

// A length as ODF writes it ("0.5in", "1.27cm", "-18pt") in twips, to the nearest one.
int twips(const QString &length)
{
    static const struct
    {
        const char *unit;
        double twips;
    } units[] = {{"in", 1440.0}, {"cm", 1440.0 / 2.54}, {"mm", 144.0 / 2.54}, {"pt", 20.0}};
    for (const auto &unit : units) {
        if (length.endsWith(QLatin1String(unit.unit)))
            return qRound(length.chopped(2).toDouble() * unit.twips);
    }
    return 0;
}

struct Style
{
    QString parent;
    QHash<QString, QString> properties;
};

class FlatOdtReader
{
public:
    explicit FlatOdtReader(QIODevice *device)
        : m_xml(device)
    {
    }

    FlatOdtContent read()
    {
        while (!m_xml.atEnd()) {
            m_xml.readNext();
            if (!m_xml.isStartElement())
                continue;
            const QStringView name = m_xml.qualifiedName();
            if (name == u"style:font-face")
                readFontFace();
            else if (name == u"style:style" || name == u"style:default-style")
                readStyle();
            else if (name == u"office:text")
                readBody();
        }
        if (m_xml.hasError())
            m_content.error = m_xml.errorString();
        return std::move(m_content);
    }

private:
    QString attribute(const char *name) const
    {
        return m_xml.attributes().value(QLatin1String(name)).toString();
    }

    void readFontFace()
    {
        QString family = attribute("svg:font-family");
        if (family.size() >= 2 && family.startsWith(u'\'') && family.endsWith(u'\''))
            family = family.mid(1, family.size() - 2);
        m_fontFaces.insert(attribute("style:name"), family);
    }

    void readStyle()
    {
        const QString key = attribute("style:family") + u'/' + attribute("style:name");
        Style &style = m_styles[key];
        style.parent = attribute("style:parent-style-name");
        while (m_xml.readNextStartElement()) {
            for (const QXmlStreamAttribute &a : m_xml.attributes())
                style.properties.insert(a.qualifiedName().toString(), a.value().toString());
            m_xml.skipCurrentElement();
        }
    }

    // The styles text at the current place takes its properties from, nearest first: its
    // spans, the paragraph style and its parents, the default paragraph style.
    std::vector<const Style *> chain() const
    {
        std::vector<const Style *> styles;
        for (auto span = m_spans.crbegin(); span != m_spans.crend(); ++span) {
            const auto style = m_styles.constFind(QStringLiteral("text/") + *span);
            if (style != m_styles.constEnd())
                styles.push_back(&*style);
        }
        QString name = m_paragraphStyle;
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
            if (style->properties.value(QStringLiteral("style:use-window-font-color")) == u"true")
                return {};
            const QString color = style->properties.value(QStringLiteral("fo:color"));
            if (!color.isEmpty())
                return QColor(color);
        }
        return {};
    }

    RunFormat currentFormat() const
    {
        RunFormat format;
        const QString weight = property(QStringLiteral("fo:font-weight"));
        format.bold = weight == u"bold" || weight.toInt() >= 600;
        const QString style = property(QStringLiteral("fo:font-style"));
        format.italic = style == u"italic" || style == u"oblique";
        const QString underline = property(QStringLiteral("style:text-underline-style"));
        format.underline = !underline.isEmpty() && underline != u"none";
        const QString strike = property(QStringLiteral("style:text-line-through-style"));
        format.strike = !strike.isEmpty() && strike != u"none";
        const QString face = property(QStringLiteral("style:font-name"));
        format.font = m_fontFaces.value(face, face);
        QString size = property(QStringLiteral("fo:font-size"));
        size.remove(QStringLiteral("pt"));
        format.size = size.toDouble();
        format.color = color();
        return format;
    }

    void append(const QString &text)
    {
        const RunFormat format = currentFormat();
        auto &runs = m_content.runs;
        if (!runs.empty() && runs.back().format == format)
            runs.back().text += text;
        else
            runs.push_back({text, format});
    }

    void readBody()
    {
        int level = 1; // inside office:text
        while (level > 0 && !m_xml.atEnd()) {
            m_xml.readNext();
            if (m_xml.isEndElement()) {
                --level;
                continue;
            }
            if (!m_xml.isStartElement())
                continue;
            const QStringView name = m_xml.qualifiedName();
            if (name == u"text:p" || name == u"text:h") {
                readParagraph();
                continue;
            }
            if (name == u"text:sequence-decls" || name == u"office:forms") {
                m_xml.skipCurrentElement();
                continue;
            }
            ++level; // sections, lists: their paragraphs count
        }
    }

    void readParagraph()
    {
        m_paragraphStyle = attribute("text:style-name");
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
        m_content.indents << QStringLiteral("%1/%2")
                                 .arg(twips(property(QStringLiteral("fo:margin-left"))))
                                 .arg(twips(property(QStringLiteral("fo:text-indent"))));
        readInline();
    }

    // The content of the current element up to its end.
    void readInline()
    {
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
                m_spans.push_back(attribute("text:style-name"));
                readInline();
                m_spans.pop_back();
            } else if (name == u"text:s") {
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
                ++m_content.pictures;
                m_xml.skipCurrentElement();
            } else if (name == u"text:a" || name == u"text:bookmark-start" ||
                       name == u"text:bookmark-end" || name == u"text:soft-page-break") {
                readInline();
            } else {
                m_xml.skipCurrentElement();
            }
        }
    }

    QXmlStreamReader m_xml;
    FlatOdtContent m_content;
    QHash<QString, QString> m_fontFaces;
    QHash<QString, Style> m_styles;
    QString m_paragraphStyle;
    std::vector<QString> m_spans;
    int m_paragraphs = 0;
};

} // namespace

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
