#pragma once

#include "platform/rtf/rtfwriteroutput.h"

#include <QHash>
#include <QTextListFormat>

#include <array>
#include <vector>

class QTextBlockFormat;

namespace tarvex::rtf {

// The document's lists as RTF numbers them: every list that starts at the first level opens
// one RTF list (\listid, with its \ls override), and the deeper lists after it join it at
// their levels, so that a nested list is one list of several levels.
class WriterLists
{
public:
    bool isEmpty() const { return m_groups.empty(); }
    // The number of RTF lists, each about 1.4 KB in the list table.
    std::size_t size() const { return m_groups.size(); }
    // The character formatting a file's level gives its labels, by the writer's tables: a
    // font and colour number, or -1 where the level sets none.
    struct LabelLook
    {
        int font = -1;
        int color = -1;
        int halfPoints = 0;
        int bold = -1;
        int italic = -1;

        friend bool operator==(const LabelLook &, const LabelLook &) = default;
    };
    // Numbers a list, given its format, its first item's format and that item's level, and
    // returns its \ls. Each list is added once, in the order of the lists' first items in the
    // document.
    int add(const QTextListFormat &list, const QTextBlockFormat &firstItem, int depth,
            const LabelLook &look);
    // \listtable and \listoverridetable, for the header, once every list has been asked for.
    void write(RtfOutput &out);

private:
    struct Level
    {
        QTextListFormat::Style style = QTextListFormat::ListStyleUndefined;
        QString prefix;
        QString suffix = QStringLiteral(".");
        // The definition a file gave the level, where the document was read from one: its
        // \levelnfc, \leveltext (a length, then characters, 0-8 for level numbers) and start.
        int fileNumberFormat = -1;
        QString filePattern;
        int fileStart = 1;
        int fileFollow = 0;
        int fileJustification = 0;
        int fileLeft = -1, fileFirst = 0; // twips; fileLeft below 0 where the file set none
        LabelLook fileLook;

        friend bool operator==(const Level &, const Level &) = default;
    };
    using Group = std::array<Level, 9>;

    void setDefaultStyles();
    void writeLevels(RtfOutput &out, const Group &group);
    static void setLevel(Level &level, const QTextListFormat &list,
                         const QTextBlockFormat &firstItem, const LabelLook &look);
    static void writeLevel(RtfOutput &out, const Level &level, int depth);
    static void writeFileLevel(RtfOutput &out, const Level &level, int depth);

    std::vector<Group> m_groups;
    // By the list a file counted the items in, or for an override that starts them again
    // by its \ls (first true).
    QHash<std::pair<int, int>, int> m_groupOfFileList;
    // The levels of the last lists written, as bytes to repeat for the lists alike.
    std::vector<std::pair<const Group *, RtfOutput::Recording>> m_written;
};

} // namespace tarvex::rtf
