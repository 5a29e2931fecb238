#pragma once

class QWidget;

namespace tarvex {

class PrintJob;

// The window's per-copy print operation: one page of the job holding an image of the
// window's client area, as large as the page allows with its aspect kept. The widgets
// paint themselves onto the page, so text and lines come out as sharp as the printer
// makes them.
void printForm(QWidget &clientArea, PrintJob &job);

} // namespace tarvex
