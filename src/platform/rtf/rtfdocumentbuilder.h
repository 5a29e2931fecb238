#pragma once

#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextListFormat>

#include <map>

class QImage;
class QTextDocument;

namespace tarvex::rtf {

// Appends to a document through one cursor inside one edit block, with undo off while it
// works. Text of one format is collected and inserted as a single run.
class DocumentBuilder
{
public:
    explicit DocumentBuilder(QTextDocument &document);
    ~DocumentBuilder();
    DocumentBuilder(const DocumentBuilder &) = delete;
    DocumentBuilder &operator=(const DocumentBuilder &) = delete;

    // The format of the text appended from now on.
    void setCharFormat(const QTextCharFormat &format);
    void appendText(QStringView text);
    void appendChar(QChar c);
    // Makes a paragraph an item of the list called instance, created with format when new.
    struct ListItem
    {
        int instance = 0;
        QTextListFormat format;
    };

    // Ends the current paragraph with the given format. The next one only opens when
    // something comes after the break: a break right before the end of the document closes
    // the last paragraph and opens none, as word processors read it.
    void endParagraph(const QTextBlockFormat &format, const ListItem *item = nullptr);
    // Opens the paragraph after a break even while it is still empty.
    void openParagraph();
    // Adds the picture as a document resource and shows it at displaySize (pixels).
    void appendImage(const QImage &image, QSizeF displaySize);
    // True when the current paragraph holds anything yet.
    bool paragraphHasContent() const { return m_paragraphHasContent || !m_pending.isEmpty(); }
    // Gives the last paragraph its format, unless a break closed it already, and closes the
    // edit block.
    void finish(const QTextBlockFormat &lastParagraph, const ListItem *item = nullptr);

private:
    void flush();
    void formatParagraph(const QTextBlockFormat &format, const ListItem *item);

    QTextDocument &m_document;
    QTextCursor m_cursor;
    bool m_undoWasEnabled;
    bool m_finished = false;
    bool m_paragraphHasContent = false;
    // The paragraph break waiting for anything to follow it, with the formats its new
    // paragraph starts with.
    bool m_breakPending = false;
    QTextBlockFormat m_breakBlockFormat;
    QTextCharFormat m_breakCharFormat;
    int m_images = 0;
    QString m_pending;
    QTextCharFormat m_format;
    std::map<int, QTextList *> m_lists;
};

} // namespace tarvex::rtf
