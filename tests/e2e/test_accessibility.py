"""The window as a screen reader sees it: the tree on the accessibility bus (AT-SPI), read
with pyatspi as Orca reads it, and the events that typing raises."""

import os
import time

from desktop import DEFAULT_TIMEOUT, DesktopTest, Editor, main

TOOLBAR_BUTTONS = ["About Me", "New Document", "Open File", "Save File", "Print", "Bold",
                   "Italic", "Underline", "Cut (Ctrl + X)", "Copy (Ctrl + C)",
                   "Paste (Ctrl + V)", "Clear", "Exit Program"]
ABOUT_BUTTON = (120 + 495 // 2, 120 + 495 // 2)  # twips in the client area
EVENTS = ("object:text-changed:insert", "object:text-caret-moved", "object:state-changed")


def role(pyatspi, name):
    """AT-SPI's role of a name as AT-SPI 2.46 spells it ("push button"). Roles are compared,
    not their names: later versions name some roles differently ("button")."""
    return getattr(pyatspi, "ROLE_" + name.upper().replace(" ", "_"))


class Node:
    """One accessible object, read once: role, name, states, relations and children."""

    def __init__(self, accessible, pyatspi, parent=None):
        self.accessible = accessible
        self.parent = parent
        self.pyatspi = pyatspi
        self.role = accessible.getRole()
        self.name = accessible.name
        states = accessible.getState()
        self.checked = states.contains(pyatspi.STATE_CHECKED)
        self.relations = {}
        for relation in accessible.getRelationSet():
            targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
            self.relations[relation.getRelationType()] = targets
        self.children = [Node(accessible.getChildAtIndex(i), pyatspi, self)
                         for i in range(accessible.childCount)]

    def walk(self):
        yield self
        for child in self.children:
            yield from child.walk()

    def find(self, role_name, name=None):
        wanted = role(self.pyatspi, role_name)
        return [n for n in self.walk() if n.role == wanted and (name is None or n.name == name)]

    def path(self):
        names = []
        node = self
        while node:
            names.append(node.name)
            node = node.parent
        return list(reversed(names))


class AccessibilityTest(DesktopTest):
    accessibility = True

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # pyatspi finds the accessibility bus through the session bus it is started on.
        os.environ.update(cls.desktop.env)
        import pyatspi
        from gi.repository import GLib
        cls.pyatspi = pyatspi
        cls.glib = GLib
        cls.events = []
        # Listening before the editor starts: it asks the bus at start-up which events
        # anyone listens to. State changes too, as a screen reader does: what the bus's
        # client keeps of a state follows those events alone.
        pyatspi.Registry.registerEventListener(cls.record, *EVENTS)

    @classmethod
    def record(cls, event):
        source = event.source.name if event.source else None
        # A caret event carries the new offset in detail1, a text event the text inserted.
        data = event.detail1 if event.type == "object:text-caret-moved" else event.any_data
        cls.events.append((event.type, source, data))

    @classmethod
    def tearDownClass(cls):
        cls.pyatspi.Registry.deregisterEventListener(cls.record, *EVENTS)
        super().tearDownClass()

    def setUp(self):
        self.events.clear()
        self.editor = Editor(self.desktop)
        self.app = self.wait_for_bus(self.application, "the editor on the accessibility bus")

    def tearDown(self):
        self.editor.close()

    def application(self):
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "Tarvex" and app.get_process_id() == \
                    self.editor.process.pid:
                return app
        return None

    def wait_for_bus(self, condition, what, timeout=DEFAULT_TIMEOUT):
        """Runs the bus's event loop until condition() gives a true value; returns it."""
        deadline = time.monotonic() + timeout
        found = [None]

        def check():
            found[0] = condition()
            if found[0] or time.monotonic() > deadline:
                self.pyatspi.Registry.stop()
                return False
            return True

        self.glib.timeout_add(50, check)
        self.pyatspi.Registry.start()
        if not found[0]:
            raise AssertionError(f"timed out after {timeout:g} s waiting for {what}")
        return found[0]

    def tree(self):
        return Node(self.app, self.pyatspi)

    def only(self, nodes, what):
        self.assertEqual(len(nodes), 1, f"{what}: {[n.path() for n in nodes]}")
        return nodes[0]

    def test_the_two_panes_have_names(self):
        tree = self.tree()
        texts = sorted(n.name for n in tree.find("text"))
        self.assertEqual(texts, ["Document", "Paste buffer"])

    def test_the_toolbar_is_a_named_tool_bar_of_named_buttons(self):
        toolbar = self.only(self.tree().find("tool bar"), "tool bars")
        self.assertEqual(toolbar.name, "Toolbar")
        self.assertEqual([(c.role, c.name) for c in toolbar.children],
                         [(role(self.pyatspi, "push button"), name)
                          for name in TOOLBAR_BUTTONS])

    def test_value_labels_are_labelled_by_their_captions(self):
        labelled_by = self.pyatspi.RELATION_LABELLED_BY
        captions = sorted(n.relations[labelled_by][0].name for n in self.tree().find("label")
                          if labelled_by in n.relations)
        self.assertEqual(captions, ["Current Position:", "Length of Highlighted Text:"])

    def test_menu_items_read_as_designed(self):
        tree = self.tree()
        cases = [
            # role, name, path of menu names above it, checked
            ("check box", "Word Wrap Mode", ["Edit"], True),
            ("menu item", "## / ## / ##", ["Special", "Insert Date..."], False),
            ("menu item", "Insert Date", ["Special", "Insert Date..."], False),
            ("menu item", "Blank entry, does nothing", ["Special", "Insert Date..."], False),
            ("menu item", "Save", ["File"], False),
        ]
        for role, name, menus, checked in cases:
            with self.subTest(name=name):
                node = self.only(tree.find(role, name), name)
                above = [n for n in node.path()[:-1] if n]
                self.assertEqual(above[-len(menus):], menus)
                self.assertEqual(node.checked, checked)
        no_names = [n.path() for n in tree.find("menu item") if not n.name]
        self.assertEqual(no_names, [])

    def test_word_wrap_mark_flips_once_per_choice(self):
        item = self.only(self.tree().find("check box", "Word Wrap Mode"), "word wrap").accessible
        for checked in (False, True, False):
            with self.subTest(checked=checked):
                # Edit; Up from its first item wraps round to the last, Word Wrap Mode.
                self.editor.open_menu("alt+e")
                self.editor.key("Up", "Return")
                self.wait_for_bus(
                    lambda: item.getState().contains(self.pyatspi.STATE_CHECKED) == checked,
                    f"Word Wrap Mode {'checked' if checked else 'unchecked'}")

    def test_menu_items_expose_their_shortcuts(self):
        tree = self.tree()
        for name, shortcut in [("Save", "Ctrl+S"), ("Print...", "Ctrl+F11"), ("Clear", "F12")]:
            with self.subTest(name=name):
                item = self.only(tree.find("menu item", name), name)
                self.assertIn(shortcut, item.accessible.queryAction().getKeyBinding(0))

    def test_typing_into_the_document_is_reported(self):
        self.editor.type("abc")
        document = self.only(self.tree().find("text", "Document"), "document").accessible
        self.wait_for_bus(lambda: document.queryText().getText(0, -1) == "abc",
                          "the typed text in the document")
        inserted = self.wait_for_bus(
            lambda: "".join(str(data) for kind, source, data in self.events
                            if kind.startswith("object:text-changed:insert")
                            and source == "Document") == "abc" or None,
            "text-changed events for each typed letter")
        self.assertTrue(inserted)
        self.wait_for_bus(lambda: any(kind == "object:text-caret-moved" and source == "Document"
                                      and data == 3 for kind, source, data in self.events),
                          "the caret reported after the third letter")
        self.assertEqual(document.queryText().caretOffset, 3)

    def test_the_about_box_is_an_alert_with_its_text(self):
        self.editor.click(self.editor.at_twips(*ABOUT_BUTTON))
        box = self.editor.window_titled("Tarvex")
        alert = self.wait_for_bus(lambda: next(iter(self.tree().find("alert")), None),
                                  "the About box on the bus")
        texts = [n.name for n in alert.find("label")]
        self.assertTrue(any(t.startswith("Tarvex 2.0b was written by") for t in texts), texts)
        self.editor.key("Return")
        self.editor.wait_window_gone(box)


if __name__ == "__main__":
    main(["dbus-daemon", "/usr/libexec/at-spi-bus-launcher"])
