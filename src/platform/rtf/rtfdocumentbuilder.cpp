#include "rtfdocumentbuilder.h"

#include <QImage>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QUrl>

namespace tarvex::rtf {

DocumentBuilder::DocumentBuilder(QTextDocument &document)
    : m_document(document)
    , m_cursor(&document)
    , m_undoWasEnabled(document.isUndoRedoEnabled())
{
    m_document.setUndoRedoEnabled(false);
    m_cursor.movePosition(QTextCursor::End);
    m_cursor.beginEditBlock();
}

DocumentBuilder::~DocumentBuilder()
{
    if (!m_finished)
        finish(m_cursor.blockFormat());
}

void DocumentBuilder::setCharFormat(const QTextCharFormat &format)
{
    if (format == m_format)
        return;
    flush();
    m_format = format;
}

void DocumentBuilder::appendText(QStringView text)
{
    if (text.isEmpty())
        return;
    openParagraph();
    m_pending.append(text);
}

void DocumentBuilder::appendChar(QChar c)
{
    openParagraph();
    m_pending.append(c);
}

void DocumentBuilder::openParagraph()
{
    if (!std::exchange(m_breakPending, false))
        return;
    m_cursor.insertBlock(m_breakBlockFormat, m_breakCharFormat);
}

void DocumentBuilder::flush()
{
    if (m_pending.isEmpty())
        return;
    m_cursor.insertText(m_pending, m_format);
    m_pending.resize(0); // keeps its capacity for the next run
    m_paragraphHasContent = true;
}

void DocumentBuilder::formatParagraph(const QTextBlockFormat &format, const ListItem *item)
{
    m_cursor.setBlockFormat(format);
    if (!item)
        return;
    auto list = m_lists.find(item->instance);
    if (list != m_lists.end())
        list->second->add(m_cursor.block());
    else
        m_lists.emplace(item->instance, m_cursor.createList(item->format));
    m_cursor.mergeBlockFormat(format); // createList moves the indent
}

void DocumentBuilder::endParagraph(const QTextBlockFormat &format, const ListItem *item)
{
    openParagraph();
    flush();
    formatParagraph(format, item);
    m_breakPending = true;
    m_breakBlockFormat = format;
    m_breakCharFormat = m_format;
    m_paragraphHasContent = false;
}

void DocumentBuilder::appendImage(const QImage &image, QSizeF displaySize)
{
    openParagraph();
    flush();
    const QString name = QStringLiteral("tarvex-image:%1").arg(++m_images);
    m_document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    QTextImageFormat format;
    format.merge(m_format);
    format.setName(name);
    format.setWidth(displaySize.width());
    format.setHeight(displaySize.height());
    m_cursor.insertImage(format);
    m_paragraphHasContent = true;
}

void DocumentBuilder::finish(const QTextBlockFormat &lastParagraph, const ListItem *item)
{
    flush();
    if (std::exchange(m_breakPending, false)) {
        if (m_cursor.block().length() == 1) // a document of one empty paragraph
            m_cursor.setBlockCharFormat(m_breakCharFormat);
    } else {
        formatParagraph(lastParagraph, item);
        m_cursor.setBlockCharFormat(m_format);
    }
    m_cursor.endEditBlock();
    m_document.setUndoRedoEnabled(m_undoWasEnabled);
    m_finished = true;
}

} // namespace tarvex::rtf
