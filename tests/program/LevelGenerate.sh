#!/usr/bin/env bash
# The levelset tool's generator on a tiny theme, in a working folder holding the data the
# build made: the run keeps levels, the same seed writes the same text again, the kept
# levels' stored optima replay through the play screen, and compose makes a set text of
# them ordered by Actions that builds and replays too. A broken theme names its line.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2"

cat >tiny.txt <<'THEME'
# A Gold, its home and maybe a Silver in a small room.
name Tiny
size 3 4 1 3
actions 1 6
boards 3000
glimmet 2 1 1 2
glimmet 1 0 1
wall 0.1
first Tiny Small Narrow
second Row Room Hall
THEME

"$tool" generate tiny.txt 5 8 --out first >first.out 2>first.log || { echo "the generation failed"; cat first.out first.log; exit 1; }
cat first.out
kept=$(sed -n 's/^kept \([0-9]*\) of 8 candidates in .*/\1/p' first.out)
[ -n "$kept" ] && [ "$kept" -gt 0 ] || { echo "no level was kept"; exit 1; }
[ -f first.txt ] || { echo "no text written"; exit 1; }
ls Levels | grep -q '^Gen5_' && { echo "a scratch set was left behind"; exit 1; }
grep -q 'Player:"Kelvaro Games"' first.txt || { echo "the solver's name is not stored"; exit 1; }

"$tool" generate tiny.txt 5 8 --out second >second.out 2>second.log || { echo "the second generation failed"; exit 1; }
cmp -s first.txt second.txt || { echo "one seed made two texts"; diff first.txt second.txt | head -20; exit 1; }

"$tool" build first.txt Levels || { echo "the kept levels fail the build's checks"; exit 1; }
"$tool" replay first >replay.out 2>replay.log || { echo "the kept levels did not replay"; cat replay.out; exit 1; }
grep -qx "replayed $kept of $kept" replay.out || { echo "not every kept level replayed"; cat replay.out; exit 1; }

"$tool" compose Tinies "Small rooms" composed.txt first.txt >compose.out 2>compose.log || { echo "compose failed"; cat compose.log; exit 1; }
grep -q 'LevelSet Name:"Tinies"' composed.txt || { echo "the set is not named"; exit 1; }
grep -q 'LevelSet Info:"Small rooms"' composed.txt || { echo "the set has no info"; exit 1; }
actions=$(sed -n 's/^ Actions:\([0-9]*\)$/\1/p' composed.txt)
[ "$actions" = "$(echo "$actions" | sort -n)" ] || { echo "the levels are not ordered by Actions"; exit 1; }
difficulty=$(sed -n 's/^ Difficulty:\([0-9]*\)$/\1/p' composed.txt | head -1)
[ "$difficulty" = 1 ] || { echo "the first level's Difficulty is $difficulty"; exit 1; }
"$tool" build composed.txt Levels || { echo "the composed set fails the build's checks"; exit 1; }
"$tool" replay composed >composed.out 2>&1 || { echo "the composed set did not replay"; cat composed.out; exit 1; }
grep -qx "replayed $kept of $kept" composed.out || { echo "not every composed level replayed"; exit 1; }

printf 'name Broken\nsize 3 3 1 1\nglimmet 2 1 1 2\nwall lots\n' >broken.txt
"$tool" generate broken.txt 1 1 >broken.out 2>broken.log && { echo "a broken theme was taken"; exit 1; }
grep -q "broken.txt: line 4: wall wants" broken.log || { echo "the bad line is not named"; cat broken.log; exit 1; }
echo "generated, replayed and composed"
