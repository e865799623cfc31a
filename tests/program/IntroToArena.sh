#!/usr/bin/env bash
# A new player's first minute, played back under Xvfb in a folder holding the data the build
# made: the intro hands over to the company-logo splash, which shows the logo picture, and the
# splash to the main menu over the arena; the three frames differ and the title logo's colours
# are counted in the log.
set -uo pipefail
source "$(dirname "$0")/GameFolder.sh"
game="$(realpath "$1")"
make_home "$2"
touch "$home/DebugLog.txt"
cat >"$home/run.rec" <<'REC'
100 shot intro.bmp
+1 wait screen 24
+60 shot splash.bmp
+1 wait screen 0
+120 shot arena.bmp
+1 end
REC
(cd "$home" && QUANDRELIX_PLAYBACK=run.rec "$game" >out.txt 2>err.txt)
rc=$?
[ "$rc" = 0 ] || { echo "the playback ended with $rc"; cat "$home/out.txt" "$home/err.txt"; exit 1; }

# The screens in the order a player meets them: intro, splash, main menu.
order=$(grep -oE '^screen (45|24|0) ' "$home/out.txt" | awk '{print $2}' | uniq | tr '\n' ' ')
[ "$order" = "45 24 0 " ] || { echo "screens came as '$order'"; cat "$home/out.txt"; exit 1; }
for shot in intro splash arena; do
    [ -s "$home/$shot.bmp" ] || { echo "no $shot frame"; exit 1; }
done
cmp -s "$home/intro.bmp" "$home/splash.bmp" && { echo "the splash drew the intro's frame"; exit 1; }
# The intro's words stand over black: its veil hides the scene behind it, so a band across the
# frame, a quarter up from the bottom and clear of the glowing screen edge, is black.
band() {
    local bmp="$1" width bits stride row
    width=$(od -An -tu4 -j18 -N4 "$bmp" | tr -d ' ')
    bits=$(od -An -tu2 -j28 -N2 "$bmp" | tr -d ' ')
    stride=$(( (width * bits / 8 + 3) / 4 * 4 ))
    row=$(( $(od -An -tu4 -j22 -N4 "$bmp" | tr -d ' ') / 4 ))
    tail -c +$(( 55 + row * stride + width / 8 * bits / 8 )) "$bmp" | head -c $(( width * 3 / 4 * bits / 8 )) |
        od -An -tx1 -v | tr -s ' ' '\n' | grep -v '^$' | sort -u | tr '\n' ' '
}
[ "$(band "$home/intro.bmp")" = "00 " ] || { echo "the scene shows through the intro's veil"; exit 1; }
cmp -s "$home/splash.bmp" "$home/arena.bmp" && { echo "the arena drew the splash's frame"; exit 1; }
grep -q "Found [0-9]* Colours" "$home/DebugLog.txt" || { echo "the title logo counted no colours"; exit 1; }
grep -q -i "Logos.CompanyLogo.jpg" "$home/DebugLog.txt" || { echo "the splash loaded no logo picture"; exit 1; }
echo "intro, splash and arena drawn in turn"
