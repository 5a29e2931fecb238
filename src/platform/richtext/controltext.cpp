#include "platform/richtext/controltext.h"

#include <QString>

#include <functional>

namespace tarvex {

namespace {

constexpr QStringView CrLf = u"\r\n";

// A paragraph's text, its line separators made CR LF; most texts have none to look for.
void visitParagraph(QStringView text, bool lineSeparators,
                    const std::function<void(QStringView)> &visit)
{
    qsizetype from = 0;
    for (qsizetype at = lineSeparators ? text.indexOf(QChar::LineSeparator) : -1; at >= 0;
         at = text.indexOf(QChar::LineSeparator, from)) {
        visit(text.sliced(from, at - from));
        visit(CrLf);
        from = at + 1;
    }
    visit(text.sliced(from));
}

// The raw text in pieces, in order: its paragraphs and lines, and CR LF for each break.
void forEachControlTextPiece(QStringView rawText, const std::function<void(QStringView)> &visit)
{
    // Vectorised searches for the breaks, paragraph by paragraph.
    const bool lineSeparators = rawText.contains(QChar::LineSeparator);
    qsizetype from = 0;
    for (qsizetype at = rawText.indexOf(QChar::ParagraphSeparator); at >= 0;
         at = rawText.indexOf(QChar::ParagraphSeparator, from)) {
        visitParagraph(rawText.sliced(from, at - from), lineSeparators, visit);
        visit(CrLf);
        from = at + 1;
    }
    visitParagraph(rawText.sliced(from), lineSeparators, visit);
}

} // namespace

QString toControlText(QStringView rawText)
{
    QString text;
    text.reserve(rawText.size() + rawText.size() / 32);
    forEachControlTextPiece(rawText, [&text](QStringView piece) { text.append(piece); });
    return text;
}

} // namespace tarvex
