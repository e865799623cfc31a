#!/usr/bin/env bash
# The layer check: include lines against the layer list in a scratch tree, one case a row;
# then the real tree passes, and fails once level/level.cpp reaches up into the play screen.
set -uo pipefail
root="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

# Runs the check on a tree; its output goes to $scratch/out.
check() {
    "$root/tools/check-layers.sh" "$1" >"$scratch/out" 2>&1
}

# file, include line, 0 when the check passes or 1 when it must name the file and include
cases=(
    "level/RThing.cpp|#include \"play/RPlayScreen.h\"|1"
    "level/RThing.cpp|#include \"shell/RLog.h\"|0"
    "level/RThing.cpp|#include \"level/level.h\"|0"
    "level/RThing.h|  #  include \"scenery/REarth.h\"|1"
    "shell/RThing.cpp|#include \"gdx/G0.h\"|1"
    "shell/RThing.cpp|#include \"platform/win/Win.h\"|0"
    "platform/d3d/RThing.cpp|#include \"shell/RFile.h\"|1"
    "platform/d3d/RThing.cpp|#include \"platform/win/Win.h\"|0"
    "game/RThing.cpp|#include \"editor/REditor.h\"|0"
    "editor/RThing.cpp|#include \"game/RGame.h\"|1"
    "play/RThing.cpp|#include \"tests/support/Thing.h\"|0"
    "play/RThing.cpp|#include <vector>|0"
    "play/RThing.cpp|// #include \"game/RGame.h\" is what this file must never do|0"
)
for row in "${cases[@]}"; do
    IFS='|' read -r file include expect <<<"$row"
    tree="$scratch/tree"
    rm -rf "$tree"
    mkdir -p "$tree/tools" "$tree/$(dirname "$file")"
    cp "$root/tools/layers.txt" "$tree/tools/"
    printf '// a file\n%s\n' "$include" >"$tree/$file"
    check "$tree"
    got=$?
    if [ "$expect" = 0 ] && [ "$got" != 0 ]; then
        echo "FAIL: $file with '$include' was refused:"; cat "$scratch/out"; failed=1
    elif [ "$expect" = 1 ] && { [ "$got" != 1 ] || ! grep -q -F "$file:2: includes" "$scratch/out"; }; then
        echo "FAIL: $file with '$include' passed or named no line (exit $got):"; cat "$scratch/out"; failed=1
    fi
done

# A tree without a layer list is refused.
rm -rf "$scratch/tree"; mkdir -p "$scratch/tree/level"
check "$scratch/tree"
[ $? = 2 ] || { echo "FAIL: a tree without a layer list was not refused"; failed=1; }

# The real tree, then the real tree with one upward include.
check "$root" || { echo "FAIL: the tree has upward includes:"; cat "$scratch/out"; failed=1; }
copy="$scratch/copy"
mkdir -p "$copy/tools"
cp "$root/tools/layers.txt" "$copy/tools/"
while read -r folder _; do
    case "$folder" in ''|'#'*) continue ;; esac
    [ -d "$root/$folder" ] && cp -r "$root/$folder" "$copy/"
done <"$root/tools/layers.txt"
sed -i '1i #include "play/RPlayScreen.h"' "$copy/level/level.cpp"
check "$copy"
if [ $? != 1 ] || ! grep -q -F 'level/level.cpp:1: includes play/RPlayScreen.h' "$scratch/out"; then
    echo "FAIL: level/level.cpp including the play screen was not named:"; cat "$scratch/out"; failed=1
fi

[ "$failed" = 0 ] && echo "the layer check holds"
exit "$failed"
