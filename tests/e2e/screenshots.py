"""Takes the README's screenshots of the window, framed by the window manager, at 100% and
200% scale, with a short formatted document typed in as a user would.

    /usr/bin/python3 tests/e2e/screenshots.py <tarvex binary> <output folder>
"""

import os
import re
import sys

from desktop import Desktop, Editor


def frame_geometry(desktop, window):
    """The window with its frame, as x, y, width, height on the screen."""
    frame = window
    while True:
        tree = desktop.run(["xwininfo", "-tree", "-id", frame])
        parent = re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1)
        if "(the root window)" in tree.split("Parent window id:")[1].splitlines()[0]:
            break
        frame = parent
    info = desktop.run(["xwininfo", "-id", frame])
    values = [int(re.search(pattern + r":\s+(-?\d+)", info).group(1)) for pattern in
              ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    return values


def shoot(binary, path, scale):
    desktop = Desktop(screen="1600x1200x24")
    try:
        desktop.env["QT_SCALE_FACTOR"] = str(scale)
        editor = Editor(desktop, binary=binary)
        editor.type("Dear reader,")
        editor.key("Return", "Return")
        editor.type("Tarvex keeps one document in one window. ")
        editor.key("ctrl+b")
        editor.type("Bold")
        editor.key("ctrl+b")
        editor.type(", ")
        editor.key("ctrl+i")
        editor.type("italic")
        editor.key("ctrl+i")
        editor.type(" and ")
        editor.key("ctrl+u")
        editor.type("underlined")
        editor.key("ctrl+u")
        editor.type(" text, and a paste buffer of its own below the page.")
        # The first line into the paste buffer, with a drag as a user makes it.
        editor.drag_over_first_line()
        editor.key("ctrl+c")
        x, y, width, height = frame_geometry(desktop, editor.window)
        shot = desktop.screenshot(os.path.join(desktop.home, "screen.png"))
        desktop.run(["convert", shot, "-crop", f"{width}x{height}+{x}+{y}", "+repage", path])
        editor.close()
    finally:
        desktop.close()


def main():
    binary, folder = os.path.abspath(sys.argv[1]), sys.argv[2]
    shoot(binary, os.path.join(folder, "screenshot.png"), 1)
    shoot(binary, os.path.join(folder, "screenshot-200.png"), 2)


if __name__ == "__main__":
    main()
