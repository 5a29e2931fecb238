"""What the screen shows after editing equals what a full repaint draws: no stale or
half-erased letters from the piecewise repaints that follow each key and command."""

import os
import subprocess

from desktop import EDITOR_PANE, DesktopTest, Editor, main, wait_until

PASTE_PANE = (120, 6120, 9135, 855)


class PaintingTest(DesktopTest):
    def crop(self, editor, rect, name):
        """A screenshot of a rectangle of the client area (twips), once the screen is still."""
        left, top, width, height = rect
        x, y = editor.at_twips(left, top)
        right, bottom = editor.at_twips(left + width, top + height)
        geometry = f"{right - x}x{bottom - y}+{x}+{y}"
        path = os.path.join(self.desktop.home, name + ".png")

        def shot(target):
            screen = self.desktop.screenshot(os.path.join(self.desktop.home, "screen.png"))
            self.desktop.run(["convert", screen, "-crop", geometry, "+repage", target])
            return target

        def still():
            shot(path + ".next.png")
            same = os.path.exists(path) and self.differing_pixels(path, path + ".next.png") == 0
            os.replace(path + ".next.png", path)
            return same

        wait_until(still, f"the {name} to stop changing")
        return path

    def differing_pixels(self, first, second):
        result = subprocess.run(["compare", "-metric", "AE", first, second, "null:"],
                                capture_output=True, text=True)
        # compare prints the count on its error stream; status 2 means it could not compare.
        if result.returncode == 2:
            raise AssertionError(f"compare failed: {result.stderr}")
        return int(float(result.stderr.split()[0]))

    # Typing and the paste buffer's text repaint all they change: the screen is what a
    # full repaint shows.
    def test_screen_after_typing_and_copying_equals_a_full_repaint(self):
        editor = Editor(self.desktop)
        self.addCleanup(editor.close)
        editor.type("Dear reader,")
        editor.key("Return", "Return")
        editor.type("and a paste buffer of its own below the page, with wide letters: www mmm.")
        editor.drag_over_first_line()
        editor.key("ctrl+c")
        left, top, width, height = EDITOR_PANE
        # Below the caret's first line, so that its blinking is left out.
        below_first_line = (left + 60, top + 30 * 15, width - 120, height - 40 * 15)
        regions = {"editor": below_first_line, "paste pane": PASTE_PANE}
        before = {name: self.crop(editor, rect, name + "-before")
                  for name, rect in regions.items()}
        editor.repaint_everything()
        for name, rect in regions.items():
            with self.subTest(region=name):
                after = self.crop(editor, rect, name + "-after")
                self.assertEqual(self.differing_pixels(before[name], after), 0)


if __name__ == "__main__":
    main(["compare"])
