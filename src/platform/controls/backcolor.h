#pragma once

#include <QColor>
#include <QFrame>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace tarvex {

// The BackColor of a label, a frame or a window's client area, as a 0x00BBGGRR colour. Each
// control paints its back colour itself over its whole area, so no colour behind it shows
// through. A colour set here is the control's own: it stays when the desktop's palette or
// style changes while the program runs, and the controls placed on it keep theirs.
std::uint32_t BackColor(const QWidget &control);
void setBackColor(QWidget &control, std::uint32_t color);

// A control that holds other controls and paints its back colour itself rather than through
// its palette, which every control on it without a colour of its own would take over. Until a
// colour is set it shows the system face colour of its palette.
class BackColorSurface
{
public:
    virtual ~BackColorSurface() = default;

    QColor surfaceColor(const QWidget &self) const;
    void setSurfaceColor(QWidget &self, const QColor &color);

protected:
    void paintSurface(QWidget &self, const QRect &area) const;

private:
    std::optional<QColor> m_color;
};

// The surface of a window that its controls sit on.
class ClientArea : public QWidget, public BackColorSurface
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A frame holding controls, such as a toolbar's buttons.
class Frame : public QFrame, public BackColorSurface
{
    Q_OBJECT
public:
    explicit Frame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace tarvex
