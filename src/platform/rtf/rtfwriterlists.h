#pragma once

#include <QHash>
#include <QTextListFormat>

#include <array>
#include <vector>

class QTextDocument;
class QTextList;

namespace tarvex::rtf {

class RtfOutput;

// The document's lists as RTF numbers them: every list that starts at the first level opens
// one RTF list (\listid, with its \ls override), and the deeper lists after it join it at
// their levels, so that a nested list is one list of several levels.
class WriterLists
{
public:
    explicit WriterLists(const QTextDocument &document);

    bool isEmpty() const { return m_groups.empty(); }
    // The \ls of the list, 0 for none.
    int overrideIndex(const QTextList *list) const { return m_overrides.value(list, 0); }
    // \listtable and \listoverridetable, for the header.
    void write(RtfOutput &out) const;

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
    };
    using Group = std::array<Level, 9>;

    static void setLevel(Level &level, const QTextList &list);
    static void writeLevel(RtfOutput &out, const Level &level, int depth);
    static void writeFileLevel(RtfOutput &out, const Level &level, int depth);

    std::vector<Group> m_groups;
    QHash<const QTextList *, int> m_overrides;
};

} // namespace tarvex::rtf
