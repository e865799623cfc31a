#!/usr/bin/env bash
# Whether the game's memory grows when it is left alone: builds the release game of this tree
# and, under one virtual display of 1024 x 768 with one raster thread of Mesa's software
# renderer, in a fresh copy of the data, leaves the title and its attract demo running for
# MINUTES (default 10). The player the game asks for at its first start is made beforehand,
# by the game itself, in a played-back run of the new-player screen; the soak is a second,
# plain start in that folder. Every SECONDS (default 2) it reads the game's resident
# (VmRSS) and private (RssAnon) memory, and prints:
#   the resident size at one minute and at the end, and the difference
#   each minute's least and greatest resident size
#   the resident size at the same two moments of every cycle of title and demo, so that what
#   the graphics layer has on the card or packed at the moment does not decide the answer:
#   when the main menu is back (the debug log's "Solved" line, which the menu's start writes)
#   and when the demo builds its level ("Construct World Start")
#   whether the end is within 2 MiB of one minute, for the plain samples and for each
#   moment's series (its first at or after one minute against its last)
# With QX_SOAK_KEEP=DIR, the samples, the game's log and /proc/PID/smaps at one minute and at
# the end are left in DIR.
#   bench/soak.sh [MINUTES] [SECONDS]
set -euo pipefail

# Reads the game's log from standard input (the lines also go to file $1) and, whenever the
# main menu starts or the demo builds its level, appends "menu|demo elapsed-seconds
# resident-kb private-kb" to file $2, the game's process id being in file $3 and its start
# time (EPOCHREALTIME) in file $4. Read at once, without a command started, so the moment
# is the game's.
if [ "${1:-}" = "--watch" ]; then
    log="$2" marks="$3" pid_file="$4" start_file="$5"
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        case "$line" in
            "Solved "*) kind=menu ;;
            "Construct World Start"*) kind=demo ;;
            *) continue ;;
        esac
        pid="" start=""
        read -r pid <"$pid_file" || true
        read -r start <"$start_file" || true
        rss="" anon=""
        while read -r key value _; do
            case "$key" in
                VmRSS:) rss=$value ;;
                RssAnon:) anon=$value ;;
            esac
        done <"/proc/$pid/status" || true
        now=$EPOCHREALTIME
        [ -n "$rss" ] && awk -v k="$kind" -v a="$start" -v b="$now" -v r="$rss" -v p="$anon" \
            'BEGIN { printf "%s %.1f %d %d\n", k, b - a, r, p }' >>"$marks"
    done
    exit 0
fi

# Inside the virtual display: the player made, the soak, the report.
if [ "${1:-}" = "--inside" ]; then
    build="$2" minutes="$3" every="$4" keep="$5"
    home="$(mktemp -d)"
    pid=""
    trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$home"' EXIT
    cp -r "$build/data/." "$home/"
    cd "$home"

    # The first start: the intro plays out, the new-player screen opens by itself, a name is
    # typed and taken with Return (scan code 28), and the game ends at the main menu.
    cat >player.rec <<'REC'
+1 wait screen 53
+30 type Ann
+2 key 28 down
+4 key 28 up
+1 wait screen 0
+60 end
REC
    QUANDRELIX_PLAYBACK=player.rec "$build/quandrelix2" >player.txt 2>&1 ||
        { tail -n 20 player.txt >&2; echo "the new player could not be made" >&2; exit 1; }

    # The soak: a plain start, logging (the game logs only in debug mode) to standard error,
    # which the watcher reads line by line.
    touch DebugLog.txt
    me="$(realpath "${BASH_SOURCE[0]}")"
    : >marks.txt >samples.txt
    echo "$EPOCHREALTIME" >start.txt
    "$build/quandrelix2" >game.txt 2> >("$me" --watch log.txt marks.txt pid.txt start.txt) &
    pid=$!
    echo "$pid" >pid.txt
    read -r start <start.txt
    end=$(awk -v s="$start" -v m="$minutes" 'BEGIN { printf "%.3f", s + m * 60 }')
    minute_kept=0
    while awk -v n="$EPOCHREALTIME" -v e="$end" 'BEGIN { exit !(n < e) }'; do
        kill -0 "$pid" 2>/dev/null || { tail -n 20 log.txt >&2; echo "the game ended early" >&2; exit 1; }
        awk -v s="$start" -v n="$EPOCHREALTIME" '/^(VmRSS|RssAnon):/ { v[$1] = $2 }
            END { printf "%.1f %d %d\n", n - s, v["VmRSS:"], v["RssAnon:"] }' "/proc/$pid/status" >>samples.txt
        if [ -n "$keep" ] && [ "$minute_kept" = 0 ] && awk -v s="$start" -v n="$EPOCHREALTIME" 'BEGIN { exit !(n - s >= 60) }'; then
            cp "/proc/$pid/smaps" smaps-1.txt
            minute_kept=1
        fi
        sleep "$every"
    done
    [ -n "$keep" ] && cp "/proc/$pid/smaps" smaps-end.txt
    kill -TERM "$pid"
    wait "$pid" || true
    pid=""
    # The watcher has the log's last line once the game's shutdown has reached it.
    for _ in $(seq 50); do
        grep -aq "^Return 0" log.txt && break
        sleep 0.2
    done
    if [ -n "$keep" ]; then
        mkdir -p "$keep"
        cp samples.txt marks.txt log.txt smaps-*.txt "$keep/"
    fi

    echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
    awk -v minutes="$minutes" '
        function mib(k) { return k / 1024 }
        # The first sample at or after one minute, the last one, and each minute'"'"'s extremes.
        FNR == NR {
            t = $1; r = $2
            if (!have_one && t >= 60) { one = r; one_t = t; one_anon = $3; have_one = 1 }
            last = r; last_t = t; last_anon = $3
            m = int(t / 60) + 1
            if (m > minutes) m = minutes
            if (!(m in lo) || r < lo[m]) lo[m] = r
            if (!(m in hi) || r > hi[m]) hi[m] = r
            next
        }
        # The marked moments: each kind'"'"'s first at or after one minute and its last.
        {
            k = $1
            n = ++marks[k]
            mark_t[k, n] = $2; mark_r[k, n] = $3; mark_anon[k, n] = $4
            if (!(k in first) && $2 >= 60) first[k] = n
        }
        function verdict(d) { return (d <= 2048 && d >= -2048) ? "within 2 MiB" : "NOT within 2 MiB" }
        function series(k, what,    i) {
            printf "resident %s (s, MiB, private MiB):\n", what
            for (i = 1; i <= marks[k]; i++)
                printf "  %6.0f %6.1f %6.1f\n", mark_t[k, i], mib(mark_r[k, i]), mib(mark_anon[k, i])
        }
        function compare(k, what,    f, l) {
            f = first[k]; l = marks[k]
            if (f == "" || l <= f) { printf "%s: too few after one minute to compare\n", what; return }
            printf "%s, %.0f s against %.0f s: %+.1f MiB, %s\n", what, mark_t[k, l], mark_t[k, f],
                mib(mark_r[k, l] - mark_r[k, f]), verdict(mark_r[k, l] - mark_r[k, f])
        }
        END {
            if (!have_one) { print "the soak ended before one minute"; exit 1 }
            printf "resident at %.0f s: %.1f MiB (private %.1f MiB); at the end, %.0f s: %.1f MiB (private %.1f MiB); difference %+.1f MiB\n",
                one_t, mib(one), mib(one_anon), last_t, mib(last), mib(last_anon), mib(last - one)
            printf "resident per minute, least to greatest (MiB):\n"
            for (m = 1; m <= minutes; m++)
                if (m in lo) printf "  minute %2d: %6.1f to %6.1f\n", m, mib(lo[m]), mib(hi[m])
            series("menu", "when the main menu is back")
            series("demo", "when the demo builds its level")
            printf "the end against one minute: %s\n", verdict(last - one)
            compare("menu", "the menu back")
            compare("demo", "the demo building")
        }' samples.txt marks.txt
    exit 0
fi

minutes="${1:-10}"
every="${2:-2}"
keep="${QX_SOAK_KEEP:-}"
[ -n "$keep" ] && keep="$(realpath -m "$keep")"
source "$(dirname "${BASH_SOURCE[0]}")/../tools/setup.sh"
qx_install_packages
qx_build release "${QX_RELEASE_OPTIONS[@]}"

# One raster thread, as the running-cost benchmark measures.
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
xvfb-run -a -s "-screen 0 1024x768x24" "$QX_ROOT/bench/soak.sh" --inside "$QX_ROOT/build/release" "$minutes" "$every" "$keep"
