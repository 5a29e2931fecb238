#include "platform/dialogs/qtdialogpresenter.h"

#include "platform/dialogs/colorref.h"
#include "platform/dialogs/commondialog.h"
#include "platform/dialogs/fontcolorbutton.h"
#include "platform/dialogs/qtfiledialog.h"
#include "platform/services/ownerwindow.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <limits>

namespace tarvex {

namespace {

// Font dialog flags of the common dialog that change what Qt's dialog shows.
constexpr std::int32_t FontEffects = 0x100; // the underline and strikeout boxes

// Keeps a reused dialog over the window that is active now, so it is modal to it and
// centred on it, and goes away with it.
void placeOverActiveWindow(QDialog &dialog)
{
    QWidget *owner = ownerWindow();
    if (owner && owner != &dialog && dialog.parentWidget() != owner)
        dialog.setParent(owner, dialog.windowFlags() | Qt::Dialog);
}

void deleteIfUnowned(QWidget *dialog)
{
    if (dialog && !dialog->parent())
        delete dialog;
}

} // namespace

QtDialogPresenter::QtDialogPresenter() = default;

QtDialogPresenter::~QtDialogPresenter()
{
    // Dialogs over a window go with the window; those made without one go here.
    deleteIfUnowned(m_openDialog);
    deleteIfUnowned(m_saveDialog);
    deleteIfUnowned(m_colorDialog);
    deleteIfUnowned(m_fontDialog);
}

QtFileDialog &QtDialogPresenter::fileDialog(QPointer<QtFileDialog> &dialog, bool save)
{
    if (!dialog) {
        dialog = new QtFileDialog(save ? QtFileDialog::Purpose::Save : QtFileDialog::Purpose::Open,
                                  ownerWindow());
    }
    placeOverActiveWindow(*dialog);
    return *dialog;
}

std::optional<QString> QtDialogPresenter::showOpen(const FileDialogRequest &request)
{
    return fileDialog(m_openDialog, false).run(request);
}

std::optional<QString> QtDialogPresenter::showSave(const FileDialogRequest &request)
{
    return fileDialog(m_saveDialog, true).run(request);
}

std::optional<std::uint32_t> QtDialogPresenter::showColor(std::uint32_t initial)
{
    if (!m_colorDialog)
        m_colorDialog = new QColorDialog(ownerWindow());
    placeOverActiveWindow(*m_colorDialog);
    m_colorDialog->setCurrentColor(colorFromRef(initial));
    if (m_colorDialog->exec() != QDialog::Accepted)
        return std::nullopt;
    return colorToRef(m_colorDialog->selectedColor());
}

// Qt's own font dialog (the desktop's may not offer the effects, and we must be able to hide
// them), with a colour button added to its effects; the sample shows the colour.
QFontDialog &QtDialogPresenter::fontDialog()
{
    if (!m_fontDialog) {
        m_fontDialog = new QFontDialog(ownerWindow());
        m_fontDialog->setOption(QFontDialog::DontUseNativeDialog);
        m_fontColor = new FontColorButton(m_fontDialog);
        QLineEdit *sample = nullptr;
        for (QGroupBox *group : m_fontDialog->findChildren<QGroupBox *>()) {
            if (!group->findChildren<QCheckBox *>().isEmpty()) {
                m_fontEffects = group;
                group->layout()->addWidget(m_fontColor);
            } else if (!sample) {
                sample = group->findChild<QLineEdit *>();
            }
        }
        if (sample) {
            QObject::connect(m_fontColor, &FontColorButton::colorChanged, sample,
                             [sample](const QColor &color) {
                                 QPalette palette = sample->palette();
                                 palette.setColor(QPalette::Text, color);
                                 sample->setPalette(palette);
                             });
        }
    }
    placeOverActiveWindow(*m_fontDialog);
    return *m_fontDialog;
}

std::optional<FontChoice> QtDialogPresenter::showFont(const FontChoice &initial, std::int32_t flags)
{
    QFontDialog &dialog = fontDialog();

    // Qt's dialog lists only the fonts that exist, all of them usable on screen, so the
    // screen-fonts and force-exist flags hold by themselves; the effects are shown only
    // when asked for.
    const bool effects = flags & FontEffects;
    if (m_fontEffects)
        m_fontEffects->setVisible(effects);

    QFont start = dialog.currentFont();
    // QFontDialog matches a style name before bold and italic: a name left over from the
    // dialog's previous font ("Regular", "Oblique") would override the styles set below.
    start.setStyleName(QString());
    // The dialog lists installed families only; one it does not list (such as a designed
    // "Times New Roman") it would replace by its list's first entry, so it is shown as the
    // face that stands in for it.
    if (!initial.name.isEmpty())
        start.setFamily(QFontDatabase::families().contains(initial.name)
                            ? initial.name
                            : QFontInfo(QFont(initial.name)).family());
    if (initial.size > 0)
        start.setPointSizeF(initial.size);
    start.setBold(initial.bold);
    start.setItalic(initial.italic);
    start.setUnderline(effects && initial.underline);
    start.setStrikeOut(effects && initial.strikethru);
    dialog.setCurrentFont(start);
    const QFont shown = dialog.currentFont();
    m_fontColor->setColor(colorFromRef(initial.color));

    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    FontChoice choice;
    // A face or size the user left as shown gives back the name and size it was shown for:
    // the stand-in's name, or a size rounded for the size box, would change the text.
    choice.name = chosen.family() == shown.family() && !initial.name.isEmpty() ? initial.name
                                                                               : chosen.family();
    choice.size = chosen.pointSizeF() == shown.pointSizeF() && initial.size > 0
                      ? initial.size
                      : static_cast<float>(chosen.pointSizeF());
    choice.bold = chosen.bold();
    choice.italic = chosen.italic();
    choice.underline = effects ? chosen.underline() : initial.underline;
    choice.strikethru = effects ? chosen.strikeOut() : initial.strikethru;
    choice.color = effects ? colorToRef(m_fontColor->color()) : initial.color;
    return choice;
}

std::optional<std::int16_t> QtDialogPresenter::showPrinter(std::int16_t copies, bool makeDefault)
{
    // Without makeDefault the choice is made on a scratch printer and the program's
    // printer stays as it was.
    QPrinter &program = printer();
    std::unique_ptr<QPrinter> scratch;
    if (!makeDefault) {
        scratch = std::make_unique<QPrinter>();
        scratch->setPrinterName(program.printerName());
    }
    QPrinter &target = makeDefault ? program : *scratch;
    target.setCopyCount(std::max<int>(copies, 1));

    QPrintDialog dialog(&target, ownerWindow());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    const int chosen = target.copyCount();
    program.setCopyCount(1);
    if (!accepted)
        return std::nullopt;
    return static_cast<std::int16_t>(
        std::min<int>(chosen, std::numeric_limits<std::int16_t>::max()));
}

QPrinter &QtDialogPresenter::printer()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

} // namespace tarvex
