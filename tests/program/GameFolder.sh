# Sourced by the program tests that run the game or the levelset tool in a fresh working
# folder holding the data the build made.

# Runs the test again, with the arguments given, on a virtual display of its own, unless it
# already has one: $display_size (WxH) when set, else the game's own 800 x 600, where full
# screen shows the picture as drawn instead of scaling every frame up to the screen.
own_display() {
    [ -n "${QX_OWN_DISPLAY:-}" ] && return 0
    exec xvfb-run -a -s "-screen 0 ${display_size:-800x600}x24" env QX_OWN_DISPLAY=1 "$0" "$@"
}

# Sets $home to a fresh folder, removed when the test exits, holding a copy of the data
# folder $1.
make_home() {
    local data
    data="$(realpath -e "$1")" && [ -d "$data" ] || { echo "no data folder: $1"; exit 1; }
    home="$(mktemp -d)"
    trap 'rm -rf "$home"' EXIT
    # Leaks the graphics driver keeps after it is unloaded have no module name to suppress.
    export ASAN_OPTIONS="detect_leaks=0"
    cp -r "$data/." "$home/"
}
