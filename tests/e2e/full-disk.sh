#!/bin/sh
# Starts a program with a full disk mounted on a folder. Run as root inside a mount
# namespace of its own (unshare -m), so the tiny tmpfs exists for that program alone.
# The disk holds old.txt ("old contents" and CR LF) and a filler that takes the rest;
# "ready" marks it done.
# Usage: full-disk.sh <folder> <program>
set -eu
folder=$1
mount --make-rprivate /
mount -t tmpfs -o size=64k,nr_inodes=16 tmpfs "$folder"
printf 'old contents\r\n' >"$folder/old.txt"
touch "$folder/ready"
# Writes until the disk refuses; that refusal is the point.
dd if=/dev/zero of="$folder/filler" bs=4096 2>/dev/null || true
cd "$folder"
exec "$2"
