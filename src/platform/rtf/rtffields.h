#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextFormat>

class QTextCharFormat;

namespace tarvex::rtf {

// Character properties of text that is the last result of fields (\field): the fields it
// is in, the outermost first, by a number of their own (so that two fields alike, side by
// side, stay two) and by their instructions ("PAGE", "HYPERLINK \"https://...\"").
enum FieldCharProperty
{
    FieldNumbersProperty = QTextFormat::UserProperty + 0x4C40,      // QList<int>
    FieldInstructionsProperty = QTextFormat::UserProperty + 0x4C41, // QStringList
};

// Where a HYPERLINK field's instruction points ("#name" for a place in the document), or
// nothing when the instruction is no HYPERLINK.
QString hyperlinkTarget(QStringView instruction);

// The fields a format's text is in, as the writer writes them: the format's own, or for a
// link without them (one made in the program, or pasted), a HYPERLINK field of its target
// numbered by the given number.
struct FieldChain
{
    QList<int> numbers;
    QStringList instructions;

    bool isEmpty() const { return numbers.isEmpty(); }
};
FieldChain fieldChain(const QTextCharFormat &format, int linkNumber);

} // namespace tarvex::rtf
