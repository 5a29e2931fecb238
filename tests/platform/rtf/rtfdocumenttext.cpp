/*
 * Turns a document into plain text, one line for each block it keeps, and brings two such texts to
 * a common form. List items get their indent and label here, since Qt keeps neither in the block's
 * text.
 */
#include "rtfdocumenttext.h"

#include "platform/rtf/filelistlabels.h"
#include "platform/rtf/paragraphstructure.h"
#include "platform/rtf/rtflists.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace tarvex::rtf::test {

namespace {

// Bullets as LibreOffice's text export writes them, by the list's style; numbers as the
// file gives them.
QString label(const QTextBlock &block, FileListLabels &labels)
{
    // The three bullet styles are settled by the list's format. Other styles, and items that
    // belong to no QTextList, fall through to the labels from the file.
    if (const QTextList *list = block.textList()) {
        switch (list->format().style()) {
        case QTextListFormat::ListDisc:
            return QStringLiteral("\u2022");
        case QTextListFormat::ListCircle:
            return QStringLiteral("\u25E6");
        case QTextListFormat::ListSquare:
            return QStringLiteral("\u25AA");
        default:
            break;
        }
    }
    return labels.label(block);
}

} // namespace

QString documentText(const QTextDocument &document)
{
    QString out;
    bool first = true;
    FileListLabels labels(document);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isPlaceBeforeTable(block))
            continue;
        // The line feed goes in front of each kept block but the first. A skipped block thus
        // leaves no empty line, and the text does not end in an added break.
        if (!std::exchange(first, false))
            out += QLatin1Char('\n');
        // List items as LibreOffice's text export writes them: four blanks per level,
        // the label and a blank.
        const QTextBlockFormat format = block.blockFormat();
        if (isFileListItem(format)) {
            const int level = format.intProperty(ListLevelProperty);
            // Level 0 gets four blanks, level 2 twelve.
            out += QString(4 * (level + 1), QLatin1Char(' '));
            out += label(block, labels) + QLatin1Char(' ');
        }
        QString text = block.text();
        text.replace(QChar::LineSeparator, QLatin1Char('\n'));
        text.remove(QChar::ObjectReplacementCharacter);
        out += text;
    }
    return out;
}

QString normalisedText(QString text)
{
    // The pairs go first: otherwise each CR LF would turn into two line feeds.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    static const QRegularExpression blanksAtLineEnd(QStringLiteral("\\h+(?=\\n|$)"));
    text.remove(blanksAtLineEnd);
    // Comes after the blanks are gone, so a last line of blanks alone goes too: "a \r\nb\r\n  "
    // becomes "a\nb".
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

} // namespace tarvex::rtf::test
