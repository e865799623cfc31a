#!/usr/bin/env bash
# What the running game costs: builds the release game of this tree and measures, under one
# virtual display of 1024 x 768 with one raster thread of Mesa's software renderer:
#   start-up   wall and CPU (user + system) seconds of "quandrelix2 q" (start-up, one pass,
#              shutdown), best of RUNS: the first start in a fresh copy of the data, which
#              unpacks the archive, and the next one in the same folder
#   memory     peak resident memory (VmHWM) at the title scene, start-up included, and the
#              greatest resident memory read once a second at the title once it has settled
#   frames     frames presented per CPU second (user + system) at the title scene, and in the
#              largest built-in level (by squares: "The Last Home" of set _31) played by the
#              levelset tool, which starts it as the play screen does and waits for the player
# A scene is measured once it has settled: SETTLE seconds (2) after its first frame, the
# title's the first presented once its main menu is up (the debug log's "Solved" line, which
# the menu's start writes), the level's the first after the log's "Construct World End".
# Memory is then read once a second for SECONDS, and the greatest of the readings is printed
# with the moments of the first and the last, in seconds from the program's start.
# Given another build folder (the release build of another tree: BUILD/quandrelix2,
# BUILD/tools/levelset/levelset and BUILD/data), the same for it, run by run in turn with
# this tree's, and the ratios this tree / the other. Without one, also the CPU of the title
# scene with the main loop yielding in zero sleeps instead of waiting (QUANDRELIX_ZERO_SLEEP=1),
# against the waiting loop's.
# Beside Neverball (Debian's "neverball", installed when missing): the title scene and the
# largest level each run side by side with Neverball's main menu in the same display; once
# the game's scene has settled, both programs' greatest resident (VmRSS), private (RssAnon)
# and proportional (Pss) memory over SECONDS, their peak resident (VmHWM), their frames per
# CPU second (counted alike for both by bench/SwapCount.c), and the ratios this tree /
# Neverball.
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

# Seconds after its first frame that a scene is taken to have settled.
SETTLE=2
tick=$(getconf CLK_TCK)
cpu_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
frames_of() { od -An -t u8 -N 8 "$1" 2>/dev/null | tr -d ' '; }
# "resident-kb private-kb proportional-kb peak-kb" of process $1.
memory_of() {
    echo "$(awk '/^(VmRSS|RssAnon):/ { printf "%s ", $2 }' "/proc/$1/status")$(awk '/^Pss:/ { printf "%s ", $2 }' \
        "/proc/$1/smaps_rollup")$(awk '/^VmHWM:/ { print $2 }' "/proc/$1/status")"
}
# Seconds since the moment (EPOCHREALTIME) in file $1.
since() { awk -v a="$(cat "$1")" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'; }
# Frames per CPU second from frame counts $1 and $2 and CPU ticks $3 and $4.
per_cpu() { awk -v f="$(($2 - $1))" -v c="$(($4 - $3))" -v tick="$tick" 'BEGIN { printf "%.2f", (c > 0 ? f * tick / c : 0) }'; }

# Waits until the game (process $1) shows its scene $2 ("title" or "level"), its output in
# file $3 and its frame count in file $4: the log line that scene's start writes, then its
# first frame after that line, then SETTLE seconds. Fails when the game ends first or takes
# more than five minutes.
settle() {
    local pid="$1" scene="$2" log="$3" count="$4" mark="Solved " frames
    [ "$scene" = "level" ] && mark="Construct World End"
    for _ in $(seq 3000); do
        grep -aq "^$mark" "$log" 2>/dev/null && break
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    frames=$(frames_of "$count")
    for _ in $(seq 3000); do
        [ "$(frames_of "$count")" -gt "${frames:-0}" ] && break
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    [ "$(frames_of "$count")" -gt "${frames:-0}" ] || return 1
    sleep "$SETTLE"
    kill -0 "$pid" 2>/dev/null
}

# The title scene (SCENE "title") or the largest built-in level (SCENE "level"), frames
# counted by the preloaded COUNTER: once it has settled, SECONDS of CPU and frames, with
# memory read once a second; printed as "cpu-per-wall frames-per-cpu-second peak-kb
# greatest-resident-kb settled-s first-read-s last-read-s".
if [ "${1:-}" = "--title" ]; then
    build="$2" home="$3" seconds="$4" zero="$5" scene="$6" counter="$7"
    rm -rf "$home"
    mkdir -p "$home"
    cp -r "$build/data/." "$home/"
    cd "$home"
    touch DebugLog.txt   # the game logs only in debug mode
    command=("$build/quandrelix2")
    [ "$scene" = "level" ] && command=("$build/tools/levelset/levelset" play _31 "The Last Home")
    echo "$EPOCHREALTIME" >start.txt
    LD_PRELOAD="$counter" SWAP_COUNT_FILE="$home/game.count" QUANDRELIX_ZERO_SLEEP="$zero" "${command[@]}" >game.txt 2>&1 &
    pid=$!
    settle "$pid" "$scene" game.txt game.count || { tail -n 20 game.txt >&2; echo "the game ended early" >&2; exit 1; }
    up=$(since start.txt)
    c0=$(cpu_of "$pid") f0=$(frames_of game.count) w0=$EPOCHREALTIME
    greatest=0 first="" last=""
    for ((i = 0; i < seconds; i++)); do
        sleep 1
        read -r rss _ <<<"$(memory_of "$pid")"
        last=$(since start.txt)
        first=${first:-$last}
        [ "$rss" -gt "$greatest" ] && greatest=$rss
    done
    c1=$(cpu_of "$pid") f1=$(frames_of game.count) w1=$EPOCHREALTIME
    read -r _ _ _ peak <<<"$(memory_of "$pid")"
    kill -TERM "$pid"
    wait "$pid" || true
    awk -v c0="$c0" -v c1="$c1" -v w0="$w0" -v w1="$w1" -v tick="$tick" -v fpc="$(per_cpu "$f0" "$f1" "$c0" "$c1")" \
        -v peak="$peak" -v g="$greatest" -v up="$up" -v first="$first" -v last="$last" \
        'BEGIN { printf "%.4f %s %d %d %s %s %s\n", (c1 - c0) / tick / (w1 - w0), fpc, peak, g, up, first, last }'
    exit 0
fi

# The game's scene (SCENE "title" or "level") and Neverball's main menu side by side, the
# game on core GAME_CORE and Neverball on NEVERBALL_CORE where given, frames counted by the
# preloaded COUNTER: once the game's scene has settled, SECONDS of CPU and frames, with both
# programs' memory read once a second. Printed as two lines "resident-kb private-kb
# proportional-kb peak-kb frames-per-cpu-second", the greatest of the readings, the game's
# first, and a third "settled-s first-read-s last-read-s".
if [ "${1:-}" = "--beside" ]; then
    build="$2" home="$3" seconds="$4" scene="$5" counter="$6" game_core="${7:-}" neverball_core="${8:-}"
    rm -rf "$home"
    mkdir -p "$home/neverball"
    cp -r "$build/data/." "$home/"
    cd "$home"
    touch DebugLog.txt
    game_pin=() neverball_pin=()
    [ -n "$game_core" ] && game_pin=(taskset -c "$game_core")
    [ -n "$neverball_core" ] && neverball_pin=(taskset -c "$neverball_core")
    command=("$build/quandrelix2")
    [ "$scene" = "level" ] && command=("$build/tools/levelset/levelset" play _31 "The Last Home")
    echo "$EPOCHREALTIME" >start.txt
    LD_PRELOAD="$counter" SWAP_COUNT_FILE="$home/game.count" "${game_pin[@]}" "${command[@]}" >game.txt 2>&1 &
    game=$!
    # Its own home, so its settings and scores stay out of the user's.
    HOME="$home/neverball" LD_PRELOAD="$counter" SWAP_COUNT_FILE="$home/neverball.count" \
        "${neverball_pin[@]}" /usr/games/neverball >neverball.txt 2>&1 &
    neverball=$!
    alive() {
        for p in "$game" "$neverball"; do
            kill -0 "$p" 2>/dev/null || { tail -n 20 game.txt neverball.txt >&2; echo "a program ended early" >&2; exit 1; }
        done
    }
    settle "$game" "$scene" game.txt game.count || alive
    alive
    up=$(since start.txt)
    g0=$(cpu_of "$game") n0=$(cpu_of "$neverball") gf0=$(frames_of game.count) nf0=$(frames_of neverball.count)
    gm=(0 0 0 0) nm=(0 0 0 0) first="" last=""
    for ((i = 0; i < seconds; i++)); do
        sleep 1
        alive
        read -r -a g <<<"$(memory_of "$game")"
        read -r -a n <<<"$(memory_of "$neverball")"
        last=$(since start.txt)
        first=${first:-$last}
        for k in 0 1 2 3; do
            [ "${g[$k]}" -gt "${gm[$k]}" ] && gm[$k]=${g[$k]}
            [ "${n[$k]}" -gt "${nm[$k]}" ] && nm[$k]=${n[$k]}
        done
    done
    g1=$(cpu_of "$game") n1=$(cpu_of "$neverball") gf1=$(frames_of game.count) nf1=$(frames_of neverball.count)
    kill -TERM "$game" "$neverball"
    wait "$game" "$neverball" || true
    echo "${gm[*]} $(per_cpu "${gf0:-0}" "${gf1:-0}" "$g0" "$g1")"
    echo "${nm[*]} $(per_cpu "${nf0:-0}" "${nf1:-0}" "$n0" "$n1")"
    echo "$up $first $last"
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
        title[$i]=$("${pin[@]}" "$me" --title "${builds[$i]}" "$scratch/home$i" "$seconds" 0 title "$QX_SWAP_COUNT")
        level[$i]=$("${pin[@]}" "$me" --title "${builds[$i]}" "$scratch/home$i" "$seconds" 0 level "$QX_SWAP_COUNT")
    done
    echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
    for i in "${!builds[@]}"; do
        read -r cpu fpc peak most up first last <<<"${title[$i]}"
        read -r lcpu lfpc lpeak lmost lup lfirst llast <<<"${level[$i]}"
        printf '%-40s start-up %.3f s (CPU %.3f s), again %.3f s (CPU %.3f s)\n' \
            "${builds[$i]}:" "${best[$i,0]}" "${best[$i,1]}" "${best[$i,2]}" "${best[$i,3]}"
        printf '  the title, settled at %s s: peak resident %.1f MiB, resident read %s to %s s at most %.1f MiB, %.1f frames per CPU second (CPU %.3f s per wall second)\n' \
            "$up" "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')" "$first" "$last" "$(awk -v k="$most" 'BEGIN { print k / 1024 }')" "$fpc" "$cpu"
        printf '  the level, settled at %s s: peak resident %.1f MiB, resident read %s to %s s at most %.1f MiB, %.1f frames per CPU second (CPU %.3f s per wall second)\n' \
            "$lup" "$(awk -v k="$lpeak" 'BEGIN { print k / 1024 }')" "$lfirst" "$llast" "$(awk -v k="$lmost" 'BEGIN { print k / 1024 }')" "$lfpc" "$lcpu"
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
        spinning=$("${pin[@]}" "$me" --title "${builds[0]}" "$scratch/home0" "$seconds" 1 title "$QX_SWAP_COUNT")
        read -r spin_cpu _ _ <<<"$spinning"
        awk -v a="$wait_cpu" -v b="$spin_cpu" 'BEGIN {
            printf "CPU at the title, waiting loop / zero-sleep loop: %.3f / %.3f = %.3f\n", a, b, (b > 0 ? a / b : 0)
        }'
    fi
    if [ -x /usr/games/neverball ]; then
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
            beside[$scene,game]=${lines[0]} beside[$scene,neverball]=${lines[1]} beside[$scene,when]=${lines[2]}
        done
        for scene in title level; do
            read -r rss anon pss peak fpc <<<"${beside[$scene,game]}"
            read -r nrss nanon npss npeak nfpc <<<"${beside[$scene,neverball]}"
            read -r up first last <<<"${beside[$scene,when]}"
            what="the title"
            [ "$scene" = "level" ] && what="the largest level"
            awk -v what="$what" -v up="$up" -v first="$first" -v last="$last" -v r="$rss" -v a="$anon" -v p="$pss" \
                -v h="$peak" -v f="$fpc" -v nr="$nrss" -v na="$nanon" -v np="$npss" -v nh="$npeak" -v nf="$nfpc" '
                function ratio(x, y) { return y > 0 ? x / y : 0 }
                BEGIN {
                    printf "beside Neverball'"'"'s main menu, %s, settled at %s s, the greatest of the readings from %s to %s s: resident %.1f / %.1f MiB = %.3f, private %.1f / %.1f MiB = %.3f, proportional %.1f / %.1f MiB = %.3f; peak resident %.1f / %.1f MiB = %.3f; frames per CPU second %.1f / %.1f = %.3f\n",
                        what, up, first, last, r / 1024, nr / 1024, ratio(r, nr), a / 1024, na / 1024, ratio(a, na),
                        p / 1024, np / 1024, ratio(p, np), h / 1024, nh / 1024, ratio(h, nh), f, nf, ratio(f, nf)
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
export QX_SWAP_COUNT="$QX_ROOT/build/release/SwapCount.so"
cc -shared -fPIC -O2 -o "$QX_SWAP_COUNT" "$QX_ROOT/bench/SwapCount.c" -ldl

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
