#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace tarvex {

class FileReplacement;
class FileSystem;

// File number 1, the one output channel of Save and Save As. Its open, write and close are
// the stages of one atomic replacement of the file, so a save that stops at any of them
// leaves the earlier file whole. The channel is released when it goes out of scope, however
// the command ended.
class OutputFile
{
public:
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Opens the file for output; anything opened before is dropped first.
    void open(FileSystem &files, const QString &name);
    // Writes the whole content, in place of what was written before. With nothing open it
    // fails as a write to a bad file number (52).
    void write(const QByteArray &bytes);
    // Puts what was written in the file's place. Nothing open: nothing to do. After a write
    // that failed, nothing is replaced: it fails, and the earlier file stays. A close tried
    // again after one that failed writes the whole content again to a new file: after a
    // failed sync, Linux may report a later sync of the same file as a success for data it
    // lost.
    void close();
    // Whether the content is in the file's place: the last close put it there (although its
    // folder may not have been synced).
    bool inPlace() const { return m_inPlace; }

private:
    std::unique_ptr<FileReplacement> m_replacement;
    FileSystem *m_files = nullptr;
    QString m_name;
    QByteArray m_written; // shared with the caller's bytes, not copied
    bool m_writeDone = false;
    bool m_closeFailed = false;
    bool m_inPlace = false;
};

} // namespace tarvex
