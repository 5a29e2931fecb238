# Shared by run.sh and test.sh: install what is missing, then configure and build.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$repo/build"

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

known() {
    apt-cache show --no-all-versions "$1" >/dev/null 2>&1
}

# Of "a|b" (a package that Debian's releases name differently, or that a later release
# split out of another), the name this machine needs: the first one installed or known to
# apt, checked in order; none when apt knows none of them yet.
choose() {
    local choices name
    IFS='|' read -ra choices <<<"$1"
    for name in "${choices[@]}"; do
        if installed "$name" || known "$name"; then
            echo "$name"
            return
        fi
    done
}

# Installs the Debian packages given that are not installed yet.
install_missing() {
    local missing=()
    local pkg name
    for pkg in "$@"; do
        name=$(choose "$pkg")
        [ -n "$name" ] && installed "$name" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    local names=()
    for pkg in "${missing[@]}"; do
        name=$(choose "$pkg")
        names+=("${name:-${pkg%%|*}}") # apt then says which one it cannot find
    done
    echo "Installing: ${names[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${names[@]}"
}

# Debian 13 moved Qt's SVG image and icon plugins out of libqt6svg6.
build_packages=(cmake make g++ pkg-config qt6-base-dev qt6-svg-dev
    'qt6-svg-plugins|libqt6svg6' qt6-qpa-plugins libgl-dev libxkbcommon-dev fontconfig
    libfontconfig-dev fonts-liberation fonts-dejavu-core libcups2-dev
    qt6-translations-l10n)

configure_and_build() {
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build" -j "$(nproc)"
}
