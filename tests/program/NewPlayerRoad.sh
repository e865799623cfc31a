#!/usr/bin/env bash
# A new player's road through the whole Tutorial, played back by the player's own clicks on the
# levelset tool's headless game (tools/levels/road.py writes the recording from the set texts):
# from the first start in an empty folder, every Tutorial level in order and every bonus level
# it earns, each by its stored solution, the stories caught on the way skipped, the Tutorial's
# last levels started from the level choice once its threshold is passed, the message that the
# Tutorial is complete answered, and the game left from the menu. A level the progression does
# not lead to, or one the clicks do not solve, ends the run at the wait for its title or panel.
# The player's record then holds every Tutorial level and the bonus levels earned solved and
# perfect, the stories seen and the editor unlocked. A wait that is never met fails the
# headless run and is named.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
tool="$(realpath "$1")"
make_home "$2"
levels="$(realpath "$3")/tools/levels"
python3 "$levels/road.py" "$levels" >"$home/road.rec" || { echo "the road was not written"; exit 1; }
(cd "$home" && "$tool" run road.rec >out.txt 2>err.txt)
rc=$?
[ "$rc" = 0 ] || { echo "the road ended with $rc"; grep -a "ERROR" "$home/err.txt" | tail -5; tail -n 5 "$home/out.txt"; exit 1; }
grep -q '^incomplete' "$home/out.txt" && { echo "the game did not end by itself"; exit 1; }

# 24 Tutorial levels and the 7 bonus levels their star points earn.
completed=$(grep -c '^complete actions ' "$home/out.txt")
[ "$completed" = 31 ] || { echo "$completed levels were completed, not 31"; exit 1; }
grep -a "ERROR \*\*\*\*\* List " "$home/err.txt" && { echo "a list error on the way"; exit 1; }
catches=$(grep -ac '^+++ Catch! Story +++$' "$home/err.txt")
[ "$catches" = 4 ] || { echo "$catches stories were caught, not 4"; exit 1; }

players=$(cd "$home" && "$tool" players 2>/dev/null) || { echo "the player file does not read"; exit 1; }
echo "$players" | grep -E '^(player|progress _(0|11|32) )'
echo "$players" | grep -qE '^player 0 "Ann" character 0 stars 62 gold 31 silver 0 .* editor 1$' ||
    { echo "the player is not 31 golds with the editor unlocked"; exit 1; }
echo "$players" | grep -qE "^progress _0 (03){24}$" || { echo "not every Tutorial level is solved and perfect"; exit 1; }
echo "$players" | grep -qE "^progress _11 (03){7}(00){17}$" || { echo "the bonus levels solved are not the first 7"; exit 1; }
echo "$players" | grep -qE "^progress _32 (07){4}(00){20}$" || { echo "the four stories are not marked as seen"; exit 1; }

printf '+60 wait border No Such Level\n+30 end\n' >"$home/short.rec"
(cd "$home" && "$tool" run short.rec >short.out 2>short.err) && { echo "a wait never met did not fail the run"; exit 1; }
grep -aq 'gave up on "+60 wait border No Such Level"' "$home/short.err" ||
    { echo "the wait that was never met is not named"; tail -n 3 "$home/short.err"; exit 1; }
echo "the new player's road through the Tutorial to the editor"
