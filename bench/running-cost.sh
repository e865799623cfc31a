#!/usr/bin/env bash
# What the running game costs at the start-up scene: builds the release game, runs it
# under a virtual display in a fresh working folder for SECONDS (default 20) and prints
# CPU seconds (user + system) per wall second, frames presented per second (the game's
# own count, from its debug log) and the peak resident memory. Then the same with the
# main loop yielding in zero sleeps instead of waiting (QUANDRELIX_ZERO_SLEEP=1, a switch
# kept only for this comparison), and the ratio of the two CPU figures.
#   bench/running-cost.sh [SECONDS]
set -euo pipefail

# Inside the virtual display: one run, printed as "cpu fps peak-kb".
if [ "${1:-}" = "--measure" ]; then
    game="$2" home="$3" seconds="$4" zero="$5"
    cd "$home"
    touch DebugLog.txt   # the game logs only in debug mode
    QUANDRELIX_ZERO_SLEEP="$zero" "$game" >game.txt 2>&1 &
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
        printf "%.4f %.2f %d\n", (c1 - c0) / tick / (w1 - w0), fps, peak
    }'
    exit 0
fi

seconds="${1:-20}"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
qx_install_packages
qx_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
game="$QX_ROOT/build/release/quandrelix2"
run() {
    local home
    home="$(mktemp -d)"
    cp -r "$QX_ROOT/build/release/data/." "$home/"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$QX_ROOT/bench/running-cost.sh" --measure "$game" "$home" "$seconds" "$1"
    rm -rf "$home"
}
report() {
    printf '%-20s CPU %.3f s per wall second, %.1f frames presented per second, peak resident %.1f MiB\n' \
        "$1" "$2" "$3" "$(awk -v k="$4" 'BEGIN { print k / 1024 }')"
}

waiting=$(run 0)
read -r wait_cpu wait_fps wait_peak <<<"$waiting"
report "waiting loop:" "$wait_cpu" "$wait_fps" "$wait_peak"
spinning=$(run 1)
read -r spin_cpu spin_fps spin_peak <<<"$spinning"
report "zero-sleep loop:" "$spin_cpu" "$spin_fps" "$spin_peak"
awk -v a="$wait_cpu" -v b="$spin_cpu" 'BEGIN { printf "CPU ratio, waiting / zero-sleep: %.3f\n", (b > 0 ? a / b : 0) }'
