#!/usr/bin/env bash
# Runs the level generator over a run of seeds, at most three runs at once, each in a working
# folder of its own (the game runs once per folder) holding a copy of the data a build made.
# Each seed's kept levels go to OUT/<theme>-<seed>.txt and what it printed to the .log beside.
#   tools/levelgen/generate.sh TOOL DATA THEME FIRST RUNS OUT [COUNT]
# e.g. tools/levelgen/generate.sh build/rel/tools/levelset/levelset build/rel/data \
#          tools/levelgen/bouncy.txt 1 12 /tmp/gen/bouncy
set -euo pipefail
if [ $# -lt 6 ]; then
    echo "usage: tools/levelgen/generate.sh TOOL DATA THEME FIRST RUNS OUT [COUNT]" >&2
    exit 2
fi
tool="$(realpath "$1")"
data="$(realpath "$2")"
theme="$(realpath "$3")"
first="$4"
runs="$5"
out="$(realpath -m "$6")"
count="${7:-24}"
name="$(basename "$theme" .txt)"
mkdir -p "$out"
export LIBGL_ALWAYS_SOFTWARE=1 ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy QUANDRELIX_HEADLESS=1
work="$(mktemp -d "${TMPDIR:-/tmp}/levelgen-XXXXXX")"
trap 'rm -rf "$work"' EXIT

run_one() {
    local seed="$1" folder="$work/$1"
    mkdir -p "$folder"
    cp -r "$data/." "$folder/"
    (cd "$folder" && "$tool" generate "$theme" "$seed" "$count" --out "$out/$name-$seed") >"$out/$name-$seed.log" 2>&1 || true
    rm -rf "$folder"
}
export -f run_one
export work tool data theme count out name
seq "$first" $((first + runs - 1)) | xargs -P 3 -I{} bash -c 'run_one {}'
grep -H "^kept" "$out"/"$name"-*.log || true
