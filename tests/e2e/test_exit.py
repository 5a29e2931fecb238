"""Ending the editor from outside: the exit question answered by key, and the frame's close."""

from desktop import DesktopTest, Editor, main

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
            self.editor.click(self.editor.at_twips(*PASTE_PANE), button=3)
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

    def test_closing_from_the_frame_ends_without_a_question(self):
        self.editor.type("unsaved")
        self.desktop.run(["wmctrl", "-i", "-c", self.editor.window])
        self.assertEqual(self.editor.wait_ended(), 0)
        self.assertFalse(any(title == "Confirm Exit" for _, _, title in self.desktop.windows()))


if __name__ == "__main__":
    main()
