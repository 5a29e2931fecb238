#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

install_missing "${build_packages[@]}"
configure_and_build -DBUILD_TESTING=OFF

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Tarvex is built at $build/tarvex, but there is no display to show it on." >&2
    echo "Run it from a desktop session, or under a virtual display: xvfb-run -a $build/tarvex" >&2
    exit 1
fi
exec "$build/tarvex"
