#!/usr/bin/env bash
# Runs the README's test command as a new user would: in a throw-away Debian root made
# with debootstrap, holding only this checkout (its files, without build folders) and the
# shared folder beside it. Needs root.
#   scripts/test-clean-root.sh bookworm|trixie
# The base root (a tarball) and the packages apt downloads are kept between runs in
# TARVEX_CLEAN_ROOT_CACHE (default /var/tmp/tarvex-clean-root); everything else goes away.
# The root lives in a mount and PID namespace of its own: when the run ends, however it
# ends, its mounts and every process it started end with it.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/debian-root.sh"

# Inside the namespaces: the root's file systems, then the test command in it.
if [ "${1:-}" = --inside ]; then
    root=$2
    # The root a mount of its own, so that mount namespaces can be made inside it too.
    mount --bind "$root" "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --rbind /dev "$root/dev"
    mount -t tmpfs tmpfs "$root/tmp"
    # The installed-package test inside makes its own roots from the same cache.
    mkdir -p "$root$3"
    mount --bind "$3" "$root$3"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    exec chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin \
        TERM="${TERM:-dumb}" CI="${CI:-}" /bin/bash -c 'cd /src/main && bash scripts/test.sh'
fi

suite=${1:-}
case "$suite" in
bookworm | trixie) ;;
*)
    echo "usage: $0 bookworm|trixie" >&2
    exit 2
    ;;
esac
if [ "$(id -u)" -ne 0 ]; then
    echo "$0: needs root (debootstrap, chroot, mounts)" >&2
    exit 2
fi

repo=$(cd "$here/.." && pwd)
shared=$(cd "$repo/../shared" 2>/dev/null && pwd || true)
cache=${TARVEX_CLEAN_ROOT_CACHE:-/var/tmp/tarvex-clean-root}

started=$(date +%s)
root=$(mktemp -d /var/tmp/tarvex-root-$suite.XXXXXX)
trap 'rm -rf --one-file-system "$root"' EXIT
unpack_base_root "$suite" "$root" "$cache"
seed_archives "$cache/$suite-archives" "$root"

mkdir -p "$root/src/main"
# The checkout as git sees it: tracked and new files, not what it ignores (build folders).
git -C "$repo" ls-files -z --cached --others --exclude-standard |
    (cd "$repo" && tar --null --ignore-failed-read -T - -cf -) | tar -xf - -C "$root/src/main"
[ -z "$shared" ] || cp -r "$shared" "$root/src/shared"

echo "== the README's test command on a clean $suite root ($(date -u +%H:%M) UTC)"
status=0
unshare --mount --pid --fork --propagation private \
    bash "$here/test-clean-root.sh" --inside "$root" "$cache" || status=$?
keep_archives "$cache/$suite-archives" "$root"
echo "== $suite: exit $status after $(($(date +%s) - started)) s"
exit $status
