#!/usr/bin/env bash
# The levelset tool's player under Xvfb, in a working folder holding the data the build
# made and the fixture set: a hand-made recording of the one-move level (a move to (1, 0),
# Undo, the move to (2, 0)) completes it with one action of work 2 and saves a frame of many
# colours, and writes its own recording of the run, which replays to the same lines and the
# same recording again, also with a busy process on every core.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

write_one_move_run hand.rec
"$tool" play Fixtures one-move --input hand.rec --record again.rec --after 60 --shot hand.bmp >hand.out 2>hand.log \
    || { echo "the hand-made run failed"; cat hand.out; tail -20 hand.log; exit 1; }
cat hand.out
grep -qx "complete actions 1 work 2" hand.out || { echo "the hand-made run did not complete with 1 action of work 2"; exit 1; }
grep -qx "screen 5" hand.out || { echo "the play screen never ran"; exit 1; }
values=$(tail -c +55 hand.bmp | od -An -tx1 -v | tr -s ' ' '\n' | sort -u | wc -l)
[ "$values" -gt 8 ] || { echo "the last frame is one colour"; exit 1; }
echo "last frame: $values byte values"

# The run's own recording is written with every click and replays as the run went.
grep -q " down left" again.rec || { echo "the recording holds no click"; cat again.rec; exit 1; }
grep -q "^0 point " again.rec || { echo "the recording holds no pointer"; cat again.rec; exit 1; }
replay() {
    "$tool" play Fixtures one-move --input again.rec --record "$1.rec" --after 60 >"$1.out" 2>"$1.log" \
        || { echo "the replay $1 failed"; cat "$1.out"; tail -20 "$1.log"; return 1; }
    cmp -s again.rec "$1.rec" || { echo "the replay $1 recorded another run"; diff again.rec "$1.rec" | head; return 1; }
    # The first run alone found no settings to read.
    diff <(grep -v WARNING hand.out) <(grep -v WARNING "$1.out") || { echo "the replay $1 printed other lines"; return 1; }
}
replay quiet || exit 1
busy=()
for n in $(seq "$(nproc)"); do
    # At the lowest priority: the run is still cut into by them, while the tests running
    # beside this one are not held up.
    nice -n 19 bash -c 'while :; do :; done' &
    busy+=($!)
done
replay busy
rc=$?
for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
[ "$rc" -eq 0 ] || exit 1

# A recording that does not read stops the run before the game starts.
printf '0 point 1\n' >bad.rec
"$tool" play Fixtures one-move --input bad.rec >bad.out 2>&1 && { echo "a bad recording was played"; exit 1; }
grep -q "line 1" bad.out || { echo "no line named for the bad recording"; cat bad.out; exit 1; }
exit 0
