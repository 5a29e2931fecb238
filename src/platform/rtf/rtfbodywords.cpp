// The control words of the body: character and paragraph state, special characters, breaks.
#include "rtfinterpreter.h"
#include "rtfinterpreterlimits.h"

#include <algorithm>

namespace tarvex::rtf {

using internal::maxIndentTwips;

namespace {

// Keeps the sign, since a first line may hang to the left of its paragraph and line spacing may be
// negative. Values that cannot go below zero, such as the space before a paragraph, are clamped
// from 0 where they are read.
int clampTwips(int twips)
{
    return std::clamp(twips, -maxIndentTwips, maxIndentTwips);
}

// A border's width where its \brdrw does not say: one pixel.
constexpr int defaultBorderTwips = 15;
constexpr int maxBorderTwips = 255;
// Room between a rule and its text past a page's margins is nonsense.
constexpr int maxBorderSpaceTwips = 1440;

// The width and style words after \brdrt or \brdrb; any other border's word ends them.
void paragraphBorderWord(ParaState &p, Keyword keyword, int n)
{
    // Null while no paragraph edge is open. The words below then change nothing here, as they
    // belong to some other border.
    ParaState::Rule *rule = p.borderEdge == 't'   ? &p.topRule
                            : p.borderEdge == 'b' ? &p.bottomRule
                                                  : nullptr;
    // Sets thick along with every style, so a later style word takes back an earlier thick one.
    const auto setStyle = [&](QTextFrameFormat::BorderStyle style, bool thick = false) {
        if (rule) {
            rule->style = style;
            rule->thick = thick;
        }
    };
    switch (keyword) {
    case Keyword::BorderWidth:
        // The floor of 1 keeps a zero width from removing the rule, since a width of 0 means that
        // there is none. Only the word for no border sets that.
        if (rule)
            rule->twips = std::clamp(n, 1, maxBorderTwips);
        break;
    case Keyword::BorderNone:
        if (rule)
            rule->twips = 0;
        break;
    case Keyword::BorderSingle:
        setStyle(QTextFrameFormat::BorderStyle_Solid);
        break;
    case Keyword::BorderThick:
        setStyle(QTextFrameFormat::BorderStyle_Solid, true);
        break;
    case Keyword::BorderDouble:
        setStyle(QTextFrameFormat::BorderStyle_Double);
        break;
    case Keyword::BorderDotted:
        setStyle(QTextFrameFormat::BorderStyle_Dotted);
        break;
    case Keyword::BorderDashed:
        setStyle(QTextFrameFormat::BorderStyle_Dashed);
        break;
    case Keyword::BorderColor:
        if (rule)
            rule->color = std::max(n, 0);
        break;
    case Keyword::BorderSpace:
        if (rule)
            rule->spaceTwips = std::clamp(n, 0, maxBorderSpaceTwips);
        break;
    default:
        // A word that is none of the above, such as one that starts a cell's border, closes the
        // edge, so the widths and styles after it no longer reach the paragraph's rule.
        p.borderEdge = 0;
        break;
    }
}

// A switch word without a parameter turns its attribute on: \b and \b1 are on, \b0 is off.
bool flagOn(const Token &t)
{
    return !t.hasParameter || t.parameter != 0;
}

} // namespace

// Carries out one control word of the body. Most only change the character or paragraph state on
// top of the stack, which takes effect when later text calls syncFormat() or when endParagraph()
// builds the block's format. The others add characters or end paragraphs, cells and rows.
void Interpreter::bodyWord(Keyword keyword, const Token &token)
{
    CharState &c = state().chars;
    ParaState &p = state().para;
    const int n = token.parameter;
    switch (keyword) {
    case Keyword::Unicode:
        emitUnit(unicodeUnit(n));
        m_skip = state().unicodeSkip;
        break;
    // The run's script words choose which of three fonts is set, by the same tests codePage() uses
    // to find it again. In a right-to-left run a 5 goes to complexFont, and the Latin font is
    // still there when a left-to-right run follows.
    case Keyword::Font:
    case Keyword::AssociatedFont:
        (c.rightToLeft ? c.complexFont : c.doubleByte ? c.eastAsianFont : c.font) = n;
        break;
    case Keyword::RightToLeftRun:
    case Keyword::LeftToRightRun:
        c.rightToLeft = keyword == Keyword::RightToLeftRun;
        break;
    // Counts only in a left-to-right run: the font words and codePage() test rightToLeft first.
    case Keyword::SingleByteRun:
    case Keyword::DoubleByteRun:
        c.doubleByte = keyword == Keyword::DoubleByteRun;
        break;
    // The script flags go back to their defaults with the rest, so a font or bold word after this
    // one no longer follows the earlier run's script.
    case Keyword::Plain:
        c = CharState();
        break;
    // After \rtlch the attributes are the complex script's; otherwise Latin and East Asian
    // text share them.
    case Keyword::Bold:
    case Keyword::AssociatedBold:
        if (c.rightToLeft)
            c.complexBold = flagOn(token);
        else
            c.bold = flagOn(token);
        break;
    case Keyword::Italic:
    case Keyword::AssociatedItalic:
        if (c.rightToLeft)
            c.complexItalic = flagOn(token);
        else
            c.italic = flagOn(token);
        break;
    // One value for all scripts, unlike bold, italic and size.
    case Keyword::Underline:
        c.underline = flagOn(token);
        break;
    case Keyword::UnderlineNone:
        c.underline = false;
        break;
    case Keyword::Strike:
        c.strike = flagOn(token);
        break;
    // Sizes are in half points: 48 is 24 points, 0 or less becomes 24, which is 12 points, and
    // 9999 is cut to 3276.
    case Keyword::FontSize:
    case Keyword::AssociatedFontSize:
        // \fs0 and below: the default
        (c.rightToLeft ? c.complexHalfPoints : c.halfPoints) = n > 0 ? std::min(n, 3276) : 24;
        break;
    case Keyword::ForeColor:
        c.color = std::max(n, 0);
        break;
    case Keyword::BackColor:
        c.background = std::max(n, 0);
        break;
    // Raised and lowered share one field, so the later word replaces the earlier, and either word
    // with a 0 ends both.
    case Keyword::Super:
        c.vertical = flagOn(token) ? 1 : 0;
        break;
    case Keyword::Sub:
        c.vertical = flagOn(token) ? -1 : 0;
        break;
    case Keyword::NoSuperSub:
        c.vertical = 0;
        break;
    case Keyword::Hidden:
        c.hidden = flagOn(token);
        break;
    case Keyword::Capitals:
        c.capitals = flagOn(token);
        break;
    case Keyword::SmallCapitals:
        c.smallCapitals = flagOn(token);
        break;
    case Keyword::ParagraphStyle:
    case Keyword::CharacterStyle:
        applyStyle(n, keyword == Keyword::ParagraphStyle);
        break;
    // The open border edge and a tab kind or leader still waiting for its position are part of
    // this state, so they are dropped too.
    case Keyword::ParagraphDefaults:
        p = ParaState();
        break;
    case Keyword::AlignLeft:
        p.alignment = Qt::AlignLeft;
        break;
    case Keyword::AlignCenter:
        p.alignment = Qt::AlignHCenter;
        break;
    case Keyword::AlignRight:
        p.alignment = Qt::AlignRight;
        break;
    case Keyword::AlignJustify:
        p.alignment = Qt::AlignJustify;
        break;
    case Keyword::LeftIndent:
        p.leftTwips = clampTwips(n);
        // Records that the paragraph gave an indent itself, which a value of 0 alone could not
        // show. The left and first-line indents set it, the right one does not.
        p.indentsSet = true;
        break;
    case Keyword::RightIndent:
        p.rightTwips = clampTwips(n);
        break;
    case Keyword::FirstLineIndent:
        p.firstLineTwips = clampTwips(n);
        p.indentsSet = true;
        break;
    case Keyword::SpaceBefore:
        p.beforeTwips = std::clamp(n, 0, maxIndentTwips);
        break;
    case Keyword::SpaceAfter:
        p.afterTwips = std::clamp(n, 0, maxIndentTwips);
        break;
    case Keyword::ListOverrideIndex:
        // 0 stands for no list: endParagraph() tests for it.
        p.list = n;
        break;
    case Keyword::ListLevelIndex:
        // Nine levels, as many as FileListLabels keeps counts for.
        p.listLevel = std::clamp(n, 0, 8);
        break;
    case Keyword::PageBreakBefore:
        p.pageBreakBefore = flagOn(token);
        break;
    case Keyword::LineSpacing:
        p.lineTwips = clampTwips(n);
        break;
    case Keyword::LineSpacingMultiple:
        p.lineMultiple = flagOn(token);
        break;
    // Kind and leader words come before their position and gather in nextTab, which the position
    // completes: right, dots, then 9000 gives {9000, 'r', '.'}. Stops past maxTabs are dropped.
    case Keyword::TabPosition:
    case Keyword::BarTabPosition:
        // A bar tab draws a line where Qt has no such stop: it is read and dropped.
        if (keyword == Keyword::TabPosition && p.tabs.size() < ParaState::maxTabs) {
            p.nextTab.twips = std::clamp(n, 0, maxIndentTwips);
            p.tabs.push_back(p.nextTab);
        }
        // Reset even where no stop was added, or a dropped stop's kind and leader would pass to
        // the next one.
        p.nextTab = TabStop();
        break;
    case Keyword::TabRight:
        p.nextTab.kind = 'r';
        break;
    case Keyword::TabCenter:
        p.nextTab.kind = 'c';
        break;
    case Keyword::TabDecimal:
        p.nextTab.kind = 'd';
        break;
    case Keyword::TabLeaderDots:
        p.nextTab.leader = '.';
        break;
    case Keyword::TabLeaderHyphens:
        p.nextTab.leader = '-';
        break;
    case Keyword::TabLeaderUnderline:
        p.nextTab.leader = '_';
        break;
    case Keyword::TabLeaderThick:
    case Keyword::TabLeaderEquals:
        p.nextTab.leader = '=';
        break;
    case Keyword::TabLeaderMiddleDots:
        // TabStop keeps a single char, so this is the Latin-1 byte. It is negative where char is
        // signed: compare it with char(0xB7), not with 0xB7.
        p.nextTab.leader = char(0xB7);
        break;
    case Keyword::ParagraphBorderTop:
    case Keyword::ParagraphBorderBottom:
        // Opens the edge for the border words that follow and starts its rule afresh: a width of
        // 30 after it replaces the default 15, and nothing of an earlier rule on this edge stays.
        p.borderEdge = keyword == Keyword::ParagraphBorderTop ? 't' : 'b';
        (p.borderEdge == 't' ? p.topRule : p.bottomRule) = {.twips = defaultBorderTwips};
        // The border words that follow are the paragraph's, not a cell's.
        rowDefinitionWord(Keyword::OtherBorder, token);
        break;
    case Keyword::RightToLeftParagraph:
    case Keyword::LeftToRightParagraph:
        p.rightToLeft = keyword == Keyword::RightToLeftParagraph;
        break;
    // Text may still wait as a half surrogate pair or as undecoded bytes, so both are checked
    // beside the builder's content. With none of the three, no paragraph is ended and the break
    // leaves no empty one behind.
    case Keyword::Page:
        // A page break sits inside a paragraph; it opens the next one, even at the very end.
        if (m_highSurrogate || !m_bytes.isEmpty() || m_builder.paragraphHasContent())
            endParagraph();
        m_builder.openParagraph();
        // Set after the paragraph before it has ended, since the break belongs to the one just
        // opened.
        m_pageBreakBefore = true;
        break;
    case Keyword::Paragraph:
    case Keyword::Section:
        endParagraph();
        break;
    case Keyword::InTable:
        p.inTable = true;
        break;
    case Keyword::TableDepth:
        // Bounds how deep a number in the file can nest tables.
        p.nesting = std::clamp(n, 0, ParaState::maxNesting);
        break;
    case Keyword::RowDefaults:
    case Keyword::CellBoundary:
        rowDefinitionWord(keyword, token);
        break;
    case Keyword::Cell:
    case Keyword::NestedCell:
        // The cell's last paragraph and the cell end together: endParagraph() then calls the
        // builder's endCell() in place of its endParagraph().
        endParagraph(true);
        break;
    case Keyword::Row:
    case Keyword::NestedRow:
        // A row's last cell ends with \cell; text after it still belongs to that row.
        if (m_highSurrogate || !m_bytes.isEmpty() || m_builder.paragraphHasContent())
            endParagraph(true);
        // A body row is at depth 1 and passes no definition, as placeParagraph() hands over m_row.
        // A nested row ends at depth 2 or more, even where the paragraph's own depth says 1.
        if (keyword == Keyword::Row) {
            m_builder.endRow(1);
            break;
        }
        // A table inside a cell defines each row after its cells, and only that row.
        m_builder.endRow(std::max(2, p.tableDepth()), &m_nestedRow);
        // Emptied so that the next nested row does not add its cells to this one's.
        m_nestedRow.cells.clear();
        break;
    case Keyword::Line:
        // A line break stays inside its paragraph, so it is a character and not a new block.
        emitUnit(QChar::LineSeparator);
        break;
    case Keyword::Tab:
        emitUnit(u'\t');
        break;
    case Keyword::FootnoteMark:
        if (m_builder.inNote())
            break; // the note's copy of its mark
        // appendNoteMark() does not go through emitUnit(), so the waiting bytes and a lone
        // surrogate are written here first. Otherwise the mark would come before the text it
        // follows.
        flushBytes();
        resolveSurrogate();
        syncFormat();
        // Counts from 1. The copy inside a note has left above and takes no number.
        m_builder.appendNoteMark(QString::number(++m_footnotes));
        break;
    // These named characters go through emitUnit(), which first writes the bytes still waiting,
    // keeping the order of the text, and then sets the format for the character's script.
    case Keyword::EmDash:
        emitUnit(0x2014);
        break;
    case Keyword::EnDash:
        emitUnit(0x2013);
        break;
    case Keyword::EmSpace:
        emitUnit(0x2003);
        break;
    case Keyword::EnSpace:
        emitUnit(0x2002);
        break;
    case Keyword::QmSpace:
        emitUnit(0x2005);
        break;
    case Keyword::Bullet:
        emitUnit(0x2022);
        break;
    case Keyword::LeftQuote:
        emitUnit(0x2018);
        break;
    case Keyword::RightQuote:
        emitUnit(0x2019);
        break;
    case Keyword::LeftDoubleQuote:
        emitUnit(0x201C);
        break;
    case Keyword::RightDoubleQuote:
        emitUnit(0x201D);
        break;
    case Keyword::ZeroWidthJoiner:
        emitUnit(0x200D);
        break;
    case Keyword::ZeroWidthNonJoiner:
        emitUnit(0x200C);
        break;
    case Keyword::LtrMark:
        emitUnit(0x200E);
        break;
    case Keyword::RtlMark:
        emitUnit(0x200F);
        break;
    default:
        // Relies on the order of Keyword: the border words paragraphBorderWord() handles must stay
        // between these two, or they never reach it. Other words without a case are ignored.
        if (keyword >= Keyword::CellBorderTop && keyword <= Keyword::CellPaddingRight) {
            // Both get the word, the paragraph first: a word that starts a cell's border closes
            // the paragraph's edge here before the row definition takes it.
            paragraphBorderWord(p, keyword, n);
            rowDefinitionWord(keyword, token);
        }
        break;
    }
}

} // namespace tarvex::rtf
