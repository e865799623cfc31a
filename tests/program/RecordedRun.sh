#!/usr/bin/env bash
# The game's recorded runs under Xvfb, in working folders holding the data the build made: a
# hand-made playback of frames, keys, the pointer and an end runs to exit 0 with frames that
# differ, and three runs of it, one with a busy process on every core, print the same lines,
# write the same recording and save the same frames. A playback that does not read stops
# before the game starts; a border that is not shown is reported and skipped. A shot never writes
# over a file that is not a picture. (A wait that is never met holds the run for a minute of
# ticks before it gives up: RecordingTest checks it.)
set -uo pipefail
game="$(realpath "$1")"
data="$(realpath -e "$2")" && [ -d "$data" ] || { echo "no data folder: $2"; exit 1; }
work="$(mktemp -d)"
busy=()
cleanup() {
    local pid
    for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
# Leaks the graphics driver keeps after it is unloaded have no module name to suppress.
export ASAN_OPTIONS="detect_leaks=0"

cat >"$work/hand.rec" <<'REC'
# frames of the title, keys pressed, typed and the pointer moved between them
0 shot first.bmp
+120 shot second.bmp
+1 key 57 down
+4 key 57 up
+1 type Ab
+2 border No Such Button
+10 point 100 100
+1 shot third.bmp
+1 end
REC

# Plays the recording in a fresh folder named $1, recording the run there as again.rec; the
# lines it prints are kept in lines.txt.
play_in() {
    local dir="$work/$1"
    mkdir -p "$dir"
    cp -r "$data/." "$dir/"
    touch "$dir/DebugLog.txt"   # warnings go to the log, written only in debug mode
    (cd "$dir" && QUANDRELIX_PLAYBACK="$work/${2:-hand.rec}" QUANDRELIX_RECORD=again.rec "$game" >out.txt 2>err.txt)
    local rc=$?
    grep -E '^(screen|complete|incomplete)' "$dir/out.txt" >"$dir/lines.txt"
    return $rc
}

play_in quiet || { echo "the playback failed"; cat "$work/quiet/out.txt"; tail -20 "$work/quiet/err.txt"; exit 1; }
cat "$work/quiet/lines.txt"
grep -qx "screen 43 tick 0" "$work/quiet/lines.txt" || { echo "the first screen was not reported at tick 0"; exit 1; }
cmp -s "$work/quiet/first.bmp" "$work/quiet/second.bmp" && { echo "the frames 120 ticks apart are the same"; exit 1; }
grep -q "No Such Button" "$work/quiet/DebugLog.txt" || { echo "the missing border was not reported"; exit 1; }
head -1 "$work/quiet/again.rec" | grep -qx "seed 0" || { echo "the recording does not keep the seed"; exit 1; }
grep -qx "121 key 57 down" "$work/quiet/again.rec" || { echo "the recording lacks the key"; cat "$work/quiet/again.rec"; exit 1; }
# "A" is Shift and the A key together, "b" the B key alone, four ticks after the release.
for line in "126 key 42 down" "126 key 30 down" "130 key 30 up" "130 key 42 up" "134 key 48 down" "138 key 48 up"; do
    grep -qx "$line" "$work/quiet/again.rec" || { echo "the typing lacks $line"; cat "$work/quiet/again.rec"; exit 1; }
done

for n in $(seq "$(nproc)"); do
    # At the lowest priority: the run is still cut into by them, while the tests running
    # beside this one are not held up.
    nice -n 19 bash -c 'while :; do :; done' &
    busy+=($!)
done
play_in busy || { echo "the playback under load failed"; exit 1; }
for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null; done
busy=()
play_in again || { echo "the third playback failed"; exit 1; }

for run in busy again; do
    for file in lines.txt again.rec first.bmp second.bmp third.bmp; do
        cmp -s "$work/quiet/$file" "$work/$run/$file" || { echo "$file differs in the $run run"; exit 1; }
    done
done

# A playback that does not read names its line and the game does not start.
printf '0 shot first.bmp\n0 wave\n' >"$work/bad.rec"
play_in bad bad.rec && { echo "a bad playback was played"; exit 1; }
grep -q "line 2" "$work/bad/out.txt" "$work/bad/err.txt" "$work/bad/DebugLog.txt" || { echo "no line named for the bad playback"; exit 1; }
[ -e "$work/bad/first.bmp" ] && { echo "the bad playback ran the game"; exit 1; }

# A shot may take the name of an earlier picture, never of a file of another kind; the
# game's own files cannot be named at all (RecordingTest).
printf 'notes\n' >"$work/notes.txt"
mkdir -p "$work/shots"
cp "$work/notes.txt" "$work/shots/notes.bmp"
printf '0 shot notes.bmp\n+10 shot again.bmp\n+10 shot again.bmp\n+10 end\n' >"$work/shots.rec"
play_in shots shots.rec && { echo "a shot over a file that is not a picture passed"; exit 1; }
cmp -s "$work/notes.txt" "$work/shots/notes.bmp" || { echo "a shot wrote over a file that is not a picture"; exit 1; }
head -c 2 "$work/shots/again.bmp" | grep -qx BM || { echo "a shot did not replace an earlier picture"; exit 1; }

exit 0
