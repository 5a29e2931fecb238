"""The document pane's vertical scroll bar after Open: there for a document taller than the
pane, so that its end can be reached, and not there for one that fits, whatever the layout
first estimated the paragraphs' heights to be."""

import os
import shutil
import tempfile

from desktop import EDITOR_PANE, TITLE_SUFFIX, DesktopTest, Editor, main, wait_until

# Narrow letters: the text is much shorter than its number of characters suggests.
FITS = r"\fs20 " + "i l " * 500 + r"\par "
# Three lines of big letters, a little taller than the pane.
TALL = "".join(rf"\fs150 Line {n}\par " for n in range(1, 4))


class ScrollingTest(DesktopTest):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvex-scrolling-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def open(self, name, body):
        path = os.path.join(self.folder, name)
        with open(path, "w") as file:
            file.write(r"{\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}}\f0 " + body + "}")
        editor = Editor(self.desktop, cwd=self.folder)
        self.addCleanup(editor.close)
        editor.key("ctrl+o")
        editor.wait_window_gone(editor.choose_in_file_dialog("Open", path))
        wait_until(lambda: editor.title() == path + TITLE_SUFFIX, "the opened file's title")
        return editor

    def scroll_bar_shown(self, editor):
        # Just inside the pane's right edge, near its bottom: below the text of the short
        # document, on the scroll bar's groove when there is one.
        left, top, width, height = EDITOR_PANE
        x, y = editor.at_twips(left + width - 8 * 15, top + height - 40 * 15)
        return self.desktop.pixel(x, y) != (255, 255, 255)

    def test_a_document_that_fits_shows_no_scroll_bar(self):
        editor = self.open("fits.rtf", FITS)
        wait_until(lambda: not self.scroll_bar_shown(editor), "the scroll bar to go")

    def test_a_taller_document_shows_a_scroll_bar(self):
        editor = self.open("tall.rtf", TALL)
        wait_until(lambda: self.scroll_bar_shown(editor), "a scroll bar")


if __name__ == "__main__":
    main()
