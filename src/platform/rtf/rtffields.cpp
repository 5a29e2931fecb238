/*
 * Converts between the text of a HYPERLINK field instruction and the href of a Qt anchor. Reading,
 * hyperlinkTarget splits the instruction into words and joins target and place into one href with
 * a # between them. For writing, fieldChain returns the fields stored on a format, or else builds
 * an instruction from the anchor's href.
 */
#include "rtffields.h"

#include <QTextCharFormat>

namespace tarvex::rtf {

namespace {

// The instruction's words after the field's name; a quoted word may hold blanks, and a
// backslash in it escapes the character after it.
QStringList arguments(QStringView instruction)
{
    QStringList words;
    qsizetype i = 0;
    const qsizetype n = instruction.size();
    while (i < n) {
        while (i < n && instruction[i].isSpace())
            ++i;
        if (i >= n)
            break;
        QString word;
        if (instruction[i] == u'"') {
            for (++i; i < n && instruction[i] != u'"'; ++i) {
                if (instruction[i] == u'\\' && i + 1 < n && instruction[i + 1] == u'\\')
                    ++i;
                word += instruction[i];
            }
            // Steps over the closing quote. When it is missing, i ends at n + 1, which the i < n
            // tests still take as the end.
            ++i;
        } else {
            while (i < n && !instruction[i].isSpace())
                word += instruction[i++];
        }
        words << word;
    }
    return words;
}

} // namespace

QString hyperlinkTarget(QStringView instruction)
{
    const QStringList words = arguments(instruction);
    if (words.isEmpty() || words.front().compare(u"HYPERLINK", Qt::CaseInsensitive) != 0)
        return QString();
    QString target;
    QString place;
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString &word = words[i];
        if (word == u"\\l" && i + 1 < words.size())
            place = words[++i];
        else if ((word == u"\\o" || word == u"\\t") && i + 1 < words.size())
            ++i; // a tip or a target frame
        else if (!word.startsWith(u'\\') && target.isEmpty())
            target = word;
    }
    if (!place.isEmpty())
        target += u'#' + place;
    return target;
}

FieldChain fieldChain(const QTextCharFormat &format, int linkNumber)
{
    FieldChain chain;
    if (format.hasProperty(FieldNumbersProperty)) {
        chain.numbers = format.property(FieldNumbersProperty).value<QList<int>>();
        chain.instructions = format.property(FieldInstructionsProperty).toStringList();
        // Lists of unequal length cannot be paired: the text then counts as in no field, and its
        // href is not tried either.
        if (chain.instructions.size() != chain.numbers.size())
            return FieldChain();
        return chain;
    }
    const QString href = format.isAnchor() ? format.anchorHref() : QString();
    if (href.isEmpty())
        return chain;
    QString escaped = href;
    // arguments() turns a doubled backslash inside quotes back into one, so a\b is written as a\\b
    // and reads back the same.
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("%22")); // a quote would end the target
    const qsizetype hash = escaped.indexOf(u'#');
    // page.htm#top gives HYPERLINK "page.htm" \l "top", and #top gives HYPERLINK \l "top". The
    // two-value arg fills both places in one pass, so a %22 in the target is not taken for a place
    // marker.
    const QString instruction = hash < 0 ? QStringLiteral("HYPERLINK \"%1\"").arg(escaped)
                                : hash == 0
                                    ? QStringLiteral("HYPERLINK \\l \"%1\"").arg(escaped.mid(1))
                                    : QStringLiteral("HYPERLINK \"%1\" \\l \"%2\"")
                                          .arg(escaped.left(hash), escaped.mid(hash + 1));
    chain.numbers = {linkNumber};
    chain.instructions = {instruction};
    return chain;
}

} // namespace tarvex::rtf
