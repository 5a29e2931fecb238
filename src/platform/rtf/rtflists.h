#pragma once

#include <QString>
#include <QTextFormat>
#include <QTextListFormat>

#include <array>
#include <map>
#include <optional>

namespace tarvex::rtf {

// Block properties the reader sets on list paragraphs: the label the file's list
// definition gives the item ("1.", "a)", "•"), and the item's level from 0; and the level's
// definition as the file gives it (\levelnfc, \leveltext, \levelstartat), for the writer.
enum ListBlockProperty
{
    ListLabelProperty = QTextFormat::UserProperty + 0x4C31,
    ListLevelProperty = QTextFormat::UserProperty + 0x4C32,
    ListNumberFormatProperty = QTextFormat::UserProperty + 0x4C33,
    ListPatternProperty = QTextFormat::UserProperty + 0x4C34,
    ListStartProperty = QTextFormat::UserProperty + 0x4C35,
    ListOverrideProperty = QTextFormat::UserProperty + 0x4C36, // the \ls
};

struct ListLevelDefinition
{
    int numberFormat = 0; // \levelnfc: 0 decimal, 1-4 roman and letters, 23 bullet, 255 none
    int startAt = 1;
    QString text; // \leveltext: a length, then characters; 0-8 stand for level numbers
};

// The lists of \listtable and \listoverridetable, and the old paragraph numbering of \pn,
// with the counters that number their items in reading order.
class ListNumbering
{
public:
    static constexpr int levelCount = 9;
    static constexpr int maxLists = 4096;

    struct Item
    {
        QString label;
        QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
        // Around the number, where the label holds only the item's own number.
        std::optional<std::pair<QString, QString>> prefixAndSuffix;
        ListLevelDefinition definition;
        int level = 0; // the list's level that numbers it: the file's, within the list's
    };

    // Definitions, as the tables are read.
    void startList();
    void setListId(int id);
    ListLevelDefinition *addLevel();
    void finishList();
    void addOverride(int ls, int listId);
    // An old-style \pn list; returns the number a paragraph refers to it by.
    int addOldList(const ListLevelDefinition &level);

    // The next item of list ls (\ls), or nothing when ls names no list.
    std::optional<Item> nextItem(int ls, int level);
    // The next item of the old list addOldList numbered id.
    std::optional<Item> nextOldItem(int id);

private:
    struct List
    {
        std::array<ListLevelDefinition, ListNumbering::levelCount> levels;
        int used = 0;
    };
    struct Counters
    {
        std::array<int, levelCount> value{};
        std::array<bool, levelCount> used{};
    };

    QString number(const ListLevelDefinition &level, int value) const;
    // Counters are kept by \ls, and for old lists by their own (negative) number.
    std::optional<Item> item(int listId, int counters, int level);

    std::map<int, List> m_lists;    // by \listid, old lists by negative numbers
    std::map<int, int> m_overrides; // \ls to \listid
    std::map<int, Counters> m_counters;
    List m_building;
    int m_buildingId = 0;
    bool m_haveBuilding = false;
    int m_oldLists = 0;
};

} // namespace tarvex::rtf
