#pragma once

#include <QColor>
#include <QPushButton>

namespace tarvex {

// The font dialog's colour choice: a button showing the colour, which opens a colour dialog
// to change it. Qt's font dialog has no colour of its own.
class FontColorButton : public QPushButton
{
    Q_OBJECT
public:
    explicit FontColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged(const QColor &color);

private:
    void choose();

    QColor m_color = Qt::black;
};

} // namespace tarvex
