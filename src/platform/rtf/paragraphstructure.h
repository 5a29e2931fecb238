#pragma once

#include "platform/rtf/filelistlabels.h"

#include <QByteArray>
#include <QString>
#include <QTextListFormat>

#include <optional>
#include <vector>

class QTextBlock;
class QTextBlockFormat;
class QTextList;
class QTextDocument;

namespace tarvex::rtf {

// A paragraph's place in a list: the list's style, the item's level from 0 and the label it
// shows ("1.", "iv)", "•").
struct ListMark
{
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    int level = 0;
    QString label;

    friend bool operator==(const ListMark &, const ListMark &) = default;
};

// The list marks of a document's paragraphs, asked for in document order: for an item read
// from a file the level it read and the label its file numbers it with, otherwise the level
// its list's indent stands for and the label Qt numbers it with.
class ListMarks
{
public:
    explicit ListMarks(const QTextDocument &document);
    std::optional<ListMark> operator()(const QTextBlock &block);

private:
    FileListLabels m_labels;
};
int listLevel(const QTextBlockFormat &format, const QTextList &list);
// The same, for a list of this indent.
int listLevel(const QTextBlockFormat &format, int listIndent);
// The label every item of a list paragraph format shows, where it does not depend on the
// item's place: its list's bullet; nothing where the item is numbered, or read from a file.
std::optional<QString> sharedListLabel(const QTextBlockFormat &format,
                                       QTextListFormat::Style style);

// A paragraph's place in a table cell, from 0; depth is 1 for a table in the body, 2 for a
// table inside one of its cells, and so on.
struct CellPlace
{
    int row = 0;
    int column = 0;
    int depth = 1;

    friend bool operator==(const CellPlace &, const CellPlace &) = default;
};

std::optional<CellPlace> cellPlace(const QTextBlock &block);

// A table at the start of a document or cell has a paragraph before it in Qt, where RTF has
// none: true for that paragraph when it is empty. Writers and comparisons leave it out; a
// reader's new table brings it back.
bool isPlaceBeforeTable(const QTextBlock &block);

// What a paragraph is, beside its text: alignment, indents in twips, list and table cell.
struct ParagraphStructure
{
    QString alignment; // "left", "center", "right", "justify"
    int leftIndent = 0;
    int rightIndent = 0;
    int firstLineIndent = 0;
    std::optional<ListMark> list;
    std::optional<CellPlace> cell;

    friend bool operator==(const ParagraphStructure &, const ParagraphStructure &) = default;
};

QString alignmentName(Qt::Alignment alignment);
QString listStyleName(QTextListFormat::Style style);
std::vector<ParagraphStructure> documentParagraphs(const QTextDocument &document);

// One JSON object per paragraph and line: "paragraph" (its number from 0), alignment,
// left, right and first (indents in twips), and, where the paragraph has them, "list"
// {kind, level, label} and "cell" {row, column, depth}.
QByteArray paragraphsAsJsonLines(const std::vector<ParagraphStructure> &paragraphs);

} // namespace tarvex::rtf
