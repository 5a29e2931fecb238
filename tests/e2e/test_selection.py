"""Selecting from outside, by every means a person has, in both panes: the X11 primary
selection and the clipboard stay with the program that owns them. Each way's selection is
then typed over and the document saved, so the file shows the selection was made, and
was made before the selections are read."""

import os
import shutil
import tempfile

from desktop import EDITOR_PANE, TWIPS_PER_PIXEL, DesktopTest, Editor, main, wait_until

# The paste pane's designed place in the client area, twips: left, top, width, height.
PASTE_PANE = (120, 6120, 9135, 855)
TEXT = "selected words here"


def first_word(pane):
    """A point on the first word of the pane's first line, whatever the font: a few
    pixels into the text."""
    left, top, _, _ = pane
    return left + 8 * TWIPS_PER_PIXEL, top + 10 * TWIPS_PER_PIXEL


def below_the_text(pane):
    left, top, width, height = pane
    return left + width // 2, top + height - 5 * TWIPS_PER_PIXEL


def line_start(pane):
    left, top, _, _ = pane
    return left + 1 * TWIPS_PER_PIXEL, top + 10 * TWIPS_PER_PIXEL


def line_end(pane):
    left, top, width, _ = pane
    return left + width - 40 * TWIPS_PER_PIXEL, top + 10 * TWIPS_PER_PIXEL


def keys(*names):
    return lambda editor, pane: editor.key(*names)


def double_click(editor, pane):
    editor.move_pointer(editor.at_twips(*first_word(pane)))
    editor.desktop.run(["xdotool", "click", "--repeat", "2", "--delay", "40", "1"])


def triple_click(editor, pane):
    editor.move_pointer(editor.at_twips(*first_word(pane)))
    editor.desktop.run(["xdotool", "click", "--repeat", "3", "--delay", "40", "1"])


def double_click_and_drag(editor, pane):
    """Double-clicks the first word and, the second press held, drags past the last."""
    start, end = editor.at_twips(*first_word(pane)), editor.at_twips(*line_end(pane))
    editor.move_pointer(start)
    editor.desktop.run(["xdotool", "click", "1", "mousedown", "1", "mousemove", str(end[0]),
                        str(end[1]), "mouseup", "1"])


def shift_click(editor, pane):
    editor.move_pointer(editor.at_twips(*line_start(pane)))
    editor.desktop.run(["xdotool", "keydown", "shift", "click", "1", "keyup", "shift"])


def drag(editor, pane):
    editor.drag(editor.at_twips(*line_start(pane)), editor.at_twips(*line_end(pane)))


# Each way starts with TEXT typed into the pane and the caret at its end; the text the
# pane holds once "Q" is typed over the selection.
WAYS = [
    ("drag", drag, "Q"),
    ("shift+click", shift_click, "Q"),
    ("double click", double_click, "Q words here"),
    ("double click and drag", double_click_and_drag, "Q"),
    ("triple click", triple_click, "Q"),
    ("shift+Left", keys("shift+Left"), "selected words herQ"),
    ("shift+Left twice", keys("shift+Left", "shift+Left"), "selected words heQ"),
    ("shift+Home", keys("shift+Home"), "Q"),
    ("shift+End", keys("Home", "shift+End"), "Q"),
    ("shift+Right", keys("Home", "shift+Right"), "Qelected words here"),
    ("ctrl+shift+Left", keys("ctrl+shift+Left"), "selected words Q"),
    ("ctrl+shift+Home", keys("ctrl+shift+Home"), "Q"),
    ("shift+Up", keys("shift+Up"), "Q"),
    ("shift+Down", keys("Home", "shift+Down"), "Q"),
]


class SelectionTest(DesktopTest):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvex-selection-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def saved_text(self, editor, name):
        path = os.path.join(self.folder, name)
        editor.key("ctrl+s")
        editor.wait_window_gone(editor.choose_in_file_dialog("Save As", path))
        wait_until(lambda: os.path.exists(path) and os.path.getsize(path) > 0, "the saved file")
        with open(path, "rb") as file:
            return file.read().decode().removesuffix("\r\n")

    def select_in(self, pane_name, pane, way, number):
        primary = f"primary sentinel {number}"
        clipboard = f"clipboard sentinel {number}"
        self.desktop.own_selection("primary", primary)
        self.desktop.own_selection("clipboard", clipboard)
        editor = Editor(self.desktop, cwd=self.folder)
        self.addCleanup(editor.close)
        if pane is PASTE_PANE:
            editor.click(editor.at_twips(*below_the_text(pane)))
        editor.type(TEXT)
        way(editor, pane)
        editor.type("Q")
        if pane is PASTE_PANE:
            # The paste pane's text, pasted into the empty document.
            editor.click(editor.at_twips(*below_the_text(EDITOR_PANE)))
            editor.key("ctrl+v")
        text = self.saved_text(editor, f"{pane_name} {number}.txt")
        selections = (self.desktop.read_selection("primary"), self.desktop.read_selection("clipboard"))
        editor.close()
        return text, selections, (primary, clipboard)

    def test_no_selection_touches_the_x11_selections(self):
        number = 0
        for pane_name, pane in [("document", EDITOR_PANE), ("paste pane", PASTE_PANE)]:
            for name, way, typed_over in WAYS:
                number += 1
                with self.subTest(pane=pane_name, way=name):
                    text, selections, sentinels = self.select_in(pane_name, pane, way, number)
                    self.assertEqual(text, typed_over)
                    self.assertEqual(selections, sentinels)


if __name__ == "__main__":
    main(["xclip"])
