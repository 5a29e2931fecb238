#pragma once

#include <QString>
#include <QStringView>

class QLocale;

namespace tarvex {

class RichTextBox;

enum class LetterCase
{
    Upper,
    Lower
};

// The text with every letter in the wanted case by the locale's rules, one character at a
// time, so the length never changes: a character whose case form is longer (German
// sharp s in capitals) or that has none stays as it is. A Greek capital sigma that ends a
// word within the text lowercases to the final sigma.
QString convertedCase(QStringView text, LetterCase wanted, const QLocale &locale);
// The characters start .. start + length of the text, converted so; the rest of the text
// is only read, for where its words end.
QString convertedCase(QStringView text, qsizetype start, qsizetype length, LetterCase wanted,
                      const QLocale &locale);

// Uppercase and Lowercase Convert, from the Special menu and the editor's pop-up: the
// selected characters are converted where they stand, each keeping its formatting, as
// one undo step; then nothing is selected and the caret follows the converted text. With
// nothing selected the document does not change.
void convertCase(RichTextBox &editor, LetterCase wanted);

} // namespace tarvex
