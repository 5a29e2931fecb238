#pragma once

#include <QColor>
#include <QString>
#include <QTextFormat>
#include <QTextListFormat>

#include <array>
#include <map>
#include <optional>

namespace tarvex::rtf {

// Block properties the reader sets on list paragraphs: the item's level from 0, and the
// level's definition as the file gives it (\levelnfc, \leveltext, \levelstartat, what
// follows the label, the level's indents and the label's own character formatting), from
// which the item's label is counted (FileListLabels) and the level written again. Every
// item of a level carries the same properties: the labels are counted, not stored, so that
// they stay right as items come and go.
enum ListBlockProperty
{
    // The list the item is counted in: its \listid, whichever \ls names it; an old-style
    // list by its own number, below 0.
    ListCountedProperty = QTextFormat::UserProperty + 0x4C31,
    // An item of an override that starts its level again (\listoverridestartat): the first
    // of them after items of other overrides starts at ListStartProperty.
    ListRestartProperty = QTextFormat::UserProperty + 0x4C30,
    ListLevelProperty = QTextFormat::UserProperty + 0x4C32,
    ListNumberFormatProperty = QTextFormat::UserProperty + 0x4C33,
    ListPatternProperty = QTextFormat::UserProperty + 0x4C34,
    ListStartProperty = QTextFormat::UserProperty + 0x4C35,
    ListOverrideProperty = QTextFormat::UserProperty +
                           0x4C36, // the \ls
                                   // Each level's \levelnfc and start, two characters a level, for
                                   // labels that show the numbers of the levels above ("1.2.1").
    ListLevelsProperty = QTextFormat::UserProperty + 0x4C37,
    ListFollowProperty = QTextFormat::UserProperty + 0x4C38,        // \levelfollow: 0 tab, 1 space
    ListJustificationProperty = QTextFormat::UserProperty + 0x4C2F, // \leveljc: 1 centre, 2 right
    ListLevelLeftProperty = QTextFormat::UserProperty + 0x4C39,     // the level's \li, twips
    ListLevelFirstProperty = QTextFormat::UserProperty + 0x4C3A,    // the level's \fi, twips
    ListLabelFontProperty = QTextFormat::UserProperty + 0x4C3B,     // a family
    ListLabelSizeProperty = QTextFormat::UserProperty + 0x4C3C,     // points
    ListLabelBoldProperty = QTextFormat::UserProperty + 0x4C3D,
    ListLabelItalicProperty = QTextFormat::UserProperty + 0x4C3E,
    ListLabelColorProperty = QTextFormat::UserProperty + 0x4C3F,
};

struct ListLevelDefinition
{
    int numberFormat = 0; // \levelnfc: 0 decimal, 1-4 roman and letters, 23 bullet, 255 none
    int startAt = 1;
    QString text;          // \leveltext: a length, then characters; 0-8 stand for level numbers
    int follow = 0;        // \levelfollow
    int justification = 0; // \leveljc: where the label stands at the first line's indent
    std::optional<int> leftTwips, firstTwips;
    // The label's own character formatting, where the level sets it.
    QString font;
    int halfPoints = 0;
    std::optional<bool> bold, italic;
    std::optional<QColor> color;

    // What sets an item's label apart: the formatting is the level's alone.
    bool numbersAlike(const ListLevelDefinition &other) const
    {
        return numberFormat == other.numberFormat && startAt == other.startAt && text == other.text;
    }
};

// The lists of \listtable and \listoverridetable, and the old paragraph numbering of \pn.
class ListNumbering
{
public:
    static constexpr int levelCount = 9;
    static constexpr int maxLists = 4096;

    struct Item
    {
        QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
        // Around the number, where the label holds only the item's own number.
        std::optional<std::pair<QString, QString>> prefixAndSuffix;
        ListLevelDefinition definition;
        int level = 0;   // the list's level that numbers it: the file's, within the list's
        QString levels;  // each level's number format and start (ListLevelsProperty)
        int counted = 0; // ListCountedProperty
        bool restarts = false;
        bool showsLabel = false; // some text, or a number
    };

    // Definitions, as the tables are read.
    void startList();
    void setListId(int id);
    ListLevelDefinition *addLevel();
    void finishList();
    // An override may start levels of its list at numbers of its own (\listoverridestartat).
    void addOverride(int ls, int listId,
                     const std::array<std::optional<int>, levelCount> &startAt = {});
    // An old-style \pn list; returns the number a paragraph refers to it by.
    int addOldList(const ListLevelDefinition &level);

    // The item of list ls (\ls) at a level, or nothing when ls names no list.
    std::optional<Item> item(int ls, int level) const;
    // The item of the old list addOldList numbered id.
    std::optional<Item> oldItem(int id) const;

private:
    struct List
    {
        std::array<ListLevelDefinition, ListNumbering::levelCount> levels;
        int used = 0;
    };
    struct Override
    {
        int listId = 0;
        std::array<std::optional<int>, levelCount> startAt;
    };

    std::optional<Item> item(const List &list, int level) const;

    std::map<int, List> m_lists;         // by \listid, old lists by negative numbers
    std::map<int, Override> m_overrides; // by \ls
    List m_building;
    int m_buildingId = 0;
    bool m_haveBuilding = false;
    int m_oldLists = 0;
};

} // namespace tarvex::rtf
