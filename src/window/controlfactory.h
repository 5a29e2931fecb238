#pragma once

#include "window/twips.h"

#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QString>

#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;

namespace tarvex {

// A font of the design: a name (empty for the toolkit's interface font), a size in
// points and a style.
struct FontSpec
{
    QString name;
    double points = 8.25;
    bool bold = false;
    bool italic = false;
};

QFont designFont(const FontSpec &wanted);

// Places a widget at its designed twip rectangle inside its parent.
void place(QWidget &widget, const QString &name, const TwipRect &rect);

// Gives a widget a flat designed back colour (0x00BBGGRR) and a caption colour that reads
// on it.
void paintBackground(QWidget &widget, std::uint32_t color);

// One of the program's pictures (":/icons/<name>.svg") at the given pixel sides, from
// its pre-rendered PNGs when they are built in, else from the SVG itself.
QIcon designPicture(const QString &svgPath, const QList<int> &sides);

// A toolbar button showing a picture; its tool tip is also its accessible name.
QPushButton *pictureButton(QWidget &parent, const QString &name, const TwipRect &rect,
                           const QString &iconPath, const QString &toolTip);

// A toolbar button showing its caption in its own font on its own back colour.
QPushButton *captionButton(QWidget &parent, const QString &name, const TwipRect &rect,
                           const QString &caption, const FontSpec &font, std::uint32_t backColor,
                           const QString &toolTip);

// A status-line label.
QLabel *label(QWidget &parent, const QString &name, const TwipRect &rect, const QString &caption,
              const FontSpec &font, Qt::Alignment alignment);

// A menu item; an empty shortcut means none.
QAction *menuItem(QMenu &menu, const QString &name, const QString &caption,
                  const QKeySequence &shortcut = {});

// A menu item with a check mark that only its command sets.
QAction *checkMenuItem(QMenu &menu, const QString &name, const QString &caption, bool checked);

// A separator line in a menu, with its designed name.
QAction *menuSeparator(QMenu &menu, const QString &name);

} // namespace tarvex
