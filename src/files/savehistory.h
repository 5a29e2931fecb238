#pragma once

#include <QString>

#include <optional>
#include <set>

namespace tarvex {

// What the save commands remember from one command to the next, beside the document name:
// the file the document was opened from while no name has been confirmed since, and the
// files this run has written.
class SaveHistory
{
public:
    // After an Open the document name still belongs to the earlier document, so the next
    // save asks for a name, starting at the opened file, instead of writing over it.
    void opened(const QString &path) { m_opened = path; }
    // A name was confirmed in the Save dialog, or New made the document untitled.
    void forgetOpenedFile() { m_opened.reset(); }
    const std::optional<QString> &openedFile() const { return m_opened; }

    // A file this run wrote may be written again without a question.
    void wrote(const QString &name);
    bool hasWritten(const QString &name) const;

private:
    std::optional<QString> m_opened;
    std::set<QString> m_written; // absolute paths
};

} // namespace tarvex
