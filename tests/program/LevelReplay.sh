#!/usr/bin/env bash
# The levelset tool's replay on the renderer's fake device, in a working folder holding the
# data the build made and the fixture set: every built-in Tutorial level completes on its
# stored Actions and Work through the play screen, the tip level's two tips count two
# actions of no work, and a level without a stored solution is reported and fails the run.
# The player, after a hand-made run equal to the one-move level's optimum, prints grade 5.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

"$tool" replay _0 >tutorial.out 2>tutorial.log || { echo "the Tutorial did not replay"; cat tutorial.out; exit 1; }
cat tutorial.out
levels=$(grep -c '^level ' tutorial.out)
[ "$levels" -gt 0 ] || { echo "no Tutorial level was replayed"; exit 1; }
grep -qx "replayed $levels of $levels" tutorial.out || { echo "not every Tutorial level replayed"; exit 1; }

"$tool" replay Fixtures tip-two >tip.out 2>tip.log || { echo "tip-two did not replay"; cat tip.out; exit 1; }
grep -q "^level [0-9]* tip-two complete actions 2 work 0 ticks " tip.out || { echo "tip-two counted otherwise"; cat tip.out; exit 1; }

"$tool" replay Fixtures push-silver >none.out 2>none.log && { echo "a level without a solution passed"; exit 1; }
grep -q "^level [0-9]* push-silver invalid " none.out || { echo "no invalid line"; cat none.out; exit 1; }
grep -qx "replayed 0 of 1" none.out || { echo "no count"; cat none.out; exit 1; }

write_one_move_run hand.rec
"$tool" play Fixtures one-move --input hand.rec >hand.out 2>hand.log || { echo "the hand-made run failed"; exit 1; }
grep -qx "grade 5" hand.out || { echo "the equal run was not graded 5"; cat hand.out; exit 1; }
exit 0
