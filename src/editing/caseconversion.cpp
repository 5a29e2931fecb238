#include "editing/caseconversion.h"

#include "platform/richtext/richtextbox.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <iterator>

namespace tarvex {

namespace {

// The case form of single characters by the locale, each looked up once.
class CaseForms
{
public:
    CaseForms(LetterCase wanted, const QLocale &locale)
        : m_wanted(wanted)
        , m_locale(locale)
    {
    }

    // The form of one character (one or two UTF-16 units), of the same length.
    QStringView of(QStringView character)
    {
        const char32_t code = character.size() == 2
                                  ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                  : character.at(0).unicode();
        auto known = m_forms.constFind(code);
        if (known == m_forms.cend()) {
            const QString one = character.toString();
            QString form =
                m_wanted == LetterCase::Upper ? m_locale.toUpper(one) : m_locale.toLower(one);
            if (form.size() != one.size())
                form = one;
            known = m_forms.insert(code, form);
        }
        return *known;
    }

private:
    LetterCase m_wanted;
    const QLocale &m_locale;
    QHash<char32_t, QString> m_forms;
};

constexpr char16_t capitalSigma = u'\u03A3';
constexpr char16_t finalSigma = u'\u03C2';

// The character that starts at `at`, and the position after it.
char32_t codeAt(QStringView text, qsizetype &at)
{
    const QChar first = text.at(at++);
    if (first.isHighSurrogate() && at < text.size() && text.at(at).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(at++));
    return first.unicode();
}

// The character that ends at `end`, and the position before it.
char32_t codeBefore(QStringView text, qsizetype &end)
{
    const QChar last = text.at(--end);
    if (last.isLowSurrogate() && end > 0 && text.at(end - 1).isHighSurrogate()) {
        --end;
        return QChar::surrogateToUcs4(text.at(end), last);
    }
    return last.unicode();
}

bool isCased(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Letter_Uppercase:
    case QChar::Letter_Lowercase:
    case QChar::Letter_Titlecase:
        return true;
    default:
        return false;
    }
}

// What may stand inside a word without ending it: marks, format characters, modifiers,
// and the apostrophes, stops and colons that join the parts of a word.
bool isCaseIgnorable(char32_t code)
{
    switch (QChar::category(code)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Letter_Modifier:
    case QChar::Symbol_Modifier:
        return true;
    default:
        break;
    }
    constexpr char32_t joiners[] = {
        U'\'',     U'.',      U':',      U'\u00B7', U'\u0387', U'\u05F4', U'\u2018', U'\u2019',
        U'\u2024', U'\u2027', U'\uFE13', U'\uFE52', U'\uFE55', U'\uFF07', U'\uFF0E', U'\uFF1A'};
    return std::find(std::begin(joiners), std::end(joiners), code) != std::end(joiners);
}

// A capital sigma at `at` ends a word: a cased letter comes before it and none after it,
// across what may stand inside a word.
bool endsAWord(QStringView text, qsizetype at)
{
    char32_t before = 0;
    for (qsizetype i = at; i > 0;) {
        before = codeBefore(text, i);
        if (!isCaseIgnorable(before))
            break;
        before = 0;
    }
    if (!isCased(before))
        return false;
    for (qsizetype i = at + 1; i < text.size();) {
        const char32_t after = codeAt(text, i);
        if (!isCaseIgnorable(after))
            return !isCased(after);
    }
    return true;
}

} // namespace

QString convertedCase(QStringView text, LetterCase wanted, const QLocale &locale)
{
    return convertedCase(text, 0, text.size(), wanted, locale);
}

QString convertedCase(QStringView text, qsizetype start, qsizetype length, LetterCase wanted,
                      const QLocale &locale)
{
    CaseForms forms(wanted, locale);
    QString converted;
    converted.reserve(length);
    const qsizetype end = start + length;
    for (qsizetype i = start; i < end;) {
        const qsizetype width =
            text.at(i).isHighSurrogate() && i + 1 < end && text.at(i + 1).isLowSurrogate() ? 2 : 1;
        // The one lowercase form that hangs on the letters around it.
        if (wanted == LetterCase::Lower && text.at(i) == capitalSigma && endsAWord(text, i))
            converted.append(QChar(finalSigma));
        else
            converted.append(forms.of(text.sliced(i, width)));
        i += width;
    }
    return converted;
}

void convertCase(RichTextBox &editor, LetterCase wanted)
{
    // 1. to 3. Read, convert and write back the selected text, character by character in
    // place: written back through SelText, the whole selection would take one style and
    // lose the bold or italic words inside it. A run is read in its paragraph, whose
    // words may go on past the run.
    const QLocale locale;
    editor.mapSelCharacters([&](const RunInParagraph &run) {
        return convertedCase(run.paragraph, run.start, run.length, wanted, locale);
    });
}

} // namespace tarvex
