#!/usr/bin/env python3
"""Fills bonus sets' texts in tools/levels with levels the generator kept.

    tools/levelgen/fill-bonus.py PLANS TEXT...

PLANS holds a line "STEM PLAN" per set: PLAN is one theme name per level of the set,
comma-separated. A set keeps its levels' names and Difficulty; each level takes, in the
sets' order, the hardest level left (most Work) of the theme its plan names, one no set
took yet, and the opening message of that theme. A level kept by the generator names its
theme in its set's Info line ("Generated from NAME, seed N").
A "first" level has no wall, fence, cover or hole: the first bonus levels come early.
"""
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# The opening message of each theme's levels: what the one Action needs, true for either
# character (a Verezu player's Glimmets are orange, so they are "your" Glimmets).
MESSAGES = {
    "first": "Bonus level: one move brings your Glimmet home.",
    "walk": "Bonus level: one move brings every Glimmet home.",
    "walk2": "Bonus level: one Action brings every Glimmet home.",
    "push": "Bonus level: one Action. A Glimmet that is hit rolls on.",
    "tip": "Bonus level: tip the board once with an arrow; every Glimmet rolls.",
    "bouncy": "Bonus level: one Action. A Green bounces back whatever hits it.",
    "jumping": "Bonus level: one Action. A Blue jumps over what stands in its way.",
    "match": "Bonus level: one Action. Three Reds together pop; pop them all.",
    "mine": "Bonus level: set off the Mine with one Action; it goes off when hit hard.",
    "purple": "Bonus level: one Action. A Purple pushes every way at once.",
    "snakey": "Bonus level: one Action. Cyan and Bronze Glimmets roll in trains.",
    "fungus": "Bonus level: one Action. Fungates turn each other to their own colour.",
    "magnate": "Bonus level: one Action. The Magnate pulls Glimmets towards itself.",
    "family": "Bonus level: one Action. A family joins up to go home together.",
    "starry": "Bonus level: one Action. Stand the Stary Glimmets in the pattern.",
    "stone": "Bonus level: one Action. A strong push breaks a stone.",
    "ghost": "Bonus level: one Action. A Ghost runs off downhill.",
    "energy": "Bonus level: one Action. An Energy Glimmet gives a push more power.",
    "flobs": "Bonus level: one Action. A Flob leaves more Flobs behind it.",
}

SEPARATOR = "****************\n\n"

# The message font's letter widths at the message size, by kind of letter (narrow, wide,
# capital, digit, other) and the frame: a message's X is its left edge, so that it stands
# centred under the title.
NARROW, WIDE, CAPITAL, DIGIT = "iljtfr.,';:!I ", "mwMW", "ABCDEFGHJKLNOPQRSTUVXYZ", "0123456789"
WIDTHS = (5.31, 12.38, 10.86, 9.49, 9.49, -0.60)


def centred_x(text):
    width = WIDTHS[5]
    for c in text:
        kind = next((k for k, letters in enumerate((NARROW, WIDE, CAPITAL, DIGIT)) if c in letters), 4)
        width += WIDTHS[kind]
    return int(round(320 - width / 2))


def split_set(text):
    """The text before the first level, the level blocks (each from its '{' line to its '}'
    line) and the text after the last."""
    blocks = re.findall(r"^\{\n.*?\n\}\n", text, re.S | re.M)
    head = text[: text.index(blocks[0])]
    tail = text[text.rindex(blocks[-1]) + len(blocks[-1]) :]
    return head, blocks, tail


def field(block, name):
    match = re.search(r"^ %s:(.*)$" % re.escape(name), block, re.M)
    return match.group(1) if match else None


def plain_board(block):
    rows = block.split(" Grid Data:\n")[1].split(" Solution:")[0].split()
    for row in rows:
        if "." in row:
            return False   # a hole
        for at in range(0, len(row), 6):
            if row[at] == "d" or row[at + 3] != "a":
                return False   # a wall, a fence or a cover
    return True


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    plans = [line.split() for line in open(sys.argv[1]) if line.strip()]
    pools = {}
    for path in sys.argv[2:]:
        text = open(path).read()
        theme = re.search(r'Info:"Generated from (\w+),', text).group(1).lower()
        for block in split_set(text)[1]:
            if int(field(block, "Actions")) == 1:
                pools.setdefault(theme, []).append(block)
    for blocks in pools.values():
        blocks.sort(key=lambda b: -int(field(b, "Work")))

    seen = set()
    for stem, plan in plans:
        plan = plan.split(",")
        target = os.path.join(HERE, "..", "levels", stem + ".txt")
        head, levels, tail = split_set(open(target).read())
        if len(plan) != len(levels):
            print("%s holds %d levels, the plan %d" % (stem, len(levels), len(plan)), file=sys.stderr)
            return 1
        out = []
        for slot, (level, theme) in enumerate(zip(levels, plan)):
            pick = None
            for block in pools.get(theme, []):
                board = block.split(" Grid Data:\n")[1].split(" Solution:")[0]
                if board in seen or (theme == "first" and not plain_board(block)):
                    continue
                pick = block
                seen.add(board)
                break
            if pick is None:
                print("%s level %d: no %s level left" % (stem, slot, theme), file=sys.stderr)
                return 1
            for name in ("Level ID", "Name", "Difficulty"):
                pick = re.sub(r"^ %s:.*$" % name, lambda _: " %s:%s" % (name, field(level, name)), pick, count=1, flags=re.M)
            message = MESSAGES[theme]
            pick = pick.replace(" Message:0*\n", ' Message:0\n"%s"\n X:%d\n Y:80\n' % (message, centred_x(message)), 1)
            out.append(pick)
        with open(target, "w") as f:
            f.write(head + SEPARATOR.join(out) + tail)
    return 0


if __name__ == "__main__":
    sys.exit(main())
