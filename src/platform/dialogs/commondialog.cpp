/*
 * Each Show call hands the stored properties to the presenter and writes the user's choice back,
 * so the next call starts from it. An empty result means the dialog was cancelled, and the call
 * goes through cancelled() before anything is stored. That either fails or lets the call return
 * quietly.
 */
#include "platform/dialogs/commondialog.h"

#include "platform/dialogs/dialogpresenter.h"
#include "platform/failures/runtimefailure.h"

#include <QRegularExpression>

namespace tarvex {

namespace {

// Qt names a family that more than one foundry makes "Family [foundry]"; documents,
// other programs and font matching know it by the family alone.
QString withoutFoundry(const QString &name)
{
    // Anchored at the end, so only a trailing bracket goes: "Helvetica [x]" becomes "Helvetica".
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^][]*\\]$"));
    QString family = name;
    family.remove(foundry);
    // A name that is only a bracket, such as "[x]", would become empty, so it is kept whole.
    return family.isEmpty() ? name : family;
}

} // namespace

CommonDialog::CommonDialog(DialogPresenter &presenter, QObject *parent)
    : QObject(parent)
    , m_presenter(presenter)
{
}

void CommonDialog::ShowOpen()
{
    const std::optional<QString> path = m_presenter.showOpen({m_fileName, m_filter, m_flags});
    if (!path)
        return cancelled();
    m_fileName = *path;
}

bool CommonDialog::ShowSave()
{
    const std::optional<QString> path = m_presenter.showSave({m_fileName, m_filter, m_flags});
    if (!path) {
        cancelled();
        return false;
    }
    m_fileName = *path;
    return true;
}

void CommonDialog::ShowColor()
{
    const std::optional<std::uint32_t> color = m_presenter.showColor(m_color);
    if (!color)
        return cancelled();
    m_color = *color;
}

void CommonDialog::ShowFont()
{
    // Filled by position: the order must follow FontChoice's members, as swapped bools would still
    // compile.
    const FontChoice current{m_fontName,      m_fontSize,       m_fontBold, m_fontItalic,
                             m_fontUnderline, m_fontStrikethru, m_color};
    const std::optional<FontChoice> font = m_presenter.showFont(current, m_flags);
    if (!font)
        return cancelled();
    m_fontName = withoutFoundry(font->name);
    m_fontSize = font->size;
    m_fontBold = font->bold;
    m_fontItalic = font->italic;
    m_fontUnderline = font->underline;
    m_fontStrikethru = font->strikethru;
    m_color = font->color;
}

void CommonDialog::ShowPrinter()
{
    // Only the copy count comes back; the choice of printer stays with the presenter.
    const std::optional<std::int16_t> copies = m_presenter.showPrinter(m_copies, m_printerDefault);
    if (!copies)
        return cancelled();
    m_copies = *copies;
}

void CommonDialog::cancelled() const
{
    if (m_cancelError)
        raiseFailure(CancelErrorNumber);
}

} // namespace tarvex
