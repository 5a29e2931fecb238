#!/usr/bin/env bash
# Builds the benchmarks and runs them all; each prints its ratios against a floor measured
# in the same run. Slow and sensitive to machine load, so it is run by hand, not by CI.
#   scripts/bench.sh [startup|instructions|codec|typing|files|status]...
# "instructions" counts the start-up's instructions under callgrind (valgrind): slower, but
# steadier than times on a loaded machine; it is run only when asked for.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build="${TARVEX_BENCH_BUILD_DIR:-$repo/build-bench}"
install_missing "${build_packages[@]}" libxcb1-dev xvfb xauth
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarvex tarvex-floor tarvex-bench-startup \
    tarvex-bench-codec tarvex-bench-typing tarvex-bench-files tarvex-bench-status

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

# Instructions a program runs from its start until its window is shown and idle: it runs
# under callgrind on a virtual display of its own, is left far longer than it needs to show
# its window (an idle event loop runs next to none), then ended.
count_instructions() {
    local out
    out=$(mktemp)
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c \
        'valgrind --tool=callgrind --callgrind-out-file="$1" "$2" >/dev/null 2>&1 & pid=$!
         sleep 25; kill $pid; wait' sh "$out" "$1"
    awk '/^(summary|totals):/ { print $2; exit }' "$out"
    rm -f "$out"
}

startup_instructions() {
    install_missing valgrind
    local floor ours
    floor=$(count_instructions "$build/bench/startup/tarvex-floor")
    ours=$(count_instructions "$build/tarvex")
    [ -n "$floor" ] && [ -n "$ours" ] || return 1
    echo "start-up instructions: floor $floor, tarvex $ours"
    awk -v ours="$ours" -v floor="$floor" \
        'BEGIN { printf "start-up instruction ratio: %.2f\n", ours / floor }'
}

benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(startup codec typing files status)
status=0
for bench in "${benches[@]}"; do
    echo "== $bench ($(date -u +%H:%M) UTC)"
    case "$bench" in
    startup) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/startup/tarvex-bench-startup" ||
        status=1 ;;
    instructions) startup_instructions || status=1 ;;
    codec) "$build/bench/codec/tarvex-bench-codec" || status=1 ;;
    typing) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/typing/tarvex-bench-typing" ||
        status=1 ;;
    files) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/files/tarvex-bench-files" ||
        status=1 ;;
    status) QT_QPA_PLATFORM=offscreen "$build/bench/status/tarvex-bench-status" || status=1 ;;
    *) echo "unknown benchmark: $bench" >&2; status=2 ;;
    esac
done
exit $status
