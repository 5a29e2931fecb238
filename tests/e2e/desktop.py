"""A desktop of its own for driving the real editor from outside, as a person would.

Desktop starts a virtual X display (Xvfb, on a display number the server picks), a small
window manager (openbox) so that windows have frames and can be closed from them, and, when
asked, a D-Bus session with the accessibility bus. Editor starts the binary on it and drives
it with xdotool; everything it checks is what a person could see: window titles, files,
pixels, whether the program still runs.

Every wait polls a condition with a deadline; nothing sleeps for a fixed time.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest

TITLE_SUFFIX = "  -  Tarvex 2.0b"
TWIPS_PER_PIXEL = 15
# The window's client area as designed, in pixels; the menu bar sits above it.
CLIENT_SIZE = (9420 // TWIPS_PER_PIXEL, 7140 // TWIPS_PER_PIXEL)
# The document pane's designed place in the client area, twips: left, top, width, height.
EDITOR_PANE = (120, 840, 9135, 4815)
DEFAULT_TIMEOUT = 20.0
REQUIRED_PROGRAMS = ("Xvfb", "openbox", "xdotool", "wmctrl", "import", "convert")


def missing_programs(extra=()):
    return [p for p in REQUIRED_PROGRAMS + tuple(extra) if shutil.which(p) is None]


def wait_until(condition, what, timeout=DEFAULT_TIMEOUT, interval=0.05):
    """Polls condition() until it returns a true value and returns that value; fails with
    a message naming what was awaited once timeout seconds have passed."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


def _stop(process, timeout=5.0):
    if process.stdout:
        process.stdout.close()
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Desktop:
    """An X display with a window manager, torn down with every process it started."""

    def __init__(self, accessibility=False, screen="1280x1024x24"):
        self.home = tempfile.mkdtemp(prefix="tarvex-e2e-")
        self.runtime = os.path.join(self.home, "runtime")
        os.mkdir(self.runtime, 0o700)
        self._processes = []
        try:
            self._start_display(screen)
            self.env = self._base_env()
            if accessibility:
                self._start_accessibility_bus()
            self._start_window_manager()
        except BaseException:
            self.close()
            raise

    def _spawn(self, args, **kwargs):
        kwargs.setdefault("stdout", subprocess.DEVNULL)
        kwargs.setdefault("stderr", subprocess.DEVNULL)
        process = subprocess.Popen(args, **kwargs)
        self._processes.append(process)
        return process

    def _start_display(self, screen):
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen,
                     "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,))
        os.close(write_end)
        with os.fdopen(read_end) as announced:
            number = announced.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def _base_env(self):
        # Nothing of the caller's desktop, locale or Qt settings reaches the editor.
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "DISPLAY": self.display,
            "LANG": "C.UTF-8",
            "QT_QPA_PLATFORM": "xcb",
        }
        return env

    def _start_accessibility_bus(self):
        bus = self._spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                          stdout=subprocess.PIPE, env=self.env, text=True)
        address = bus.stdout.readline().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env)
        wait_until(lambda: self._bus_has_name("org.a11y.Bus"), "the accessibility bus")
        self._spawn(["/usr/libexec/at-spi2-registryd", "--use-gnome-session=false"],
                    env=self.env)
        self.env["QT_ACCESSIBILITY"] = "1"
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"

    def _bus_has_name(self, name):
        result = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:" + name],
            env=self.env, capture_output=True, text=True)
        return "boolean true" in result.stdout

    def _start_window_manager(self):
        self._spawn(["openbox", "--sm-disable"], env=self.env)
        # openbox announces itself on the root window once it manages the screen.
        wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False), "the window manager")

    def run(self, args, check=True, input=None):
        """Runs a command on this display and returns its standard output."""
        result = subprocess.run(args, env=self.env, capture_output=True, text=True,
                                input=input)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(args)} failed: {result.stderr.strip()}")
        return result.stdout

    def spawn(self, args, **kwargs):
        kwargs.setdefault("env", self.env)
        return self._spawn(args, **kwargs)

    def windows(self):
        """The managed windows as (id, pid, title)."""
        listing = self.run(["wmctrl", "-l", "-p"], check=False)
        found = []
        for line in listing.splitlines():
            match = re.match(r"(0x[0-9a-f]+)\s+-?\d+\s+(\d+)\s+\S+\s(.*)$", line)
            if match:
                found.append((match.group(1), int(match.group(2)), match.group(3)))
        return found

    def read_selection(self, selection):
        """The text on an X11 selection ("primary" or "clipboard"), or None when nobody
        serves it."""
        result = subprocess.run(["xclip", "-selection", selection, "-o"], env=self.env,
                                capture_output=True, text=True, timeout=10)
        return result.stdout if result.returncode == 0 else None

    def own_selection(self, selection, text):
        """Puts text on an X11 selection, served by xclip until someone else takes it."""
        owner = self.spawn(["xclip", "-selection", selection, "-quiet", "-i"],
                           stdin=subprocess.PIPE)
        owner.stdin.write(text.encode())
        owner.stdin.close()
        wait_until(lambda: self.read_selection(selection) == text,
                   f"xclip to own the {selection} selection")

    def screenshot(self, path):
        self.run(["import", "-window", "root", path])
        return path

    def pixel(self, x, y):
        """The colour of one screen pixel as (red, green, blue)."""
        shot = self.screenshot(os.path.join(self.home, "pixel.png"))
        text = self.run(["convert", shot, "-format", f"%[pixel:p{{{x},{y}}}]", "info:-"])
        values = re.findall(r"[\d.]+%?", text)
        rgb = []
        for value in values[:3]:
            rgb.append(round(float(value[:-1]) * 2.55) if value.endswith("%") else int(value))
        return tuple(rgb)

    def close(self):
        for process in reversed(self._processes):
            _stop(process)
        self._processes.clear()
        shutil.rmtree(self.home, ignore_errors=True)


class Editor:
    """The editor's process on a desktop and its main window."""

    def __init__(self, desktop, binary=None, process=None, cwd=None):
        """Starts the binary (the build's by default) in folder cwd, or takes a process
        that has become the editor."""
        self.desktop = desktop
        self.process = process or desktop.spawn([binary or os.environ["TARVEX_BINARY"]],
                                                cwd=cwd or desktop.home)
        self.window = wait_until(lambda: self._main_window(), "the editor's window")
        self.desktop.run(["xdotool", "windowactivate", "--sync", self.window])
        self.wait_active(self.window)

    def _main_window(self):
        for window, pid, title in self.desktop.windows():
            if pid == self.process.pid and title.endswith(TITLE_SUFFIX):
                return window
        return None

    def title(self):
        for window, _, title in self.desktop.windows():
            if window == self.window:
                return title
        return None

    def window_titled(self, title):
        """Waits for a window of this process with the given title to show and take the
        keyboard, and returns its id."""
        window = wait_until(lambda: next((w for w, pid, t in self.desktop.windows()
                                          if pid == self.process.pid and t == title), None),
                            f"a window titled {title!r}")
        self.wait_active(window)
        return window

    def wait_active(self, window):
        """Waits until the window manager gives the window the keyboard: keys sent before
        would reach the window behind it."""
        wait_until(lambda: self.desktop.run(["xdotool", "getactivewindow"], check=False)
                   .strip() == str(int(window, 16)), f"window {window} to be active")

    def other_window(self, known):
        """Waits for a window of this process that is none of the known ones."""
        window, title = wait_until(lambda: next(((w, t) for w, pid, t in self.desktop.windows()
                                                 if pid == self.process.pid and w not in known),
                                                None), "a new window of the editor")
        self.wait_active(window)
        return window, title

    def choose_in_file_dialog(self, title, path):
        """Types a path into the file dialog of that title, as a person would, and confirms.
        The dialog opens with its name box selected, so typing replaces the name; selecting
        it again would hand it to the X11 primary selection."""
        dialog = self.window_titled(title)
        self.type(path)
        self.key("Return")
        return dialog

    def wait_window_gone(self, window):
        """Waits for a dialog or message box to close and, while the editor runs, for its
        main window to have the keyboard again."""
        wait_until(lambda: all(w != window for w, _, _ in self.desktop.windows()),
                   f"window {window} to close")
        if self.running() and window != self.window:
            self.wait_active(self.window)

    def running(self):
        return self.process.poll() is None

    def wait_ended(self, timeout=DEFAULT_TIMEOUT):
        wait_until(lambda: self.process.poll() is not None, "the editor to end", timeout)
        return self.process.returncode

    def client_origin(self):
        """The screen position of the client area's top left, below the menu bar."""
        # xwininfo, not xdotool: under a reparenting window manager xdotool's position is
        # off by the frame.
        info = self.desktop.run(["xwininfo", "-id", self.window])
        x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", info).group(1))
        y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", info).group(1))
        height = int(re.search(r"Height:\s+(\d+)", info).group(1))
        return x, y + height - round(CLIENT_SIZE[1] * self.scale())

    def repaint_everything(self):
        """Makes the window draw itself anew: a resize repaints every control, and the
        layout stays as designed."""
        info = self.desktop.run(["xwininfo", "-id", self.window])
        width = int(re.search(r"Width:\s+(\d+)", info).group(1))
        height = int(re.search(r"Height:\s+(\d+)", info).group(1))
        for size in ((width + 40, height + 40), (width, height)):
            self.desktop.run(["xdotool", "windowsize", "--sync", self.window, str(size[0]),
                              str(size[1])])

    def scale(self):
        """Screen pixels per designed pixel (QT_SCALE_FACTOR)."""
        return float(self.desktop.env.get("QT_SCALE_FACTOR", 1))

    def at_twips(self, left, top):
        """The screen point of a place in the client area given in twips."""
        x, y = self.client_origin()
        return (x + round(left / TWIPS_PER_PIXEL * self.scale()),
                y + round(top / TWIPS_PER_PIXEL * self.scale()))

    def key(self, *keys):
        self.desktop.run(["xdotool", "key", "--delay", "30", *keys])

    def type(self, text):
        self.desktop.run(["xdotool", "type", "--delay", "30", text])

    def move_pointer(self, point):
        # Not xdotool's --sync: it waits for motion, and there is none when the pointer is
        # already there.
        x, y = point
        self.desktop.run(["xdotool", "mousemove", str(x), str(y)])
        wait_until(lambda: self.desktop.run(["xdotool", "getmouselocation", "--shell"])
                   .startswith(f"X={x}\nY={y}\n"), f"the pointer at {x}, {y}")

    def click(self, point, button=1):
        self.move_pointer(point)
        self.desktop.run(["xdotool", "click", str(button)])

    def visible_windows(self):
        """Every mapped window of the process, pop-up menus included (which the window
        manager does not manage)."""
        found = self.desktop.run(["xdotool", "search", "--onlyvisible", "--pid",
                                  str(self.process.pid)], check=False)
        return set(found.split())

    def open_popup_menu(self, point):
        """Presses the right button there and waits for the pop-up menu to show, so that
        keys go to it."""
        before = self.visible_windows()
        self.click(point, button=3)
        wait_until(lambda: self.visible_windows() - before, "a pop-up menu")

    def open_menu(self, access_key):
        """Opens a menu of the menu bar with its access key ("alt+e") and waits for it to
        show, so that the keys after it go to the menu and not to the window behind."""
        before = self.visible_windows()
        self.key(access_key)
        wait_until(lambda: self.visible_windows() - before, f"the menu of {access_key}")

    def drag_over_first_line(self):
        """Selects the document's first line with the mouse, font aside: from before its
        first letter to well past its end."""
        left, top, width, _ = EDITOR_PANE
        line = top + 12 * TWIPS_PER_PIXEL
        self.drag(self.at_twips(left + 3 * TWIPS_PER_PIXEL, line),
                  self.at_twips(left + width - 40 * TWIPS_PER_PIXEL, line))

    def drag(self, start, end):
        self.move_pointer(start)
        self.desktop.run(["xdotool", "mousedown", "1"])
        self.move_pointer(end)
        self.desktop.run(["xdotool", "mouseup", "1"])

    def close(self):
        _stop(self.process)


class DesktopTest(unittest.TestCase):
    """Test cases sharing one desktop per class; each test starts its own editors."""

    accessibility = False

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(accessibility=cls.accessibility)

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()


def main(extra_programs=()):
    """Runs the test cases of the calling script where every program they need is here."""
    missing = missing_programs(extra_programs)
    if missing:
        raise SystemExit(f"missing programs: {', '.join(missing)}")
    unittest.main(module="__main__")
