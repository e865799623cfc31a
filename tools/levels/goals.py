#!/usr/bin/env python3
"""Lists the built-in levels that must open with a message, and checks them.

    tools/levels/goals.py [--check] [DIR]

DIR (this folder when not given) holds the set texts _0.txt to _35.txt. A level must say
what it wants when the Tutorial or a bonus set holds it, or when its goal is more than
every Glimmet home: it holds Mines, Reds, Energy or Stary Glimmets, or a script that
completes it. A cut-scene plays itself and says nothing first. Each such level is printed
as "SET LEVEL NAME: WHY", with "missing" when it has no opening message (message 0 under
the title, or the intro message 5). With --check the run fails on a missing message and on
a bonus level whose stored solution is not one Action.
"""
import os
import re
import sys

TUTORIAL = 0
BONUS = range(11, 16)
CUT_SCENE = 0x08   # in Flags2
# Glimmet kinds whose level's goal is more than homes, by their letter in the grid data.
KINDS = {"k": "Mines", "g": "Reds", "u": "Energy", "s": "Stary Glimmets"}


def levels(text):
    for block in re.findall(r"^\{\n.*?\n\}\n", text, re.S | re.M):
        yield block


def field(block, name):
    match = re.search(r"^ %s:(.*)$" % re.escape(name), block, re.M)
    return match.group(1) if match else ""


def squares(block):
    """The squares of the level's grid data, six letters each; one without a tile is "....."."""
    for row in block.split(" Grid Data:\n")[1].split(" Solution:")[0].split():
        at = 0
        while at < len(row):
            size = 5 if row[at] == "." else 6
            yield row[at : at + size]
            at += size


def reasons(set_index, block):
    if int(field(block, "Flags2"), 16) & CUT_SCENE:
        return []
    why = []
    if set_index == TUTORIAL:
        why.append("Tutorial")
    if set_index in BONUS:
        why.append("bonus")
    kinds = {square[1] for square in squares(block) if len(square) == 6}
    why += [name for letter, name in KINDS.items() if letter in kinds]
    if re.search(r"\bComplete\(", block.split("Scripts:", 1)[1]):
        why.append("a script's goal")
    return why


def main():
    args = sys.argv[1:]
    check = "--check" in args
    args = [a for a in args if a != "--check"]
    folder = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    faults = 0
    for set_index in range(36):
        text = open(os.path.join(folder, "_%d.txt" % set_index)).read()
        for block in levels(text):
            level, name = field(block, "Level ID"), field(block, "Name").strip('"')
            if set_index in BONUS and field(block, "Actions") != "1":
                print("_%d %s %s: stores %s Actions, not 1" % (set_index, level, name, field(block, "Actions")))
                faults += 1
            why = reasons(set_index, block)
            if not why:
                continue
            has = re.search(r"^ Message:[05]\n\"", block, re.M) is not None
            print("_%d %s %s: %s%s" % (set_index, level, name, ", ".join(why), "" if has else " missing"))
            faults += not has
    return 1 if check and faults else 0


if __name__ == "__main__":
    sys.exit(main())
