#pragma once

class QWidget;

namespace tarvex {

class CommonDialog;

// The Load event of the main window: names the still untitled document and titles the
// window after it. The document name lives only in the Save dialog's FileName.
void loadMainWindow(QWidget &window, CommonDialog &saveAsDialog);

} // namespace tarvex
