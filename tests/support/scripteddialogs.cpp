/*
 * Plays the program's dialogs from queued answers. Each show function packs its arguments into a
 * DialogRequest and hands it, with the queue of its kind, to take(), which records it, runs the
 * hook and gives the answer in the same order for all kinds. The printer stands apart: it is made
 * on first use and prints to a file in the object's own temporary directory.
 */
#include "scripteddialogs.h"

#include <QDir>
#include <QPrinter>
#include <QTest>

namespace tarvex {

namespace {

const char *kindName(DialogKind kind)
{
    switch (kind) {
    case DialogKind::Open:
        return "Open";
    case DialogKind::Save:
        return "Save";
    case DialogKind::Color:
        return "Color";
    case DialogKind::Font:
        return "Font";
    case DialogKind::Printer:
        return "Printer";
    }
    return "?";
}

} // namespace

ScriptedDialogs::ScriptedDialogs() = default;
// Destroying the unique_ptr member needs the complete QPrinter type, which this file includes.
ScriptedDialogs::~ScriptedDialogs() = default;

template<typename T>
std::optional<T> ScriptedDialogs::take(std::deque<std::optional<T>> &queue,
                                       const DialogRequest &request)
{
    // The hook runs before the queue is looked at, so an answer queued from inside the hook still
    // serves this dialog.
    m_requests.append(request);
    if (m_onShow)
        m_onShow(m_requests.back());
    if (queue.empty()) {
        if (!m_allowUnscripted) {
            const QByteArray message =
                QByteArray(kindName(request.kind)) + " dialog shown with no scripted answer";
            QTest::qFail(message.constData(), __FILE__, __LINE__);
        }
        return std::nullopt;
    }
    // A queued Cancel comes out as nullopt, the same result as for an empty queue, but it never
    // fails the test.
    std::optional<T> answer;
    answer.swap(queue.front());
    queue.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::showOpen(const FileDialogRequest &request)
{
    DialogRequest shown;
    shown.kind = DialogKind::Open;
    shown.file = request;
    return take(m_open, shown);
}

std::optional<QString> ScriptedDialogs::showSave(const FileDialogRequest &request)
{
    DialogRequest shown;
    shown.kind = DialogKind::Save;
    shown.file = request;
    return take(m_save, shown);
}

std::optional<std::uint32_t> ScriptedDialogs::showColor(std::uint32_t initial)
{
    DialogRequest shown;
    shown.kind = DialogKind::Color;
    shown.color = initial;
    return take(m_color, shown);
}

std::optional<FontChoice> ScriptedDialogs::showFont(const FontChoice &initial, std::int32_t flags)
{
    DialogRequest shown;
    shown.kind = DialogKind::Font;
    shown.font = initial;
    shown.fontFlags = flags;
    return take(m_font, shown);
}

std::optional<std::int16_t> ScriptedDialogs::showPrinter(std::int16_t copies, bool makeDefault)
{
    DialogRequest shown;
    shown.kind = DialogKind::Printer;
    shown.copies = copies;
    shown.makeDefault = makeDefault;
    return take(m_printer, shown);
}

QPrinter &ScriptedDialogs::printer()
{
    // Later calls return the same object, so settings made on it last from one print to the next.
    if (!m_pdfPrinter) {
        m_pdfPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_pdfPrinter->setOutputFormat(QPrinter::PdfFormat);
        m_pdfPrinter->setOutputFileName(printFile());
    }
    return *m_pdfPrinter;
}

QString ScriptedDialogs::printFile() const
{
    return QDir(m_printDir.path()).filePath(QStringLiteral("printed.pdf"));
}

QList<DialogRequest> ScriptedDialogs::requests(DialogKind kind) const
{
    QList<DialogRequest> ofKind;
    for (const DialogRequest &request : m_requests) {
        if (request.kind == kind)
            ofKind.append(request);
    }
    return ofKind;
}

int ScriptedDialogs::pendingAnswers() const
{
    // A queued Cancel is an entry like any other and counts too.
    return static_cast<int>(m_open.size() + m_save.size() + m_color.size() + m_font.size() +
                            m_printer.size());
}

void ScriptedDialogs::clear()
{
    // Only answers and records go. The hook, the allowUnscripted() setting, the printer and a file
    // already printed stay as they are.
    m_open.clear();
    m_save.clear();
    m_color.clear();
    m_font.clear();
    m_printer.clear();
    m_requests.clear();
}

} // namespace tarvex
