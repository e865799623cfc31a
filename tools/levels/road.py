#!/usr/bin/env python3
"""Writes the recording of a new player's road through the Tutorial.

    tools/levels/road.py [--until NAME | --actions NAME] [DIR]

DIR (this folder when not given) holds the set texts. The recording starts the game in an
empty working folder: the intro and the splash are clicked away, "Ann" is made at the new
player screen and Play is pressed. From there it plays every level the progression leads to,
in the order of ROAD below, by the player's own clicks: each action of the level's stored
solution is a click on the Glimmet and a left click (a move) or a right click (a shot) on
its target square, or a click on the tip button of its direction. A level that opens with a
message box has it answered with OK first. Each level is waited for by its title, so a road
that leads elsewhere ends the run. The stories caught on the way are skipped with Esc and
"Yes", once their first words are said. After the last level the message that the
Tutorial is complete is waited for and answered, and the game is left from the next set's
level choice through the menu.

With --until NAME the road stops at the level NAME, once it waits for the first action: the
level is left with Esc and "Yes", the level choice's Menu leads to the menu and the game ends
there, with every level before it solved in the player's record. With --actions NAME only the
clicks of the Tutorial level NAME are written, from its first wait for an action on.
"""
import os
import re
import sys

# The road, as the progression leads a new player: "T n" the Tutorial's level n played on from
# the level before it (Continue), "B n" the bonus level n the level before it earned (Play
# Bonus), "C n" the Tutorial's level n started from the level choice, which comes once the
# Tutorial's threshold is passed, "skip n" the first story set's level n caught on the way
# and skipped.
ROAD = """
skip 0 T 0 T 1 T 2 T 3 B 0 T 4 T 5 T 6 B 1 skip 1 T 7 T 8 T 9 B 2 T 10 T 11 T 12 B 3 skip 2 T 13 T 14 T 15 B 4
T 16 T 17 T 18 B 5 skip 3 T 19 C 20 C 21 B 6 T 22 C 23
"""

# Sets and sprite slots: the Tutorial, the first bonus set; the level choice's first picture.
TUTORIAL = 0
BONUS = 11
STORY = 32
PICTURE_SLOT = 39
# Scan codes: 28 Return, 1 Esc.
RETURN, ESC = 28, 1
# Directions of the tip words and the tooltips of their buttons.
TIP_BUTTONS = {0: "Tip up", 1: "Tip Left", 2: "Tip right", 3: "Tip down"}


def levels(path):
    with open(path, encoding="latin-1") as f:
        text = f.read().replace("\r\n", "\n")
    found = []
    for block in re.findall(r"^\{\n.*?\n\}\n", text, re.S | re.M):
        name = re.search(r'^ Name:"(.*)"$', block, re.M).group(1)
        # A story has no stored solution: its script plays it.
        solution = block.split(" Work:", 1)[1:]
        words = solution[0].split("\n", 1)[1].split("Scripts:", 1)[0].split() if solution else []
        intro = re.search(r"^ Message:5\n\"", block, re.M) is not None
        found.append((name, words, intro))
    return found


def click(button="left"):
    return ["+1 down " + button, "+2 up " + button]


def border(text, wait=30):
    return ["+1 wait border " + text, "+%d border %s" % (wait, text)] + click()


def actions(words):
    lines = []
    for word in words:
        # The board waits for the player again once the action before has settled.
        lines.append("+1 wait turn")
        shot = int(word[0]) & 1
        fx, fy, tx, ty = ord(word[1]) - 97, ord(word[2]) - 65, ord(word[3]) - 97, ord(word[4]) - 65
        if (fx, fy) == (tx, ty):
            lines += ["+20 border " + TIP_BUTTONS[int(word[5]) & 3]] + click()
        else:
            # The route is shown once the pointer rests on the target, before the click.
            lines += ["+20 square %d %d" % (fx, fy)] + click()
            lines += ["+20 square %d %d" % (tx, ty), "+30 square %d %d" % (tx, ty)]
            lines += click("right" if shot else "left")
    return lines


def level(name, words, intro):
    lines = ["# " + name, "+1 wait border " + name]
    if intro:
        lines += border("OK")
    return lines + actions(words)


def leave_level():
    return ["+1 wait turn", "+30 key %d down" % ESC, "+4 key %d up" % ESC, "+1 wait border Do you want to leave"] + border("Yes")


def start():
    return [
        "+60 down left", "+2 up left", "+1 wait screen 24",
        "+30 down left", "+2 up left", "+1 wait screen 53",
        "+30 type Ann", "+2 key %d down" % RETURN, "+4 key %d up" % RETURN,
        "+1 wait screen 0",
    ] + border("Play", 60)


def main():
    args = sys.argv[1:]
    until = only = None
    if len(args) >= 2 and args[0] == "--until":
        until, args = args[1], args[2:]
    elif len(args) >= 2 and args[0] == "--actions":
        only, args = args[1], args[2:]
    folder = args[0] if args else os.path.dirname(os.path.abspath(__file__))
    sets = {s: levels(os.path.join(folder, "_%d.txt" % s)) for s in (TUTORIAL, BONUS, STORY)}
    if only:
        print("\n".join(line for name, words, _ in sets[TUTORIAL] if name == only for line in actions(words)))
        return
    steps = ROAD.split()
    lines = start()
    for at in range(0, len(steps)):
        kind = steps[at]
        if kind == "skip":
            # Once its title is up the story's first words are said and the skip is asked.
            name = sets[STORY][int(steps[at + 1])][0]
            lines += ["# " + name, "+1 wait border " + name, "+120 key %d down" % ESC, "+4 key %d up" % ESC]
            lines += ["+1 wait border Do you want to skip"] + border("Yes")
            continue
        if kind not in ("T", "B", "C"):
            continue
        index = int(steps[at + 1])
        name, words, intro = sets[BONUS if kind == "B" else TUTORIAL][index]
        if kind == "C":
            lines += ["+1 wait screen 12", "+60 border #%d" % (PICTURE_SLOT + index)] + click()
        if until == name:
            lines += level(name, [], intro) + leave_level()
            lines += ["+1 wait screen 12"] + border("Menu", 60) + ["+1 wait screen 0"]
            lines += border("Exit", 60) + border("Yes") + ["+600 end"]
            break
        lines += level(name, words, intro)
        # The level-complete panel: Play Bonus where the next step is a bonus level, else
        # Continue; after the Tutorial's last level its own message first.
        following = steps[at + 2] if at + 2 < len(steps) else None
        if following is None:
            # The next set's level choice follows the level-complete panel; its Menu leads on.
            lines += ["+1 wait border Level Editor Available"] + border("OK") + border("Finish Level Set")
            lines += ["+1 wait screen 12"] + border("Menu", 60)
        else:
            lines += border("Play Bonus" if following == "B" else "Continue")
    else:
        lines += ["+1 wait screen 0"] + border("Exit", 60) + border("Yes") + ["+600 end"]
    print("\n".join(lines))


main()
