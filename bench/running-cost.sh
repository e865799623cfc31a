#!/usr/bin/env bash
# What the running game costs: builds the release game of this tree and measures, under one
# virtual display of 1024 x 768 with one raster thread of Mesa's software renderer:
#   start-up   wall and CPU (user + system) seconds of "quandrelix2 q" (start-up, one pass,
#              shutdown), best of RUNS: the first start in a fresh copy of the data, which
#              unpacks the archive, and the next one in the same folder
#   memory     peak resident memory at the title scene
#   frames     frames presented per CPU second (user + system) at the title scene, and in the
#              largest built-in level (by squares: "The Last Home" of set _31) played by the
#              levelset tool, which starts it as the play screen does and waits for the player
# Given another build folder (the release build of another tree: BUILD/quandrelix2,
# BUILD/tools/levelset/levelset and BUILD/data), the same for it, run by run in turn with
# this tree's, and the ratios this tree / the other. Without one, also the CPU of the title
# scene with the main loop yielding in zero sleeps instead of waiting (QUANDRELIX_ZERO_SLEEP=1),
# against the waiting loop's.
# Beside Neverball (Debian's "neverball", installed when missing): the title scene and the
# largest level each run side by side with Neverball's main menu in the same display; after
# SECONDS, both programs' resident (VmRSS), private (RssAnon) and proportional (Pss) memory,
# their frames per CPU second (counted alike for both by bench/SwapCount.c), and the ratios
# this tree / Neverball.
#   bench/running-cost.sh [OTHER_BUILD] [SECONDS] [RUNS]
set -euo pipefail

# Two start-ups of "q", the first in a fresh copy of the build's data and the second in the
# folder it left, printed as "wall cpu wall cpu" in seconds.
if [ "${1:-}" = "--start" ]; then
    build="$2" home="$3"
    rm -rf "$home"
    mkdir -p "$home"
    cp -r "$build/data/." "$home/"
    cd "$home"
    # The CPU this shell's children have used so far, user + system, as its "times" writes
    # it to file $1 (called from this shell itself, not a subshell, whose children differ).
    children_cpu() {
        tail -n 1 "$1" | awk '{
            t = 0
            for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); t += p[1] * 60 + p[2] }
            printf "%.3f", t
        }'
    }
    for _ in 1 2; do
        times >times0.txt
        w0=$(date +%s.%N)
        "$build/quandrelix2" q >start.txt 2>&1 || { tail -n 20 start.txt >&2; echo "q failed" >&2; exit 1; }
        w1=$(date +%s.%N)
        times >times1.txt
        awk -v a="$w0" -v b="$w1" -v c="$(children_cpu times0.txt)" -v d="$(children_cpu times1.txt)" \
            'BEGIN { printf "%.3f %.3f ", b - a, d - c }'
    done
    echo
    exit 0
fi

# The title scene (SCENE "title") or the largest built-in level (SCENE "level") for SECONDS,
# printed as "cpu-per-wall frames-per-cpu-second peak-kb".
if [ "${1:-}" = "--title" ]; then
    build="$2" home="$3" seconds="$4" zero="$5" scene="${6:-title}"
    rm -rf "$home"
    mkdir -p "$home"
    cp -r "$build/data/." "$home/"
    cd "$home"
    touch DebugLog.txt   # the game logs only in debug mode
    command=("$build/quandrelix2")
    [ "$scene" = "level" ] && command=("$build/tools/levelset/levelset" play _31 "The Last Home")
    QUANDRELIX_ZERO_SLEEP="$zero" "${command[@]}" >game.txt 2>&1 &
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

# The game's scene (SCENE "title" or "level") and Neverball's main menu side by side for
# SECONDS, the game on core GAME_CORE and Neverball on NEVERBALL_CORE where given; printed
# as two lines "resident-kb private-kb proportional-kb frames-per-cpu-second", the game's
# first. Memory is read once both have run SECONDS; frames and CPU are counted after the
# first five seconds, when both have started.
if [ "${1:-}" = "--beside" ]; then
    build="$2" home="$3" seconds="$4" scene="$5" counter="$6" game_core="${7:-}" neverball_core="${8:-}"
    rm -rf "$home"
    mkdir -p "$home/neverball"
    cp -r "$build/data/." "$home/"
    cd "$home"
    game_pin=() neverball_pin=()
    [ -n "$game_core" ] && game_pin=(taskset -c "$game_core")
    [ -n "$neverball_core" ] && neverball_pin=(taskset -c "$neverball_core")
    command=("$build/quandrelix2")
    [ "$scene" = "level" ] && command=("$build/tools/levelset/levelset" play _31 "The Last Home")
    LD_PRELOAD="$counter" SWAP_COUNT_FILE="$home/game.count" "${game_pin[@]}" "${command[@]}" >game.txt 2>&1 &
    game=$!
    # Its own home, so its settings and scores stay out of the user's.
    HOME="$home/neverball" LD_PRELOAD="$counter" SWAP_COUNT_FILE="$home/neverball.count" \
        "${neverball_pin[@]}" /usr/games/neverball >neverball.txt 2>&1 &
    neverball=$!
    warm=5
    [ "$seconds" -gt 10 ] || warm=$((seconds / 2))
    tick=$(getconf CLK_TCK)
    cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
    frames_of() { od -An -t u8 -N 8 "$1" 2>/dev/null | tr -d ' '; }
    memory_of() {
        echo "$(awk '/^(VmRSS|RssAnon):/ { printf "%s ", $2 }' "/proc/$1/status")$(awk '/^Pss:/ { print $2 }' "/proc/$1/smaps_rollup")"
    }
    alive() {
        for p in "$game" "$neverball"; do
            kill -0 "$p" 2>/dev/null || { tail -n 20 game.txt neverball.txt >&2; echo "a program ended early" >&2; exit 1; }
        done
    }
    sleep "$warm"
    alive
    g0=$(cpu_of "$game") n0=$(cpu_of "$neverball") gf0=$(frames_of game.count) nf0=$(frames_of neverball.count)
    sleep $((seconds - warm))
    alive
    g1=$(cpu_of "$game") n1=$(cpu_of "$neverball") gf1=$(frames_of game.count) nf1=$(frames_of neverball.count)
    gm=$(memory_of "$game") nm=$(memory_of "$neverball")
    kill -TERM "$game" "$neverball"
    wait "$game" "$neverball" || true
    per_cpu() { awk -v f="$(($2 - $1))" -v c="$(($4 - $3))" -v tick="$tick" 'BEGIN { printf "%.2f", (c > 0 ? f * tick / c : 0) }'; }
    echo "$gm $(per_cpu "${gf0:-0}" "${gf1:-0}" "$g0" "$g1")"
    echo "$nm $(per_cpu "${nf0:-0}" "${nf1:-0}" "$n0" "$n1")"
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
    # Pinned to one core where the machine allows, so the builds meet the same machine: the
    # first of the cores this script was given, so a run kept off some cores stays off them.
    pin=()
    if command -v taskset >/dev/null; then
        core=$(taskset -pc $$ 2>/dev/null | sed 's/.*: *//' | cut -d , -f 1 | cut -d - -f 1)
        [ -n "$core" ] && taskset -c "$core" true 2>/dev/null && pin=(taskset -c "$core")
    fi
    echo "load average at the start: $(cut -d ' ' -f 1-3 /proc/loadavg)"
    # Each of the four start-up figures is the least of the runs.
    declare -A best title level
    for ((r = 0; r < runs; r++)); do
        for i in "${!builds[@]}"; do
            read -r -a s <<<"$("${pin[@]}" "$me" --start "${builds[$i]}" "$scratch/home$i")"
            for k in 0 1 2 3; do
                if [ -z "${best[$i,$k]:-}" ] || awk -v a="${s[$k]}" -v b="${best[$i,$k]}" 'BEGIN { exit !(a < b) }'; then
                    best[$i,$k]=${s[$k]}
                fi
            done
        done
    done
    for i in "${!builds[@]}"; do
        title[$i]=$("${pin[@]}" "$me" --title "${builds[$i]}" "$scratch/home$i" "$seconds" 0)
        level[$i]=$("${pin[@]}" "$me" --title "${builds[$i]}" "$scratch/home$i" "$seconds" 0 level)
    done
    echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
    for i in "${!builds[@]}"; do
        read -r cpu fpc peak <<<"${title[$i]}"
        read -r lcpu lfpc _ <<<"${level[$i]}"
        printf '%-40s start-up %.3f s (CPU %.3f s), again %.3f s (CPU %.3f s), peak resident %.1f MiB, %.1f frames per CPU second (CPU %.3f s per wall second), in the level %.1f (CPU %.3f)\n' \
            "${builds[$i]}:" "${best[$i,0]}" "${best[$i,1]}" "${best[$i,2]}" "${best[$i,3]}" \
            "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$fpc" "$cpu" "$lfpc" "$lcpu"
    done
    if [ "${#builds[@]}" -eq 2 ]; then
        read -r _ fpc0 peak0 <<<"${title[0]}"
        read -r _ fpc1 peak1 <<<"${title[1]}"
        read -r _ lfpc0 _ <<<"${level[0]}"
        read -r _ lfpc1 _ <<<"${level[1]}"
        awk -v s0="${best[0,0]}" -v s1="${best[1,0]}" -v c0="${best[0,1]}" -v c1="${best[1,1]}" \
            -v a0="${best[0,2]}" -v a1="${best[1,2]}" -v d0="${best[0,3]}" -v d1="${best[1,3]}" \
            -v m0="$peak0" -v m1="$peak1" -v f0="$fpc0" -v f1="$fpc1" -v l0="$lfpc0" -v l1="$lfpc1" '
            function ratio(a, b) { return b > 0 ? a / b : 0 }
            BEGIN {
                printf "ratios, this tree / the other: start-up %.3f (CPU %.3f), again %.3f (CPU %.3f), peak memory %.3f, frames per CPU second %.3f, in the level %.3f\n",
                    ratio(s0, s1), ratio(c0, c1), ratio(a0, a1), ratio(d0, d1), ratio(m0, m1), ratio(f0, f1), ratio(l0, l1)
            }'
    else
        read -r wait_cpu _ _ <<<"${title[0]}"
        spinning=$("${pin[@]}" "$me" --title "${builds[0]}" "$scratch/home0" "$seconds" 1)
        read -r spin_cpu _ _ <<<"$spinning"
        awk -v a="$wait_cpu" -v b="$spin_cpu" 'BEGIN {
            printf "CPU at the title, waiting loop / zero-sleep loop: %.3f / %.3f = %.3f\n", a, b, (b > 0 ? a / b : 0)
        }'
    fi
    if [ -n "${QX_SWAP_COUNT:-}" ]; then
        # The game on the pinned core, Neverball on the next one it may use.
        game_core="${core:-}" neverball_core=""
        if [ -n "$game_core" ]; then
            neverball_core=$(taskset -pc $$ | sed 's/.*: *//' | tr , '\n' |
                awk -F - '{ for (c = $1; c <= ($2 == "" ? $1 : $2); c++) print c }' | grep -vx "$game_core" | head -n 1)
        fi
        declare -A beside
        for scene in title level; do
            mapfile -t lines < <("$me" --beside "${builds[0]}" "$scratch/beside" "$seconds" "$scene" "$QX_SWAP_COUNT" \
                "$game_core" "$neverball_core")
            beside[$scene,game]=${lines[0]} beside[$scene,neverball]=${lines[1]}
        done
        for scene in title level; do
            read -r rss anon pss fpc <<<"${beside[$scene,game]}"
            read -r nrss nanon npss nfpc <<<"${beside[$scene,neverball]}"
            what="the title"
            [ "$scene" = "level" ] && what="the largest level"
            awk -v what="$what" -v s="$seconds" -v r="$rss" -v a="$anon" -v p="$pss" -v f="$fpc" \
                -v nr="$nrss" -v na="$nanon" -v np="$npss" -v nf="$nfpc" '
                function ratio(x, y) { return y > 0 ? x / y : 0 }
                BEGIN {
                    printf "beside Neverball'"'"'s main menu, %s after %d s: resident %.1f / %.1f MiB = %.3f, private %.1f / %.1f MiB = %.3f, proportional %.1f / %.1f MiB = %.3f, frames per CPU second %.1f / %.1f = %.3f\n",
                        what, s, r / 1024, nr / 1024, ratio(r, nr), a / 1024, na / 1024, ratio(a, na),
                        p / 1024, np / 1024, ratio(p, np), f, nf, ratio(f, nf)
                }'
        done
    fi
    exit 0
fi

other="${1:-}"
seconds="${2:-20}"
runs="${3:-3}"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
qx_install_packages
qx_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Neverball is only the benchmark's yardstick: installed here, not with the game's packages.
if [ ! -x /usr/games/neverball ]; then
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq || true
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends neverball ||
        echo "Neverball could not be installed: no comparison with it" >&2
fi
if [ -x /usr/games/neverball ]; then
    export QX_SWAP_COUNT="$QX_ROOT/build/release/SwapCount.so"
    cc -shared -fPIC -O2 -o "$QX_SWAP_COUNT" "$QX_ROOT/bench/SwapCount.c" -ldl
fi

builds=("$QX_ROOT/build/release")
if [ -n "$other" ]; then
    other="$(realpath "$other")"
    [ -x "$other/quandrelix2" ] && [ -x "$other/tools/levelset/levelset" ] && [ -d "$other/data" ] ||
        { echo "no game, level tool and data in $other" >&2; exit 1; }
    builds+=("$other")
fi

# One raster thread: the frame figures hold still on a shared machine.
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
xvfb-run -a -s "-screen 0 1024x768x24" "$QX_ROOT/bench/running-cost.sh" --inside "$seconds" "$runs" "${builds[@]}"
