#!/usr/bin/env bash
# The built-in set texts say what they want: every Tutorial and bonus level, and every level
# whose goal is more than homes, opens with a message, and every bonus level stores a solution
# of one Action. The check passes on the texts, and fails on a copy with a bonus level's
# message taken out, and on one whose bonus level stores two Actions.
set -uo pipefail
root="$(realpath "$1")"
goals="$root/tools/levels/goals.py"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

python3 "$goals" --check "$root/tools/levels" >"$scratch/out" || { echo "the texts fail the check:"; grep -E "missing|not 1" "$scratch/out"; exit 1; }

# name, sed expression applied to _12.txt, the line the check must print
cases=(
    "no message|0,/^ Message:0\$/{/^ Message:0\$/{N;N;N;s/.*/ Message:0*/}}|^_12 0 .*: bonus missing\$"
    "two Actions|0,/^ Actions:1\$/s/^ Actions:1\$/ Actions:2/|^_12 0 .*: stores 2 Actions, not 1\$"
)
failed=0
for row in "${cases[@]}"; do
    IFS='|' read -r name edit line <<<"$row"
    rm -rf "$scratch/levels"
    cp -r "$root/tools/levels" "$scratch/levels"
    sed -i "$edit" "$scratch/levels/_12.txt"
    if python3 "$goals" --check "$scratch/levels" >"$scratch/out"; then
        echo "$name: the check passed"
        failed=1
    elif ! grep -q "$line" "$scratch/out"; then
        echo "$name: no line like '$line'"
        failed=1
    fi
done
exit $failed
