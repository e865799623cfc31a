#!/usr/bin/env bash
# Builds the fuzz targets (clang's libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer)
# in build/fuzz, makes their seed corpora with the game's own writers and runs every target
# for SECONDS seconds each, two at a time, then prints the runs and findings per target.
#   tools/fuzz.sh SECONDS [TARGET...]     (targets as in qx_fuzz_<TARGET>; all when none)
# Each target keeps its growing corpus in build/fuzz/corpus/<TARGET>; an input that broke a
# target is kept in build/fuzz/findings/<TARGET>/ (and becomes a case of the normal suite),
# and the target goes on with the next input: it runs in a forked child that is restarted.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/setup.sh"

if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
    echo "usage: tools/fuzz.sh SECONDS [TARGET...]" >&2
    exit 2
fi
seconds="$1"; shift

QX_PACKAGES+=(clang)
qx_install_packages
dir="$QX_ROOT/build/fuzz"
cmake -S "$QX_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DQX_FUZZ=ON >/dev/null
# Other work shares the machine: a few compile jobs only.
cmake --build "$dir" --target qx_fuzz -j 4

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for program in "$dir"/tests/fuzz/qx_fuzz_*; do
        name="${program##*/qx_fuzz_}"
        [ "$name" = seeds ] || targets+=("$name")
    done
fi

rm -rf "$dir/seeds"
"$dir/tests/fuzz/qx_fuzz_seeds" "$dir/seeds"

export QUANDRELIX_HEADLESS=1
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

run_one() {
    local name="$1"
    rm -rf "$dir/findings/$name"
    mkdir -p "$dir/corpus/$name" "$dir/findings/$name" "$dir/seeds/$name"
    # A unit slower than 10 s or a process above 2 GB is a finding too. A finding ends only
    # the forked child: the input is kept and fuzzing goes on.
    "$dir/tests/fuzz/qx_fuzz_$name" "$dir/corpus/$name" "$dir/seeds/$name" \
        -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 -print_final_stats=1 \
        -close_fd_mask=1 -artifact_prefix="$dir/findings/$name/" >"$dir/findings/$name.log" 2>&1 || true
}
export -f run_one
export dir seconds

echo "Fuzzing ${#targets[@]} targets for $seconds s each, two at a time"
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one {}'

status=0
printf '%-14s %12s %9s\n' target runs findings
for name in "${targets[@]}"; do
    # The forked runs report their count in the progress lines ("#RUNS: cov: ..."); the
    # last one holds the total.
    runs=$(grep -o '^#[0-9]*' "$dir/findings/$name.log" | tail -n 1 | tr -d '#' || true)
    findings=$(find "$dir/findings/$name" -type f | wc -l)
    printf '%-14s %12s %9s\n' "$name" "${runs:-?}" "$findings"
    if [ "$findings" -gt 0 ] || [ -z "$runs" ]; then
        status=1
        find "$dir/findings/$name" -type f | sed 's/^/    /'
    fi
done
exit $status
