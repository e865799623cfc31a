#!/usr/bin/env bash
# The moonscape between two levels under Xvfb, in a working folder holding the data the build
# made: the first Tutorial level solved by hand on the levelset tool's player and the
# level-complete panel's Continue taken, the moonscape starts with the one star won, renders
# its moon picture into Data/Moon.tga and frames the moon in many colours.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2"
touch DebugLog.txt

# The Gold from (0, 0) to its home at (2, 0), each click aimed again the tick before.
cat >moon.rec <<'REC'
0 square 0 0
9 square 0 0
10 down left
14 up left
+30 square 2 0
+9 square 2 0
+1 down left
+4 up left
+1 wait border Continue
+30 border Continue
+1 down left
+2 up left
+1 wait border Bonus in
+30 shot moon.bmp
+1 end
REC
"$tool" play _0 0 --input moon.rec --after 900 >moon.out 2>moon.log ||
    { echo "the run failed"; cat moon.out; tail -20 moon.log; exit 1; }
grep -qx "complete actions 1 work 2" moon.out || { echo "the first level was not solved"; cat moon.out; exit 1; }
grep -q "^MoonStarCount 1$" DebugLog.txt || { echo "no moonscape with the star won"; grep MoonStarCount DebugLog.txt; exit 1; }
grep -q "\*\*\*\*\* ERROR" DebugLog.txt && { echo "the run reported an error"; grep -F "***** ERROR" DebugLog.txt; exit 1; }
[ -s Data/Moon.tga ] || { echo "no moon picture"; ls Data; exit 1; }
[ -s moon.bmp ] || { echo "no frame of the moonscape"; exit 1; }
colours=$(bmptopnm moon.bmp 2>/dev/null | ppmhist -noheader | wc -l)
[ "$colours" -ge 256 ] || { echo "the moonscape was framed in $colours colours"; exit 1; }
echo "the moonscape framed in $colours colours"
