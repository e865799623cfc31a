#!/usr/bin/env bash
# The levelset tool's replay on the renderer's fake device, in a working folder holding the
# data the build made and the fixture set: every built-in Tutorial level completes on its
# stored Actions and Work through the play screen, the tip level's two tips count two
# actions of no work, and a level without a stored solution is reported and fails the run.
# A cut-scene plays through its scripts: it counts when they complete it, and one whose
# scripts end without completing it, or fail, is named and fails the run.
# A level the set file cannot give is named blank and fails the run.
# A trigger script that only stops leaves the player's move counted, replayed and played by
# hand, also when it stops only after the board settled; and a level whose start has a
# Magnate pull the Gold replays from where the pull left it.
# The player, after a hand-made run equal to the one-move level's optimum, prints grade 5.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt
"$tool" fixtures Levels/Cuts.qzt cut-scene cut-scene-open cut-scene-error || { echo "no cut-scene set"; exit 1; }
"$tool" fixtures Levels/None.qzt cut-scene no-such-fixture 2>/dev/null && { echo "an unknown fixture was written"; exit 1; }
"$tool" fixtures Levels/Acting.qzt trigger-stop magnate-start trigger-wait-stop || { echo "no set of acting levels"; exit 1; }

"$tool" replay _0 >tutorial.out 2>tutorial.log || { echo "the Tutorial did not replay"; cat tutorial.out; exit 1; }
cat tutorial.out
levels=$(grep -c '^level ' tutorial.out)
[ "$levels" -gt 0 ] || { echo "no Tutorial level was replayed"; exit 1; }
grep -qx "replayed $levels of $levels" tutorial.out || { echo "not every Tutorial level replayed"; exit 1; }

"$tool" replay Fixtures tip-two >tip.out 2>tip.log || { echo "tip-two did not replay"; cat tip.out; exit 1; }
grep -q "^level [0-9]* tip-two complete actions 2 work 0 ticks " tip.out || { echo "tip-two counted otherwise"; cat tip.out; exit 1; }

# A trigger script that only stops sends the board to settle once more; the move stays counted.
"$tool" replay Acting trigger-stop >stop.out 2>stop.log || { echo "trigger-stop did not replay"; cat stop.out; exit 1; }
grep -q "^level [0-9]* trigger-stop complete actions 2 work 3 ticks " stop.out || { echo "trigger-stop counted otherwise"; cat stop.out; exit 1; }
# The same by hand, the script waiting a second first: the board has settled after the move
# and its snapshot been taken when the script sends it to settle again.
cat >wait-stop.rec <<'REC'
0 square 1 0
9 square 1 0
10 down left
14 up left
+30 wait turn
+1 square 3 0
+9 square 3 0
+1 down left
+4 up left
REC
"$tool" play Acting trigger-wait-stop --input wait-stop.rec >wait-stop.out 2>wait-stop.log ||
    { echo "trigger-wait-stop did not play"; cat wait-stop.out; exit 1; }
grep -qx "complete actions 2 work 3" wait-stop.out || { echo "trigger-wait-stop counted otherwise"; cat wait-stop.out; exit 1; }
"$tool" replay Acting magnate-start >pull.out 2>pull.log || { echo "magnate-start did not replay"; cat pull.out; exit 1; }
grep -q "^level [0-9]* magnate-start complete actions 1 work 3 ticks " pull.out || { echo "magnate-start counted otherwise"; cat pull.out; exit 1; }

"$tool" replay Fixtures push-silver >none.out 2>none.log && { echo "a level without a solution passed"; exit 1; }
grep -q "^level [0-9]* push-silver invalid " none.out || { echo "no invalid line"; cat none.out; exit 1; }
grep -qx "replayed 0 of 1" none.out || { echo "no count"; cat none.out; exit 1; }

"$tool" replay Cuts cut-scene >cut.out 2>cut.log || { echo "the cut-scene did not replay"; cat cut.out cut.log; exit 1; }
grep -q "^level [0-9]* cut-scene complete actions 1 work 1 ticks " cut.out || { echo "the cut-scene played otherwise"; cat cut.out; exit 1; }
grep -qx "replayed 1 of 1" cut.out || { echo "the cut-scene was not counted"; cat cut.out; exit 1; }
for broken in "cut-scene-open incomplete" "cut-scene-error error"; do
    read -r name outcome <<<"$broken"
    "$tool" replay Cuts "$name" >"$name.out" 2>"$name.log" && { echo "$name passed"; exit 1; }
    grep -q "^level [0-9]* $name $outcome " "$name.out" || { echo "$name not reported $outcome"; cat "$name.out"; exit 1; }
    grep -qx "replayed 0 of 1" "$name.out" || { echo "$name counted"; cat "$name.out"; exit 1; }
done
grep -q "Move to location blocked" cut-scene-error.log || { echo "the script error was not shown"; cat cut-scene-error.log; exit 1; }

# A level whose record lies outside its file stands empty: it is named blank and fails the run.
head -c -20 Levels/_0.qzt >Levels/Cut.qzt
"$tool" replay Cut 23 >blank.out 2>blank.log && { echo "a blank level passed"; cat blank.out; exit 1; }
grep -q "^level 23 .* blank " blank.out || { echo "the blank level was not named"; cat blank.out; exit 1; }
grep -qx "replayed 0 of 1" blank.out || { echo "the blank level was counted"; cat blank.out; exit 1; }

write_one_move_run hand.rec
"$tool" play Fixtures one-move --input hand.rec >hand.out 2>hand.log || { echo "the hand-made run failed"; exit 1; }
grep -qx "grade 5" hand.out || { echo "the equal run was not graded 5"; cat hand.out; exit 1; }
exit 0
