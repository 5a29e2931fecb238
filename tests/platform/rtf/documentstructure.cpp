/*
 * Walks the document block by block and writes positions, formats and text into one string that
 * tests can compare. A list or table is described at the moment a block or format first refers to
 * it, and by its short name after that. Naming an object can therefore add lines to the output, so
 * the names a line needs are looked up before that line is added. Properties are written by number
 * with Qt's own defaults left out.
 */
#include "documentstructure.h"

#include <QDebug>
#include <QMap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>

namespace tarvex::rtf::test {

namespace {

// The special kinds are asked for before the general ones. A table format is also a frame format,
// and image and cell formats are also character formats, so the other order would compare them
// with the wrong defaults.
QTextFormat qtDefaults(const QTextFormat &format)
{
    if (format.isTableCellFormat())
        return QTextTableCellFormat();
    if (format.isTableFormat())
        return QTextTableFormat();
    if (format.isFrameFormat())
        return QTextFrameFormat();
    if (format.isListFormat())
        return QTextListFormat();
    if (format.isImageFormat())
        return QTextImageFormat();
    if (format.isCharFormat())
        return QTextCharFormat();
    if (format.isBlockFormat())
        return QTextBlockFormat();
    return QTextFormat();
}

class Dump
{
public:
    explicit Dump(const QTextDocument &document)
        : m_document(document)
    {
    }

    QString run()
    {
        int number = 0;
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            addBlock(block, number++);
        return m_out;
    }

private:
    QString value(const QVariant &v) const
    {
        QString text;
        // The debug form shows the type along with the value, so an int 1 and a bool true stay
        // different. The temporary QDebug ends with this statement, so the text is complete when
        // it is returned.
        QDebug(&text).nospace() << v;
        return text;
    }

    // The format's properties by number; an object index becomes the object's name. A
    // property a new format of the kind already has, with the same value, is Qt's default,
    // not something the reader set: Qt versions differ there (Qt 6.8 gives new lists a
    // start and new tables collapsed borders), so it is left out.
    // So is a property that some Qt versions give every new format of its kind and others
    // not at all, when it holds that value: the output is then the same on every Qt.
    static bool isSomeQtsDefault(const QTextFormat &format, int key, const QVariant &value)
    {
        return format.isTableFormat() && key == QTextFormat::TableBorderCollapse &&
               value == QVariant(true);
    }

    QString properties(const QTextFormat &format)
    {
        QString text;
        const QTextFormat defaults = qtDefaults(format);
        // A QMap is sorted by key, so equal formats give equal text whatever order their
        // properties were set in.
        const QMap<int, QVariant> all = format.properties();
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            if ((defaults.hasProperty(it.key()) && defaults.property(it.key()) == it.value()) ||
                isSomeQtsDefault(format, it.key(), it.value()))
                continue;
            // The key is in hexadecimal, as in Qt's property list: a block's alignment begins with
            // " 1010=".
            text += QLatin1Char(' ') + QString::number(it.key(), 16) + QLatin1Char('=');
            if (it.key() == QTextFormat::ObjectIndex)
                text += objectName(m_document.objectForFormat(format));
            else
                text += value(it.value());
        }
        return text;
    }

    QString objectName(QTextObject *object)
    {
        if (!object)
            return QStringLiteral("none");
        auto it = m_names.find(object);
        if (it != m_names.end())
            return it.value();
        const bool table = qobject_cast<QTextTable *>(object);
        // Lists and tables share one count, so a table, a list and another table become T1, L2 and
        // T3.
        const QString name =
            QStringLiteral("%1%2").arg(table ? u"T" : u"L").arg(m_names.size() + 1);
        // The name is stored before the object is described: an object index in its own format
        // then finds the name instead of starting the description again.
        m_names.insert(object, name);
        m_out += name + QStringLiteral(" format") + properties(object->format()) + u'\n';
        if (auto *t = qobject_cast<QTextTable *>(object)) {
            m_out += name + QStringLiteral(" %1x%2\n").arg(t->rows()).arg(t->columns());
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    // A merged cell is returned for each grid place it covers. One that spans two
                    // columns is therefore written twice, with the same span.
                    const QTextTableCell cell = t->cellAt(r, c);
                    m_out += name +
                             QStringLiteral(" cell %1,%2 span %3x%4")
                                 .arg(r)
                                 .arg(c)
                                 .arg(cell.rowSpan())
                                 .arg(cell.columnSpan()) +
                             properties(cell.format()) + u'\n';
                }
        }
        return name;
    }

    QString place(const QTextBlock &block)
    {
        QString text;
        // Goes from the innermost frame outwards and puts each one in front, so the text reads
        // from the outside in: " T1(0,1) T2(0,0)" is the first cell of a table nested in a cell of
        // T1. A block in the root frame gets no text.
        for (QTextFrame *frame = m_document.frameAt(block.position());
             frame && frame != m_document.rootFrame(); frame = frame->parentFrame()) {
            auto *table = qobject_cast<QTextTable *>(frame);
            const QString name = objectName(frame);
            if (!table) {
                text.prepend(QStringLiteral(" frame ") + name);
                continue;
            }
            // For an outer table this finds the cell that holds the nested one, as the block's
            // position lies inside it.
            const QTextTableCell cell = table->cellAt(block.position());
            text.prepend(QStringLiteral(" %1(%2,%3)").arg(name).arg(cell.row()).arg(cell.column()));
        }
        return text;
    }

    void addBlock(const QTextBlock &block, int number)
    {
        // Looked up first, like the list below, so that the description of a new table or list
        // comes before the block's line.
        const QString where = place(block);
        QString list;
        if (QTextList *l = block.textList())
            list = QStringLiteral(" item %1 of ").arg(l->itemNumber(block)) + objectName(l) +
                   QStringLiteral(" (%1 items)").arg(l->count());
        m_out += QStringLiteral("block %1 at %2").arg(number).arg(block.position()) + where + list +
                 u'\n';
        m_out += QStringLiteral("  format") + properties(block.blockFormat()) + u'\n';
        m_out += QStringLiteral("  chars") + properties(block.charFormat()) + u'\n';
        // A fragment is a stretch of text with one character format. An empty block has none and
        // ends with its two format lines.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            m_out += QStringLiteral("  ") + value(fragment.text()) +
                     properties(fragment.charFormat()) + u'\n';
        }
    }

    const QTextDocument &m_document;
    QString m_out;
    QHash<QTextObject *, QString> m_names;
};

} // namespace

QString documentStructure(const QTextDocument &document)
{
    // Each call takes a new Dump, so the names start from 1 again and two documents can be
    // compared.
    return Dump(document).run();
}

} // namespace tarvex::rtf::test
