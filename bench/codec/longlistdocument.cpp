/*
 * Builds the RTF as one byte string: a header with a one-level list definition, numbered items
 * until the size is reached, and the closing brace.
 */
#include "longlistdocument.h"

#include <array>
#include <random>

namespace tarvex::bench {

QByteArray longListRtf(qsizetype rtfBytes)
{
    static const std::array<const char *, 12> words{"agenda", "point", "minutes", "action",
                                                    "the",    "of",    "review",  "budget",
                                                    "owner",  "date",  "notes",   "follow"};
    // Two links must agree: listid7 in both tables, and ls1 here and in each item.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New "
                     "Roman;}}\n{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0"
                     "\\levelstartat1{\\leveltext\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360"
                     "\\li720}\\listid7}}\n{\\*\\listoverridetable{\\listoverride\\listid7"
                     "\\listoverridecount0\\ls1}}\n";
    out.reserve(rtfBytes + 256);
    std::mt19937 random(7);
    for (int item = 1; out.size() < rtfBytes; ++item) {
        out += "\\pard\\plain\\ls1\\ilvl0\\fi-360\\li720\\f0\\fs24 {\\listtext " +
               QByteArray::number(item) + ".\\tab}";
        // Words are added until 50 bytes are reached; the longest adds 8 with its space, so the
        // text is 50 to 57 bytes long.
        const qsizetype end = out.size() + 50;
        while (out.size() < end) {
            out += words[random() % words.size()];
            out += ' ';
        }
        out += "\\par\n";
    }
    out += "}";
    return out;
}

} // namespace tarvex::bench
