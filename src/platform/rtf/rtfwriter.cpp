#include "platform/rtf/rtfwriter.h"

#include "platform/rtf/documentruns.h"
#include "platform/rtf/rtfwriteroutput.h"
#include "platform/rtf/rtfwriterpicture.h"

#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextImageFormat>

#include <cmath>

namespace tarvex::rtf {

namespace {

struct ParagraphState
{
    const char *alignment = "\\ql";
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    int spaceBefore = 0;
    int spaceAfter = 0;

    friend bool operator==(const ParagraphState &, const ParagraphState &) = default;
};

struct CharacterState
{
    int font = -1; // unknown at the start: the first run always names its font and size
    int halfPoints = -1;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int color = 0;
    int highlight = 0;
    QTextCharFormat::VerticalAlignment verticalAlignment = QTextCharFormat::AlignNormal;
};

const char *alignmentWord(Qt::Alignment alignment)
{
    const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignJustify)
        return "\\qj";
    if (horizontal & Qt::AlignHCenter)
        return "\\qc";
    if (horizontal & (Qt::AlignRight | Qt::AlignTrailing))
        return "\\qr";
    return "\\ql";
}

class Writer
{
public:
    explicit Writer(const QTextDocument &document)
        : m_document(document)
    {
    }

    QByteArray write()
    {
        fontIndex(defaultFontFamily(m_document)); // \deff0
        m_body.controlWord("\\uc", 1);
        m_body.controlWord("\\pard");
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            writeBlock(block, !block.next().isValid());
        m_body.closeGroup();
        return header() + m_body.bytes();
    }

private:
    void writeBlock(const QTextBlock &block, bool last)
    {
        writeParagraphState(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (format.isImageFormat()) {
                const QString text = fragment.text();
                for (qsizetype i = 0; i < text.size(); ++i)
                    writePicture(m_body, m_document, format.toImageFormat());
                continue;
            }
            writeCharacterState(format);
            m_body.text(fragment.text());
        }
        // Word processors read text after the last \par as one more paragraph, and a \par
        // just before the end as closing the last paragraph, not opening an empty one. So the
        // last paragraph gets its \par only when it is empty, for it to be there at all (a
        // document has one paragraph even without any \par).
        const bool empty = block.length() <= 1;
        if (!last || (empty && block != m_document.begin())) {
            m_body.controlWord("\\par");
            m_body.newLine();
        }
    }

    void writeParagraphState(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        ParagraphState state;
        state.alignment = alignmentWord(format.alignment());
        state.leftIndent =
            twipsFromPixels(format.leftMargin() + format.indent() * m_document.indentWidth());
        state.rightIndent = twipsFromPixels(format.rightMargin());
        state.firstLineIndent = twipsFromPixels(format.textIndent());
        state.spaceBefore = twipsFromPixels(format.topMargin());
        state.spaceAfter = twipsFromPixels(format.bottomMargin());
        if (state == m_paragraph)
            return;
        m_paragraph = state;
        m_body.controlWord("\\pard");
        if (std::string_view(state.alignment) != "\\ql")
            m_body.controlWord(state.alignment);
        const auto optional = [this](const char *word, int value) {
            if (value != 0)
                m_body.controlWord(word, value);
        };
        optional("\\li", state.leftIndent);
        optional("\\ri", state.rightIndent);
        optional("\\fi", state.firstLineIndent);
        optional("\\sb", state.spaceBefore);
        optional("\\sa", state.spaceAfter);
    }

    void writeCharacterState(const QTextCharFormat &format)
    {
        const RunFormat run = runFormat(format, m_document);
        CharacterState next;
        next.font = fontIndex(run.font);
        next.halfPoints = std::max(1, static_cast<int>(std::lround(run.size * 2)));
        next.bold = run.bold;
        next.italic = run.italic;
        next.underline = run.underline;
        next.strike = run.strike;
        next.color = run.color.isValid() ? colorIndex(run.color) : 0;
        next.highlight = format.background().style() != Qt::NoBrush
                             ? colorIndex(format.background().color())
                             : 0;
        next.verticalAlignment = format.verticalAlignment();

        CharacterState &now = m_character;
        if (next.font != now.font)
            m_body.controlWord("\\f", next.font);
        if (next.halfPoints != now.halfPoints)
            m_body.controlWord("\\fs", next.halfPoints);
        const auto toggle = [this](bool was, bool is, const char *on, const char *off) {
            if (was != is)
                m_body.controlWord(is ? on : off);
        };
        toggle(now.bold, next.bold, "\\b", "\\b0");
        toggle(now.italic, next.italic, "\\i", "\\i0");
        toggle(now.underline, next.underline, "\\ul", "\\ulnone");
        toggle(now.strike, next.strike, "\\strike", "\\strike0");
        if (next.color != now.color)
            m_body.controlWord("\\cf", next.color);
        if (next.highlight != now.highlight)
            m_body.controlWord("\\highlight", next.highlight);
        if (next.verticalAlignment != now.verticalAlignment) {
            if (next.verticalAlignment == QTextCharFormat::AlignSuperScript)
                m_body.controlWord("\\super");
            else if (next.verticalAlignment == QTextCharFormat::AlignSubScript)
                m_body.controlWord("\\sub");
            else
                m_body.controlWord("\\nosupersub");
        }
        now = next;
    }

    int fontIndex(const QString &family)
    {
        const auto found = m_fontIndex.constFind(family);
        if (found != m_fontIndex.constEnd())
            return *found;
        const int index = static_cast<int>(m_fonts.size());
        m_fonts.append(family);
        m_fontIndex.insert(family, index);
        return index;
    }

    int colorIndex(const QColor &color)
    {
        const QRgb rgb = color.rgb() & 0xFFFFFF;
        const auto found = m_colorIndex.constFind(rgb);
        if (found != m_colorIndex.constEnd())
            return *found;
        m_colors.append(rgb);
        const int index = static_cast<int>(m_colors.size()); // 0 is the automatic colour
        m_colorIndex.insert(rgb, index);
        return index;
    }

    QByteArray header() const
    {
        RtfOutput out;
        out.openGroup();
        out.controlWord("\\rtf", 1);
        out.controlWord("\\ansi");
        out.controlWord("\\ansicpg", 1252);
        out.controlWord("\\deff", 0);
        out.openGroup();
        out.controlWord("\\fonttbl");
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            out.newLine();
            out.openGroup();
            out.controlWord("\\f", static_cast<int>(i));
            out.controlWord("\\fnil");
            out.controlWord("\\fcharset", 0);
            out.text(fontTableName(m_fonts[i]));
            out.text(u";");
            out.closeGroup();
        }
        out.closeGroup();
        out.newLine();
        out.openGroup();
        out.controlWord("\\colortbl");
        out.text(u";");
        for (const QRgb rgb : m_colors) {
            out.controlWord("\\red", qRed(rgb));
            out.controlWord("\\green", qGreen(rgb));
            out.controlWord("\\blue", qBlue(rgb));
            out.text(u";");
        }
        out.closeGroup();
        out.newLine();
        out.openGroup();
        out.controlWord("\\*");
        out.controlWord("\\generator");
        out.text(u"Tarvex;");
        out.closeGroup();
        out.newLine();
        return out.bytes();
    }

    // A font table entry ends at its ';', and braces would end its group: neither can be
    // part of a name, and readers treat backslashes in names inconsistently.
    static QString fontTableName(QString family)
    {
        family.remove(u';');
        family.remove(u'{');
        family.remove(u'}');
        family.remove(u'\\');
        family = family.trimmed();
        return family.isEmpty() ? QStringLiteral("Times New Roman") : family;
    }

    const QTextDocument &m_document;
    RtfOutput m_body;
    ParagraphState m_paragraph;
    CharacterState m_character;
    QStringList m_fonts;
    QHash<QString, int> m_fontIndex;
    QList<QRgb> m_colors;
    QHash<QRgb, int> m_colorIndex;
};

} // namespace

QByteArray writeRtf(const QTextDocument &document)
{
    return Writer(document).write();
}

} // namespace tarvex::rtf
