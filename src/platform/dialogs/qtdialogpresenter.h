#pragma once

#include "platform/dialogs/dialogpresenter.h"

#include <QPointer>

#include <memory>

class QColorDialog;
class QFontDialog;
class QGroupBox;
class QPrinter;

namespace tarvex {

class FontColorButton;
class QtFileDialog;

// The dialogs behind CommonDialog, shown as Qt's dialogs over the active window. Each
// dialog is built when it is first shown and reused afterwards, so it keeps its folder,
// its size and its custom colours for the run.
class QtDialogPresenter : public DialogPresenter
{
public:
    QtDialogPresenter();
    ~QtDialogPresenter() override;

    std::optional<QString> showOpen(const FileDialogRequest &request) override;
    std::optional<QString> showSave(const FileDialogRequest &request) override;
    std::optional<std::uint32_t> showColor(std::uint32_t initial) override;
    std::optional<FontChoice> showFont(const FontChoice &initial, std::int32_t flags) override;
    std::optional<std::int16_t> showPrinter(std::int16_t copies, bool makeDefault) override;

    // The copies chosen in the Print dialog are handed to the caller, which prints them
    // one by one, so the printer itself always prints one copy per job.
    QPrinter &printer() override;

private:
    QtFileDialog &fileDialog(QPointer<QtFileDialog> &dialog, bool save);
    QFontDialog &fontDialog();

    QPointer<QtFileDialog> m_openDialog;
    QPointer<QtFileDialog> m_saveDialog;
    QPointer<QColorDialog> m_colorDialog;
    QPointer<QFontDialog> m_fontDialog;
    QPointer<QGroupBox> m_fontEffects; // the group of the underline and strikeout boxes
    QPointer<FontColorButton> m_fontColor;
    std::unique_ptr<QPrinter> m_printer;
};

} // namespace tarvex
