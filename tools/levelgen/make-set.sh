#!/usr/bin/env bash
# Fills one kind set: generates RUNS seeds of each of the set's themes (tools/levelgen/sets.list)
# with tools/levelgen/generate.sh and composes the kept levels into tools/levels/<stem>.txt.
#   tools/levelgen/make-set.sh TOOL DATA STEM FIRST RUNS WORK
# Runs already in WORK are kept, so a set can be topped up with more seeds.
set -euo pipefail
if [ $# -ne 6 ]; then
    echo "usage: tools/levelgen/make-set.sh TOOL DATA STEM FIRST RUNS WORK" >&2
    exit 2
fi
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tool="$(realpath "$1")"
data="$(realpath "$2")"
stem="$3"
first="$4"
runs="$5"
work="$(realpath -m "$6")"
line="$(grep "^$stem " "$here/sets.list")" || { echo "no set $stem in sets.list" >&2; exit 1; }
themes="$(echo "$line" | cut -d' ' -f2)"
info="$(echo "$line" | cut -d' ' -f3-)"
texts=()
for theme in ${themes//,/ }; do
    "$here/generate.sh" "$tool" "$data" "$here/$theme.txt" "$first" "$runs" "$work/$theme"
    for text in "$work/$theme"/*.txt; do
        [ -f "$text" ] && texts+=("$text")
    done
done
[ ${#texts[@]} -gt 0 ] || { echo "no levels kept for $stem" >&2; exit 1; }
"$tool" compose "$stem" "$info" "$here/../levels/$stem.txt" "${texts[@]}"
