#!/usr/bin/env bash
# The levelset tool's player under Xvfb, in a working folder holding the data the build
# made and the fixture set: a hand-made recording of the one-move level (a move to (1, 0),
# Undo, the move to (2, 0)) completes it with one action of work 2 and saves a frame of many
# colours, and writes its own recording of the run.
set -uo pipefail
tool="$(realpath "$1")"
data="$(realpath "$2")"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export ASAN_OPTIONS="detect_leaks=0"
cp -r "$data/." "$home/"
cd "$home" || exit 1
mkdir -p Levels
"$tool" fixtures Levels/Fixtures.qzt || { echo "no fixture set"; exit 1; }

cat >hand.rec <<'REC'
# the Gold is chosen by itself; a click on the next square moves it there
0 square 1 0
10 down left
14 up left
# once it has settled, Undo takes the move back
150 point 40 40
160 down left
164 up left
# then the move all the way to the home
320 square 2 0
330 down left
334 up left
REC


"$tool" play Fixtures one-move --input hand.rec --record again.rec --after 60 --shot hand.bmp >hand.out 2>hand.log \
    || { echo "the hand-made run failed"; cat hand.out; tail -20 hand.log; exit 1; }
cat hand.out
grep -qx "complete actions 1 work 2" hand.out || { echo "the hand-made run did not complete with 1 action of work 2"; exit 1; }
grep -qx "screen 5" hand.out || { echo "the play screen never ran"; exit 1; }
values=$(tail -c +55 hand.bmp | od -An -tx1 -v | tr -s ' ' '\n' | sort -u | wc -l)
[ "$values" -gt 8 ] || { echo "the last frame is one colour"; exit 1; }
echo "last frame: $values byte values"

# The run's own recording is written with every click (its replay does not yet repeat the
# run reliably under load: the pointer is recorded as screen points, not squares).
grep -q " down left" again.rec || { echo "the recording holds no click"; cat again.rec; exit 1; }
grep -q "^0 point " again.rec || { echo "the recording holds no pointer"; cat again.rec; exit 1; }

# A recording that does not read stops the run before the game starts.
printf '0 point 1\n' >bad.rec
"$tool" play Fixtures one-move --input bad.rec >bad.out 2>&1 && { echo "a bad recording was played"; exit 1; }
grep -q "line 1" bad.out || { echo "no line named for the bad recording"; cat bad.out; exit 1; }
exit 0
