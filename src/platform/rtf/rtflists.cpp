#include "rtflists.h"

namespace tarvex::rtf {

namespace {

QString roman(int value, bool upper)
{
    if (value <= 0 || value >= 4000)
        return QString::number(value);
    static const std::pair<int, const char *> parts[] = {
        {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
        {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
    QString out;
    for (const auto &[n, s] : parts) {
        while (value >= n) {
            out += QLatin1String(s);
            value -= n;
        }
    }
    return upper ? out.toUpper() : out;
}

QString letters(int value, bool upper)
{
    if (value <= 0)
        return QString::number(value);
    // a..z, then aa..zz, as word processors count
    const QChar c(char16_t((upper ? u'A' : u'a') + (value - 1) % 26));
    return QString((value - 1) / 26 + 1, c);
}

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

ListLevelDefinition *ListNumbering::addLevel()
{
    if (!m_haveBuilding || m_building.used >= levelCount)
        return nullptr;
    return &m_building.levels[m_building.used++];
}

void ListNumbering::finishList()
{
    if (m_haveBuilding && (m_lists.size() < size_t(maxLists) || m_lists.count(m_buildingId)))
        m_lists[m_buildingId] = m_building;
    m_haveBuilding = false;
}

void ListNumbering::addOverride(int ls, int listId)
{
    if (ls > 0 && (m_overrides.size() < size_t(maxLists) || m_overrides.count(ls)))
        m_overrides[ls] = listId;
}

int ListNumbering::addOldList(const ListLevelDefinition &level)
{
    if (m_oldLists >= maxLists)
        return -m_oldLists;
    const int id = -(++m_oldLists);
    List list;
    list.levels[0] = level;
    list.used = 1;
    m_lists[id] = list;
    return id;
}

QString ListNumbering::number(const ListLevelDefinition &level, int value) const
{
    switch (level.numberFormat) {
    case 1:
        return roman(value, true);
    case 2:
        return roman(value, false);
    case 3:
        return letters(value, true);
    case 4:
        return letters(value, false);
    case 22:
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    case 23:
    case 255:
        return QString();
    default:
        return QString::number(value);
    }
}

std::optional<ListNumbering::Item> ListNumbering::nextItem(int ls, int level)
{
    const auto o = m_overrides.find(ls);
    if (ls <= 0 || o == m_overrides.end())
        return std::nullopt;
    return item(o->second, ls, level);
}

std::optional<ListNumbering::Item> ListNumbering::nextOldItem(int id)
{
    return id < 0 ? item(id, id, 0) : std::nullopt;
}

std::optional<ListNumbering::Item> ListNumbering::item(int listId, int counters, int level)
{
    const auto l = m_lists.find(listId);
    if (l == m_lists.end() || l->second.used == 0)
        return std::nullopt;
    const List &list = l->second;
    level = std::clamp(level, 0, list.used - 1);

    Counters &c = m_counters[counters];
    c.value[level] = c.used[level] ? c.value[level] + 1 : list.levels[level].startAt;
    c.used[level] = true;
    for (int deeper = level + 1; deeper < levelCount; ++deeper)
        c.used[deeper] = false;

    const ListLevelDefinition &def = list.levels[level];
    QString label;
    QString around[2];
    int numbers = 0;
    bool ownNumber = true;
    const int length =
        def.text.isEmpty() ? 0 : std::min<int>(def.text.at(0).unicode(), int(def.text.size()) - 1);
    for (int i = 1; i <= length; ++i) {
        const char16_t ch = def.text.at(i).unicode();
        if (ch >= levelCount)
            around[std::min(numbers, 1)] += QChar(ch);
        else
            ownNumber = ownNumber && ch == level && ++numbers == 1;
        if (ch < levelCount) {
            const int k = std::min<int>(ch, list.used - 1);
            const int value = c.used[k] ? c.value[k] : list.levels[k].startAt;
            label += number(list.levels[k], value);
        } else {
            label += QChar(ch);
        }
    }
    if (def.numberFormat == 23 && (label == QLatin1String("\u00B7") || label == u"\uF0B7"))
        label = QStringLiteral("\u2022"); // the Symbol font's bullet
    Item item;
    item.label = label;
    item.definition = def;
    if (numbers == 1 && ownNumber)
        item.prefixAndSuffix = std::make_pair(around[0], around[1]);
    item.style = styleFor(def, level);
    item.level = level;
    return item;
}

} // namespace tarvex::rtf
