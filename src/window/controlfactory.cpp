#include "window/controlfactory.h"

#include "platform/dialogs/colorref.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>

namespace tarvex {

QFont designFont(const FontSpec &wanted)
{
    QFont font = wanted.name.isEmpty() ? QApplication::font() : QFont(wanted.name);
    font.setPointSizeF(wanted.points);
    font.setWeight(wanted.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(wanted.italic);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

void place(QWidget &widget, const QString &name, const TwipRect &rect)
{
    widget.setObjectName(name);
    widget.setGeometry(rect.toPixels());
}

void paintBackground(QWidget &widget, std::uint32_t color)
{
    const QColor face = colorFromRef(color);
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, face);
    palette.setColor(QPalette::Button, face);
    // The caption is drawn to be read on this face, not in the desktop palette's text
    // colour, which a dark palette makes light. A disabled caption keeps the palette's.
    const QColor caption = face.lightness() >= 128 ? QColor(Qt::black) : QColor(Qt::white);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, caption);
        palette.setColor(group, QPalette::ButtonText, caption);
    }
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

// Read as PNG only: left to guess, the reader would first load every image-format plugin
// (QtSvg among them) to ask whether it knows the file.
static QImage readPng(const QString &path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon designPicture(const QString &svgPath, const QList<int> &sides)
{
    // Pixmaps go straight to the pixmap icon engine; a file name would first ask the
    // icon-engine plugins which of them reads it.
    const QString stem = QFileInfo(svgPath).completeBaseName();
    QIcon icon;
    for (const int side : sides) {
        const QString png = QStringLiteral(":/pictures/%1x%1/%2.png").arg(side).arg(stem);
        if (!QFile::exists(png))
            return QIcon(svgPath);
        icon.addPixmap(QPixmap::fromImage(readPng(png)));
    }
    return icon;
}

static QPushButton *toolbarButton(QWidget &parent, const QString &name, const TwipRect &rect,
                                  const QString &toolTip)
{
    auto *button = new QPushButton(&parent);
    place(*button, name, rect);
    button->setToolTip(toolTip);
    button->setAccessibleName(toolTip);
    // Not a Tab stop, but a click still takes the focus, as the commands expect.
    button->setFocusPolicy(Qt::ClickFocus);
    button->setAutoDefault(false);
    return button;
}

QPushButton *pictureButton(QWidget &parent, const QString &name, const TwipRect &rect,
                           const QString &iconPath, const QString &toolTip)
{
    QPushButton *button = toolbarButton(parent, name, rect, toolTip);
    const int side = qMin(button->width(), button->height()) - 8;
    // Each picture read costs about as much as a whole button, so the doubled one is read
    // only where a screen draws at double resolution.
    QList<int> sides{side};
    if (qApp->devicePixelRatio() > 1)
        sides.append(2 * side);
    button->setIcon(designPicture(iconPath, sides));
    button->setIconSize(QSize(side, side));
    return button;
}

QPushButton *captionButton(QWidget &parent, const QString &name, const TwipRect &rect,
                           const QString &caption, const FontSpec &font, std::uint32_t backColor,
                           const QString &toolTip)
{
    QPushButton *button = toolbarButton(parent, name, rect, toolTip);
    button->setText(caption);
    button->setFont(designFont(font));
    paintBackground(*button, backColor);
    return button;
}

QLabel *label(QWidget &parent, const QString &name, const TwipRect &rect, const QString &caption,
              const FontSpec &font, Qt::Alignment alignment)
{
    auto *label = new QLabel(caption, &parent);
    place(*label, name, rect);
    label->setFont(designFont(font));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setTextFormat(Qt::PlainText);
    label->setAutoFillBackground(true);
    return label;
}

QAction *menuItem(QMenu &menu, const QString &name, const QString &caption,
                  const QKeySequence &shortcut)
{
    QAction *action = menu.addAction(caption);
    action->setObjectName(name);
    action->setShortcut(shortcut);
    return action;
}

QAction *checkMenuItem(QMenu &menu, const QString &name, const QString &caption, bool checked)
{
    QAction *item = menuItem(menu, name, caption);
    item->setCheckable(true);
    item->setChecked(checked);
    // Qt flips a checkable item's mark itself before it reports the click; taking that
    // flip back first leaves the mark to the command bound to the click.
    QObject::connect(item, &QAction::triggered, item,
                     [item](bool flipped) { item->setChecked(!flipped); });
    return item;
}

QAction *menuSeparator(QMenu &menu, const QString &name)
{
    QAction *separator = menu.addSeparator();
    separator->setObjectName(name);
    return separator;
}

} // namespace tarvex
