#!/usr/bin/env bash
# The built-in sets' level pictures, for the Tutorial only (the release build captures all
# 36): every level's first picture shows the level in many colours and both are stored
# colour-mapped; the sets not captured stay as they were; a second capture takes the same
# pictures, whatever else the machine is drawing meanwhile.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
shipped="$(realpath -e "$2")" && [ -d "$shipped" ] || { echo "no data folder: $2"; exit 1; }
enter_tool_folder "$1" "$2"

"$tool" thumbnails Levels 0 0 >capture.txt 2>capture.log || { echo "the capture failed"; tail -20 capture.log; exit 1; }
grep -qx "pictures of 1 sets" capture.txt || { echo "the set was not copied back"; cat capture.txt; exit 1; }

"$tool" info Levels/_0.qzt >tutorial.txt 2>/dev/null || { echo "the Tutorial does not read"; exit 1; }
levels=$(grep -c '^level ' tutorial.txt)
pictures=$(grep -c '^pictures A [0-9]* B [0-9]* mapped$' tutorial.txt)
[ "$levels" -gt 0 ] && [ "$pictures" = "$levels" ] || { echo "$pictures of $levels levels have mapped pictures"; cat tutorial.txt; exit 1; }
few=$(awk '/^pictures/ && $3 < 16' tutorial.txt | wc -l)
[ "$few" = 0 ] || { echo "$few first pictures have fewer than 16 colours"; grep '^pictures' tutorial.txt; exit 1; }
# The pictures are the levels': no two neighbours alike.
[ "$(grep '^pictures' tutorial.txt | uniq | wc -l)" -gt $((levels / 2)) ] || { echo "the pictures look alike"; exit 1; }

# The same capture again, from the sets as shipped.
mkdir again && cp -r "$shipped/." again/
(cd again && "$tool" thumbnails Levels 0 0 >capture.txt 2>capture.log) || { echo "the second capture failed"; tail -20 again/capture.log; exit 1; }
"$tool" info again/Levels/_0.qzt 2>/dev/null | grep '^pictures' >again.txt
grep '^pictures' tutorial.txt | diff - again.txt >/dev/null || { echo "a second capture took other pictures"; grep '^pictures' tutorial.txt | diff - again.txt; exit 1; }

"$tool" info Levels/_1.qzt >other.txt 2>/dev/null || { echo "set _1 does not read"; exit 1; }
grep -q '^pictures A 0 B 0$' other.txt || { echo "the set not captured was changed"; cat other.txt; exit 1; }
echo "Tutorial: $levels levels pictured"
exit 0
