// The font and colour tables.
#include "rtfinterpreter.h"

#include <algorithm>

namespace tarvex::rtf {

// Each font number closes the entry before it, so a font whose name lacks its semicolon is still
// stored.
void Interpreter::fontTableWord(Keyword keyword, const Token &token)
{
    switch (keyword) {
    case Keyword::Font:
        commitFont();
        m_fontIndex = token.parameter;
        // Zero stands for "not given" and lets fontCodePage() fall back to the document's ANSI
        // page.
        m_fontCharsetPage = m_fontCpg = 0;
        m_fontName.clear();
        m_fontText.clear();
        state().opensItem = true;
        break;
    case Keyword::FontCharset:
        m_fontCharsetPage = codePageForCharset(token.parameter);
        break;
    case Keyword::FontCodePage:
        m_fontCpg = std::max(token.parameter, 0);
        break;
    case Keyword::Unicode:
        if (m_fontIndex >= 0 && m_fontText.size() < maxFontName) {
            // Bytes still waiting are decoded first, or they would land after this character in
            // the name.
            decodeFontName();
            m_fontText += QChar(unicodeUnit(token.parameter));
        }
        // Set even when the character is dropped, since its fallback characters follow in either
        // case.
        m_skip = state().unicodeSkip;
        break;
    default:
        break;
    }
}

void Interpreter::fontNameBytes(QByteArrayView bytes, bool escaped)
{
    for (char c : bytes) {
        // Only a bare semicolon ends the entry; an escaped one belongs to the name. After the
        // commit the index is -1, so further bytes are ignored until the next font number.
        if (c == ';' && !escaped)
            commitFont();
        else if (m_fontIndex >= 0 && m_fontText.size() + m_fontName.size() < maxFontName)
            m_fontName.append(c);
    }
}

int Interpreter::fontCodePage() const
{
    // \cpg names the code page exactly; \fcharset only through a table. The name of a
    // symbol font is plain text all the same: only the text set in it maps to its glyphs.
    const int page = m_fontCpg > 0 ? m_fontCpg : m_fontCharsetPage;
    return page > 0 ? page : m_ansiCodePage;
}

void Interpreter::decodeFontName()
{
    if (m_fontName.isEmpty())
        return;
    const int page = fontCodePage();
    m_codePages.decodeAppend(page == symbolCodePage ? m_ansiCodePage : page, m_fontName,
                             &m_fontText);
    m_fontName.clear();
}

// Does nothing without an open entry, so a semicolon followed by a new font number stores the font
// once. A full table still lets a number it already holds be redefined.
void Interpreter::commitFont()
{
    if (m_fontIndex < 0)
        return;
    if (m_fonts.size() < size_t(maxTableEntries) || m_fonts.count(m_fontIndex)) {
        decodeFontName();
        Font font;
        // Kept without the ANSI fallback, so 0 still tells that the font named no page.
        font.codePage = m_fontCpg > 0 ? m_fontCpg : m_fontCharsetPage;
        font.name = m_fontText.trimmed();
        m_fonts[m_fontIndex] = font;
    }
    m_fontIndex = -1;
    m_fontName.clear();
    m_fontText.clear();
    m_formatChars.reset();
    m_formatCache.clear();
}

void Interpreter::colorTableWord(Keyword keyword, const Token &token)
{
    const int v = std::clamp(token.parameter, 0, 255);
    switch (keyword) {
    case Keyword::Red:
        m_red = v;
        m_colorSet = true;
        break;
    case Keyword::Green:
        m_green = v;
        m_colorSet = true;
        break;
    case Keyword::Blue:
        m_blue = v;
        m_colorSet = true;
        break;
    default:
        break;
    }
}

void Interpreter::commitColor()
{
    if (m_colors.size() < size_t(maxTableEntries)) {
        // An entry without components still takes a place, because colours are found by position:
        // ";\red255;" gives an unset colour 0 and red as 1.
        if (m_colorSet)
            m_colors.emplace_back(QColor(m_red, m_green, m_blue));
        else
            m_colors.emplace_back(std::nullopt);
    }
    // Components left out of the next entry count as 0.
    m_red = m_green = m_blue = 0;
    m_colorSet = false;
    m_formatChars.reset();
    m_formatCache.clear();
}

} // namespace tarvex::rtf
