"""Ending the editor from outside: the exit question answered by key, and the frame's close."""

import os

from desktop import DesktopTest, Editor, main, wait_until

EXIT_BUTTON = (120 + 8280 + 855 // 2, 120 + 615 // 2)  # twips: the frame's left + the button's
PASTE_PANE = (120 + 9135 // 2, 6120 + 855 // 2)


class ExitTest(DesktopTest):
    def setUp(self):
        self.editor = Editor(self.desktop)

    def tearDown(self):
        self.editor.close()

    def ask_to_exit(self, way):
        if way == "File menu":
            self.editor.key("alt+f")
            self.editor.key("x")
        elif way == "paste pane menu":
            # The pane's pop-up menu ends in its Exit item.
            self.editor.open_popup_menu(self.editor.at_twips(*PASTE_PANE))
            self.editor.key("Up")
            self.editor.key("Return")
        else:
            self.editor.click(self.editor.at_twips(*EXIT_BUTTON))
        return self.editor.window_titled("Confirm Exit")

    def test_exit_question(self):
        # One process runs through the cases until a Yes ends it, so a Yes after a No
        # still ends the program.
        cases = [
            # way asked, answer key, ends
            ("File menu", "n", False),
            ("File menu", "y", True),
            ("File menu", "Escape", False),
            ("toolbar button", "n", False),
            ("toolbar button", "y", True),
            ("paste pane menu", "n", False),
            ("paste pane menu", "y", True),
        ]
        for way, answer, ends in cases:
            with self.subTest(way=way, answer=answer):
                if not self.editor.running():
                    self.editor = Editor(self.desktop)
                title = self.editor.title()
                question = self.ask_to_exit(way)
                self.editor.key(answer)
                if ends:
                    self.assertEqual(self.editor.wait_ended(), 0)
                else:
                    self.editor.wait_window_gone(question)
                    self.assertTrue(self.editor.running())
                    self.assertEqual(self.editor.title(), title)

    def test_typing_goes_on_in_the_editor_after_no(self):
        question = self.ask_to_exit("File menu")
        self.editor.key("n")
        self.editor.wait_window_gone(question)
        self.editor.type("still here")
        self.editor.key("ctrl+s")
        path = os.path.join(self.desktop.home, "after-no.txt")
        self.editor.wait_window_gone(self.editor.choose_in_file_dialog("Save As", path))
        wait_until(lambda: os.path.exists(path), "the saved file")
        with open(path, "rb") as saved:
            self.assertEqual(saved.read(), b"still here\r\n")

    def test_closing_from_the_frame_ends_without_a_question(self):
        self.editor.type("unsaved")
        self.desktop.run(["wmctrl", "-i", "-c", self.editor.window])
        self.assertEqual(self.editor.wait_ended(), 0)
        self.assertFalse(any(title == "Confirm Exit" for _, _, title in self.desktop.windows()))


if __name__ == "__main__":
    main()
