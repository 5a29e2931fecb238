#include "editing/caseconversion.h"

#include "platform/richtext/richtextbox.h"

#include <QHash>
#include <QLocale>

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

} // namespace

QString convertedCase(QStringView text, LetterCase wanted, const QLocale &locale)
{
    CaseForms forms(wanted, locale);
    QString converted;
    converted.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        converted.append(forms.of(text.sliced(i, width)));
        i += width;
    }
    return converted;
}

void convertCase(RichTextBox &editor, LetterCase wanted)
{
    // 1. to 3. Read, convert and write back the selected text, character by character in
    // place: written back through SelText, the whole selection would take one style and
    // lose the bold or italic words inside it.
    const QLocale locale;
    editor.mapSelCharacters(
        [&](QStringView selected) { return convertedCase(selected, wanted, locale); });
}

} // namespace tarvex
