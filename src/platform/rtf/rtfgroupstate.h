#pragma once

#include "rtfblockproperties.h"

#include <Qt>

#include <vector>

namespace tarvex::rtf {

// Where the text of a group goes.
enum class Destination
{
    Body,    // the document
    Skipped, // nowhere: meta data, headers, footnotes, unknown \* groups...
    FontTable,
    ColorTable,
    Picture, // hex or \bin data of a \pict
    // A drawing shape: only the picture of its "pib" property shows.
    Shape,
    ShapeProperty,
    ShapePropertyName,
    ShapePropertyValue,
    Object, // an embedded object: only its \result shows
    ListTable,
    LevelText, // the label pattern of one list level
    ListOverrideTable,
    OldList, // \pn: the numbering of the paragraph, old style
    OldListBefore,
    OldListAfter,
    StyleSheet,       // the styles; each entry's formatting words are kept for \s and \cs
    AnsiVersion,      // the text of a \upr for readers without Unicode, up to its \ud
    FieldInstruction, // \fldinst: what a field is, kept as text
    // \listtext: a list item's label as text, then, in files that put the item's paragraph
    // there, the item itself
    ListLabel,
    // \pntext: the label Word saved with a paragraph its \pn numbers, for readers that
    // don't number; shown where the \pn gives no number of ours
    OldListLabel,
};

struct CharState
{
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool hidden = false;
    bool capitals = false;      // \caps: shown in capitals, kept as typed
    bool smallCapitals = false; // \scaps
    signed char vertical = 0;   // +1 superscript, -1 subscript
    int font = -1;              // -1: the document's default font
    int halfPoints = 24;
    int color = 0; // colour table index, 0 automatic
    int background = 0;
    int field = 0; // the innermost field whose result the text is, numbered from 1
    // East Asian and complex-script text have a font and attributes of their own where a
    // file gives them; unset, they follow the Latin ones above.
    static constexpr int sameAsLatin = -2;
    int eastAsianFont = sameAsLatin;
    int complexFont = sameAsLatin;
    int complexHalfPoints = 0;    // 0: as Latin
    signed char complexBold = -1; // -1: as Latin
    signed char complexItalic = -1;
    // Which of them the font and attribute words set: \rtlch the complex ones; else \dbch
    // the East Asian font, \loch and \hich the Latin one.
    bool rightToLeft = false;
    bool doubleByte = false;

    bool operator==(const CharState &) const = default;
    bool hasScriptFormats() const
    {
        return eastAsianFont != sameAsLatin || complexFont != sameAsLatin ||
               complexHalfPoints != 0 || complexBold >= 0 || complexItalic >= 0;
    }
};

// For the reader's cache of the formats it has made.
struct CharStateHash
{
    size_t operator()(const CharState &c) const noexcept
    {
        size_t h = size_t(c.bold) | size_t(c.italic) << 1 | size_t(c.underline) << 2 |
                   size_t(c.strike) << 3 | size_t(c.hidden) << 4 | size_t(c.vertical + 1) << 5 |
                   size_t(c.capitals) << 7 | size_t(c.smallCapitals) << 8;
        for (int v : {c.font, c.halfPoints, c.color, c.background, c.field})
            h = h * 1000003u ^ size_t(unsigned(v));
        return h;
    }
};

struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int leftTwips = 0;
    int rightTwips = 0;
    int firstLineTwips = 0;
    bool indentsSet = false; // \li or \fi: a list item keeps them over its level's
    int beforeTwips = 0;
    int afterTwips = 0;
    int list = 0;         // \ls, 0 none
    int listLevel = 0;    // \ilvl
    int oldList = 0;      // a \pn list, numbered below 0 by ListNumbering
    bool inTable = false; // \intbl
    int nesting = -1;     // \itap, -1 unset
    static constexpr int maxNesting = 16;
    bool afterLabel = false;      // its text follows a \listtext label's tab, in that group
    bool pageBreakBefore = false; // \pagebb
    // \sl: above 0 at least this high, below 0 exactly this high, 0 single; after \slmult1 a
    // multiple of single spacing, in 240ths
    int lineTwips = 0;
    bool lineMultiple = false;
    bool rightToLeft = false; // \rtlpar
    static constexpr std::size_t maxTabs = 64;
    std::vector<TabStop> tabs;
    TabStop nextTab; // the kind and leader words read for the next \tx
    // The rules above and below the paragraph; which of them the border words that follow
    // describe: 't', 'b', or 0 another border's
    struct Rule
    {
        int twips = 0; // 0 none
        int style = QTextFrameFormat::BorderStyle_Solid;
        bool thick = false; // \brdrth: twice the width
        int color = 0;      // in the colour table, 0 the text's
        int spaceTwips = 0; // \brsp

        bool operator==(const Rule &) const = default;
    };
    Rule topRule;
    Rule bottomRule;
    char borderEdge = 0;

    bool operator==(const ParaState &) const = default;
    // 0 in the body, 1 in a table, 2 in a table inside a cell...
    int tableDepth() const { return nesting >= 0 ? nesting : inTable ? 1 : 0; }
};

// For the reader's cache of the paragraph formats it has made.
struct ParaStateHash
{
    size_t operator()(const ParaState &p) const noexcept
    {
        size_t h = size_t(p.alignment) | size_t(p.inTable) << 16 | size_t(p.afterLabel) << 17 |
                   size_t(p.pageBreakBefore) << 18 | size_t(p.lineMultiple) << 19 |
                   size_t(p.rightToLeft) << 20;
        for (int v :
             {p.leftTwips, p.rightTwips, p.firstLineTwips, p.beforeTwips, p.afterTwips, p.list,
              p.listLevel, p.oldList, p.nesting, p.lineTwips, int(p.tabs.size()), p.topRule.twips,
              p.bottomRule.twips, p.topRule.style, p.bottomRule.style, p.topRule.color,
              p.bottomRule.color, p.topRule.spaceTwips, p.bottomRule.spaceTwips})
            h = h * 1000003u ^ size_t(unsigned(v));
        return h;
    }
};

// What a group inherits from its parent and gets back when it ends: copied on '{' and
// dropped on '}'.
struct GroupState
{
    Destination destination = Destination::Body;
    Destination pairDestination = Destination::Body; // where a \upr's \ud goes
    int unicodeSkip = 1;                             // \uc
    CharState chars;
    ParaState para;
    int field = 0; // the field this group is, numbered from 1
    // The group that opened a picture, a list level...: its end completes that item.
    bool opensItem = false;
    bool opensNote = false; // its end ends a footnote's text
};

} // namespace tarvex::rtf
