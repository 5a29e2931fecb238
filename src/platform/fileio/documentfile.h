#pragma once

#include <QString>

#include <memory>

class QTextDocument;

namespace tarvex {

class FileSystem;

// Reads a file into a new document, not yet shown anywhere: RTF when the file starts with
// {\rtf (also as UTF-16 or UTF-32 text with a byte-order mark), plain text otherwise. Fails
// with a RuntimeFailure: FileNotFound (53) for a missing file, the other file error numbers
// by the failure's meaning, and a number outside the table with a reason for content that
// cannot be read: RTF the reader refuses, and files that are neither RTF nor text (NUL bytes
// without a UTF-16 or UTF-32 byte-order mark). *exact turns false for text that is not the
// file's bytes as they stand (no encoding reads them all), which a save would change.
std::unique_ptr<QTextDocument> readDocumentFile(FileSystem &files, const QString &path,
                                                bool *exact = nullptr);

} // namespace tarvex
