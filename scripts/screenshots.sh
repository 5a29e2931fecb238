#!/usr/bin/env bash
# Takes the README's screenshots from the current build, on a virtual display of their
# own: docs/screenshot.png at 100% and docs/screenshot-200.png at 200% scale.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_missing "${build_packages[@]}" xvfb openbox xdotool wmctrl x11-utils imagemagick
configure_and_build
/usr/bin/python3 "$repo/tests/e2e/screenshots.py" "$build/tarvex" "$repo/docs"
