/*
 * Works out the label text and character format of list paragraphs from properties stored in their
 * block formats. A label depends on the list items before its block, so label() has countUpTo()
 * walk the blocks up to it, adding items to their list's counters, then counts the block itself
 * and has labelOf() fill in the pattern. Copies of the counters saved at regular block intervals
 * spare a jump back the walk from the start. These counts and the cached formats outlive a call,
 * so changedFrom() must hear of an edit before labels are asked for again.
 */
#include "platform/rtf/filelistlabels.h"

#include "platform/rtf/rtflists.h"

#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace tarvex::rtf {

namespace {

QString roman(int value, bool upper)
{
    // Values the parts below can't express come out in decimal.
    if (value <= 0 || value >= 4000)
        return QString::number(value);
    // Largest first, with the subtractive pairs as parts of their own: 14 takes x, then iv, giving
    // xiv.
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
    // The letter repeats once more for each full round of 26: 27 gives aa and 28 gives bb, not ab.
    return QString((value - 1) / 26 + 1, c);
}

bool isSymbolFont(const QString &family)
{
    return family.startsWith(QLatin1String("Symbol"), Qt::CaseInsensitive) ||
           family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive) ||
           family.startsWith(QLatin1String("Webdings"), Qt::CaseInsensitive);
}

// Bullets in the symbol fonts of Windows, which few systems have, as the characters they
// draw: the Symbol font's dot, and the usual ones of Wingdings.
QChar shownBullet(QChar c, bool wingdings)
{
    // Folds U+F000 to U+F0FF to the low byte, so that one table serves both forms.
    const char16_t code = c.unicode() >= 0xF000 && c.unicode() <= 0xF0FF
                              ? char16_t(c.unicode() - 0xF000)
                              : c.unicode();
    if (code == 0xB7)
        return QChar(u'\u2022');
    // Outside Wingdings a plain 0x6C is just the letter l and must stay so, while U+F06C is mapped
    // whatever the font.
    if (!wingdings && c.unicode() < 0xF000)
        return c;
    switch (code) {
    case 0xA7:
        return QChar(u'\u25AA');
    case 0x6C:
        return QChar(u'\u25CF');
    case 0x6E:
        return QChar(u'\u25A0');
    case 0x71:
        return QChar(u'\u274F');
    case 0x76:
        return QChar(u'\u2756');
    case 0xD8:
        return QChar(u'\u27A2');
    case 0xFC:
        return QChar(u'\u2713');
    default:
        return c;
    }
}

} // namespace

QString levelNumber(int numberFormat, int value)
{
    switch (numberFormat) {
    case 1:
        return roman(value, true);
    case 2:
        return roman(value, false);
    case 3:
        return letters(value, true);
    case 4:
        return letters(value, false);
    case 22:
        // At least two digits: 7 gives 07, 12 stays 12.
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    case 23:
    case 255:
        return QString();
    default:
        return QString::number(value);
    }
}

bool isFileListItem(const QTextBlockFormat &format)
{
    return format.hasProperty(ListPatternProperty);
}

QTextCharFormat fileLabelFormat(const QTextBlockFormat &item, QTextCharFormat text)
{
    // A label is never a link, underlined or raised as the text after it may be.
    QTextCharFormat label;
    label.setFont(text.font());
    label.setForeground(text.foreground());
    const QString family = item.stringProperty(ListLabelFontProperty);
    // A symbol family is passed over because labelOf() maps its usual bullets to Unicode
    // characters; the text's own font stays.
    if (!family.isEmpty() && !isSymbolFont(family))
        label.setFontFamilies({family});
    if (item.hasProperty(ListLabelSizeProperty))
        label.setFontPointSize(item.doubleProperty(ListLabelSizeProperty));
    // A stored false counts too: it gives a normal-weight label before bold text.
    if (item.hasProperty(ListLabelBoldProperty))
        label.setFontWeight(item.boolProperty(ListLabelBoldProperty) ? QFont::Bold : QFont::Normal);
    if (item.hasProperty(ListLabelItalicProperty))
        label.setFontItalic(item.boolProperty(ListLabelItalicProperty));
    if (item.hasProperty(ListLabelColorProperty))
        label.setForeground(item.colorProperty(ListLabelColorProperty));
    return label;
}

FileListLabels::FileListLabels(const QTextDocument &document)
    : m_document(document)
{
}

void FileListLabels::changedFrom(int blockNumber)
{
    // Format indices stay with their formats until a document is cleared, which changes it
    // from its start.
    if (blockNumber <= 0)
        m_items.clear();
    // Checkpoint n holds the counts before block n * kCheckpointEvery, so the last one at or
    // before the changed block still holds.
    const std::size_t kept = std::size_t(std::max(0, blockNumber) / kCheckpointEvery + 1);
    if (m_checkpoints.size() > kept)
        m_checkpoints.resize(kept);
    // When they are equal, the counts stop just before the changed block and stay usable. -1 sends
    // countUpTo() back to a checkpoint.
    if (m_next > blockNumber)
        m_next = -1;
}

// Blocks that share a format index share one Item, read once. The reference lasts only until the
// next call, which may grow m_items.
const FileListLabels::Item &FileListLabels::itemOf(const QTextBlock &block)
{
    const auto index = std::size_t(std::max(0, block.blockFormatIndex()));
    if (index >= m_items.size())
        m_items.resize(index + 1);
    Item &item = m_items[index];
    if (!item.known) {
        const QTextBlockFormat format = block.blockFormat();
        item.known = true;
        if (isFileListItem(format)) {
            item.isItem = true;
            item.override = format.intProperty(ListOverrideProperty);
            item.list = format.hasProperty(ListCountedProperty)
                            ? format.intProperty(ListCountedProperty)
                            : item.override;
            item.restarts = format.boolProperty(ListRestartProperty);
            // The level indexes the counter arrays, so it must stay in range.
            item.level = std::clamp(format.intProperty(ListLevelProperty), 0, 8);
            item.numberFormat = format.intProperty(ListNumberFormatProperty);
            item.start = format.intProperty(ListStartProperty);
            item.pattern = format.stringProperty(ListPatternProperty);
            item.levels = format.stringProperty(ListLevelsProperty);
            item.font = format.stringProperty(ListLabelFontProperty);
        }
    }
    return item;
}

void FileListLabels::count(const Item &item, Counters &c)
{
    const auto level = std::size_t(item.level);
    // Restarts only when the list's previous item had another override; a run of the same override
    // counts on.
    if (item.restarts && c.override != item.override)
        c.used[level] = false;
    c.override = item.override;
    c.value[level] = c.used[level] ? c.value[level] + 1 : item.start;
    c.used[level] = true;
    // With starts of 1, items at levels 0, 1, 1, 0, 1 get 1, 1, 2, 2, 1: the second level 0 item
    // makes level 1 begin again.
    for (std::size_t deeper = level + 1; deeper < c.used.size(); ++deeper)
        c.used[deeper] = false;
}

QString FileListLabels::labelOf(const Item &item, const Counters &c)
{
    const int levels = std::max(int(item.levels.size() / 2), item.level + 1);
    // The pattern's first character tells how many follow, capped at those present. Codes below 9
    // stand for a level's number: 3, 0, '.', 1 with decimal counts 2 and 3 gives 2.3.
    const int length = item.pattern.isEmpty() ? 0
                                              : std::min<int>(item.pattern.at(0).unicode(),
                                                              int(item.pattern.size()) - 1);
    const bool wingdings = item.font.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive);
    QString label;
    for (int i = 1; i <= length; ++i) {
        const QChar ch = item.pattern.at(i);
        if (ch.unicode() >= 9) {
            label += shownBullet(ch, wingdings);
            continue;
        }
        const int k = std::min<int>(ch.unicode(), levels - 1);
        int format = item.numberFormat;
        int start = item.start;
        // Other levels take their format and start from a pair of characters in levels, or the
        // item's own if the pair is absent.
        if (k != item.level && 2 * k + 1 < item.levels.size()) {
            format = item.levels.at(2 * k).unicode();
            start = item.levels.at(2 * k + 1).unicode();
        }
        // A level with no item counted yet shows its start, but is not marked as used.
        label += levelNumber(format, c.used[std::size_t(k)] ? c.value[std::size_t(k)] : start);
    }
    return label;
}

void FileListLabels::countUpTo(int number)
{
    // From the nearest checkpoint unless the counts are already on the way there.
    const int checkpoint =
        std::min(number / kCheckpointEvery, int(m_checkpoints.size()) - 1) * kCheckpointEvery;
    if (m_checkpoints.empty()) {
        m_checkpoints.emplace_back();
        m_state.clear();
        m_next = 0;
    } else if (m_next < 0 || m_next > number || m_next < checkpoint) {
        // Counts can't be undone, so going back means restoring a checkpoint; a jump forward past
        // one also resumes there.
        m_state = m_checkpoints[std::size_t(std::max(checkpoint, 0) / kCheckpointEvery)];
        m_next = std::max(checkpoint, 0);
    }
    QTextBlock block = m_document.findBlockByNumber(m_next);
    for (; m_next < number && block.isValid(); ++m_next, block = block.next()) {
        const Item &item = itemOf(block);
        if (item.isItem)
            count(item, m_state[item.list]);
        // Only the next checkpoint in line is added, since its index stands for its block number.
        if ((m_next + 1) % kCheckpointEvery == 0 &&
            m_checkpoints.size() == std::size_t((m_next + 1) / kCheckpointEvery))
            m_checkpoints.push_back(m_state);
    }
}

QString FileListLabels::label(const QTextBlock &block)
{
    if (!block.isValid())
        return QString();
    if (!itemOf(block).isItem)
        return QString();
    countUpTo(block.blockNumber());
    const Item &item = itemOf(block); // counting may have moved it
    Counters &counters = m_state[item.list];
    count(item, counters);
    // Asking for the following block now costs one step; asking for this one again recounts from a
    // checkpoint.
    ++m_next;
    // This step bypasses the loop in countUpTo(), so it must save its checkpoint too, or the size
    // test would fail for later ones as counting goes on.
    if (m_next % kCheckpointEvery == 0 &&
        m_checkpoints.size() == std::size_t(m_next / kCheckpointEvery))
        m_checkpoints.push_back(m_state);
    return labelOf(item, counters);
}

} // namespace tarvex::rtf
