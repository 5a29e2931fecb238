#pragma once

#include "files/documentcontrols.h"

namespace tarvex {

// New, from the toolbar and the File menu: after a Yes to the confirmation, an empty,
// unnamed document titled "NoName.txt". The button gives the focus back to the editor
// whatever the answer.
void newDocument(const DocumentControls &controls, From from);

} // namespace tarvex
