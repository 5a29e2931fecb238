#pragma once

#include <QString>
#include <QTextCharFormat>

#include <array>
#include <map>
#include <vector>

class QTextBlock;
class QTextBlockFormat;
class QTextDocument;

namespace tarvex::rtf {

// A level's number in the file's numbering (\levelnfc): decimal, roman numbers, letters,
// decimal with a leading zero; none for bullets and "no number".
QString levelNumber(int numberFormat, int value);

// True for a paragraph the reader made a list item of a file's list.
bool isFileListItem(const QTextBlockFormat &format);

// The label's character format: the item's text's (first), with what its level sets.
QTextCharFormat fileLabelFormat(const QTextBlockFormat &item, QTextCharFormat text);

// The labels of the list items read from a file, counted in document order as the file
// numbers them: each list (\listid, whichever override names it, or an old-style list)
// keeps a count per level, a level's count starts again below each item of a shallower one
// and where an override that starts it again takes over, and a label shows the counts of
// the levels its level text names ("1.2.1"). Nothing is stored per item: the counts are
// taken from a checkpoint every few hundred paragraphs and kept while the paragraphs are
// asked for in order, so that drawing what is shown costs little, and an edit drops the
// checkpoints after it only.
class FileListLabels
{
public:
    explicit FileListLabels(const QTextDocument &document);

    // The label of the item, empty for a paragraph that is none.
    QString label(const QTextBlock &block);
    // Paragraphs from this one on were changed, inserted or removed.
    void changedFrom(int blockNumber);

private:
    struct Item
    {
        bool known = false; // looked at
        bool isItem = false;
        int list = 0;     // the one it is counted in
        int override = 0; // the \ls
        bool restarts = false;
        int level = 0;
        int numberFormat = 0;
        int start = 1;
        QString pattern; // \leveltext
        QString levels;  // ListLevelsProperty
        QString font;    // the label's
    };
    struct Counters
    {
        std::array<int, 9> value{};
        std::array<bool, 9> used{};
        int override = 0; // of the last item counted
    };
    using State = std::map<int, Counters>;

    const Item &itemOf(const QTextBlock &block);
    static void count(const Item &item, Counters &counters);
    static QString labelOf(const Item &item, const Counters &counters);
    // Counts the paragraphs before number, from the nearest place known.
    void countUpTo(int number);

    static constexpr int kCheckpointEvery = 512;
    const QTextDocument &m_document;
    std::vector<Item> m_items;        // by block format index
    std::vector<State> m_checkpoints; // the counts before paragraph k * kCheckpointEvery
    State m_state;                    // the counts before paragraph m_next
    int m_next = -1;                  // -1 while m_state stands for no place
};

} // namespace tarvex::rtf
