# Sourced by the levelset tool's program tests, which are called with the tool and the data
# folder the build made.
source "$(dirname "${BASH_SOURCE[0]}")/GameFolder.sh"

# Sets $tool and enters a fresh working folder ($home, removed when the test exits) holding
# a copy of the data; the tool's fixture set is written to the file named by $3, if given.
enter_tool_folder() {
    tool="$(realpath "$1")"
    make_home "$2"
    cd "$home" || exit 1
    [ -n "${3:-}" ] || return 0
    mkdir -p "$(dirname "$3")"
    "$tool" fixtures "$3" || { echo "no fixture set"; exit 1; }
}

# A hand-made run of the fixture level one-move, to file $1: the Gold is chosen by itself
# and a click on the next square moves it there; once it has settled, Undo takes the move
# back; then the move all the way to the home. Each click aims again the tick before, so a
# camera still settling cannot move the square from under the pointer. It ends as the
# level's stored solution does: one action of work 2.
write_one_move_run() {
    cat >"$1" <<'REC'
0 square 1 0
9 square 1 0
10 down left
14 up left
150 point 40 40
160 down left
164 up left
320 square 2 0
329 square 2 0
330 down left
334 up left
REC
}
