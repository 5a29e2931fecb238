# Shared by test-clean-root.sh and the installed-package test: a minimal Debian root made
# by debootstrap, kept as a tarball between runs, and the packages apt downloaded into
# such roots. Sourced; the caller runs as root.

mirror=${TARVEX_DEBIAN_MIRROR:-http://deb.debian.org/debian}

# Unpacks a fresh minimal root of the suite into the (empty) folder given. The tarball is
# made again when it is a week old, so that a root's base is never far behind the archive.
# Usage: unpack_base_root <suite> <folder> <cache folder>
unpack_base_root() {
    local suite=$1 root=$2 cache=$3
    local tarball="$cache/$suite-minbase.tar"
    mkdir -p "$cache"
    (
        flock 9
        [ -n "$(find "$tarball" -mtime -7 2>/dev/null)" ] && exit 0
        command -v debootstrap >/dev/null ||
            DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
        local fresh try
        for try in 1 2 3; do
            fresh=$(mktemp -d "$cache/debootstrap-$suite.XXXXXX")
            if debootstrap --variant=minbase "$suite" "$fresh" "$mirror" >"$fresh.log" 2>&1; then
                rm -f "$fresh"/var/cache/apt/archives/*.deb
                chmod 755 "$fresh"
                tar -C "$fresh" --numeric-owner -cf "$tarball.part" . &&
                    mv "$tarball.part" "$tarball" || exit 1
                rm -rf --one-file-system "$fresh" "$fresh.log"
                exit 0
            fi
            echo "debootstrap $suite failed (try $try):" >&2
            tail -n 5 "$fresh.log" >&2
            rm -rf --one-file-system "$fresh" "$fresh.log"
        done
        exit 1
    ) 9>"$cache/$suite.lock"
    tar -C "$root" --numeric-owner -xpf "$tarball"
    chmod 755 "$root" # a root only root can enter fails every test run as another user
    # The mirror answers slowly at times: apt asks again rather than failing the run.
    echo 'Acquire::Retries "5";' >"$root/etc/apt/apt.conf.d/80retries"
    # Packages install there without starting their services, as in any chroot.
    printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
    chmod 755 "$root/usr/sbin/policy-rc.d"
}

# The packages earlier roots downloaded, linked into this root's apt cache, and back: a
# cache only, so neither ever fails the run.
# Usage: seed_archives <cache folder of .deb files> <root>; keep_archives <same>
copy_debs() {
    mkdir -p "$2"
    find "$1" -maxdepth 1 -name '*.deb' -exec cp -n -l -t "$2" {} + 2>/dev/null ||
        find "$1" -maxdepth 1 -name '*.deb' -exec cp -n -t "$2" {} + 2>/dev/null || true
}
seed_archives() {
    mkdir -p "$1"
    copy_debs "$1" "$2/var/cache/apt/archives"
}
keep_archives() {
    copy_debs "$2/var/cache/apt/archives" "$1"
}
