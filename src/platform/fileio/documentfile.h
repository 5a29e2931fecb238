#pragma once

#include <QString>

#include <memory>

class QTextDocument;

namespace tarvex {

class FileSystem;

// Reads a file into a new document, not yet shown anywhere: RTF when the file starts with
// {\rtf, plain text otherwise. Fails with a RuntimeFailure: FileNotFound (53) for a
// missing file, the other file error numbers by the failure's meaning, and a number
// outside the table with a reason for content that cannot be read.
std::unique_ptr<QTextDocument> readDocumentFile(FileSystem &files, const QString &path);

} // namespace tarvex
