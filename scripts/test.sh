#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; exits non-zero on any
# failure.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

test_packages=(xvfb xauth libreoffice-writer-nogui strace clang libclang-rt-dev llvm
    # the package and the desktop files: Debian's package tools and checker, the validators;
    # the installed-package test's clean root
    dpkg-dev build-essential debhelper lintian file binutils desktop-file-utils appstream
    debootstrap
    # the end-to-end tests: a window manager, input, windows, screenshots, the
    # accessibility bus
    openbox xdotool wmctrl xclip x11-utils imagemagick dbus-daemon dbus-bin at-spi2-core
    python3-pyatspi
    # the printed pages: pdfinfo, pdftotext, pdfimages, pdftoppm; a print service of the
    # tests' own (the tests start it on a private socket)
    poppler-utils cups-daemon
    # list items as AbiWord writes them
    abiword)
install_missing "${build_packages[@]}" "${test_packages[@]}"
configure_and_build -DBUILD_TESTING=ON

cd "$build"
ctest --output-on-failure -j "$(nproc)"

# Extra stages (fuzzing, benchmarks) are added below this line.

# The RTF reader under libFuzzer, ASan and UBSan: seeds, then a minute of fuzzing.
"$repo/scripts/fuzz.sh" "$repo/build-fuzz"
