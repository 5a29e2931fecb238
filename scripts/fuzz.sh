#!/usr/bin/env bash
# Builds the RTF reader's libFuzzer target with clang, ASan and UBSan, replays the seed
# corpus, then fuzzes for a minute. Exits non-zero when an input crashes the reader.
# Usage: scripts/fuzz.sh [build dir]   (default: build-fuzz beside the sources)
# TARVEX_FUZZ_SECONDS sets how long; TARVEX_FUZZ_JOBS=N runs N jobs side by side (a long run
# in jobs of five minutes at most), each logging to fuzz-<job>.log in the build dir, and
# prints the report of every job that failed.
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath -m "${1:-$repo/build-fuzz}") # the jobs run inside it
seconds=${TARVEX_FUZZ_SECONDS:-60}
jobs=${TARVEX_FUZZ_JOBS:-1}

cmake -S "$repo/tests/fuzz" -B "$build" -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"

fuzzer="$build/fuzz_rtfreader"
seeds="$repo/tests/fuzz/seeds"
corpus="$build/corpus"
mkdir -p "$corpus"

# The shared corpus of other programs' files, when this checkout has one beside it;
# linked from the build directory, never copied into the sources.
shared=${TARVEX_SHARED_DIR:-"$repo/../shared"}
inputs=("$corpus" "$seeds")
if [ -d "$shared/corpus/rtf/peers" ]; then
    mkdir -p "$build/shared-seeds"
    for f in "$shared"/corpus/rtf/peers/*.rtf; do
        ln -sf "$f" "$build/shared-seeds/"
    done
    inputs+=("$build/shared-seeds")
fi

options=(-timeout=2 -rss_limit_mb=1024 -max_len=65536 -dict="$repo/tests/fuzz/rtf.dict"
    -artifact_prefix="$build/")
# Freed memory is scribbled so that a stale pointer the reader hands to Qt, which is not
# instrumented, faults when Qt reads through it, instead of reading old values unseen.
# clang 14's runtime guesses where the thread-local block of a library loaded at run time
# (libjpeg, under Qt's JPEG plugin) lies from the bytes before it; for a block glibc took
# from malloc at a page offset of 16 it guesses gigabytes, and the leak check that scans
# them dies ("Tracer caught signal 11", "LeakSanitizer has encountered a fatal error"),
# which libFuzzer tells as a crash on the empty input. The guess is turned off: the check
# still scans those blocks, as memory the dynamic linker allocated.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:max_free_fill_size=4096:free_fill_byte=165:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# libFuzzer checks an input for leaks only when it allocates more than it frees on a second
# run too, and never checks the inputs a job takes from the others' corpus: such a leak is
# told at exit, with no input. An input run in a process of its own is checked at that
# process's exit, which names it. Prints those that fail alone; fails if there are any.
find_inputs_failing_alone() {
    local failing
    failing=$(find -L "$@" -type f -print0 |
        xargs -0 -r -n 1 -P "$jobs" bash -c \
            '"$@" >/dev/null 2>&1 || echo "fails in a process of its own: ${!#}"' \
            _ "$fuzzer" "${options[@]}")
    [ -z "$failing" ] || { echo "$failing"; return 1; }
}

echo "Replaying the seeds"
"$fuzzer" "${options[@]}" -runs=0 "${inputs[@]:1}"
echo "Each seed in a process of its own"
find_inputs_failing_alone "${inputs[@]:1}"

# A job's log holds its report; the input it wrote beside it is empty when the report came
# from outside any input (start-up, exit, the leak check at exit, the memory watch between
# inputs): the report is then the finding, not the input.
# Returns whether any job wrote an empty input.
report_failed_jobs() {
    local log artifact empty=1
    for log in "$build"/fuzz-*.log; do
        [ -f "$log" ] && grep -q 'Test unit written to' "$log" || continue
        echo "== $log"
        sed -n '/ERROR: /,/Test unit written to/p' "$log"
        artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        if [ -f "$artifact" ] && [ ! -s "$artifact" ]; then
            echo "$artifact is empty: the report above came from outside any input."
            empty=0
        fi
    done
    return "$empty"
}

echo "Fuzzing for $seconds s"
if [ "$jobs" -le 1 ]; then
    "$fuzzer" "${options[@]}" -max_total_time="$seconds" -print_final_stats=1 "${inputs[@]}"
    exit
fi
# A job's allocator keeps much of the memory it has used, so a job's peak memory creeps up
# until, after some 13 to 30 minutes, the memory limit stops it on whatever input runs then,
# one that needs a fraction of the limit. A long run is cut into jobs of five minutes at
# most, each a new process.
job_seconds=$((seconds < 300 ? seconds : 300))
rounds=$(((seconds + job_seconds - 1) / job_seconds))
rm -f "$build"/fuzz-*.log
status=0
(cd "$build" && "$fuzzer" "${options[@]}" -jobs="$((jobs * rounds))" -workers="$jobs" \
    -max_total_time="$job_seconds" -print_final_stats=1 "${inputs[@]}") || status=$?
# Jobs add to the corpus every input that brings a feature of its own and take none away.
# Each job reads the whole corpus into memory at start-up, so that tens of thousands of files
# keep its memory near the limit from the start; merged into the inputs that bring all the
# features, the corpus stays a few thousand files.
echo "Merging the corpus"
rm -rf "$corpus.merged" && mkdir "$corpus.merged"
if "$fuzzer" "${options[@]}" -merge=1 "$corpus.merged" "$corpus" >"$build/merge.log" 2>&1; then
    rm -rf "$corpus" && mv "$corpus.merged" "$corpus"
else
    echo "The merge failed (see $build/merge.log); the corpus is kept as it is."
    rm -rf "$corpus.merged"
fi
if report_failed_jobs; then
    echo "Running each input in a process of its own, to find the input behind it"
    find_inputs_failing_alone "${inputs[@]}" || true
fi
exit "$status"
