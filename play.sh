#!/usr/bin/env bash
# Builds the game and starts it in its working folder; arguments go to the game
# (only the first letter counts: ./play.sh q runs one pass of the main loop).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/tools/setup.sh"

qx_install_packages
qx_build release "${QX_RELEASE_OPTIONS[@]}"

home="${QUANDRELIX_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/quandrelix2}"
mkdir -p "$home"

# The shipped archive is refreshed when the build changed it. A built-in level set is
# installed when the build's copy changed since play.sh last installed it (kept in
# .installed/), or when it is missing: the game itself rewrites the built-in sets, and
# that must not be undone. User.qzt is the player's own and only installed when absent.
data="$QX_ROOT/build/release/data"
installed="$home/.installed"
install_file() {
    mkdir -p "$(dirname "$home/$1")"
    cp "$data/$1" "$home/$1"
}
if [ -d "$data" ]; then
    (cd "$data" && find . -type f -print0) | while IFS= read -r -d '' f; do
        f="${f#./}"
        case "$f" in
            Levels/User.qzt)
                [ -e "$home/$f" ] || install_file "$f"
                ;;
            Levels/*)
                if [ ! -e "$home/$f" ] || ! cmp -s "$data/$f" "$installed/$f"; then
                    install_file "$f"
                    mkdir -p "$(dirname "$installed/$f")"
                    cp "$data/$f" "$installed/$f"
                fi
                ;;
            *)
                cmp -s "$data/$f" "$home/$f" || install_file "$f"
                ;;
        esac
    done
fi

cd "$home"
exec "$QX_ROOT/build/release/quandrelix2" "$@"
