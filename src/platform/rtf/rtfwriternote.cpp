/*
 * Puts the mark out twice, in the running text and in superscript at the head of the note's group,
 * testing it once so both copies take the same form.
 */
#include "platform/rtf/rtfwriternote.h"

#include "platform/rtf/rtfwriteroutput.h"

#include <QList>

#include <algorithm>
#include <utility>

namespace tarvex::rtf {

namespace {

void writeMark(RtfOutput &out, QStringView mark, bool numbered)
{
    if (numbered)
        out.controlWord("\\chftn");
    else
        out.text(mark);
}

} // namespace

void writeNote(RtfOutput &out, QStringView mark, QStringView note)
{
    // all_of holds for an empty range, so an empty mark is ruled out first; "12" counts as
    // numbered, "1a" stays text.
    const bool numbered = !mark.isEmpty() && std::all_of(mark.begin(), mark.end(),
                                                         [](QChar c) { return c.isDigit(); });
    writeMark(out, mark, numbered);
    out.openGroup();
    out.controlWord("\\footnote");
    out.controlWord("\\pard");
    out.controlWord("\\plain");
    out.openGroup();
    out.controlWord("\\super");
    writeMark(out, mark, numbered);
    out.closeGroup();
    out.text(u" ");
    bool first = true;
    for (const QStringView line : note.split(u'\n')) {
        // \par goes between lines, not after them: "a\nb" gets one.
        if (!std::exchange(first, false))
            out.controlWord("\\par");
        out.text(line);
    }
    out.closeGroup();
}

} // namespace tarvex::rtf
