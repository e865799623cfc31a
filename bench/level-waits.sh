#!/usr/bin/env bash
# What the player waits for between two levels: the release game plays, from a recording, a
# new player's road to the Tutorial's first level (the story met on the way skipped), solves
# it and takes the level-complete panel's Continue, and ends at the next level's first turn.
# Its log is read with a timestamp and the game's CPU (user + system) at every line, and the
# way from Continue to that turn is cut at the log's own lines:
#   take-down   Continue (the progress saved, the last "BinSave" before the last
#               moonscape) to the moonscape's start
#               ("MoonStarCount"): the level's parts carried off, the transition's capture
#   moon        the moon picture's rebuild, to "Data/Moon.tga" loaded; within it "frames",
#               the first "Render Texture" of the rebuild to the second (the rebuild's frames
#               and the grab)
#   moonscape   the moonscape shown, to "Construct World Start" of the next level
#   level       the next level built and brought in, to its first turn
# The "level start" of the log, "River Index" (the moon's terrain) to "Construct World End",
# spans the moon, the moonscape and the world's construction.
# A recorded run is one tick and its frame a pass, however busy the machine: the ticks are
# those of the game at 60 a second, and the seconds are what those ticks and frames cost on
# this machine (Mesa's software renderer, one raster thread, 1024 x 768). Each figure is the
# least of RUNS runs. Given another build folder (BUILD/quandrelix2 and BUILD/data), the
# same for it, run by run in turn with this tree's.
#   bench/level-waits.sh [OTHER_BUILD] [RUNS]
set -euo pipefail

# One run of the game of build $1 in the fresh folder $2; prints "phase wall cpu" lines.
if [ "${1:-}" = "--run" ]; then
    build="$2" home="$3"
    rm -rf "$home"
    mkdir -p "$home"
    cp -r "$build/data/." "$home/"
    cd "$home"
    touch DebugLog.txt
    cat >waits.rec <<'REC'
+60 down left
+2 up left
+1 wait screen 24
+30 down left
+2 up left
+1 wait screen 53
+30 type Ann
+2 key 28 down
+4 key 28 up
+1 wait screen 0
+60 wait border Play
+30 border Play
+1 down left
+2 up left
+1 wait screen 5
+300 key 1 down
+4 key 1 up
+1 wait border Do you want to skip
+30 border Yes
+1 down left
+2 up left
+1 wait border First Steps
+1 wait turn
+10 square 2 0
+9 square 2 0
+1 down left
+4 up left
+1 wait border Continue
+30 border Continue
+1 down left
+2 up left
+30 wait border Round the Corner
+1 wait turn
+1 end
REC
    mkfifo log.fifo
    QUANDRELIX_PLAYBACK=waits.rec "$build/quandrelix2" >out.txt 2>log.fifo &
    pid=$!
    tick=$(getconf CLK_TCK)
    # Each line with the wall clock and the game's CPU ticks, read without a new process so
    # the game never waits on its log.
    while IFS= read -r line; do
        cpu=0
        if read -r -a stat 2>/dev/null </proc/$pid/stat; then
            cpu=$((stat[13] + stat[14]))
        fi
        printf '%s %s %s\n' "$EPOCHREALTIME" "$cpu" "$line"
    done <log.fifo >stamped.txt
    wait "$pid" || { tail -n 20 stamped.txt >&2; echo "the run failed" >&2; exit 1; }
    # The last moonscape is the one after Continue; Continue saved the player's progress
    # last before it.
    awk -v tick="$tick" '
        NR == FNR {
            if (/ BinSave Checksums/) save = FNR
            if (/ MoonStarCount/) { moon = FNR; saved = save }
            next
        }
        function at(name) { if (!(name in W)) { W[name] = $1; C[name] = $2 } }
        FNR == saved { at("continue") }
        FNR == moon { at("moon") }
        FNR > moon && / River Index/ { at("river") }
        FNR > moon && / Render Texture / { textures++; if (textures == 1) at("frames"); if (textures == 2) at("framesend") }
        FNR > moon && /RShellLoadFile:Data\/Moon.tga/ { at("moonscape") }
        ("moonscape" in W) && / Construct World Start/ { at("level") }
        ("level" in W) && / Construct World End/ { at("built") }
        ("level" in W) && / Bass dead/ { at("turn") }
        function span(label, a, b) {
            if (!(a in W) || !(b in W)) { printf "%s - -\n", label; return }
            printf "%s %.3f %.3f\n", label, W[b] - W[a], (C[b] - C[a]) / tick
        }
        END {
            span("take-down", "continue", "moon")
            span("moon", "moon", "moonscape")
            span("frames", "frames", "framesend")
            span("moonscape", "moonscape", "level")
            span("level", "level", "turn")
            span("log-level-start", "river", "built")
            span("continue-to-turn", "continue", "turn")
        }' stamped.txt stamped.txt
    exit 0
fi

# Runs of each build in turn, the least of each figure printed per build.
if [ "${1:-}" = "--inside" ]; then
    runs="$2"
    shift 2
    builds=("$@")
    scratch="$(mktemp -d)"
    trap 'rm -rf "$scratch"' EXIT
    for ((r = 0; r < runs; r++)); do
        for b in "${!builds[@]}"; do
            "$0" --run "${builds[$b]}" "$scratch/home" >>"$scratch/build$b.txt"
        done
    done
    for b in "${!builds[@]}"; do
        echo "${builds[$b]} (least of $runs runs, wall s / CPU s):"
        awk '$2 != "-" {
                if (!($1 in W) || $2 < W[$1]) W[$1] = $2
                if (!($1 in C) || $3 < C[$1]) C[$1] = $3
                if (!($1 in seen)) { seen[$1] = 1; order[n++] = $1 }
            }
            END { for (i = 0; i < n; i++) printf "  %-18s %7.2f %7.2f\n", order[i], W[order[i]], C[order[i]] }' \
            "$scratch/build$b.txt"
    done
    exit 0
fi

other="${1:-}"
runs="${2:-3}"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
qx_install_packages
qx_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

builds=("$QX_ROOT/build/release")
if [ -n "$other" ]; then
    other="$(realpath "$other")"
    [ -x "$other/quandrelix2" ] && [ -d "$other/data" ] || { echo "no game and data in $other" >&2; exit 1; }
    builds+=("$other")
fi

export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
xvfb-run -a -s "-screen 0 1024x768x24" "$QX_ROOT/bench/level-waits.sh" --inside "$runs" "${builds[@]}"
