#!/usr/bin/env bash
# What the running game costs: builds the release game of this tree and measures, under one
# virtual display of 1024 x 768 with one raster thread of Mesa's software renderer:
#   start-up   wall seconds of "quandrelix2 q" (start-up, one pass, shutdown), best of RUNS
#   memory     peak resident memory at the title scene
#   frames     frames presented per CPU second (user + system) at the title scene
# Given another build folder (the release build of another tree: BUILD/quandrelix2 and
# BUILD/data), the same for it, run by run in turn with this tree's, and the ratios this
# tree / the other. Without one, also the CPU of the title scene with the main loop yielding
# in zero sleeps instead of waiting (QUANDRELIX_ZERO_SLEEP=1), against the waiting loop's.
#   bench/running-cost.sh [OTHER_BUILD] [SECONDS] [RUNS]
set -euo pipefail

# One start-up: wall seconds of "q" in a fresh copy of the build's data.
if [ "${1:-}" = "--start" ]; then
    build="$2" home="$3"
    rm -rf "$home"
    mkdir -p "$home"
    cp -r "$build/data/." "$home/"
    cd "$home"
    w0=$(date +%s.%N)
    "$build/quandrelix2" q >start.txt 2>&1 || { tail -n 20 start.txt >&2; echo "q failed" >&2; exit 1; }
    w1=$(date +%s.%N)
    awk -v a="$w0" -v b="$w1" 'BEGIN { printf "%.3f\n", b - a }'
    exit 0
fi

# The title scene for SECONDS, printed as "cpu-per-wall frames-per-cpu-second peak-kb".
if [ "${1:-}" = "--title" ]; then
    build="$2" home="$3" seconds="$4" zero="$5"
    rm -rf "$home"
    mkdir -p "$home"
    cp -r "$build/data/." "$home/"
    cd "$home"
    touch DebugLog.txt   # the game logs only in debug mode
    QUANDRELIX_ZERO_SLEEP="$zero" "$build/quandrelix2" >game.txt 2>&1 &
    pid=$!
    # The clock starts once the main loop runs: start-up logs the count of nodes just before
    # (on standard error, which is not buffered as the log file is), and the first frames
    # are let pass.
    for _ in $(seq 600); do
        grep -aq "BodCount=" game.txt 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    sleep 3
    kill -0 "$pid" 2>/dev/null || { cat game.txt >&2; echo "the game ended early" >&2; exit 1; }
    tick=$(getconf CLK_TCK)
    cpu_of() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    c0=$(cpu_of) w0=$(date +%s.%N)
    sleep "$seconds"
    c1=$(cpu_of) w1=$(date +%s.%N)
    peak=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
    # The window layer turns the terminate signal into the quit message: a normal shutdown,
    # which logs the frames presented.
    kill -TERM "$pid"
    wait "$pid" || true
    line=$(grep -a "Frames presented:" game.txt | tail -n 1)
    [ -n "$line" ] || { tail -n 20 game.txt >&2; echo "the game did not log its frames" >&2; exit 1; }
    awk -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v tick="$tick" -v peak="$peak" -v line="$line" 'BEGIN {
        split(line, f, " ")   # Frames presented: N in M ms
        fps = f[5] > 0 ? f[3] * 1000 / f[5] : 0
        cpu = (c1 - c0) / tick / (w1 - w0)
        printf "%.4f %.2f %d\n", cpu, (cpu > 0 ? fps / cpu : 0), peak
    }'
    exit 0
fi

# Inside the virtual display: every run, the builds taking turns, then the report.
if [ "${1:-}" = "--inside" ]; then
    seconds="$2" runs="$3"
    shift 3
    builds=("$@")
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    me="$(realpath "${BASH_SOURCE[0]}")"
    # Pinned to one core where the machine allows, so the builds meet the same machine.
    pin=()
    command -v taskset >/dev/null && taskset -c 0 true 2>/dev/null && pin=(taskset -c 0)
    declare -A best title
    for ((r = 0; r < runs; r++)); do
        for i in "${!builds[@]}"; do
            s=$("${pin[@]}" "$me" --start "${builds[$i]}" "$scratch/home$i")
            if [ -z "${best[$i]:-}" ] || awk -v a="$s" -v b="${best[$i]}" 'BEGIN { exit !(a < b) }'; then
                best[$i]=$s
            fi
        done
    done
    for i in "${!builds[@]}"; do
        title[$i]=$("${pin[@]}" "$me" --title "${builds[$i]}" "$scratch/home$i" "$seconds" 0)
    done
    for i in "${!builds[@]}"; do
        read -r cpu fpc peak <<<"${title[$i]}"
        printf '%-40s start-up %.3f s, peak resident %.1f MiB, %.1f frames per CPU second (CPU %.3f s per wall second)\n' \
            "${builds[$i]}:" "${best[$i]}" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$fpc" "$cpu"
    done
    if [ "${#builds[@]}" -eq 2 ]; then
        read -r _ fpc0 peak0 <<<"${title[0]}"
        read -r _ fpc1 peak1 <<<"${title[1]}"
        awk -v s0="${best[0]}" -v s1="${best[1]}" -v m0="$peak0" -v m1="$peak1" -v f0="$fpc0" -v f1="$fpc1" 'BEGIN {
            printf "ratios, this tree / the other: start-up %.3f, peak memory %.3f, frames per CPU second %.3f\n",
                (s1 > 0 ? s0 / s1 : 0), (m1 > 0 ? m0 / m1 : 0), (f1 > 0 ? f0 / f1 : 0)
        }'
    else
        read -r wait_cpu _ _ <<<"${title[0]}"
        spinning=$("${pin[@]}" "$me" --title "${builds[0]}" "$scratch/home0" "$seconds" 1)
        read -r spin_cpu _ _ <<<"$spinning"
        awk -v a="$wait_cpu" -v b="$spin_cpu" 'BEGIN {
            printf "CPU at the title, waiting loop / zero-sleep loop: %.3f / %.3f = %.3f\n", a, b, (b > 0 ? a / b : 0)
        }'
    fi
    exit 0
fi

other="${1:-}"
seconds="${2:-20}"
runs="${3:-3}"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
qx_install_packages
qx_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

builds=("$QX_ROOT/build/release")
if [ -n "$other" ]; then
    other="$(realpath "$other")"
    [ -x "$other/quandrelix2" ] && [ -d "$other/data" ] || { echo "no game and data in $other" >&2; exit 1; }
    builds+=("$other")
fi

# One raster thread: the frame figures hold still on a shared machine.
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
xvfb-run -a -s "-screen 0 1024x768x24" "$QX_ROOT/bench/running-cost.sh" --inside "$seconds" "$runs" "${builds[@]}"
