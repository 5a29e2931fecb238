#!/usr/bin/env bash
# Builds the benchmarks and runs them all; each prints its ratios against a floor measured
# in the same run. Slow and sensitive to machine load, so it is run by hand, not by CI.
#   scripts/bench.sh [startup|instructions|codec|codec-instructions|typing|files|status]...
# "instructions" counts the start-up's instructions under callgrind (valgrind), and
# "codec-instructions" those of the codec's measurements: slower, but steadier than times on
# a loaded machine; they are run only when asked for.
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

# The codec benchmark's measurements counted in instructions under callgrind, the work
# alone (its child process toggles the count around it), each against its floor: slow, but
# a ratio a loaded machine does not move. The goals are those of the timed ratios.
codec_instructions() {
    install_missing valgrind
    local bench="$build/bench/codec/tarvex-bench-codec" bytes=$((10 * 1024 * 1024))
    local samples="$runtime/codec-samples"
    "$bench" --samples "$samples" || return 1
    count() { # MODE [EXTRA]: instructions, then the measurement's check (a save's size)
        local out="$runtime/callgrind.$1"
        QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --collect-atstart=no \
            --callgrind-out-file="$out" "$bench" --child "$1" "$samples" "$bytes" "${2:-0}" \
            >"$out.result" 2>/dev/null || return 1
        echo "$(awk '/^(summary|totals):/ { print $2; exit }' "$out") $(awk '{ print $4 }' "$out.result")"
    }
    local modes=(rtf-ours rtf-floor plain-ours plain-floor save-ours tables-ours tables-floor
        tables-save-ours longlist-ours)
    local mode
    declare -A counted
    for mode in "${modes[@]}"; do
        count "$mode" >"$runtime/count.$mode" &
    done
    wait
    for mode in "${modes[@]}"; do
        counted[$mode]=$(cat "$runtime/count.$mode")
    done
    # A save's floor writes as many bytes as the save.
    count save-floor "${counted[save-ours]#* }" >"$runtime/count.save-floor" &
    count tables-save-floor "${counted[tables-save-ours]#* }" >"$runtime/count.tables-save-floor" &
    wait
    counted[save-floor]=$(cat "$runtime/count.save-floor")
    counted[tables-save-floor]=$(cat "$runtime/count.tables-save-floor")
    ratio() { # NAME OURS FLOOR GOAL
        awk -v name="$1" -v ours="${counted[$2]%% *}" -v floor="${counted[$3]%% *}" -v goal="$4" \
            'BEGIN { if (ours > 0 && floor > 0)
                         printf "%s: %.2f (%s / %s instructions; time goal %s)\n", name,
                                ours / floor, ours, floor, goal
                     else printf "%s: n/a (time goal %s)\n", name, goal }'
    }
    ratio "rtf load instruction ratio" rtf-ours rtf-floor "<= 1.3"
    ratio "plain load instruction ratio" plain-ours plain-floor "<= 1.2"
    ratio "rtf save instruction ratio" save-ours save-floor "<= 1.5"
    ratio "tables and lists rtf load instruction ratio" tables-ours tables-floor "<= 1.3"
    ratio "tables and lists rtf save instruction ratio" tables-save-ours tables-save-floor "<= 2"
    ratio "long list / plain rtf load instruction ratio" longlist-ours rtf-ours "<= 1.5"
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
    codec-instructions) codec_instructions || status=1 ;;
    typing) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/typing/tarvex-bench-typing" ||
        status=1 ;;
    files) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/files/tarvex-bench-files" ||
        status=1 ;;
    status) QT_QPA_PLATFORM=offscreen "$build/bench/status/tarvex-bench-status" || status=1 ;;
    *) echo "unknown benchmark: $bench" >&2; status=2 ;;
    esac
done
exit $status
