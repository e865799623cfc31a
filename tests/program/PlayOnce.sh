#!/usr/bin/env bash
# Starts the game with the command letter q in a working folder holding only the built-in
# level sets the build made: one pass of the main loop, then the whole shutdown, exit
# code 0. Then a second copy in the same folder is refused while the first holds its lock.
# Last, the game in a folder without its level sets, and with one of them missing, stops
# after listing them, saying which set is lacking, and ends with exit code 1.
set -uo pipefail
game="$(realpath "$1")"
sets="$(dirname "$game")/data/Levels"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
# Leaks the graphics driver keeps after it is unloaded have no module name to suppress.
export ASAN_OPTIONS="detect_leaks=0"

[ -f "$sets/_0.qzt" ] || { echo "the build made no level sets in $sets"; exit 1; }

# Runs the game once in a folder of its own; the log goes to log.txt there.
run_in() {
    mkdir -p "$1"
    touch "$1/DebugLog.txt"   # the log is written only in debug mode
    (cd "$1" && "$game" q >log.txt 2>&1)
}

# Each text must come in the log after the one before it.
expect_in_order() {
    local log="$1"; shift
    local line=0 text found
    for text in "$@"; do
        found=$(tail -n +"$((line + 1))" "$log" | grep -n -F -m1 -- "$text" | cut -d: -f1)
        if [ -z "$found" ]; then
            cat "$log"
            echo "missing or out of order: $text"
            exit 1
        fi
        line=$((line + found))
    done
}

played="$home/played"
mkdir -p "$played/Levels"
cp "$sets"/*.qzt "$played/Levels/"
# A save killed before its rename left its temporary file; the start removes it.
true &
gone=$!
wait "$gone"
touch "$played/Quandrelix2.cfg.$gone-0.tmp" "$played/Levels/User.qzt.$gone-1.tmp"
run_in "$played"
rc=$?
if [ "$rc" -ne 0 ]; then
    cat "$played/log.txt"
    echo "exit code $rc, expected 0"
    exit 1
fi
expect_in_order "$played/log.txt" \
    "RShellInit+" "RShellInit-" "Sizeof:" "cRLevelFileHeader : SizeX:68" "SizeY:69" "CameraPos:72" \
    "TextureWorld136" "TenticleType137" "Difficulty:138" " LevelFlags:140" "SolutionFlag:141" "Data:142" \
    "sizeof(bool):1" "Size of cRGame" "BodCount=" \
    "-Current LevelSet Tutorial" "Load LevelSet End" \
    "Bass dead" "Game Uninit+" "Game Uninit-" "delete Game+" "delete Game-" \
    "RShellUnInit+" "RShellUnInit-" "GDX.KillDXWindow()+" "GDX.KillDXWindow()-" "Return 0"
listed=$(grep -c -F -- "-Current LevelSet " "$played/log.txt")
# Listing reads the 36 built-in headers; start-up then loads the Tutorial.
[ "$listed" -eq 37 ] || { echo "$listed sets loaded, expected the 36 built-in sets and the Tutorial"; exit 1; }
[ -f "$played/Quandrelix2.cfg" ] || { echo "settings were not saved"; exit 1; }
if ls "$played"/*.tmp "$played"/Levels/*.tmp >/dev/null 2>&1; then
    echo "temporary files of killed saves were left:"; ls "$played" "$played/Levels"; exit 1
fi

# A second copy: flock holds the game's lock while the game runs inside it, as a first
# copy would, so the game must refuse to start and end with 0.
(cd "$played" && flock -n Quandrelix2.lock -c "\"$game\" q >second.txt 2>&1")
rc=$?
if [ "$rc" -ne 0 ] || ! grep -q "Quandrelix 2 is already running on this computer." "$played/second.txt"; then
    cat "$played/second.txt"
    echo "a second copy was not refused (exit code $rc)"
    exit 1
fi
if grep -q "RShellInit+" "$played/second.txt"; then
    echo "the refused copy started the shell"
    exit 1
fi

# Without the level sets: no Levels folder at all, and the sets without _17.qzt.
bare="$home/bare"
lacking="$home/lacking"
mkdir -p "$lacking/Levels"
cp "$sets"/*.qzt "$lacking/Levels/"
rm "$lacking/Levels/_17.qzt"
for folder in "$bare" "$lacking"; do
    run_in "$folder"
    rc=$?
    if [ "$rc" -ne 1 ]; then
        cat "$folder/log.txt"
        echo "exit code $rc without every level set, expected 1"
        exit 1
    fi
    expect_in_order "$folder/log.txt" "Missing Level Sets" "Error Loading Level Sets" "Return 0"
done
# The player is told which set is lacking and what puts it back.
expect_in_order "$bare/log.txt" "The built-in level set _0.qzt (Tutorial) is missing"
expect_in_order "$lacking/log.txt" "The built-in level set _17.qzt (Bouncy) is missing"
expect_in_order "$lacking/log.txt" "Run ./play.sh to put the built-in level sets back."
exit 0
