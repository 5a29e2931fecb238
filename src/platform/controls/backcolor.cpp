#include "platform/controls/backcolor.h"

#include "platform/dialogs/colorref.h"

#include <QPaintEvent>
#include <QPainter>

namespace tarvex {

std::uint32_t BackColor(const QWidget &control)
{
    if (const auto *surface = dynamic_cast<const BackColorSurface *>(&control))
        return colorToRef(surface->surfaceColor(control));
    return colorToRef(control.palette().color(QPalette::Window));
}

void setBackColor(QWidget &control, std::uint32_t color)
{
    if (auto *surface = dynamic_cast<BackColorSurface *>(&control))
        return surface->setSurfaceColor(control, colorFromRef(color));
    // A role set on the widget's own palette is kept when the application's palette changes.
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, colorFromRef(color));
    control.setPalette(palette);
    control.setAutoFillBackground(true);
}

QColor BackColorSurface::surfaceColor(const QWidget &self) const
{
    return m_color.value_or(self.palette().color(QPalette::Window));
}

void BackColorSurface::setSurfaceColor(QWidget &self, const QColor &color)
{
    m_color = color;
    self.update();
}

void BackColorSurface::paintSurface(QWidget &self, const QRect &area) const
{
    // Without a colour of its own the auto-fill has already painted the palette's.
    if (!m_color)
        return;
    QPainter painter(&self);
    painter.fillRect(area, *m_color);
}

ClientArea::ClientArea(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
}

void ClientArea::paintEvent(QPaintEvent *event)
{
    paintSurface(*this, event->rect());
}

Frame::Frame(QWidget *parent)
    : QFrame(parent)
{
    setAutoFillBackground(true);
}

void Frame::paintEvent(QPaintEvent *event)
{
    paintSurface(*this, event->rect());
    QFrame::paintEvent(event); // the frame's lines over it
}

} // namespace tarvex
