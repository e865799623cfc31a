#!/usr/bin/env bash
# Starts the game with the command letter q in an empty working folder: one pass of the
# main loop, then the whole shutdown, exit code 0. Then a second copy in the same folder
# is refused while the first holds its lock.
set -uo pipefail
game="$1"
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
cd "$home"
# Leaks the graphics driver keeps after it is unloaded have no module name to suppress.
export ASAN_OPTIONS="detect_leaks=0"

touch DebugLog.txt   # the log is written only in debug mode
"$game" q >log.txt 2>&1
rc=$?
if [ "$rc" -ne 0 ]; then
    cat log.txt
    echo "exit code $rc, expected 0"
    exit 1
fi
expected=(
    "RShellInit+" "RShellInit-" "Sizeof:" "Size of cRGame" "BodCount="
    "Bass dead" "Game Uninit+" "Game Uninit-" "delete Game+" "delete Game-"
    "RShellUnInit+" "RShellUnInit-" "GDX.KillDXWindow()+" "GDX.KillDXWindow()-" "Return 0"
)
line=0
for text in "${expected[@]}"; do
    found=$(tail -n +"$((line + 1))" log.txt | grep -n -F -m1 -- "$text" | cut -d: -f1)
    if [ -z "$found" ]; then
        cat log.txt
        echo "missing or out of order: $text"
        exit 1
    fi
    line=$((line + found))
done
[ -f Quandrelix2.cfg ] || { echo "settings were not saved"; exit 1; }

# A second copy: flock holds the game's lock while the game runs inside it, as a first
# copy would, so the game must refuse to start and end with 0.
flock -n Quandrelix2.lock -c "\"$game\" q >second.txt 2>&1"
rc=$?
if [ "$rc" -ne 0 ] || ! grep -q "Quandrelix 2 is already running on this computer." second.txt; then
    cat second.txt
    echo "a second copy was not refused (exit code $rc)"
    exit 1
fi
if grep -q "RShellInit+" second.txt; then
    echo "the refused copy started the shell"
    exit 1
fi
exit 0
