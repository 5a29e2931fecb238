/*
 * Sorts characters into the script classes that RTF formatting distinguishes, and answers
 * questions about a whole text from that. One classifier decides for a single code point; the
 * other functions walk UTF-16 text, join surrogate pairs before asking it, and differ in where
 * they look: through the whole text, back from its end, or at its first character. No state is
 * kept between calls.
 */
#include "platform/rtf/textscript.h"

#include <QChar>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarvex::rtf {

CharacterScript characterScript(char32_t c)
{
    // Setting bit 0x20 folds upper case onto lower, so 'A' (0x41) tests as 'a' (0x61), while
    // digits and punctuation stay outside the range.
    if (c < 0x80)
        return (c | 0x20) >= 'a' && (c | 0x20) <= 'z' ? CharacterScript::Latin
                                                      : CharacterScript::Weak;
    // CJK punctuation and the full- and half-width forms belong with East Asian text, though
    // Unicode counts many of them as common to all scripts.
    if ((c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF))
        return CharacterScript::EastAsian;
    switch (QChar::script(c)) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown:
        return CharacterScript::Weak;
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Hangul:
    case QChar::Script_Bopomofo:
    case QChar::Script_Yi:
        return CharacterScript::EastAsian;
    case QChar::Script_Hebrew:
    case QChar::Script_Arabic:
    case QChar::Script_Syriac:
    case QChar::Script_Thaana:
    case QChar::Script_Nko:
    case QChar::Script_Devanagari:
    case QChar::Script_Bengali:
    case QChar::Script_Gurmukhi:
    case QChar::Script_Gujarati:
    case QChar::Script_Oriya:
    case QChar::Script_Tamil:
    case QChar::Script_Telugu:
    case QChar::Script_Kannada:
    case QChar::Script_Malayalam:
    case QChar::Script_Sinhala:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Tibetan:
    case QChar::Script_Myanmar:
    case QChar::Script_Khmer:
        return CharacterScript::Complex;
    // Scripts not listed above, such as Greek and Cyrillic, count as Latin.
    default:
        return CharacterScript::Latin;
    }
}

NonLatinScripts nonLatinScripts(QStringView text)
{
    NonLatinScripts found;
    qsizetype i = 0;
#if defined(__SSE2__)
    // Most text is Latin: eight units at a time, up to the first that may not be.
    const __m128i below = _mm_set1_epi16(0x058F);
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    for (; i + 8 <= text.size(); i += 8) {
        const __m128i eight = _mm_loadu_si128(reinterpret_cast<const __m128i *>(units + i));
        // The saturating subtraction gives zero just for units up to 0x058F, so a full mask means
        // all eight can be skipped. Otherwise i stays at the start of this block and the loop
        // below goes through it again.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(eight, below), _mm_setzero_si128())) !=
            0xFFFF)
            break;
    }
#endif
    for (; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (c < 0x0590) // Latin, Greek, Cyrillic and Armenian end where Hebrew begins
            continue;
        // Surrogates lie above 0x0590, so the skip above never drops half of a pair.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        const CharacterScript script = characterScript(c);
        found.eastAsian |= script == CharacterScript::EastAsian;
        found.complex |= script == CharacterScript::Complex;
    }
    return found;
}

TextScript lastScript(QStringView text, TextScript before)
{
    // Backwards, so the first strong character met decides: in "abc 12" the digits and the blank
    // are passed over and 'c' gives Latin.
    for (qsizetype i = text.size(); i-- > 0;) {
        char32_t c = text[i].unicode();
        if (QChar::isLowSurrogate(c) && i > 0 && text[i - 1].isHighSurrogate()) {
            c = QChar::surrogateToUcs4(text[i - 1], text[i]);
            --i;
        }
        const CharacterScript script = characterScript(c);
        // CharacterScript has Weak in front of the values of TextScript, so EastAsian goes from 2
        // to 1. Both enums must keep the same order.
        if (script != CharacterScript::Weak)
            return TextScript(int(script) - 1);
    }
    return before;
}

bool startsWeak(QStringView text)
{
    // Empty text has no character to take a script, so it does not count as weak.
    if (text.isEmpty())
        return false;
    char32_t c = text[0].unicode();
    if (QChar::isHighSurrogate(c) && text.size() > 1 && text[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[0], text[1]);
    return characterScript(c) == CharacterScript::Weak;
}

} // namespace tarvex::rtf
