#pragma once

#include <QStringView>

namespace tarvex::rtf {

// The three kinds of writing RTF keeps fonts and attributes for: Latin (every alphabet
// written left to right without complex shaping), East Asian (Chinese, Japanese, Korean)
// and complex (right-to-left and shaped scripts: Hebrew, Arabic, Thai, the Indic scripts).
enum class TextScript : unsigned char
{
    Latin,
    EastAsian,
    Complex,
};

// The script of one character, or nothing for the weak ones (blanks, digits, punctuation,
// combining marks) that take the script of the text around them.
enum class CharacterScript : unsigned char
{
    Weak,
    Latin,
    EastAsian,
    Complex,
};
CharacterScript characterScript(char32_t c);

// Which scripts other than Latin text holds; cheap for Latin text.
struct NonLatinScripts
{
    bool eastAsian = false;
    bool complex = false;
};
NonLatinScripts nonLatinScripts(QStringView text);
// The script text leaves for what follows it: its last strong character's, else before's.
TextScript lastScript(QStringView text, TextScript before);
// True when text starts with a weak character, which takes the script of the text before.
bool startsWeak(QStringView text);

// Calls take(start, length, script) for each stretch of text of one script. A weak character
// takes the script of the one before it; at the start it takes before's.
template<typename Take>
TextScript forEachScriptRun(QStringView text, TextScript before, Take take)
{
    qsizetype start = 0;
    TextScript current = before;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            width = 2;
        }
        const CharacterScript script = characterScript(c);
        if (script != CharacterScript::Weak) {
            const auto strong = TextScript(int(script) - 1);
            if (strong != current) {
                if (i > start)
                    take(start, i - start, current);
                start = i;
                current = strong;
            }
        }
        i += width;
    }
    if (text.size() > start)
        take(start, text.size() - start, current);
    return current;
}

} // namespace tarvex::rtf
