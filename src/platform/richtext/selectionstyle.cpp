#include "platform/richtext/selectionstyle.h"

#include "platform/richtext/fragmentwalk.h"

#include <QFont>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <cstdint>
#include <vector>

namespace tarvex {

namespace {

// One bit for each style.
using StyleBits = std::uint8_t;
constexpr StyleBits AllStyles = 0b111;

StyleBits bitOf(CharStyle style)
{
    return StyleBits(1u << static_cast<unsigned>(style));
}

StyleBits stylesOf(const QTextCharFormat &format, const QFont &documentFont)
{
    StyleBits on = 0;
    for (CharStyle style : {CharStyle::Bold, CharStyle::Italic, CharStyle::Underline}) {
        if (hasCharStyle(format, documentFont, style))
            on |= bitOf(style);
    }
    return on;
}

StyleState stateOf(StyleBits seenOn, StyleBits seenOff, CharStyle style)
{
    const bool on = seenOn & bitOf(style);
    const bool off = seenOff & bitOf(style);
    if (on && off)
        return StyleState::Mixed;
    return on ? StyleState::True : StyleState::False;
}

// The styles of each format index seen so far; a document has few distinct formats, so a
// long selection mostly reads them from here.
class FormatStyles
{
public:
    explicit FormatStyles(const QTextDocument &document)
        : m_font(document.defaultFont())
    {
    }

    StyleBits of(const QTextFragment &fragment)
    {
        const int index = fragment.charFormatIndex();
        if (index < 0)
            return stylesOf(fragment.charFormat(), m_font);
        if (static_cast<std::size_t>(index) >= m_known.size())
            m_known.resize(index + 1, Unknown);
        if (m_known[index] == Unknown)
            m_known[index] = stylesOf(fragment.charFormat(), m_font);
        return m_known[index];
    }

private:
    static constexpr StyleBits Unknown = 0xFF;
    QFont m_font;
    std::vector<StyleBits> m_known;
};

// Which of the wanted styles the selected characters have on and which off; the walk
// ends once every wanted style has been seen both ways. With nothing selected (or only
// line breaks) the styles of the cursor's character format.
void readStyles(const QTextCursor &cursor, StyleBits wanted, StyleBits &seenOn, StyleBits &seenOff)
{
    const QTextDocument &document = *cursor.document();
    FormatStyles formats(document);
    seenOn = seenOff = 0;
    bool any = false;
    forEachFragment(document, cursor.selectionStart(), cursor.selectionEnd(),
                    [&](const QTextFragment &fragment) {
                        const StyleBits on = formats.of(fragment);
                        seenOn |= on;
                        seenOff |= StyleBits(~on & AllStyles);
                        any = true;
                        return (seenOn & seenOff & wanted) != wanted;
                    });
    if (!any) {
        seenOn = stylesOf(cursor.charFormat(), document.defaultFont());
        seenOff = StyleBits(~seenOn & AllStyles);
    }
}

} // namespace

bool hasCharStyle(const QTextCharFormat &format, const QFont &documentFont, CharStyle style)
{
    switch (style) {
    case CharStyle::Bold:
        return (format.hasProperty(QTextFormat::FontWeight)
                    ? format.fontWeight()
                    : documentFont.weight()) > QFont::Medium;
    case CharStyle::Italic:
        return format.hasProperty(QTextFormat::FontItalic) ? format.fontItalic()
                                                           : documentFont.italic();
    case CharStyle::Underline:
        // Any kind of line under the text counts, dotted or wavy too; the spell checker's
        // mark is not the text's.
        if (format.hasProperty(QTextFormat::TextUnderlineStyle)) {
            const auto kind = format.underlineStyle();
            return kind != QTextCharFormat::NoUnderline &&
                   kind != QTextCharFormat::SpellCheckUnderline;
        }
        if (format.hasProperty(QTextFormat::FontUnderline))
            return format.boolProperty(QTextFormat::FontUnderline);
        return documentFont.underline();
    }
    return false;
}

StyleState selectionStyle(const QTextCursor &cursor, CharStyle style)
{
    StyleBits seenOn = 0;
    StyleBits seenOff = 0;
    readStyles(cursor, bitOf(style), seenOn, seenOff);
    return stateOf(seenOn, seenOff, style);
}

SelectionStyles selectionStyles(const QTextCursor &cursor)
{
    StyleBits seenOn = 0;
    StyleBits seenOff = 0;
    readStyles(cursor, AllStyles, seenOn, seenOff);
    return {stateOf(seenOn, seenOff, CharStyle::Bold), stateOf(seenOn, seenOff, CharStyle::Italic),
            stateOf(seenOn, seenOff, CharStyle::Underline)};
}

} // namespace tarvex
