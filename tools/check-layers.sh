#!/usr/bin/env bash
# Fails, naming the file and the include, when a code folder includes a header of a folder
# above it in tools/layers.txt. Checks the tree it stands in, or the one given.
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"
list="$root/tools/layers.txt"
[ -f "$list" ] || { echo "check-layers: no layer list $list" >&2; exit 2; }

declare -A rank
n=0
while read -r folder _; do
    case "$folder" in ''|'#'*) continue ;; esac
    rank[$folder]=$n
    n=$((n + 1))
done < "$list"

bad=0
checked=0
for folder in "${!rank[@]}"; do
    [ -d "$root/$folder" ] || continue
    while IFS= read -r -d '' file; do
        checked=$((checked + 1))
        line=0
        while IFS= read -r text; do
            line=$((line + 1))
            [[ "$text" =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^/\"]+)/([^\"]+)\" ]] || continue
            target="${BASH_REMATCH[1]}"
            [ -n "${rank[$target]+set}" ] || continue
            if [ "${rank[$target]}" -gt "${rank[$folder]}" ]; then
                echo "${file#"$root"/}:$line: includes $target/${BASH_REMATCH[2]}, and $target is above $folder"
                bad=$((bad + 1))
            fi
        done < "$file"
    done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if [ "$bad" -gt 0 ]; then
    echo "check-layers: $bad upward includes in $checked files"
    exit 1
fi
echo "check-layers: $checked files, every include reads downward"
