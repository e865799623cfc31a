#!/usr/bin/env bash
# The levelset tool's viewer under Xvfb, in a working folder holding the data the build
# made: the showcase fixture prints non-zero world, curb and skirt counts, logs the world's
# construction, paints its outline without a warning and saves a frame that is not one
# colour and differs from an empty level's.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" set.qzt
"$tool" view set.qzt showcase showcase.bmp >showcase.txt 2>log.txt || { echo "view of showcase failed"; cat log.txt; exit 1; }
"$tool" view set.qzt empty empty.bmp >empty.txt 2>>log.txt || { echo "view of empty failed"; exit 1; }
cat showcase.txt
for line in "world A faces" "world B faces" "curbs" "skirt faces"; do
    count=$(grep -F "$line " showcase.txt | awk '{print $NF}')
    [ -n "$count" ] && [ "$count" -gt 0 ] || { echo "expected a non-zero '$line'"; exit 1; }
done
grep -q "Construct World Start" DebugLog.txt || { echo "no Construct World Start in the log"; exit 1; }
grep -q "Construct World End" DebugLog.txt || { echo "no Construct World End in the log"; exit 1; }
grep -q "Outline picture is not" DebugLog.txt log.txt && { echo "the outline was not painted"; exit 1; }
# A frame of one colour holds at most three byte values besides the row padding.
values=$(tail -c +55 showcase.bmp | od -An -tx1 -v | tr -s ' ' '\n' | sort -u | wc -l)
[ "$values" -gt 8 ] || { echo "the showcase frame is one colour"; exit 1; }
cmp -s showcase.bmp empty.bmp && { echo "the showcase frame is the empty level's"; exit 1; }
echo "showcase frame: $values byte values"
exit 0
