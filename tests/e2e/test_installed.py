"""The package as a user meets it: installed with apt on a clean Debian system of this
machine's release, then started as `tarvex`. Where this machine lets us (root, mount
namespaces), apt installs it into a fresh minimal root made by debootstrap; elsewhere the
package is unpacked into a clean folder and apt only checks that it would install."""

import glob
import os
import re
import shutil
import subprocess
import tempfile

from desktop import TITLE_SUFFIX, DesktopTest, Editor, main, wait_until

HERE = os.path.dirname(os.path.abspath(__file__))


def package():
    debs = glob.glob(os.path.join(os.environ["TARVEX_PACKAGE_DIR"], "tarvex_*.deb"))
    if len(debs) != 1:
        raise AssertionError(f"expected one package, found {debs}")
    return debs[0]


def can_make_clean_roots():
    if os.geteuid() != 0 or not shutil.which("debootstrap"):
        return False
    return subprocess.run(["unshare", "-m", "true"], capture_output=True).returncode == 0


class InstalledPackageTest(DesktopTest):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tarvex-package-")
        self.addCleanup(subprocess.run, ["rm", "-rf", self.scratch])

    def start_and_close(self, editor):
        self.assertEqual(editor.title(), "NoName.txt" + TITLE_SUFFIX)
        self.desktop.run(["wmctrl", "-i", "-c", editor.window])
        self.assertEqual(editor.wait_ended(), 0)

    def test_apt_installs_it_into_a_clean_root_and_it_starts(self):
        if not can_make_clean_roots():
            self.skipTest("needs root, debootstrap and mount namespaces")
        was_installed = os.path.exists("/usr/bin/tarvex")
        report = os.path.join(self.scratch, "installed")
        editor_args = ["unshare", "-m", os.path.join(HERE, "clean-root-install.sh"), package(),
                       self.scratch, report]
        installing = self.desktop.spawn(editor_args)
        # A first run makes the base root with debootstrap; later ones unpack it.
        wait_until(lambda: os.path.exists(report) or installing.poll() is not None,
                   "apt to install the package", timeout=540)
        with open(report) as said:
            words = said.read()
        self.assertIn("install ok installed", words, words)
        # The window belongs to the installing script's process: it became the editor.
        editor = Editor(self.desktop, process=installing)
        self.start_and_close(editor)
        self.assertEqual(os.path.exists("/usr/bin/tarvex"), was_installed,
                         "the install leaked out of the clean root")

    def test_unpacked_into_a_clean_folder_it_starts(self):
        folder = os.path.join(self.scratch, "unpacked")
        subprocess.run(["dpkg-deb", "-x", package(), folder], check=True)
        binary = os.path.join(folder, "usr", "bin", "tarvex")
        # Nothing of the build folder is wired into the installed binary.
        dynamic = subprocess.run(["readelf", "-d", binary], capture_output=True, text=True,
                                 check=True).stdout
        for paths in re.findall(r"\((?:RUNPATH|RPATH)\)\s+Library r\w*path: \[(.*)\]", dynamic):
            for path in paths.split(":"):
                self.assertTrue(path.startswith("$ORIGIN"), f"library path {path!r}")
        self.start_and_close(Editor(self.desktop, binary=binary))

    def test_apt_would_install_it_here(self):
        result = subprocess.run(["apt-get", "install", "-s", package()], capture_output=True,
                                text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertRegex(result.stdout, r"(?m)^Inst tarvex |tarvex is already the newest")


if __name__ == "__main__":
    main(["dpkg-deb", "apt-get", "readelf", "unshare"])
