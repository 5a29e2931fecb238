"""Colours from outside: a colour accepted in the colour dialog, then the screen's pixels."""

from desktop import DesktopTest, Editor, main, wait_until

# Places in the client area, in twips, where only the window's own background shows: the
# margin left of the toolbar frame, the gap between the editor and the status line's top,
# the margin right of the panes.
WINDOW_MARGINS = [(60, 300), (4000, 5700), (9340, 3000)]
EDITOR_INSIDE = (120 + 9135 // 2, 840 + 4815 // 2)


class AppearanceTest(DesktopTest):
    def choose_color(self, editor, html):
        dialog = editor.window_titled("Select Color")
        # The dialog's HTML box, through its access key; a new value replaces the old.
        editor.key("alt+h", "ctrl+a")
        editor.type(html)
        editor.key("Return")
        editor.wait_window_gone(dialog)

    def test_border_color_paints_the_window_margins(self):
        editor = Editor(self.desktop)
        self.addCleanup(editor.close)
        before = self.desktop.pixel(*editor.at_twips(*EDITOR_INSIDE))
        # Edit, then down to "          Border Color...", which has no access key.
        editor.key("alt+e", *["Down"] * 3, "Return")
        self.choose_color(editor, "#3366cc")
        for margin in WINDOW_MARGINS:
            with self.subTest(margin=margin):
                point = editor.at_twips(*margin)
                wait_until(lambda: self.desktop.pixel(*point) == (0x33, 0x66, 0xCC),
                           f"the window's colour at {margin}")
        # The controls on the window keep their own colours.
        self.assertEqual(self.desktop.pixel(*editor.at_twips(*EDITOR_INSIDE)), before)


if __name__ == "__main__":
    main()
