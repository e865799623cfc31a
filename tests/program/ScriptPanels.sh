#!/usr/bin/env bash
# The script editor and the scripting help drawn in the game's window under Xvfb, read back
# from the frames a recorded editor session saves: Enter on the fixture level's marker opens
# its script, Ctrl+A and Delete empty it, typing fills its first line, and "Help" opens the
# help under it. The emptied line is dark on the panel and bright once typed; the help's
# first line is bright over its dark empty second one.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
enter_tool_folder "$1" "$2" Levels/Fixtures.qzt

cat >panels.rec <<'REC'
30 square 2 0
+9 square 2 0
+1 key 28 down
+4 key 28 up
+30 key 29 down
+2 key 30 down
+4 key 30 up
+2 key 29 up
+4 key 211 down
+4 key 211 up
+40 shot empty.bmp
+4 type Wait(1);
+40 shot typed.bmp
+4 border Help
+10 down left
+4 up left
+40 shot help.bmp
+10 end
REC
# Level 17 of the fixture set is script-trigger, with marker 1 on (2, 0).
"$tool" edit Fixtures 17 --input panels.rec >panels.out 2>panels.log \
    || { echo "the editor session failed"; cat panels.out; tail -20 panels.log; exit 1; }
for shot in empty typed help; do
    bmptopnm "$shot.bmp" 2>/dev/null >"$shot.ppm" || { echo "no frame $shot"; cat panels.out; exit 1; }
done

# The mean brightness (0 to 255) of a rectangle given on the 640 x 480 screen.
brightness() {
    local width
    width="$(pamfile "$1" | sed -n 's/.* \([0-9]*\) by .*/\1/p')"
    set -- "$1" $(awk -v w="$width" -v l="$2" -v t="$3" -v x="$4" -v y="$5" \
        'BEGIN { s = w / 640; printf "%d %d %d %d", l * s + 0.5, t * s + 0.5, x * s + 0.5, y * s + 0.5 }')
    pamcut -left "$2" -top "$3" -width "$4" -height "$5" "$1" | ppmtopgm | pamsumm -mean -brief
}
# Whether A > B + MARGIN.
above() { awk -v a="$1" -v b="$2" -v m="${3:-0}" 'BEGIN { exit !(a > b + m) }'; }

# The script box's first line (the panel at (8, 4), its box 28 right and 22 down).
empty="$(brightness empty.ppm 46 27 120 9)"
typed="$(brightness typed.ppm 46 27 120 9)"
echo "first line emptied $empty, typed $typed"
above 8 "$empty" || { echo "the emptied box is not dark"; exit 1; }
above "$typed" "$empty" 6 || { echo "the typed text is not drawn"; exit 1; }

# The help's box (the panel at (8, 338), its box 8 right and 20 down): the title line and
# the empty line under it.
title="$(brightness help.ppm 18 359 140 9)"
gap="$(brightness help.ppm 18 370 300 9)"
echo "help first line $title, empty line $gap"
above 8 "$gap" || { echo "the help panel is not drawn under its empty line"; exit 1; }
above "$title" "$gap" 6 || { echo "the help text is not drawn"; exit 1; }
echo "both panels read back"
