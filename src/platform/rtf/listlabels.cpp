/*
 * Builds the label of a numbered list item from its number alone, and finds the direction that
 * decides the label's order. A NumberedLabels object copies the style, prefix and suffix from a
 * list format once and then serves any number of items. Callers ask exact() first, since label()
 * does not check the style or the number itself.
 */
#include "platform/rtf/listlabels.h"

#include <array>
#include <charconv>

namespace tarvex::rtf {

namespace {

void appendLetters(QString &out, int item, char16_t first)
{
    // Bijective base 26, the most significant letter first.
    std::array<char16_t, 8> letters{};
    // Letters come out last first and are then added in reverse: 28 gives (28 - 1) % 26 = 1, "b",
    // then n = 27 / 26 = 1 gives "a", so the label is "ab". The largest int needs seven letters,
    // so eight places are enough.
    std::size_t count = 0;
    for (int n = item; n > 0; n = (n - 1) / 26)
        letters[count++] = char16_t(first + (n - 1) % 26);
    while (count > 0)
        out += QChar(letters[--count]);
}

void appendRoman(QString &out, int item, bool upper)
{
    static constexpr std::array<std::pair<int, const char *>, 13> values{{{1000, "m"},
                                                                          {900, "cm"},
                                                                          {500, "d"},
                                                                          {400, "cd"},
                                                                          {100, "c"},
                                                                          {90, "xc"},
                                                                          {50, "l"},
                                                                          {40, "xl"},
                                                                          {10, "x"},
                                                                          {9, "ix"},
                                                                          {5, "v"},
                                                                          {4, "iv"},
                                                                          {1, "i"}}};
    int n = item;
    // The values must stay in falling order with the subtractive pairs among them: 1994 takes m,
    // cm, xc and iv, giving "mcmxciv". With 1 ahead of 4, a 4 would come out as "iiii".
    for (const auto &[value, digits] : values) {
        for (; n >= value; n -= value)
            for (const char *c = digits; *c; ++c)
                out += QChar(upper ? char16_t(*c - 'a' + 'A') : char16_t(*c));
    }
}

} // namespace

NumberedLabels::NumberedLabels(const QTextListFormat &format)
    : m_style(format.style())
{
    if (format.hasProperty(QTextFormat::ListNumberPrefix))
        m_prefix = format.numberPrefix();
    // An unset suffix keeps the member's default "."; one set to an empty string replaces it, so
    // the label then ends without a dot.
    if (format.hasProperty(QTextFormat::ListNumberSuffix))
        m_suffix = format.numberSuffix();
}

bool NumberedLabels::exact(int item) const
{
    // Zero and negative numbers have no letters or roman digits, and 4000 would need a fourth "m".
    switch (m_style) {
    case QTextListFormat::ListDecimal:
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        return item > 0;
    case QTextListFormat::ListLowerRoman:
    case QTextListFormat::ListUpperRoman:
        return item > 0 && item < 4000;
    default:
        return false;
    }
}

QString NumberedLabels::label(int item, Qt::LayoutDirection direction) const
{
    QString out;
    label(item, direction, out);
    return out;
}

// Call this only where exact() is true: any style not named in the switch, a bullet included,
// would come out as a lower-case roman number.
void NumberedLabels::label(int item, Qt::LayoutDirection direction, QString &out) const
{
    const bool rightToLeft = direction == Qt::RightToLeft;
    out.resize(0); // keeps its room
    // Right to left, prefix and suffix change places in the string: item 3 with the suffix "." is
    // "3." left to right and ".3" right to left.
    out += rightToLeft ? m_suffix : m_prefix;
    switch (m_style) {
    case QTextListFormat::ListDecimal: {
        // An int takes at most 11 characters with its sign, so to_chars cannot run out of room; it
        // writes no terminator, hence the explicit length.
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, item).ptr;
        out += QLatin1StringView(digits, end - digits);
        break;
    }
    case QTextListFormat::ListLowerAlpha:
    case QTextListFormat::ListUpperAlpha:
        appendLetters(out, item, m_style == QTextListFormat::ListUpperAlpha ? u'A' : u'a');
        break;
    default:
        appendRoman(out, item, m_style == QTextListFormat::ListUpperRoman);
        break;
    }
    out += rightToLeft ? m_prefix : m_suffix;
}

std::optional<Qt::LayoutDirection> strongDirection(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t unit = text[i].unicode();
        // Both halves are joined and the index moves past the second, so the pair is looked up as
        // one character.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            unit = QChar::surrogateToUcs4(char16_t(unit), text[++i].unicode());
        switch (QChar::direction(unit)) {
        case QChar::DirL:
            return Qt::LeftToRight;
        case QChar::DirR:
        case QChar::DirAL:
            return Qt::RightToLeft;
        default:
            break;
        }
    }
    // Digits, spaces and punctuation have no strong direction and are passed over: "12 abc" is
    // left to right because of the "a", while "12." ends here.
    return std::nullopt;
}

} // namespace tarvex::rtf
