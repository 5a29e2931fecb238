#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace tarvex {

// How the control's Text reads a document's raw text: one rule for Text, SelText, the
// control's offsets and the plain-text file, so that all of them agree.
//
// Every paragraph is a line of its own, and so is every table cell: the raw text ends each
// of them with a paragraph break, or with the mark where a cell, table or frame begins or
// ends (U+FDD0, U+FDD1). Each of those, and each line separator inside a paragraph, is
// CR LF in Text. A picture (U+FFFC, the object replacement character) is nothing in Text.

// A raw-text character that is CR LF in Text.
constexpr bool isControlTextBreak(QChar ch)
{
    const char16_t code = ch.unicode();
    return code == QChar::ParagraphSeparator || code == QChar::LineSeparator || code == 0xFDD0 ||
           code == 0xFDD1;
}

// A raw-text character that Text leaves out.
constexpr bool isLeftOutOfControlText(QChar ch)
{
    return ch.unicode() == QChar::ObjectReplacementCharacter;
}

// The control's Text of a document's raw text (or of a selection's).
QString toControlText(QStringView rawText);

} // namespace tarvex
