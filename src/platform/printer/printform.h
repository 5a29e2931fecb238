#pragma once

class QWidget;

namespace tarvex {

class PrintJob;

// The window's per-copy print operation: one page of the job holding an image of the
// window's client area, as large as the page allows with its aspect kept. The widgets
// paint themselves at the size they have on paper, at up to 300 dots per inch, not as a
// screen picture blown up.
void printForm(QWidget &clientArea, PrintJob &job);

} // namespace tarvex
