/*
 * Stores the list definitions read from an RTF file and works out from them how a paragraph's item
 * is numbered. A list is built in m_building between startList and finishList, which copies it
 * into m_lists under its id. Old lists go into the same map under negative ids. Both public
 * lookups find a stored list and pass it to the private item(), which picks the level and takes
 * its label text apart.
 */
#include "rtflists.h"

namespace tarvex::rtf {

namespace {

QTextListFormat::Style styleFor(const ListLevelDefinition &level, int depth)
{
    switch (level.numberFormat) {
    case 0:
    case 22:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    case 23: {
        // Bullets come from fonts one may not have; shown as disc, circle and square by
        // level, as Qt's HTML lists and LibreOffice's text export do.
        static const QTextListFormat::Style bullets[] = {
            QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
        // The caller has clamped depth to 0 or more, so the index stays in range: level 4 gives 4
        // % 3 = 1, a circle.
        return bullets[depth % 3];
    }
    default:
        return QTextListFormat::ListStyleUndefined;
    }
}

} // namespace

void ListNumbering::startList()
{
    m_building = List();
    m_buildingId = 0;
    m_haveBuilding = true;
}

void ListNumbering::setListId(int id)
{
    m_buildingId = id;
}

// The result points into m_building, so it must be filled in before finishList copies the list. It
// is null for a tenth level or when no list is open.
ListLevelDefinition *ListNumbering::addLevel()
{
    if (!m_haveBuilding || m_building.used >= levelCount)
        return nullptr;
    return &m_building.levels[m_building.used++];
}

void ListNumbering::finishList()
{
    // Once the map is full new ids are dropped, but a known id can still be redefined.
    if (m_haveBuilding && (m_lists.size() < size_t(maxLists) || m_lists.count(m_buildingId)))
        m_lists[m_buildingId] = m_building;
    m_haveBuilding = false;
}

void ListNumbering::addOverride(int ls, int listId,
                                const std::array<std::optional<int>, levelCount> &startAt)
{
    if (ls > 0 && (m_overrides.size() < size_t(maxLists) || m_overrides.count(ls)))
        m_overrides[ls] = {listId, startAt};
}

int ListNumbering::addOldList(const ListLevelDefinition &level)
{
    // Past the limit, further old lists share the last id given out.
    if (m_oldLists >= maxLists)
        return -m_oldLists;
    const int id = -(++m_oldLists);
    List list;
    list.levels[0] = level;
    list.used = 1;
    m_lists[id] = list;
    return id;
}

std::optional<ListNumbering::Item> ListNumbering::item(int ls, int level) const
{
    const auto o = m_overrides.find(ls);
    if (ls <= 0 || o == m_overrides.end())
        return std::nullopt;
    const auto l = m_lists.find(o->second.listId);
    if (l == m_lists.end())
        return std::nullopt;
    std::optional<Item> found = item(l->second, level);
    if (!found)
        return found;
    found->counted = o->second.listId;
    // The override's own starts, where its items start again.
    for (int k = 0; k < levelCount; ++k) {
        if (const std::optional<int> start = o->second.startAt[size_t(k)]) {
            if (k == found->level) {
                found->definition.startAt = *start;
                found->restarts = true;
            }
            // Level k's start is character 2k + 1, so level 1's is character 3. The string is
            // empty when the label shows no other level's number.
            if (2 * k + 1 >= found->levels.size())
                continue;
            found->levels[2 * k + 1] = QChar(char16_t(*start));
        }
    }
    return found;
}

std::optional<ListNumbering::Item> ListNumbering::oldItem(int id) const
{
    const auto l = m_lists.find(id);
    if (id >= 0 || l == m_lists.end())
        return std::nullopt;
    std::optional<Item> found = item(l->second, 0);
    if (found)
        found->counted = id;
    return found;
}

std::optional<ListNumbering::Item> ListNumbering::item(const List &list, int level) const
{
    if (list.used == 0)
        return std::nullopt;
    level = std::clamp(level, 0, list.used - 1);
    const ListLevelDefinition &def = list.levels[size_t(level)];
    Item item;
    item.definition = def;
    item.level = level;
    item.style = styleFor(def, level);
    // A label of the item's own number alone between two texts can be a Qt list's.
    QString around[2];
    int numbers = 0;
    bool ownNumber = true;
    bool others = false; // numbers of other levels
    // The first character declares the length; it is cut to what is there, so a declared 9 with 2
    // characters following gives 2.
    const int length =
        def.text.isEmpty() ? 0 : std::min<int>(def.text.at(0).unicode(), int(def.text.size()) - 1);
    // At level 1, "(", character 1 and ")" give the prefix "(" and the suffix ")". Another level's
    // number, or the own number twice, rules both out.
    for (int i = 1; i <= length; ++i) {
        const char16_t ch = def.text.at(i).unicode();
        if (ch >= levelCount)
            around[std::min(numbers, 1)] += QChar(ch);
        else
            ownNumber = ownNumber && ch == level && ++numbers == 1;
        others = others || (ch < levelCount && ch != level);
        const int shown = ch < levelCount
                              ? list.levels[size_t(std::min<int>(ch, list.used - 1))].numberFormat
                              : 0;
        // Plain text counts as format 0, so it shows.
        item.showsLabel = item.showsLabel || (shown != 23 && shown != 255);
    }
    for (int k = 0; others && k < list.used; ++k) {
        item.levels += QChar(char16_t(std::clamp(list.levels[size_t(k)].numberFormat, 0, 255)));
        item.levels += QChar(char16_t(list.levels[size_t(k)].startAt));
    }
    if (numbers == 1 && ownNumber)
        item.prefixAndSuffix = std::make_pair(around[0], around[1]);
    return item;
}

} // namespace tarvex::rtf
