#pragma once

#include <QColor>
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

// The surface of a window that its controls sit on. It paints its back colour itself rather
// than through its palette, which every control on it without a colour of its own would take
// over. Until a colour is set it shows the system face colour.
class ClientArea : public QWidget
{
    Q_OBJECT
public:
    explicit ClientArea(QWidget *parent = nullptr);

    QColor backColor() const;
    void setBackColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_backColor;
};

} // namespace tarvex
