#include "platform/richtext/controltext.h"

#include <QString>
#include <QTextBlock>
#include <QTextDocument>

namespace tarvex {

namespace {

constexpr QStringView CrLf = u"\r\n";

// A paragraph's text, its line separators made CR LF.
void visitParagraph(QStringView text, const std::function<void(QStringView)> &visit)
{
    qsizetype from = 0;
    for (qsizetype at = text.indexOf(QChar::LineSeparator); at >= 0;
         at = text.indexOf(QChar::LineSeparator, from)) {
        visit(text.sliced(from, at - from));
        visit(CrLf);
        from = at + 1;
    }
    visit(text.sliced(from));
}

} // namespace

void forEachControlTextPiece(const QTextDocument &document,
                             const std::function<void(QStringView)> &visit)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin()) {
            // Between paragraphs stands a paragraph break, or the mark of a table or frame
            // beginning or ending, which the text keeps as it is.
            const QChar separator = document.characterAt(block.position() - 1);
            if (separator == QChar::ParagraphSeparator)
                visit(CrLf);
            else
                visit(QStringView(&separator, 1));
        }
        visitParagraph(block.text(), visit);
    }
}

} // namespace tarvex
