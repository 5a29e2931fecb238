// The style sheet: paragraph (\s) and character (\cs) styles, each applied as the formatting
// words it was defined with, after those of the styles it is based on.
#include "rtfinterpreter.h"

#include <algorithm>

namespace tarvex::rtf {

namespace {

bool isCharacterWord(Keyword keyword)
{
    switch (keyword) {
    case Keyword::Bold:
    case Keyword::Italic:
    case Keyword::Underline:
    case Keyword::UnderlineNone:
    case Keyword::Strike:
    case Keyword::FontSize:
    case Keyword::Font:
    case Keyword::ForeColor:
    case Keyword::BackColor:
    case Keyword::Super:
    case Keyword::Sub:
    case Keyword::NoSuperSub:
    case Keyword::Hidden:
    case Keyword::Capitals:
    case Keyword::SmallCapitals:
    case Keyword::RightToLeftRun:
    case Keyword::LeftToRightRun:
    case Keyword::SingleByteRun:
    case Keyword::DoubleByteRun:
    case Keyword::AssociatedFont:
    case Keyword::AssociatedFontSize:
    case Keyword::AssociatedBold:
    case Keyword::AssociatedItalic:
        return true;
    default:
        return false;
    }
}

bool isParagraphWord(Keyword keyword)
{
    switch (keyword) {
    case Keyword::AlignLeft:
    case Keyword::AlignCenter:
    case Keyword::AlignRight:
    case Keyword::AlignJustify:
    case Keyword::LeftIndent:
    case Keyword::RightIndent:
    case Keyword::FirstLineIndent:
    case Keyword::SpaceBefore:
    case Keyword::SpaceAfter:
    case Keyword::LineSpacing:
    case Keyword::LineSpacingMultiple:
    case Keyword::RightToLeftParagraph:
    case Keyword::LeftToRightParagraph:
    case Keyword::TabPosition:
    case Keyword::BarTabPosition:
    case Keyword::TabRight:
    case Keyword::TabCenter:
    case Keyword::TabDecimal:
    case Keyword::TabLeaderDots:
    case Keyword::TabLeaderHyphens:
    case Keyword::TabLeaderUnderline:
    case Keyword::TabLeaderThick:
    case Keyword::TabLeaderEquals:
    case Keyword::TabLeaderMiddleDots:
    case Keyword::ParagraphBorderTop:
    case Keyword::ParagraphBorderBottom:
    case Keyword::OtherBorder:
    case Keyword::BorderSingle:
    case Keyword::BorderThick:
    case Keyword::BorderDouble:
    case Keyword::BorderDotted:
    case Keyword::BorderDashed:
    case Keyword::BorderNone:
    case Keyword::BorderWidth:
    case Keyword::BorderColor:
    case Keyword::BorderSpace:
        return true;
    default:
        return false;
    }
}

// Indents and spacing, which LibreOffice takes from a style only in part: a bit for each.
unsigned indentOrSpacingBit(Keyword keyword)
{
    switch (keyword) {
    case Keyword::LeftIndent:
        return 1;
    case Keyword::RightIndent:
        return 2;
    case Keyword::FirstLineIndent:
        return 4;
    case Keyword::SpaceBefore:
        return 8;
    case Keyword::SpaceAfter:
        return 16;
    default:
        return 0;
    }
}

} // namespace

void Interpreter::styleSheetWord(Keyword keyword, const Token &token)
{
    const bool startsEntry = keyword == Keyword::ParagraphStyle ||
                             keyword == Keyword::CharacterStyle || keyword == Keyword::OtherStyle;
    // An entry is a group; one that names no number is style 0.
    if (startsEntry && m_style && !m_style->second.words.empty())
        commitStyle();
    if (!m_style) {
        m_style.emplace(0, Style());
        state().opensItem = true;
    }
    switch (keyword) {
    case Keyword::ParagraphStyle:
    case Keyword::CharacterStyle:
        m_style->first = token.parameter;
        m_style->second.paragraph = keyword == Keyword::ParagraphStyle;
        break;
    case Keyword::OtherStyle:
        m_style->first = -1; // kept nowhere
        break;
    case Keyword::BasedOn:
        m_style->second.basedOn = token.parameter;
        break;
    default:
        if ((isCharacterWord(keyword) || isParagraphWord(keyword)) &&
            m_style->second.words.size() < maxStyleWords) {
            m_style->second.words.push_back({keyword, token.parameter, token.hasParameter});
            m_style->second.indentsAndSpacing |= indentOrSpacingBit(keyword);
        }
        break;
    }
}

void Interpreter::commitStyle()
{
    if (!m_style)
        return;
    auto [index, style] = std::move(*m_style);
    m_style.reset();
    if (index >= 0 && (m_styles.size() < size_t(maxTableEntries) || m_styles.count(index)))
        m_styles[index] = std::move(style);
}

void Interpreter::applyStyle(int index, bool paragraph)
{
    // The chain from the style to the one all others build on, a cycle broken where it
    // comes back to a style already in it.
    std::vector<const Style *> chain;
    for (int at = index; at >= 0 && chain.size() < size_t(maxStyleChain);) {
        const auto found = m_styles.find(at);
        if (found == m_styles.end() ||
            std::find(chain.begin(), chain.end(), &found->second) != chain.end())
            break;
        chain.push_back(&found->second);
        at = found->second.basedOn;
    }
    // Word and LibreOffice write each paragraph's indents and spacing in full after its \s,
    // and LibreOffice shows those of the paragraph alone wherever its style or the default
    // style (0) names one: only a style further up the chain brings the others.
    const auto defaultStyle = m_styles.find(0);
    const unsigned leftToParagraph =
        paragraph && !chain.empty()
            ? chain.front()->indentsAndSpacing |
                  (defaultStyle != m_styles.end() ? defaultStyle->second.indentsAndSpacing : 0)
            : 0;
    for (auto style = chain.rbegin(); style != chain.rend(); ++style) {
        for (const StyleWord &word : (*style)->words) {
            if (!paragraph && !isCharacterWord(word.keyword))
                continue;
            if (indentOrSpacingBit(word.keyword) & leftToParagraph)
                continue;
            Token token(Token::Type::ControlWord);
            token.parameter = word.parameter;
            token.hasParameter = word.hasParameter;
            bodyWord(word.keyword, token);
        }
    }
}

} // namespace tarvex::rtf
