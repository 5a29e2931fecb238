// The body's character and paragraph state turned into Qt text formats.
#include "rtfinterpreter.h"

#include <algorithm>
#include <utility>

namespace tarvex::rtf {

// The pending page break goes on the returned copy, not on the cached entry. If it were stored in
// the cache, each later paragraph with the same state would start a new page too. Reading the flag
// also clears it, so one request breaks before one paragraph.
QTextBlockFormat Interpreter::paragraphFormat(const ParaState &para)
{
    auto it = m_blockFormats.find(para);
    if (it == m_blockFormats.end()) {
        if (m_blockFormats.size() >= maxCachedFormats)
            m_blockFormats.clear();
        it = m_blockFormats.emplace(para, blockFormat(para)).first;
    }
    QTextBlockFormat format = it->second;
    if (std::exchange(m_pageBreakBefore, false))
        format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    return format;
}

// Folds the script's own font and attributes into the Latin fields and resets the rest. With
// halfPoints 24 and complexHalfPoints 28, Complex text gets 28, and Latin or East Asian text keeps
// 24.
CharState Interpreter::scriptChars(const CharState &chars, TextScript script)
{
    CharState c = chars;
    if (script == TextScript::EastAsian && c.eastAsianFont != CharState::sameAsLatin)
        c.font = c.eastAsianFont;
    if (script == TextScript::Complex) {
        if (c.complexFont != CharState::sameAsLatin)
            c.font = c.complexFont;
        if (c.complexHalfPoints > 0)
            c.halfPoints = c.complexHalfPoints;
        if (c.complexBold >= 0)
            c.bold = c.complexBold;
        if (c.complexItalic >= 0)
            c.italic = c.complexItalic;
    }
    // What is left is the format itself: states that show the same share one cache entry.
    c.eastAsianFont = c.complexFont = CharState::sameAsLatin;
    c.complexHalfPoints = 0;
    c.complexBold = c.complexItalic = -1;
    c.rightToLeft = c.doubleByte = false;
    return c;
}

void Interpreter::syncFormatFor(char32_t c)
{
    if (m_stack.empty() || !state().chars.hasScriptFormats()) {
        syncFormat();
        return;
    }
    const CharacterScript script = characterScript(c);
    // A weak character keeps the script of the last strong one, so it doesn't switch fonts in the
    // middle of a run. The cast relies on CharacterScript values lying one above their TextScript
    // counterparts.
    if (script != CharacterScript::Weak)
        m_script = TextScript(int(script) - 1);
    syncFormat(m_script);
}

void Interpreter::syncFormat(TextScript script)
{
    if (m_stack.empty())
        return;
    // This has to come before the early return below: the table depth can change while the
    // character state stays the same.
    placeParagraph();
    const CharState c = scriptChars(state().chars, script);
    if (m_formatChars && *m_formatChars == c)
        return;
    m_formatChars = c;
    // Files switch between a few formats all the time; each is built once.
    auto it = m_formatCache.find(c);
    // Clearing invalidates iterators, but here the iterator is already the end one and emplace
    // gives a new one.
    if (it == m_formatCache.end()) {
        if (m_formatCache.size() >= maxCachedFormats)
            m_formatCache.clear();
        it = m_formatCache.emplace(c, charFormat(c)).first;
    }
    m_builder.setCharFormat(it->second);
}

QTextCharFormat Interpreter::charFormat(const CharState &c) const
{
    QTextCharFormat f;
    auto font = m_fonts.find(c.font);
    if (font == m_fonts.end())
        font = m_fonts.find(m_defaultFont);
    if (font != m_fonts.end() && !font->second.name.isEmpty())
        f.setFontFamilies({font->second.name});
    f.setFontPointSize(c.halfPoints / 2.0);
    f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(c.italic);
    f.setFontUnderline(c.underline);
    f.setFontStrikeOut(c.strike);
    if (c.capitals)
        f.setFontCapitalization(QFont::AllUppercase);
    else if (c.smallCapitals)
        f.setFontCapitalization(QFont::SmallCaps);
    if (c.vertical > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (c.vertical < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    if (const QColor color = tableColor(c.color); color.isValid())
        f.setForeground(color);
    if (const QColor background = tableColor(c.background); background.isValid())
        f.setBackground(background);
    if (c.field > 0)
        setFieldFormat(f, c);
    return f;
}

namespace {

// The file's tab positions, from the left edge of the text whichever way it runs, as Qt's are.
// The file measures them from the page's margin, Qt from where each line starts: from the
// paragraph's indents, as they are on its first line, where tabs mostly are.
void setTabs(QTextBlockFormat &format, std::vector<TabStop> stops)
{
    const qreal lineStart =
        format.layoutDirection() == Qt::RightToLeft ? 0 : format.leftMargin() + format.textIndent();
    // Qt takes the first position past the text, so they go from left to right.
    std::stable_sort(stops.begin(), stops.end(),
                     [](const TabStop &a, const TabStop &b) { return a.twips < b.twips; });
    QList<QTextOption::Tab> tabs;
    QString leaders;
    for (const TabStop &stop : stops) {
        QTextOption::Tab tab(stop.twips / 15.0 - lineStart, QTextOption::LeftTab);
        if (stop.kind == 'r')
            tab.type = QTextOption::RightTab;
        else if (stop.kind == 'c')
            tab.type = QTextOption::CenterTab;
        else if (stop.kind == 'd')
            tab = QTextOption::Tab(tab.position, QTextOption::DelimiterTab, u'.');
        tabs.append(tab);
        leaders.append(QChar(uchar(stop.leader)));
    }
    format.setTabPositions(tabs);
    if (!leaders.trimmed().isEmpty())
        format.setProperty(TabLeadersProperty, leaders);
}

} // namespace

QColor Interpreter::tableColor(int index) const
{
    if (index > 0 && size_t(index) < m_colors.size() && m_colors[size_t(index)])
        return *m_colors[size_t(index)];
    return {};
}

ParagraphRule Interpreter::ruleOf(const ParaState::Rule &rule) const
{
    return {rule.twips * (rule.thick ? 2 : 1), QTextFrameFormat::BorderStyle(rule.style),
            tableColor(rule.color), rule.spaceTwips};
}

QTextBlockFormat Interpreter::blockFormat(const ParaState &p) const
{
    // 15 twips make one device-independent pixel.
    QTextBlockFormat f;
    if (p.rightToLeft) {
        f.setLayoutDirection(Qt::RightToLeft);
        // The file's left and right are the page's, whichever way the text runs.
        f.setAlignment(p.alignment & (Qt::AlignLeft | Qt::AlignRight)
                           ? p.alignment | Qt::AlignAbsolute
                           : p.alignment);
    } else {
        f.setAlignment(p.alignment);
    }
    // A negative indent reaches past the edge of the page, where a pane has nothing to show
    // the text: it stops at the edge, the first line's with the others'.
    const int left = std::max(p.leftTwips, 0);
    f.setLeftMargin(left / 15.0);
    f.setRightMargin(std::max(p.rightTwips, 0) / 15.0);
    f.setTextIndent(std::max(p.firstLineTwips, -left) / 15.0);
    f.setTopMargin(p.beforeTwips / 15.0);
    f.setBottomMargin(p.afterTwips / 15.0);
    if (p.pageBreakBefore)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    if (p.lineTwips < 0)
        f.setLineHeight(-p.lineTwips / 15.0, QTextBlockFormat::FixedHeight);
    else if (p.lineTwips > 0 && p.lineMultiple)
        f.setLineHeight(p.lineTwips / 2.4, QTextBlockFormat::ProportionalHeight);
    else if (p.lineTwips > 0)
        f.setLineHeight(p.lineTwips / 15.0, QTextBlockFormat::MinimumHeight);
    if (!p.tabs.empty())
        setTabs(f, p.tabs);
    setParagraphRule(f, RuleAbove, ruleOf(p.topRule));
    setParagraphRule(f, RuleBelow, ruleOf(p.bottomRule));
    if (p.bottomRule.twips > 0)
        f.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                      QTextLength(QTextLength::PercentageLength, 100));
    return f;
}

} // namespace tarvex::rtf
