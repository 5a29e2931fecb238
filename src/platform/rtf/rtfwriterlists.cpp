/*
 * Gathers the lists of a document into numbered groups of levels, then writes these as the RTF
 * list table and the list override table. Each list first passes through add, which picks or opens
 * a group, fills the level at the list's depth if it is still unset, and returns the group's
 * number, counted from 1. That number is also the group's \listid and \ls. All lists have to be
 * added before write runs: it fills the unused levels with default styles, after which add would
 * take them for set.
 */
#include "platform/rtf/rtfwriterlists.h"

#include "platform/rtf/rtflists.h"
#include "platform/rtf/rtfwriteroutput.h"

#include <QTextFormat>

#include <algorithm>
#include <string_view>

namespace tarvex::rtf {

namespace {

// \levelnfc: the numbering a level uses.
int numberFormat(QTextListFormat::Style style)
{
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 23; // a bullet
    }
}

// Bullet shapes repeat every three levels: depth 4 gives 4 % 3 = 1, a circle. Numbered levels are
// decimal at every depth.
QTextListFormat::Style defaultStyle(bool bullets, int depth)
{
    static const QTextListFormat::Style shapes[] = {
        QTextListFormat::ListDisc, QTextListFormat::ListCircle, QTextListFormat::ListSquare};
    return bullets ? shapes[depth % 3] : QTextListFormat::ListDecimal;
}

} // namespace

int WriterLists::add(const QTextListFormat &list, const QTextBlockFormat &firstItem, int depth,
                     const LabelLook &look)
{
    // A list the file numbered as one is one again: the items of its overrides are counted
    // on, but for an override that starts them again.
    const int override = firstItem.intProperty(ListOverrideProperty);
    const bool restarts = firstItem.boolProperty(ListRestartProperty);
    // The key is the restart flag with a number. Overrides 3 and 5 that both count on list 2 share
    // the key {0, 2} and so one group; if 5 restarts, its key is {1, 5}. The flag keeps a
    // restarting override 2 apart from the lists that count on 2.
    const std::pair<int, int> fileList{restarts,
                                       restarts || !firstItem.hasProperty(ListCountedProperty)
                                           ? override
                                           : firstItem.intProperty(ListCountedProperty)};
    if (override != 0 && m_groupOfFileList.contains(fileList)) {
        const int group = m_groupOfFileList.value(fileList);
        Level &level = m_groups[std::size_t(group - 1)][std::size_t(depth)];
        // The first list to reach a level defines it; later ones at that depth leave it alone. An
        // undefined style marks a level as still open.
        if (level.style == QTextListFormat::ListStyleUndefined)
            setLevel(level, list, firstItem, look);
        return group;
    }
    // A list at depth 0 opens a group and a deeper one joins the latest, so depths 0, 1, 0 without
    // overrides give groups 1, 1, 2. A deeper list that comes first needs a group too.
    if (depth == 0 || m_groups.empty())
        m_groups.emplace_back();
    Level &level = m_groups.back()[std::size_t(depth)];
    if (level.style == QTextListFormat::ListStyleUndefined)
        setLevel(level, list, firstItem, look);
    const int group = int(m_groups.size());
    // An override of 0 means the list has no number from a file, so it is never stored or looked
    // up.
    if (override != 0)
        m_groupOfFileList.insert(fileList, group);
    return group;
}

// Levels no list of a group uses follow the kind of its first level: bullets or numbers;
// numbers where no level names its style (a file's level without a number shows none).
void WriterLists::setDefaultStyles()
{
    for (Group &group : m_groups) {
        // The first level with a style need not be level 0. If only level 1 is set, to squares,
        // level 0 becomes a disc and level 2 a square.
        const auto first = std::find_if(group.begin(), group.end(), [](const Level &level) {
            return level.style != QTextListFormat::ListStyleUndefined;
        });
        const bool bullets = first != group.end() && numberFormat(first->style) == 23;
        for (std::size_t depth = 0; depth < group.size(); ++depth) {
            if (group[depth].style == QTextListFormat::ListStyleUndefined)
                group[depth].style = defaultStyle(bullets, int(depth));
        }
    }
}

void WriterLists::setLevel(Level &level, const QTextListFormat &format,
                           const QTextBlockFormat &item, const LabelLook &look)
{
    level.style = format.style();
    // Qt numbers "1." where a list names no suffix.
    level.prefix = format.numberPrefix();
    if (format.hasProperty(QTextFormat::ListNumberSuffix))
        level.suffix = format.numberSuffix();
    // The pattern decides whether a level is written as the file had it. A number format the item
    // lacks reads as 0, which still selects that path in writeLevel.
    if (item.hasProperty(ListPatternProperty)) {
        level.fileNumberFormat = item.intProperty(ListNumberFormatProperty);
        level.filePattern = item.stringProperty(ListPatternProperty);
        level.fileStart = item.intProperty(ListStartProperty);
        level.fileFollow = item.intProperty(ListFollowProperty);
        level.fileJustification = item.intProperty(ListJustificationProperty);
        level.fileLook = look;
        // One of the two indents is enough; the other reads as 0. The left indent is held at 0 or
        // more because a negative fileLeft means the file gave none, while the first-line indent
        // may be negative.
        if (item.hasProperty(ListLevelLeftProperty) || item.hasProperty(ListLevelFirstProperty)) {
            level.fileLeft = std::max(item.intProperty(ListLevelLeftProperty), 0);
            level.fileFirst = item.intProperty(ListLevelFirstProperty);
        }
    }
}

void WriterLists::writeLevel(RtfOutput &out, const Level &level, int depth)
{
    out.openGroup();
    out.controlWord("\\listlevel");
    if (level.fileNumberFormat >= 0) {
        // writeFileLevel closes the group opened above, hence the return without a closeGroup.
        writeFileLevel(out, level, depth);
        return;
    }
    const int nfc = numberFormat(level.style);
    out.controlWord("\\levelnfc", nfc);
    out.controlWord("\\levelnfcn", nfc);
    out.controlWord("\\leveljc", 0);
    out.controlWord("\\levelfollow", 0);
    out.controlWord("\\levelstartat", 1);
    // The label: its length, then its characters, where a byte below 9 stands for the
    // number of that level.
    out.openGroup();
    out.controlWord("\\leveltext");
    if (nfc == 23) {
        out.hexByte(1);
        static const char16_t *bullets[] = {u"\u2022", u"\u25E6", u"\u25AA"};
        const int shape = level.style == QTextListFormat::ListCircle   ? 1
                          : level.style == QTextListFormat::ListSquare ? 2
                                                                       : 0;
        out.text(QStringView(bullets[shape]));
        out.text(u";");
        out.closeGroup();
        out.openGroup();
        out.controlWord("\\levelnumbers");
        out.text(u";");
    } else {
        // With both parts cut to 20 units, the length is at most 41 and fits its single byte.
        const QString prefix = level.prefix.left(20);
        const QString suffix = level.suffix.left(20);
        // The length leaves out the closing semicolon. At depth 1, "(" and ")" give the length 3,
        // then "(", byte 1 and ")"; the number's position, written below, is 2, as the length byte
        // is position 0.
        out.hexByte(static_cast<unsigned char>(prefix.size() + 1 + suffix.size()));
        out.text(prefix);
        out.hexByte(static_cast<unsigned char>(depth));
        out.text(suffix);
        out.text(u";");
        out.closeGroup();
        out.openGroup();
        out.controlWord("\\levelnumbers");
        out.hexByte(static_cast<unsigned char>(prefix.size() + 1));
        out.text(u";");
    }
    out.closeGroup();
    // The label hangs 360 twips left of the text: at depth 2 the text starts at 2160 and the label
    // at 1800.
    out.controlWord("\\fi", -360);
    out.controlWord("\\li", 720 * (depth + 1));
    out.closeGroup();
}

void WriterLists::writeFileLevel(RtfOutput &out, const Level &level, int depth)
{
    out.controlWord("\\levelnfc", level.fileNumberFormat);
    out.controlWord("\\levelnfcn", level.fileNumberFormat);
    out.controlWord("\\leveljc", level.fileJustification);
    out.controlWord("\\levelfollow", level.fileFollow);
    out.controlWord("\\levelstartat", level.fileStart);
    out.openGroup();
    out.controlWord("\\leveltext");
    QByteArray numbers;
    for (qsizetype i = 0; i < level.filePattern.size(); ++i) {
        const char16_t unit = level.filePattern.at(i).unicode();
        // Unit 0 of the pattern is its length, so it is written as a byte whatever its value and
        // is no number position. Units 3, 0, ".", 1 give bytes 3 and 0, a dot and byte 1, with
        // positions 1 and 3.
        if (i == 0 || unit < 9) {
            out.hexByte(static_cast<unsigned char>(std::min<int>(unit, 255)));
            if (i > 0)
                numbers += char(i);
        } else {
            out.text(QStringView(&unit, 1));
        }
    }
    out.text(u";");
    out.closeGroup();
    out.openGroup();
    out.controlWord("\\levelnumbers");
    for (const char position : numbers)
        out.hexByte(static_cast<unsigned char>(position));
    out.text(u";");
    out.closeGroup();
    const LabelLook &look = level.fileLook;
    // Negative values, and a size of 0, leave the property out. Bold or italic of 0 is still
    // written, as it turns the property off.
    if (look.font >= 0)
        out.controlWord("\\f", look.font);
    if (look.halfPoints > 0)
        out.controlWord("\\fs", look.halfPoints);
    if (look.bold >= 0)
        out.controlWord("\\b", look.bold);
    if (look.italic >= 0)
        out.controlWord("\\i", look.italic);
    if (look.color >= 0)
        out.controlWord("\\cf", look.color);
    if (level.fileLeft >= 0) {
        out.controlWord("\\fi", level.fileFirst);
        out.controlWord("\\li", level.fileLeft);
    } else {
        out.controlWord("\\fi", -360);
        out.controlWord("\\li", 720 * (depth + 1));
    }
    out.closeGroup();
}

// A long document's lists are mostly alike: the levels of the last few lists written are
// kept as bytes, and a list alike whose levels start at the same column repeats them.
void WriterLists::writeLevels(RtfOutput &out, const Group &group)
{
    constexpr std::size_t kept = 8;
    // Groups are compared after their default styles are filled in. If no recording can be
    // repeated, the levels are written out in full. The entries hold addresses of groups, so
    // m_groups must stay unchanged while they are in use.
    for (const auto &[written, recording] : m_written) {
        // The place first: it is cheaper to compare than the levels.
        if (out.standsAsAt(recording.from) && *written == group && out.repeat(recording))
            return;
    }
    // The recording spans the levels alone; the template id before them and the list id after them
    // differ for each list.
    const RtfOutput::Place from = out.place();
    for (std::size_t depth = 0; depth < group.size(); ++depth)
        writeLevel(out, group[depth], int(depth));
    // The oldest entry goes first, even if it was repeated recently.
    if (m_written.size() == kept)
        m_written.erase(m_written.begin());
    m_written.emplace_back(&group, out.recordedSince(from));
}

void WriterLists::write(RtfOutput &out)
{
    if (m_groups.empty())
        return;
    setDefaultStyles();
    out.openGroup();
    // The \* lets a reader that doesn't know the table skip the whole group.
    out.controlWord("\\*");
    out.controlWord("\\listtable");
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        out.newLine();
        out.openGroup();
        out.controlWord("\\list");
        out.controlWord("\\listtemplateid", int(i + 1));
        writeLevels(out, m_groups[i]);
        out.controlWord("\\listid", int(i + 1));
        out.closeGroup();
    }
    out.closeGroup();
    out.newLine();
    out.openGroup();
    out.controlWord("\\*");
    out.controlWord("\\listoverridetable");
    // One override for each list, under the same number: where add returned 2, \ls2 leads to
    // \listid2, which is m_groups[1]. The override count is 0 because a restarted list has a group
    // of its own.
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        out.openGroup();
        out.controlWord("\\listoverride");
        out.controlWord("\\listid", int(i + 1));
        out.controlWord("\\listoverridecount", 0);
        out.controlWord("\\ls", int(i + 1));
        out.closeGroup();
    }
    out.closeGroup();
    out.newLine();
}

} // namespace tarvex::rtf
