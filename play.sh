#!/usr/bin/env bash
# Builds the game and starts it in its working folder; arguments go to the game
# (only the first letter counts: ./play.sh q runs one pass of the main loop).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qx_install_packages
qx_build release -DCMAKE_BUILD_TYPE=RelWithDebInfo

home="${QUANDRELIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quandrelix2}"
mkdir -p "$home"

# The shipped archive and the built-in level sets are refreshed when the build
# changed them; the player's own files are never touched.
data="$QX_ROOT/build/release/data"
if [ -d "$data" ]; then
    (cd "$data" && find . -type f -print0) | while IFS= read -r -d '' f; do
        if ! cmp -s "$data/$f" "$home/$f"; then
            mkdir -p "$home/$(dirname "$f")"
            cp "$data/$f" "$home/$f"
        fi
    done
fi

cd "$home"
exec "$QX_ROOT/build/release/quandrelix2" "$@"
