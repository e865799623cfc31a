#!/usr/bin/env bash
# The levelset tool's solver on fixture levels whose optimum is known, searched through the
# play screen: a short shot beats the two-square move (it rolls on into the home), the shot
# that pushes the Silver home, two tips of no work, the walk onto the final home (the level
# leaves for the finale once the home's effect has run), and a level it must find unsolvable:
# a Gold in a row of Floors without a home, which no action completes. A level with an opening
# message, a start script that speaks and a trigger script that speaks as the Silver gets home
# is solved as the same level without them: neither holds the search.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

# level, expected exit code, lines the output must hold; the set is $set
set=Fixtures
check() {
    local level="$1" status="$2"
    shift 2
    "$tool" solve "$set" "$level" >"$level.out" 2>"$level.log"
    local got=$?
    [ "$got" -eq "$status" ] || { echo "$level: exit $got, not $status"; cat "$level.out"; tail -5 "$level.log"; exit 1; }
    for line in "$@"; do
        grep -qx -- "$line" "$level.out" || { echo "$level: no line '$line'"; cat "$level.out"; exit 1; }
    done
    grep -q "^level [0-9]* $level boards [0-9]* actions tried [0-9]* ticks [0-9]* exhaustive$" "$level.out" ||
        { echo "$level: the search was not exhaustive"; cat "$level.out"; exit 1; }
}

check one-move 0 "action 1 shot 0 0 1 0 cost 1" "solved actions 1 work 1 optimal"
check push-silver 0 "action 1 shot 0 0 2 0 cost 2" "solved actions 1 work 2 optimal"
check tip-two 0 "action 1 tip 1 cost 0" "action 2 tip 1 cost 0" "solved actions 2 work 0 optimal"
check final-walk 0 "action 1 shot 0 0 1 0 cost 1" "solved actions 1 work 1 optimal"
check route-straight 1 "unsolved"

"$tool" fixtures Levels/Acting.qzt message-scripts || { echo "no set of acting levels"; exit 1; }
set=Acting
check message-scripts 0 "action 1 shot 0 0 2 0 cost 2" "solved actions 1 work 2 optimal"

"$tool" solve Fixtures no-such-level >missing.out 2>missing.log && { echo "a missing level was solved"; exit 1; }
"$tool" solve Fixtures one-move --max-boards 0 >bad.out 2>bad.log
[ $? -eq 2 ] || { echo "a bad option was taken"; exit 1; }
exit 0
