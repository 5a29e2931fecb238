#pragma once

#include "platform/dialogs/dialogpresenter.h"

#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace tarvex {

enum class DialogKind
{
    Open,
    Save,
    Color,
    Font,
    Printer
};

// One dialog as the program showed it, with what it was shown with. Only the fields
// of its kind are meaningful.
struct DialogRequest
{
    DialogKind kind = DialogKind::Open;
    FileDialogRequest file;  // Open, Save
    std::uint32_t color = 0; // Color: the starting colour
    FontChoice font;         // Font: the starting font
    std::int32_t fontFlags = 0;
    std::int16_t copies = 1; // Printer
    bool makeDefault = false;
};

// A DialogPresenter that answers from one queue per kind of dialog and records every
// request. std::nullopt in a queue stands for Cancel.
//
// A dialog shown with its queue empty is a test fault: it is reported as a failure of
// the running test (QTest::qFail) and answered with Cancel. allowUnscripted() turns
// that into a silent Cancel.
class ScriptedDialogs : public DialogPresenter
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void answerOpen(std::optional<QString> path) { m_open.push_back(std::move(path)); }
    void answerSave(std::optional<QString> path) { m_save.push_back(std::move(path)); }
    void answerColor(std::optional<std::uint32_t> color) { m_color.push_back(color); }
    void answerFont(std::optional<FontChoice> font) { m_font.push_back(std::move(font)); }
    void answerPrinter(std::optional<std::int16_t> copies) { m_printer.push_back(copies); }
    void cancelOpen() { answerOpen(std::nullopt); }
    void cancelSave() { answerSave(std::nullopt); }
    void cancelColor() { answerColor(std::nullopt); }
    void cancelFont() { answerFont(std::nullopt); }
    void cancelPrinter() { answerPrinter(std::nullopt); }
    void allowUnscripted(bool allow = true) { m_allowUnscripted = allow; }
    // Runs while a dialog is "on screen", after it was recorded and before it answers.
    void onShow(std::function<void(const DialogRequest &)> hook) { m_onShow = std::move(hook); }

    std::optional<QString> showOpen(const FileDialogRequest &request) override;
    std::optional<QString> showSave(const FileDialogRequest &request) override;
    std::optional<std::uint32_t> showColor(std::uint32_t initial) override;
    std::optional<FontChoice> showFont(const FontChoice &initial, std::int32_t flags) override;
    std::optional<std::int16_t> showPrinter(std::int16_t copies, bool makeDefault) override;
    // A PDF printer writing to printFile(), so a test can read what was printed.
    QPrinter &printer() override;
    QString printFile() const;

    const QList<DialogRequest> &requests() const { return m_requests; }
    QList<DialogRequest> requests(DialogKind kind) const;
    int count() const { return static_cast<int>(m_requests.size()); }
    int count(DialogKind kind) const { return static_cast<int>(requests(kind).size()); }
    const DialogRequest &last() const { return m_requests.back(); }
    // Answers queued and not yet used, over all kinds.
    int pendingAnswers() const;
    void clear();

private:
    template<typename T>
    std::optional<T> take(std::deque<std::optional<T>> &queue, const DialogRequest &request);

    std::deque<std::optional<QString>> m_open;
    std::deque<std::optional<QString>> m_save;
    std::deque<std::optional<std::uint32_t>> m_color;
    std::deque<std::optional<FontChoice>> m_font;
    std::deque<std::optional<std::int16_t>> m_printer;
    QList<DialogRequest> m_requests;
    QTemporaryDir m_printDir;
    std::unique_ptr<QPrinter> m_pdfPrinter;
    std::function<void(const DialogRequest &)> m_onShow;
    bool m_allowUnscripted = false;
};

} // namespace tarvex
