#!/usr/bin/env bash
# Builds the benchmarks and runs them all; each prints its ratios against a floor measured
# in the same run. Slow and sensitive to machine load, so it is run by hand, not by CI.
#   scripts/bench.sh [startup|codec|typing|files]...
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

build="${TARVEX_BENCH_BUILD_DIR:-$repo/build-bench}"
install_missing "${build_packages[@]}" libxcb1-dev xvfb xauth
cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target tarvex tarvex-floor tarvex-bench-startup \
    tarvex-bench-codec tarvex-bench-typing tarvex-bench-files

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
export XDG_RUNTIME_DIR="$runtime"

benches=("$@")
[ ${#benches[@]} -gt 0 ] || benches=(startup codec typing files)
status=0
for bench in "${benches[@]}"; do
    echo "== $bench ($(date -u +%H:%M) UTC)"
    case "$bench" in
    startup) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/startup/tarvex-bench-startup" ||
        status=1 ;;
    codec) "$build/bench/codec/tarvex-bench-codec" || status=1 ;;
    typing) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/typing/tarvex-bench-typing" ||
        status=1 ;;
    files) xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/files/tarvex-bench-files" ||
        status=1 ;;
    *) echo "unknown benchmark: $bench" >&2; status=2 ;;
    esac
done
exit $status
