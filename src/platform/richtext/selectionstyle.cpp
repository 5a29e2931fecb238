#include "platform/richtext/selectionstyle.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>
#include <utility>
#include <vector>

namespace tarvex {

namespace {

StyleState stateOf(bool on)
{
    return on ? StyleState::True : StyleState::False;
}

// The answers for the format indexes seen so far; a document has few distinct formats, so
// a long selection mostly hits here.
class StyleMemo
{
public:
    StyleMemo(const QTextDocument &document, CharStyle style)
        : m_font(document.defaultFont())
        , m_style(style)
    {
    }

    bool of(const QTextFragment &fragment)
    {
        const int index = fragment.charFormatIndex();
        for (const auto &[seen, on] : m_seen) {
            if (seen == index)
                return on;
        }
        const bool on = hasCharStyle(fragment.charFormat(), m_font, m_style);
        m_seen.emplace_back(index, on);
        return on;
    }

private:
    QFont m_font;
    CharStyle m_style;
    std::vector<std::pair<int, bool>> m_seen;
};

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
    const QTextDocument &document = *cursor.document();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    StyleMemo memo(document, style);
    std::optional<bool> first;

    for (QTextBlock block = document.findBlock(from);
         from < to && block.isValid() && block.position() < to; block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int start = fragment.position();
            if (start >= to)
                break;
            if (start + fragment.length() <= from)
                continue;
            const bool on = memo.of(fragment);
            if (!first)
                first = on;
            else if (*first != on)
                return StyleState::Mixed;
        }
    }
    if (first)
        return stateOf(*first);
    return stateOf(hasCharStyle(cursor.charFormat(), document.defaultFont(), style));
}

} // namespace tarvex
