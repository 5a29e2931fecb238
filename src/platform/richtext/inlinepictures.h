#pragma once

#include <QObject>
#include <QTextObjectInterface>

namespace tarvex {

// Sizes and draws the pictures of a document (image formats naming a document resource)
// for ParagraphLayout: the size the format gives, or the picture's own, scaled in
// proportion when the format gives one side only.
class InlinePictures : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    explicit InlinePictures(QObject *parent);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;
};

} // namespace tarvex
