#pragma once

#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>

namespace tarvex {

class DialogPresenter;

// Flag values the commands set on a common dialog.
namespace DialogFlags {
inline constexpr std::int32_t OverwritePrompt = 2; // Save asks before returning an existing file
inline constexpr std::int32_t CreatePrompt = 8192; // Open offers to create a missing file
inline constexpr std::int32_t ScreenFontsEffectsForceExist = 65793;
} // namespace DialogFlags

// A common dialog: a set of properties kept for the whole run, and Show calls that present
// the matching dialog modally through a DialogPresenter. The presenter builds its dialog
// only when it is first shown. A cancelled Show leaves every property as it was; with
// CancelError set it then fails with CancelErrorNumber.
class CommonDialog : public QObject
{
    Q_OBJECT
public:
    CommonDialog(DialogPresenter &presenter, QObject *parent = nullptr);

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; } // "description|pattern|..."
    std::int32_t Flags() const { return m_flags; }
    void setFlags(std::int32_t flags) { m_flags = flags; }
    bool CancelError() const { return m_cancelError; }
    void setCancelError(bool on) { m_cancelError = on; }

    // 0x00BBGGRR: the colour dialog's choice, and the font dialog's colour effect.
    std::uint32_t Color() const { return m_color; }
    void setColor(std::uint32_t color) { m_color = color; }

    QString FontName() const { return m_fontName; }
    void setFontName(const QString &name) { m_fontName = name; }
    float FontSize() const { return m_fontSize; }
    void setFontSize(float size) { m_fontSize = size; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool on) { m_fontBold = on; }
    bool FontItalic() const { return m_fontItalic; }
    void setFontItalic(bool on) { m_fontItalic = on; }
    bool FontUnderline() const { return m_fontUnderline; }
    void setFontUnderline(bool on) { m_fontUnderline = on; }
    bool FontStrikethru() const { return m_fontStrikethru; }
    void setFontStrikethru(bool on) { m_fontStrikethru = on; }

    bool PrinterDefault() const { return m_printerDefault; }
    void setPrinterDefault(bool on) { m_printerDefault = on; }
    std::int16_t Copies() const { return m_copies; }
    void setCopies(std::int16_t copies) { m_copies = copies; }

    void ShowOpen();
    // True when the user confirmed a name; false when the dialog was cancelled with
    // CancelError off (the only way a caller can tell).
    bool ShowSave();
    void ShowColor();
    void ShowFont();
    void ShowPrinter();

private:
    // A cancelled Show ends here: fails with the cancel number when CancelError is set.
    void cancelled() const;

    DialogPresenter &m_presenter;
    QString m_fileName;
    QString m_filter;
    std::int32_t m_flags = 0;
    bool m_cancelError = false;
    std::uint32_t m_color = 0;
    QString m_fontName;
    float m_fontSize = 8;
    bool m_fontBold = false;
    bool m_fontItalic = false;
    bool m_fontUnderline = false;
    bool m_fontStrikethru = false;
    bool m_printerDefault = false;
    std::int16_t m_copies = 1;
};

} // namespace tarvex
