/*
 * Keeps the colour, its swatch and its listeners in step by sending every change through setColor.
 */
#include "platform/dialogs/fontcolorbutton.h"

#include <QColorDialog>
#include <QPixmap>

namespace tarvex {

FontColorButton::FontColorButton(QWidget *parent)
    : QPushButton(tr("&Color..."), parent)
{
    setObjectName(QStringLiteral("fontColor"));
    setAccessibleName(tr("Color"));
    // Inside a dialog an auto-default button could take the Enter key and open the colour dialog.
    setAutoDefault(false);
    setColor(m_color);
    connect(this, &QPushButton::clicked, this, &FontColorButton::choose);
}

void FontColorButton::setColor(const QColor &color)
{
    m_color = color;
    QPixmap swatch(iconSize());
    swatch.fill(color);
    setIcon(swatch);
    emit colorChanged(color);
}

void FontColorButton::choose()
{
    QColorDialog dialog(m_color, this);
    if (dialog.exec() == QDialog::Accepted)
        setColor(dialog.selectedColor());
}

} // namespace tarvex
