// Fields: their instructions kept as text, and the text of their results marked with them.
#include "rtffields.h"
#include "rtfinterpreter.h"

namespace tarvex::rtf {

int Interpreter::startField(int outer)
{
    if (m_fields.size() >= maxFields)
        return 0; // its result shows as plain text
    m_fields.push_back({QString(), outer});
    return int(m_fields.size());
}

void Interpreter::fieldInstructionBytes(QByteArrayView bytes)
{
    QString text;
    m_codePages.decodeAppend(codePage(), bytes, &text);
    appendFieldInstruction(text);
}

void Interpreter::appendFieldInstruction(QStringView text)
{
    const int field = state().field;
    if (field <= 0 || size_t(field) > m_fields.size())
        return;
    QString &instruction = m_fields[size_t(field - 1)].instruction;
    instruction += text.left(std::max<qsizetype>(0, maxFieldInstruction - instruction.size()));
}

void Interpreter::setFieldFormat(QTextCharFormat &format, const CharState &chars) const
{
    QList<int> numbers;
    QStringList instructions;
    for (int field = chars.field;
         field > 0 && size_t(field) <= m_fields.size() && numbers.size() < maxFieldDepth;
         field = m_fields[size_t(field - 1)].outer) {
        numbers.prepend(field);
        instructions.prepend(m_fields[size_t(field - 1)].instruction.trimmed());
    }
    if (numbers.isEmpty())
        return;
    format.setProperty(FieldNumbersProperty, QVariant::fromValue(numbers));
    format.setProperty(FieldInstructionsProperty, instructions);
    // The innermost link is the one the text shows; it is kept, never followed.
    for (qsizetype i = instructions.size(); i-- > 0;) {
        const QString target = hyperlinkTarget(instructions[i]);
        if (target.isEmpty())
            continue;
        format.setAnchor(true);
        format.setAnchorHref(target);
        // A link the file gives no look of its own looks like one.
        if (chars.color == 0 && !chars.underline) {
            format.setFontUnderline(true);
            format.setForeground(QColor(0x00, 0x00, 0xFF));
        }
        break;
    }
}

} // namespace tarvex::rtf
