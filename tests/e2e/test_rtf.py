"""Rich text across programs: a document LibreOffice wrote, opened, a word made bold, saved
as formatted text, and read back by LibreOffice."""

import os
import shutil
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree

from desktop import TITLE_SUFFIX, DesktopTest, Editor, main, wait_until

ODF = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "fo": "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0",
}


class LibreOffice:
    """LibreOffice converting files headless, with a profile of its own."""

    def __init__(self, folder):
        self.folder = folder
        self.profile = "file://" + os.path.join(folder, "lo-profile")

    def convert(self, source, target_format):
        result = subprocess.run(
            ["soffice", "-env:UserInstallation=" + self.profile, "--headless", "--convert-to",
             target_format, "--outdir", self.folder, source],
            capture_output=True, text=True, timeout=240)
        stem = os.path.splitext(os.path.basename(source))[0]
        converted = os.path.join(self.folder, stem + "." + target_format.split(":")[0])
        if result.returncode != 0 or not os.path.exists(converted):
            raise AssertionError(f"LibreOffice could not convert {source}: {result.stderr}")
        return converted

    def runs(self, document):
        """The text of a document as LibreOffice reads it: (text, bold) per run, paragraphs
        joined by a line feed."""
        flat = ElementTree.parse(self.convert(document, "fodt"))
        bold_styles = set()
        for style in flat.iter(f"{{{ODF['style']}}}style"):
            properties = style.find("style:text-properties", ODF)
            if properties is not None and \
                    properties.get(f"{{{ODF['fo']}}}font-weight") == "bold":
                bold_styles.add(style.get(f"{{{ODF['style']}}}name"))
        runs = []

        def add(text, bold):
            if not text:
                return
            if runs and runs[-1][1] == bold:
                runs[-1] = (runs[-1][0] + text, bold)
            else:
                runs.append((text, bold))

        def walk(element, bold):
            style = element.get(f"{{{ODF['text']}}}style-name")
            bold = bold or style in bold_styles
            add(element.text, bold)
            for child in element:
                walk(child, bold)
                add(child.tail, bold)

        body = flat.find("office:body/office:text", ODF)
        for number, paragraph in enumerate(body.iter(f"{{{ODF['text']}}}p")):
            if number:
                add("\n", False)
            walk(paragraph, False)
        return runs


class RtfTest(DesktopTest):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="tarvex-rtf-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.office = LibreOffice(self.folder)

    def test_bold_made_in_the_editor_survives_into_libreoffice(self):
        plain = os.path.join(self.folder, "letter.txt")
        with open(plain, "w") as file:
            file.write("Hello brave world\n")
        written = self.office.convert(plain, "rtf")
        self.assertEqual(self.office.runs(written), [("Hello brave world", False)])

        editor = Editor(self.desktop, cwd=self.folder)
        self.addCleanup(editor.close)
        editor.key("ctrl+o")
        editor.wait_window_gone(editor.choose_in_file_dialog("Open", written))
        wait_until(lambda: editor.title() == written + TITLE_SUFFIX, "the opened file's title")

        # "brave" with the keyboard, then bold.
        editor.key("ctrl+Home", *["Right"] * 6, *["shift+Right"] * 5, "ctrl+b")
        # File, then down to "Save as Formated Text...", which has no access key. After an
        # Open the document name is still the earlier one, so it asks where the text goes.
        editor.key("alt+f", *["Down"] * 4, "Return")
        saved = os.path.join(self.folder, "saved.rtf")
        editor.wait_window_gone(editor.choose_in_file_dialog("Save As", saved))
        wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0,
                   "the formatted save")
        with open(saved, "rb") as file:
            self.assertTrue(file.read().startswith(b"{\\rtf1"))
        self.assertFalse(os.path.exists(os.path.join(self.folder, "NoName.txt")))
        self.assertEqual(self.office.runs(saved),
                         [("Hello ", False), ("brave", True), (" world", False)])


if __name__ == "__main__":
    main(["soffice"])
