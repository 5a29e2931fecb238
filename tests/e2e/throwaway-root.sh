#!/bin/sh
# Installs a package with apt into a throw-away copy of this machine's root and starts the
# installed editor there. Run as root inside a mount namespace of its own (unshare -m):
# the overlay lives on a tmpfs of that namespace, so everything apt writes goes away with it.
# Usage: throwaway-root.sh <package.deb> <scratch folder> <report file>
# Writes the report (what apt and dpkg said) before it starts the editor, or ends with the
# report saying why the install failed.
set -eu
deb=$1
scratch=$2
report=$3
mount --make-rprivate /
# A tmpfs can hold an overlay's upper layer even where the root is itself an overlay.
mount -t tmpfs tmpfs "$scratch"
root=$scratch/root
mkdir -p "$scratch/upper" "$scratch/work" "$root"
mount -t overlay overlay -o "lowerdir=/,upperdir=$scratch/upper,workdir=$scratch/work" "$root"
mount --bind /proc "$root/proc"
mount --rbind /dev "$root/dev"
mkdir -p "$root/package"
cp "$deb" "$root/package/"
if ! {
    DEBIAN_FRONTEND=noninteractive chroot "$root" apt-get install -y -q \
        "/package/$(basename "$deb")" &&
        chroot "$root" dpkg-query -W -f='${Status}\n' tarvex
} >"$report.part" 2>&1; then
    echo "apt-get install failed" >>"$report.part"
    mv "$report.part" "$report"
    exit 1
fi
mv "$report.part" "$report"
exec chroot "$root" /usr/bin/tarvex
