#include "platform/controls/backcolor.h"

#include "platform/dialogs/colorref.h"

#include <QPaintEvent>
#include <QPainter>

namespace tarvex {

std::uint32_t BackColor(const QWidget &control)
{
    if (const auto *area = qobject_cast<const ClientArea *>(&control))
        return colorToRef(area->backColor());
    return colorToRef(control.palette().color(QPalette::Window));
}

void setBackColor(QWidget &control, std::uint32_t color)
{
    if (auto *area = qobject_cast<ClientArea *>(&control))
        return area->setBackColor(colorFromRef(color));
    // A role set on the widget's own palette is kept when the application's palette
    // changes; only the window role, so buttons on a frame keep their faces.
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, colorFromRef(color));
    control.setPalette(palette);
    control.setAutoFillBackground(true);
}

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

QColor ClientArea::backColor() const
{
    return m_backColor.value_or(palette().color(QPalette::Window));
}

void ClientArea::setBackColor(const QColor &color)
{
    m_backColor = color;
    update();
}

void ClientArea::paintEvent(QPaintEvent *event)
{
    if (!m_backColor)
        return; // the palette's face colour, filled in by the auto-fill
    QPainter painter(this);
    painter.fillRect(event->rect(), *m_backColor);
}

} // namespace tarvex
