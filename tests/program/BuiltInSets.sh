#!/usr/bin/env bash
# The proof that the shipped levels can be played: in a working folder holding the data the
# build made, as play.sh lays it out, every built-in set holds its levels (24 each, Scenery 1
# to 10), and the replay plays every level's stored solution through the play screen to its
# completion on the stored Actions and Work, a cut-scene through its scripts. The sets are
# replayed side by side, one tool run each; every set that fails is named.
set -uo pipefail
source "$(dirname "$0")/LevelToolFolder.sh"
# Named before the tool's folder is entered: a relative name means nothing from there.
data="$(realpath -e "$2")" && [ -d "$data" ] || { echo "no data folder: $2"; exit 1; }
enter_tool_folder "$1" "$2"

failed=0
for set in $(seq 0 35); do
    "$tool" info "Levels/_$set.qzt" >"info$set.out" 2>/dev/null || { echo "_$set: no set file"; failed=1; continue; }
    levels=$(sed -n 's/^levels //p' "info$set.out")
    if [ "$set" -eq 35 ]; then
        [ "$levels" -ge 1 ] && [ "$levels" -le 10 ] || { echo "_35 holds $levels levels, not 1 to 10"; failed=1; }
    else
        [ "$levels" = 24 ] || { echo "_$set holds $levels levels, not 24"; failed=1; }
    fi
done

# Each replay gets its own working folder: the game rewrites its player and settings files.
replay() {
    local set="$1" folder="$home/replay$1"
    mkdir -p "$folder"
    cp -r "$data/." "$folder/"
    (cd "$folder" && "$tool" replay "_$set" >"$home/replay$set.out" 2>"$home/replay$set.log")
    echo $? >"$home/replay$set.status"
}
export -f replay
export tool data home
seq 0 35 | xargs -P "$(nproc)" -I{} bash -c 'replay {}'

for set in $(seq 0 35); do
    out="replay$set.out"
    levels=$(grep -c '^level ' "$out")
    if [ "$(cat "replay$set.status")" != 0 ] || ! grep -qx "replayed $levels of $levels" "$out"; then
        echo "_$set did not replay whole:"
        grep '^level ' "$out" | grep -v ' complete ' | sed 's/^/    /'
        grep '^replayed ' "$out" | sed 's/^/    /'
        failed=1
    else
        echo "_$set replayed $levels of $levels"
    fi
done
exit $failed
