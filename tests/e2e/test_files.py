"""Saving from outside: typing, the file dialog, the paste buffer against the system
clipboard, and a disk that is full. Checked by the bytes on disk and the window title."""

import os
import shutil
import subprocess
import tempfile
import unittest

from desktop import EDITOR_PANE, TITLE_SUFFIX, DesktopTest, Editor, main, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))


def contents(path):
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def can_mount_in_a_namespace():
    if os.geteuid() != 0 or shutil.which("unshare") is None:
        return False
    with tempfile.TemporaryDirectory() as folder:
        probe = subprocess.run(["unshare", "-m", "sh", "-c",
                                'mount --make-rprivate / && mount -t tmpfs tmpfs "$0"',
                                folder], capture_output=True)
        return probe.returncode == 0


def can_inject_faults():
    """Whether strace is here and may trace (a container can forbid ptrace)."""
    if shutil.which("strace") is None:
        return False
    probe = subprocess.run(["strace", "-D", "-qq", "-o", os.devnull, "-e", "trace=fsync",
                            "-e", "inject=fsync:error=EIO", "true"], capture_output=True)
    return probe.returncode == 0


def traced_editor(desktop, folder, log, fault):
    """The editor under strace, with one system call fault injected. -D keeps the editor
    in the process strace started as, so its window carries that process's id."""
    process = desktop.spawn(["strace", "-D", "-f", "-qq", "-o", log,
                             "-e", "trace=openat,fsync,linkat,rename", "-e", fault,
                             os.environ["TARVEX_BINARY"]], cwd=folder)
    return Editor(desktop, process=process)


class FilesTest(DesktopTest):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvex-files-")
        self.addCleanup(shutil.rmtree, self.folder, True)

    def start(self):
        editor = Editor(self.desktop, cwd=self.folder)
        self.addCleanup(editor.close)
        return editor

    def test_typed_text_saved_with_ctrl_s_into_a_new_path(self):
        for name in ["typed.txt", "a new name with blanks.txt", "no extension"]:
            with self.subTest(name=name):
                editor = self.start()
                path = os.path.join(self.folder, name)
                editor.type("abc")
                editor.key("ctrl+s")
                dialog = editor.choose_in_file_dialog("Save As", path)
                editor.wait_window_gone(dialog)
                wait_until(lambda: contents(path) == b"abc\r\n", "the saved file")
                wait_until(lambda: editor.title() == path + TITLE_SUFFIX, "the new title")

                # Named now: the next Save writes there without asking.
                editor.type("d")
                editor.key("ctrl+s")
                wait_until(lambda: contents(path) == b"abcd\r\n", "the second save")
                self.assertEqual([t for _, _, t in self.desktop.windows() if t == "Save As"],
                                 [])
                editor.close()

    def copy_and_paste_with_the_mouse(self, editor):
        """Types two lines, drags over the first, copies, clicks below the text and pastes."""
        editor.type("abc")
        editor.key("Return")
        editor.type("xyz")
        editor.drag_over_first_line()
        editor.key("ctrl+c")
        # Below the last line: the caret goes to the end of the document.
        left, top, width, height = EDITOR_PANE
        editor.click(editor.at_twips(left + width // 2, top + height - 30 * 15))
        editor.key("ctrl+v")

    def test_paste_buffer_leaves_the_system_clipboard_alone(self):
        sentinel = "sentinel on the clipboard"
        self.desktop.own_selection("clipboard", sentinel)
        editor = self.start()
        self.copy_and_paste_with_the_mouse(editor)
        editor.key("ctrl+s")
        path = os.path.join(self.folder, "pasted.txt")
        editor.wait_window_gone(editor.choose_in_file_dialog("Save As", path))
        wait_until(lambda: contents(path) is not None, "the saved file")
        self.assertEqual(contents(path), b"abc\r\nxyzabc\r\n")
        self.assertEqual(self.desktop.read_selection("clipboard"), sentinel)

    def test_mouse_selection_leaves_the_primary_selection_alone(self):
        sentinel = "sentinel on the primary selection"
        self.desktop.own_selection("primary", sentinel)
        editor = self.start()
        self.copy_and_paste_with_the_mouse(editor)
        # Saving proves the keys before it were handled; the name is typed over the
        # dialog's preselected name, which does not touch the selection.
        editor.key("ctrl+s")
        path = os.path.join(self.folder, "pasted.txt")
        editor.wait_window_gone(editor.choose_in_file_dialog("Save As", path))
        wait_until(lambda: contents(path) is not None, "the saved file")
        self.assertEqual(self.desktop.read_selection("primary"), sentinel)

    def test_a_save_onto_a_full_disk_reports_it_and_keeps_the_old_file(self):
        if not can_mount_in_a_namespace():
            self.skipTest("needs root and mounts in a mount namespace")
        disk = os.path.join(self.folder, "disk")
        os.mkdir(disk)
        # The tmpfs exists only in the editor's mount namespace; its root shows it to us.
        process = self.desktop.spawn(["unshare", "-m", os.path.join(HERE, "full-disk.sh"), disk,
                                      os.environ["TARVEX_BINARY"]])
        editor = Editor(self.desktop, process=process)
        self.addCleanup(editor.close)
        seen = f"/proc/{process.pid}/root{disk}"
        old = contents(os.path.join(seen, "old.txt"))
        self.assertEqual(old, b"old contents\r\n")

        editor.type("new text that does not fit")
        editor.key("ctrl+s")
        known = {editor.window}
        dialog = editor.choose_in_file_dialog("Save As", os.path.join(disk, "old.txt"))
        known.add(dialog)
        # The dialog asks before it replaces the file.
        question, _ = editor.other_window(known)
        known.add(question)
        editor.key("y")
        message, title = editor.other_window(known)
        self.assertEqual(contents(os.path.join(seen, "old.txt")), old)
        editor.key("Escape")
        editor.wait_window_gone(message)
        self.assertTrue(editor.running(), f"the editor ended after the message {title!r}")
        self.assertEqual(editor.title(), "NoName.txt" + TITLE_SUFFIX)
        self.assertEqual(contents(os.path.join(seen, "old.txt")), old)
        # Nothing half-written is left beside it.
        self.assertEqual(sorted(os.listdir(seen)), ["filler", "old.txt", "ready"])

    def save_under_strace(self, fault):
        """Types text, starts a save to a new path under the fault, and waits for the box
        the fault brings up. Returns the editor, the path, the trace file and the box."""
        if not can_inject_faults():
            self.skipTest("strace is not installed or may not trace here")
        log = os.path.join(self.folder, "trace")
        editor = traced_editor(self.desktop, self.folder, log, fault)
        self.addCleanup(editor.close)
        path = os.path.join(self.folder, "letter.txt")
        editor.type("abc")
        editor.key("ctrl+s")
        dialog = editor.choose_in_file_dialog("Save As", path)
        box, _ = editor.other_window({editor.window, dialog})
        return editor, path, log, box

    def test_a_retry_after_a_failed_sync_writes_the_text_again_to_a_new_file(self):
        # After an I/O error Linux may report a later sync of the same file as a success for
        # data that was lost, so the retry must not sync that file again.
        editor, path, log, box = self.save_under_strace("inject=fsync:error=EIO:when=1")
        self.assertIsNone(contents(path))
        editor.key("Return")  # Retry, the default button
        editor.wait_window_gone(box)
        wait_until(lambda: contents(path) == b"abc\r\n", "the saved file")
        wait_until(lambda: editor.title() == path + TITLE_SUFFIX, "the new title")
        editor.close()
        with open(log) as trace:
            lines = [line for line in trace if "openat(" in line or "fsync(" in line
                     or "rename(" in line]
        failed = next(i for i, line in enumerate(lines) if "(INJECTED)" in line)
        renamed = next(i for i, line in enumerate(lines) if "rename(" in line)
        # A new file is made unnamed, or under a hidden name where the file system has no
        # unnamed files; other opens of that name are the file dialog's, reading the folder.
        self.assertTrue(any("O_TMPFILE" in line or (".tarvex-save-" in line and "O_CREAT" in line)
                            for line in lines[failed + 1:renamed]),
                        "no new file between the failed sync and the rename:\n"
                        + "".join(lines[failed:renamed + 1]))
        self.assertEqual(sorted(os.listdir(self.folder)), ["letter.txt", "trace"])

    def test_a_folder_that_cannot_be_synced_after_the_save_is_told(self):
        # The first sync is the new file's, the second its folder's after the rename.
        editor, path, _, box = self.save_under_strace("inject=fsync:error=EIO:when=2")
        self.assertEqual(contents(path), b"abc\r\n")
        editor.key("Return")  # OK
        editor.wait_window_gone(box)
        wait_until(lambda: editor.title() == path + TITLE_SUFFIX, "the new title")
        self.assertEqual(contents(path), b"abc\r\n")


if __name__ == "__main__":
    main(["xclip"])
