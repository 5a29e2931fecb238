#!/bin/sh
# Installs a package with apt into a clean minimal Debian root of this machine's release
# (debootstrap's, kept as a tarball between runs: scripts/debian-root.sh) and starts the
# installed editor there, on the caller's display. Run as root inside a mount namespace of
# its own (unshare -m), so that the root's mounts go away with it.
# Usage: clean-root-install.sh <package.deb> <scratch folder> <report file>
# Writes the report (what apt and dpkg said) before it starts the editor, or ends with the
# report saying why the install failed.
set -eu
deb=$1
scratch=$2
report=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/debian-root.sh"
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
cache=${TARVEX_CLEAN_ROOT_CACHE:-/var/tmp/tarvex-clean-root}
root=$scratch/root
mkdir -p "$root"
mount --make-rprivate /
if ! {
    unpack_base_root "$suite" "$root" "$cache" &&
        seed_archives "$cache/$suite-archives" "$root" &&
        mount -t proc proc "$root/proc" &&
        mount --rbind /dev "$root/dev" &&
        # The display's socket, and the editor's home and runtime folders, are in /tmp.
        mount --rbind /tmp "$root/tmp" &&
        cp /etc/resolv.conf "$root/etc/" &&
        mkdir -p "$root/package" && cp "$deb" "$root/package/" &&
        chroot "$root" apt-get update -q &&
        DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q \
            "/package/$(basename "$deb")" &&
        chroot "$root" dpkg-query -W -f='${Status}\n' tarvex
} >"$report.part" 2>&1; then
    echo "apt-get install failed" >>"$report.part"
    mv "$report.part" "$report"
    exit 1
fi
keep_archives "$cache/$suite-archives" "$root"
mv "$report.part" "$report"
exec chroot "$root" /usr/bin/tarvex
