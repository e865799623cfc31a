#!/usr/bin/env bash
# Starts of the game in working folders holding the data the build made, with the data
# archive damaged or replaced, and with a signal while it loads:
# - a working archive cut in half beside a whole shipped one is unpacked again, and the game
#   runs its pass;
# - a shipped archive cut short ends the start with the failure box naming the file, exit 1;
# - a pipe under the working archive's name holds nothing: the archive is made anew;
# - SIGTERM or SIGINT while the game loads ends it once the load is done, through the save of
#   the settings and players, without a frame of the menu.
set -uo pipefail
game="$(realpath "$1")"
data="$(realpath "$2")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Leaks the graphics driver keeps after it is unloaded have no module name to suppress.
export ASAN_OPTIONS="detect_leaks=0"

# A fresh folder $work/$1 with the data; DebugLog.txt switches the log on.
fresh() {
    mkdir -p "$work/$1"
    cp -r "$data/." "$work/$1/"
    touch "$work/$1/DebugLog.txt"
}

# One pass of the game in $work/$1, given two minutes at most: a start that hangs fails.
pass_in() {
    (cd "$work/$1" && timeout 120 "$game" q >out.txt 2>err.txt)
}

fresh first
pass_in first || { echo "the first start failed"; tail -20 "$work/first/err.txt"; exit 1; }
whole=$(stat -c %s "$work/first/Quandrelix2.dat")

# The working archive cut in half: unpacked again from the shipped one.
fresh cut
cp "$work/first/Quandrelix2.dat" "$work/cut/"
truncate -s $((whole / 2)) "$work/cut/Quandrelix2.dat"
pass_in cut || { echo "the start beside a cut working archive failed"; tail -20 "$work/cut/err.txt"; exit 1; }
cmp -s "$work/first/Quandrelix2.dat" "$work/cut/Quandrelix2.dat" || { echo "the cut working archive was not made whole"; exit 1; }
grep -q "Damaged data archive" "$work/cut/DebugLog.txt" && { echo "the game opened the cut archive"; exit 1; }

# The shipped archive cut short, with no working archive: the failure box names it.
fresh shipped
truncate -s $(($(stat -c %s "$work/shipped/Quandrelix2.dam") - 100)) "$work/shipped/Quandrelix2.dam"
pass_in shipped
rc=$?
[ "$rc" -eq 1 ] || { echo "a cut shipped archive gave exit code $rc, not 1"; tail -5 "$work/shipped/err.txt"; exit 1; }
grep -q "failed to start" "$work/shipped/err.txt" || { echo "no failure box"; cat "$work/shipped/err.txt"; exit 1; }
grep -q "Quandrelix2.dam" "$work/shipped/err.txt" || { echo "the box does not name the archive"; cat "$work/shipped/err.txt"; exit 1; }

# A pipe under the working archive's name: never opened, replaced by a new archive.
fresh pipe
mkfifo "$work/pipe/Quandrelix2.dat"
pass_in pipe || { echo "the start beside a pipe failed or hung"; tail -20 "$work/pipe/err.txt"; exit 1; }
cmp -s "$work/first/Quandrelix2.dat" "$work/pipe/Quandrelix2.dat" || { echo "no archive in place of the pipe"; exit 1; }

# A signal while loading: the folder's own working archive, so the start is quick to reach.
for signal in TERM INT; do
    fresh "signal$signal"
    cp "$work/first/Quandrelix2.dat" "$work/signal$signal/"
    dir="$work/signal$signal"
    (cd "$dir" && exec timeout 120 "$game" >out.txt 2>err.txt) &
    pid=$!
    # The window is up once the loading screen's picture is loaded.
    for _ in $(seq 600); do
        grep -q "Sprites.Loading" "$dir/DebugLog.txt" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "Sprites.Loading" "$dir/DebugLog.txt" || { echo "the loading screen never came"; kill "$pid"; exit 1; }
    # timeout passes the signal on to the game.
    kill -s "$signal" "$pid"
    wait "$pid"
    rc=$?
    [ "$rc" -ne 124 ] || { echo "SIG$signal during loading did not end the game"; exit 1; }
    grep -q "Frames presented: 0 " "$dir/DebugLog.txt" || { echo "the game went on after SIG$signal"; grep "Frames presented" "$dir/DebugLog.txt"; exit 1; }
    [ -s "$dir/Quandrelix2.cfg" ] || { echo "SIG$signal during loading skipped the save"; exit 1; }
done
exit 0
