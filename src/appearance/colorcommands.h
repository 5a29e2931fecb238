#pragma once

#include <array>

class QWidget;

namespace tarvex {

class CommonDialog;

// The controls Foreground Color recolours, in the order it recolours them: the toolbar
// frame, Label1, Label2, lblTextPosition, lblHighlighted.
using ForegroundControls = std::array<QWidget *, 5>;

// Foreground Color (Edit menu): the colour dialog, then its colour as the back colour of the
// toolbar frame and four status-line labels. Their text colours, the style indicators and the
// toolbar buttons keep their own colours.
void chooseForegroundColor(CommonDialog &borderDialog, const ForegroundControls &controls);

// Border Color (Edit menu): the same colour dialog, then its colour as the window's own back
// colour, which shows in the margins around the controls.
void chooseBorderColor(CommonDialog &borderDialog, QWidget &windowBackground);

} // namespace tarvex
