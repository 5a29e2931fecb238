#pragma once

#include <QString>

class QPrinter;

#include <cstdint>
#include <optional>

namespace tarvex {

// What a file dialog is shown with and what it gives back.
struct FileDialogRequest
{
    QString fileName; // the starting name in the file-name box, or a pattern such as "*.txt"
    QString filter;   // "description|pattern|description|pattern..."
    std::int32_t flags = 0;
};

struct FontChoice
{
    QString name;
    float size = 8;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethru = false;
    std::uint32_t color = 0; // 0x00BBGGRR
};

// Presents the modal dialogs behind CommonDialog. Each call returns the user's choice,
// or nothing when the dialog was cancelled. The Qt implementation shows Qt's dialogs;
// tests use a scripted presenter.
class DialogPresenter
{
public:
    virtual ~DialogPresenter() = default;
    virtual std::optional<QString> showOpen(const FileDialogRequest &request) = 0; // full path
    virtual std::optional<QString> showSave(const FileDialogRequest &request) = 0; // full path
    virtual std::optional<std::uint32_t> showColor(std::uint32_t initial) = 0;     // 0x00BBGGRR
    virtual std::optional<FontChoice> showFont(const FontChoice &initial, std::int32_t flags) = 0;
    // The number of copies chosen. With makeDefault the chosen printer becomes the one
    // the program prints on.
    virtual std::optional<std::int16_t> showPrinter(std::int16_t copies, bool makeDefault) = 0;
    // The printer the program prints on (the default printer), created when first used;
    // showPrinter with makeDefault sets it up. Each print job on it is one copy.
    virtual QPrinter &printer() = 0;
};

} // namespace tarvex
